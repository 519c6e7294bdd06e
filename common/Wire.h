// Framing and encoding of the messages of Protocol.h.
//
// A frame is a 4-byte big-endian length, then that many payload bytes: the protocol version
// (1 byte), the message type (1 byte), the request id (4 bytes) and the body. Integers are
// big-endian, floats are their IEEE-754 bits, strings and vectors carry a 4-byte count. A value
// carries a type tag; a change-log field uses one more tag for "unassigned".
//
// Decoding trusts nothing: every read is bounds-checked, every count is checked against the bytes
// that remain before anything is allocated, and any malformed input throws WireError.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/FrameBudget.h"
#include "common/Protocol.h"

namespace qz::wire {

// Largest payload of one frame; a length prefix beyond it is refused before anything is buffered.
inline constexpr std::uint32_t kMaxFrameBytes = 64u * 1024 * 1024;
inline constexpr std::size_t kLengthPrefixBytes = 4;
inline constexpr std::size_t kFrameHeaderBytes = 6;  // version, type, request id

class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool isKnownMessageType(std::uint8_t type);

// Bodies of the messages that have no struct in Protocol.h.
struct HelloRequest {
    std::string progId;
    bool operator==(const HelloRequest&) const = default;
};
struct FetchNextRequest {
    std::uint32_t cursorId = 0;
    std::int32_t count = -1;
    bool operator==(const FetchNextRequest&) const = default;
};
struct CloseCursorRequest {
    std::uint32_t cursorId = 0;
    bool operator==(const CloseCursorRequest&) const = default;
};
struct ErrorReply {
    std::string message;
    bool operator==(const ErrorReply&) const = default;
};
struct RowsAffectedReply {
    std::int64_t rows = 0;
    bool operator==(const RowsAffectedReply&) const = default;
};
struct BlobValuesReply {
    std::vector<Value> values;
    bool operator==(const BlobValuesReply&) const = default;
};

class Writer {
public:
    Writer() = default;
    // Writes into `buffer`'s memory: emptied, its capacity kept.
    explicit Writer(std::string buffer) : bytes_(std::move(buffer)) { bytes_.clear(); }

    void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void i64(std::int64_t v);
    void f64(double v);
    void str(std::string_view v);
    // A count of elements; throws when it does not fit in 32 bits.
    void count(std::size_t n);

    void reserve(std::size_t n) { bytes_.reserve(n); }
    // Overwrites 4 bytes already written, big-endian.
    void patchU32(std::size_t at, std::uint32_t v);
    std::size_t size() const { return bytes_.size(); }

    const std::string& bytes() const { return bytes_; }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    std::uint8_t u8();
    bool boolean();  // 0 or 1, anything else is malformed
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64();
    double f64();
    std::string str();
    // A count of elements that take at least `minElementBytes` each; throws when the remaining
    // bytes cannot hold that many.
    std::uint32_t count(std::size_t minElementBytes);

    std::size_t remaining() const { return data_.size() - pos_; }
    std::size_t position() const { return pos_; }
    void expectEnd() const;  // throws when bytes are left over

private:
    std::string_view take(std::size_t n);

    std::string_view data_;
    std::size_t pos_ = 0;
};

// Least number of bytes an encoded element of each type takes; bounds the counts of vectors.
template <class T> inline constexpr std::size_t kMinEncodedBytes = 1;
inline constexpr std::size_t kReserveLimit = 4096;
template <> inline constexpr std::size_t kMinEncodedBytes<std::string> = 4;
template <> inline constexpr std::size_t kMinEncodedBytes<std::int64_t> = 8;
template <class T> inline constexpr std::size_t kMinEncodedBytes<std::vector<T>> = 4;
template <> inline constexpr std::size_t kMinEncodedBytes<ColumnMeta> = 12;

void write(Writer& w, const std::string& v);
void read(Reader& r, std::string& v);
void write(Writer& w, std::int64_t v);
void read(Reader& r, std::int64_t& v);
void write(Writer& w, const Value& v);
void read(Reader& r, Value& v);
void write(Writer& w, const FieldValue& v);
void read(Reader& r, FieldValue& v);

void write(Writer& w, const ColumnMeta& v);
void read(Reader& r, ColumnMeta& v);
void write(Writer& w, const DataPacket& v);  // throws when a row's width differs from the columns
void read(Reader& r, DataPacket& v);
void write(Writer& w, const ChangeRow& v);
void read(Reader& r, ChangeRow& v);
void write(Writer& w, const ChangeLog& v);
void read(Reader& r, ChangeLog& v);
void write(Writer& w, const ApplyRequest& v);
void read(Reader& r, ApplyRequest& v);
void write(Writer& w, const ApplyError& v);
void read(Reader& r, ApplyError& v);
void write(Writer& w, const AppliedValues& v);
void read(Reader& r, AppliedValues& v);
void write(Writer& w, const ApplyResult& v);
void read(Reader& r, ApplyResult& v);
void write(Writer& w, const GetRecordsRequest& v);
void read(Reader& r, GetRecordsRequest& v);
void write(Writer& w, const ExecuteRequest& v);
void read(Reader& r, ExecuteRequest& v);
void write(Writer& w, const BatchRequest& v);
void read(Reader& r, BatchRequest& v);
void write(Writer& w, const BatchResult& v);
void read(Reader& r, BatchResult& v);
void write(Writer& w, const CallRequest& v);
void read(Reader& r, CallRequest& v);
void write(Writer& w, const CallResult& v);
void read(Reader& r, CallResult& v);
void write(Writer& w, const FetchBlobsRequest& v);
void read(Reader& r, FetchBlobsRequest& v);

void write(Writer& w, const HelloRequest& v);
void read(Reader& r, HelloRequest& v);
void write(Writer& w, const FetchNextRequest& v);
void read(Reader& r, FetchNextRequest& v);
void write(Writer& w, const CloseCursorRequest& v);
void read(Reader& r, CloseCursorRequest& v);
void write(Writer& w, const ErrorReply& v);
void read(Reader& r, ErrorReply& v);
void write(Writer& w, const RowsAffectedReply& v);
void read(Reader& r, RowsAffectedReply& v);
void write(Writer& w, const BlobValuesReply& v);
void read(Reader& r, BlobValuesReply& v);

template <class T>
void write(Writer& w, const std::vector<T>& v) {
    w.count(v.size());
    for (const T& e : v) write(w, e);
}

template <class T>
void read(Reader& r, std::vector<T>& v) {
    const std::uint32_t n = r.count(kMinEncodedBytes<T>);
    v.clear();
    v.reserve(std::min<std::size_t>(n, kReserveLimit));  // the rest grows with what is really read
    for (std::uint32_t i = 0; i < n; ++i) read(r, v.emplace_back());
}

// The body of one message.
template <class T>
std::string encode(const T& message) {
    Writer w;
    write(w, message);
    return w.take();
}

// Reads a whole body; trailing bytes are malformed.
template <class T>
T decode(std::string_view body) {
    Reader r(body);
    T message{};
    read(r, message);
    r.expectEnd();
    return message;
}

// Text a client sends (names, command texts, statements, text values) must be valid UTF-8:
// requireValidText throws InvalidText naming the first field that is not. Blob values are bytes
// and are not checked. The request stays answerable: this is no malformed frame.
class InvalidText : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
void requireValidText(const GetRecordsRequest& v);
void requireValidText(const ExecuteRequest& v);
void requireValidText(const ApplyRequest& v);
void requireValidText(const CallRequest& v);
void requireValidText(const BatchRequest& v);
void requireValidText(const FetchBlobsRequest& v);

struct Frame {
    MessageType type = MessageType::Ok;
    std::uint32_t requestId = 0;
    std::string body;
    bool operator==(const Frame&) const = default;
};

// Length prefix, header and body; throws when the payload would exceed kMaxFrameBytes.
std::string encodeFrame(MessageType type, std::uint32_t requestId, std::string_view body);

// A message without a body (Ok).
struct EmptyBody {};
inline void write(Writer&, const EmptyBody&) {}

// A first guess of a message's encoded size, so that its buffer grows seldom.
template <class T>
std::size_t encodedSizeHint(const T&) {
    return 64;
}
inline std::size_t encodedSizeHint(const DataPacket& p) {
    return 256 + p.columns.size() * 32 + p.rows.size() * (p.columns.size() * 12 + 4);
}

void checkFrameSize(std::size_t payload);

// The whole frame of one message, encoded in one buffer (no copy of the body): `reuse`'s memory
// when given (a stream's pieces, each written over the one before).
template <class T>
std::string encodeFrameOf(MessageType type, std::uint32_t requestId, const T& message, std::string reuse = {}) {
    Writer w(std::move(reuse));
    w.reserve(kLengthPrefixBytes + kFrameHeaderBytes + encodedSizeHint(message));
    w.u32(0);
    w.u8(kProtocolVersion);
    w.u8(static_cast<std::uint8_t>(type));
    w.u32(requestId);
    write(w, message);
    const std::size_t payload = w.size() - kLengthPrefixBytes;
    checkFrameSize(payload);
    w.patchU32(0, static_cast<std::uint32_t>(payload));
    return w.take();
}
// A payload without its length prefix; throws on a short header, another version or an unknown type.
Frame decodePayload(std::string_view payload);

// Why a reader refused a frame before it was whole.
class FrameRefused : public WireError {
public:
    enum class Reason { TooLarge, NoMemory };
    FrameRefused(Reason reason, std::uint32_t length, const std::string& what)
        : WireError(what), reason_(reason), length_(length) {}
    Reason reason() const { return reason_; }
    std::uint32_t length() const { return length_; }  // the announced payload

private:
    Reason reason_;
    std::uint32_t length_;
};

// Collects bytes as they arrive from a socket and gives back the complete frames. The buffer grows
// with the bytes that really arrived (in steps, never to the size a length prefix announces), and
// with a budget each step is taken from it first.
class FrameReader {
public:
    FrameReader() = default;
    ~FrameReader();
    FrameReader(FrameReader&& other) noexcept;
    FrameReader& operator=(FrameReader&& other) noexcept;

    // Largest payload accepted from now on (at most kMaxFrameBytes); a frame already in the buffer
    // is checked against it at the next pop().
    void setMaxFrameBytes(std::uint32_t bytes) { maxFrameBytes_ = std::min(bytes, kMaxFrameBytes); }
    std::uint32_t maxFrameBytes() const { return maxFrameBytes_; }
    // The budget the buffer is charged to; it must outlive the reader.
    void setBudget(FrameBudget* budget);

    // Throws FrameRefused (NoMemory) when the budget has no room for the bytes.
    void feed(const char* data, std::size_t size);
    // Room for up to `atMost` bytes at the end of the buffer, for a socket to receive into; then
    // received(n) with what came. Throws as feed() does.
    std::span<char> receiveSpace(std::size_t atMost);
    void received(std::size_t n) { end_ += n; }

    // The next complete frame, or nothing while it is incomplete. Throws FrameRefused (TooLarge)
    // on a length prefix beyond the limit, as soon as the prefix is in; WireError on a malformed
    // header.
    std::optional<Frame> pop();
    // True while bytes of an incomplete frame are buffered.
    bool midFrame() const { return buffered() > 0; }
    // Bytes the buffer holds (what the budget is charged).
    std::size_t capacity() const { return capacity_; }

private:
    std::size_t buffered() const { return end_ - start_; }
    // The end of the frame at start_ when its prefix is in and within the limit.
    std::optional<std::size_t> frameEnd() const;
    void makeRoom(std::size_t n);
    void resize(std::size_t capacity);

    char* data_ = nullptr;  // malloc'ed, so that growing a large buffer can remap instead of copy
    std::size_t capacity_ = 0;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::uint32_t maxFrameBytes_ = kMaxFrameBytes;
    FrameBudget* budget_ = nullptr;
};

}  // namespace qz::wire
