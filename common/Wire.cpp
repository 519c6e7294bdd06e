// Encoding of the messages and framing; see Wire.h for the layout.
#include "common/Wire.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/Utf8.h"

namespace qz::wire {

namespace {

// Written in place of a Value type tag for an unassigned FieldValue. It lies above every
// Value::Type index, so it cannot be mistaken for a value's tag.
constexpr std::uint8_t kUnassignedTag = 0xFF;

// Every structural failure of incoming bytes raises WireError with this prefix, so callers can
// tell bad input from other errors.
[[noreturn]] void malformed(const std::string& what) { throw WireError("malformed message: " + what); }

FieldKind readKind(Reader& r) {
    const std::uint8_t k = r.u8();
    // Accepts every byte from 0 up to FieldKind::DateTime; anything larger is refused before the
    // cast, so no out-of-range enumerator is ever produced.
    if (k > static_cast<std::uint8_t>(FieldKind::DateTime)) malformed("unknown field kind " + std::to_string(k));
    return static_cast<FieldKind>(k);
}

UpdateKind readUpdateKind(Reader& r) {
    const std::uint8_t k = r.u8();
    // Only bytes from Insert through Delete inclusive are accepted; 0 and anything above Delete
    // are malformed.
    if (k < static_cast<std::uint8_t>(UpdateKind::Insert) || k > static_cast<std::uint8_t>(UpdateKind::Delete))
        malformed("unknown update kind " + std::to_string(k));
    return static_cast<UpdateKind>(k);
}

// Writes only the body; the caller writes the type tag first. Null writes nothing, so a null costs
// one tag byte. Text and blob share the length-prefixed string form and are told apart only by the
// tag. A date-time travels as its serial in the f64 form.
void writeValueBody(Writer& w, const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: break;
        case Value::Type::Integer: w.i64(v.asInteger()); break;
        case Value::Type::Float: w.f64(v.asFloat()); break;
        case Value::Type::Boolean: w.boolean(v.asBoolean()); break;
        case Value::Type::Text: w.str(v.text()); break;
        case Value::Type::Blob: w.str(v.blob().bytes); break;
        case Value::Type::DateTime: w.f64(v.dateTime().serial); break;
    }
}

Value readValueBody(Reader& r, std::uint8_t tag) {
    // Any byte may be cast here. A tag past DateTime, such as 7, matches no case and reaches the
    // malformed call below.
    switch (static_cast<Value::Type>(tag)) {
        case Value::Type::Null: return Value();
        case Value::Type::Integer: return Value(r.i64());
        case Value::Type::Float: return Value(r.f64());
        case Value::Type::Boolean: return Value(r.boolean());
        case Value::Type::Text: return Value(r.str());
        case Value::Type::Blob: return Value(Blob{r.str()});
        case Value::Type::DateTime: return Value(DateTime{r.f64()});
    }
    malformed("unknown value tag " + std::to_string(tag));
}

}  // namespace

bool isKnownMessageType(std::uint8_t type) {
    // Only the listed enumerators return true; any other byte falls out of the switch to false. A
    // type added to MessageType but not listed here is refused by decodePayload.
    switch (static_cast<MessageType>(type)) {
        case MessageType::Hello:
        case MessageType::GetRecords:
        case MessageType::FetchNext:
        case MessageType::CloseCursor:
        case MessageType::Execute:
        case MessageType::ApplyUpdates:
        case MessageType::Call:
        case MessageType::ExecuteBatch:
        case MessageType::FetchBlobs:
        case MessageType::Ok:
        case MessageType::Error:
        case MessageType::DataPacket:
        case MessageType::RowsAffected:
        case MessageType::ApplyResult:
        case MessageType::CallResult:
        case MessageType::BatchResult:
        case MessageType::BlobValues: return true;
    }
    return false;
}

// ---- Writer and Reader

void Writer::u32(std::uint32_t v) {
    // Big-endian: 0x01020304 becomes the bytes 01 02 03 04.
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    bytes_.append(b, 4);
}

void Writer::patchU32(std::size_t at, std::uint32_t v) {
    // Overwrites four bytes already in the buffer, in the same big-endian order as u32. The bytes
    // at at through at + 3 must already have been written, because nothing is appended here.
    bytes_[at] = static_cast<char>(v >> 24);
    bytes_[at + 1] = static_cast<char>(v >> 16);
    bytes_[at + 2] = static_cast<char>(v >> 8);
    bytes_[at + 3] = static_cast<char>(v);
}

void Writer::i64(std::int64_t v) {
    // Goes through unsigned for a defined byte split. -1 becomes eight 0xFF bytes, most
    // significant first.
    const auto u = static_cast<std::uint64_t>(v);
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(u >> (56 - 8 * i));
    bytes_.append(b, 8);
}

// Sends the double's IEEE bit pattern, so -0.0, infinities and NaN payloads arrive exactly as
// sent.
void Writer::f64(double v) { i64(std::bit_cast<std::int64_t>(v)); }

void Writer::str(std::string_view v) {
    // A 32-bit length, then the raw bytes with no terminator and no encoding check.
    count(v.size());
    bytes_.append(v);
}

void Writer::count(std::size_t n) {
    // A size above 2^32 - 1 throws before anything is appended, so the buffer never holds a
    // half-written count.
    if (n > 0xFFFFFFFFu) throw WireError("too many elements to encode: " + std::to_string(n));
    u32(static_cast<std::uint32_t>(n));
}

std::string_view Reader::take(std::size_t n) {
    // Throws without moving pos_. Otherwise it returns a view into the underlying data, which
    // stays valid only as long as that data does.
    if (n > remaining())
        malformed("needs " + std::to_string(n) + " bytes at offset " + std::to_string(pos_) + ", " +
                  std::to_string(remaining()) + " left");
    const std::string_view s = data_.substr(pos_, n);
    pos_ += n;
    return s;
}

std::uint8_t Reader::u8() { return static_cast<std::uint8_t>(take(1)[0]); }

bool Reader::boolean() {
    const std::uint8_t b = u8();
    // Only 0 and 1 are accepted. Any other byte is malformed rather than read as true.
    if (b > 1) malformed("boolean byte " + std::to_string(b));
    return b == 1;
}

std::uint32_t Reader::u32() {
    const std::string_view b = take(4);
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[3]));
}

std::int64_t Reader::i64() {
    // High half first, matching the byte order Writer::i64 produces.
    const std::uint64_t hi = u32();
    const std::uint64_t lo = u32();
    return static_cast<std::int64_t>(hi << 32 | lo);
}

double Reader::f64() { return std::bit_cast<double>(i64()); }

std::string Reader::str() {
    // count(1) requires one remaining byte per character, so an inflated length fails before any
    // string is allocated.
    const std::uint32_t n = count(1);
    return std::string(take(n));
}

std::uint32_t Reader::count(std::size_t minElementBytes) {
    // Saves the count's own offset for the error message, because u32 advances past it.
    const std::size_t at = pos_;
    const std::uint32_t n = u32();
    // Zero is treated as 1 so the division is defined; any count stays bounded by the bytes left.
    if (minElementBytes == 0) minElementBytes = 1;
    // Refuses counts that cannot fit before a caller allocates for them. With 10 bytes left and 4
    // bytes per element, a count of 3 fails, since 10 / 4 = 2.
    if (n > remaining() / minElementBytes)
        malformed("count " + std::to_string(n) + " at offset " + std::to_string(at) + " exceeds the " +
                  std::to_string(remaining()) + " bytes left");
    return n;
}

void Reader::expectEnd() const {
    if (remaining() != 0) malformed(std::to_string(remaining()) + " trailing bytes");
}

// ---- values

void write(Writer& w, const std::string& v) { w.str(v); }
void read(Reader& r, std::string& v) { v = r.str(); }
void write(Writer& w, std::int64_t v) { w.i64(v); }
void read(Reader& r, std::int64_t& v) { v = r.i64(); }

void write(Writer& w, const Value& v) {
    // The tag is the variant index that Value::type reports, then the body.
    w.u8(static_cast<std::uint8_t>(v.type()));
    writeValueBody(w, v);
}

void read(Reader& r, Value& v) { v = readValueBody(r, r.u8()); }

void write(Writer& w, const FieldValue& v) {
    // An empty FieldValue is sent as the 0xFF tag alone. This is distinct from an assigned null,
    // which is tag 0 with no body.
    if (!v) {
        w.u8(kUnassignedTag);
        return;
    }
    write(w, *v);
}

void read(Reader& r, FieldValue& v) {
    const std::uint8_t tag = r.u8();
    if (tag == kUnassignedTag)
        v.reset();
    else
        v = readValueBody(r, tag);
}

// ---- structures of Protocol.h

void write(Writer& w, const ColumnMeta& v) {
    // This field order is the layout; read(Reader&, ColumnMeta&) must consume the fields in
    // exactly the same order.
    w.str(v.name);
    w.u8(static_cast<std::uint8_t>(v.kind));
    w.i32(v.size);
    w.u8(v.flags);
    w.boolean(v.required);
    w.boolean(v.readOnly);
}

void read(Reader& r, ColumnMeta& v) {
    v.name = r.str();
    v.kind = readKind(r);
    v.size = r.i32();
    v.flags = r.u8();
    v.required = r.boolean();
    v.readOnly = r.boolean();
}

void write(Writer& w, const DataPacket& v) {
    write(w, v.columns);
    w.count(v.rows.size());
    // Each row must hold one value per column. A mismatch throws before that row is encoded, but
    // earlier rows stay in the writer.
    for (std::size_t i = 0; i < v.rows.size(); ++i) {
        if (v.rows[i].size() != v.columns.size())
            throw WireError("row " + std::to_string(i) + " has " + std::to_string(v.rows[i].size()) +
                            " values for " + std::to_string(v.columns.size()) + " columns");
        write(w, v.rows[i]);
    }
    w.u32(v.cursorId);
    w.boolean(v.eof);
    w.boolean(v.blobsDeferred);
}

void read(Reader& r, DataPacket& v) {
    read(r, v.columns);
    read(r, v.rows);
    // The same rule applies to what arrives. It is checked only after all rows are read, and a
    // mismatch is reported as malformed.
    for (std::size_t i = 0; i < v.rows.size(); ++i)
        if (v.rows[i].size() != v.columns.size())
            malformed("row " + std::to_string(i) + " has " + std::to_string(v.rows[i].size()) + " values for " +
                      std::to_string(v.columns.size()) + " columns");
    v.cursorId = r.u32();
    v.eof = r.boolean();
    v.blobsDeferred = r.boolean();
}

void write(Writer& w, const ChangeRow& v) {
    w.u8(static_cast<std::uint8_t>(v.kind));
    write(w, v.oldValues);
    write(w, v.newValues);
}

void read(Reader& r, ChangeRow& v) {
    v.kind = readUpdateKind(r);
    read(r, v.oldValues);
    read(r, v.newValues);
}

void write(Writer& w, const ChangeLog& v) {
    w.str(v.provider);
    w.str(v.commandText);
    write(w, v.columns);
    write(w, v.rows);
}

void read(Reader& r, ChangeLog& v) {
    v.provider = r.str();
    v.commandText = r.str();
    read(r, v.columns);
    read(r, v.rows);
}

void write(Writer& w, const ApplyRequest& v) {
    write(w, v.logs);
    w.i32(v.maxErrors);
}

void read(Reader& r, ApplyRequest& v) {
    read(r, v.logs);
    v.maxErrors = r.i32();
}

void write(Writer& w, const ApplyError& v) {
    w.u32(v.log);
    w.u32(v.row);
    w.str(v.message);
    write(w, v.currentValues);
}

void read(Reader& r, ApplyError& v) {
    v.log = r.u32();
    v.row = r.u32();
    v.message = r.str();
    read(r, v.currentValues);
}

void write(Writer& w, const AppliedValues& v) {
    w.u32(v.log);
    w.u32(v.row);
    write(w, v.values);
}

void read(Reader& r, AppliedValues& v) {
    v.log = r.u32();
    v.row = r.u32();
    read(r, v.values);
}

void write(Writer& w, const ApplyResult& v) {
    w.i32(v.errorCount);
    w.boolean(v.committed);
    write(w, v.errors);
    write(w, v.changed);
}

void read(Reader& r, ApplyResult& v) {
    v.errorCount = r.i32();
    v.committed = r.boolean();
    read(r, v.errors);
    read(r, v.changed);
}

void write(Writer& w, const GetRecordsRequest& v) {
    w.str(v.provider);
    w.str(v.commandText);
    write(w, v.params);
    w.i32(v.packetRecords);
}

void read(Reader& r, GetRecordsRequest& v) {
    v.provider = r.str();
    v.commandText = r.str();
    read(r, v.params);
    v.packetRecords = r.i32();
}

void write(Writer& w, const ExecuteRequest& v) {
    w.str(v.provider);
    w.str(v.commandText);
    write(w, v.params);
}

void read(Reader& r, ExecuteRequest& v) {
    v.provider = r.str();
    v.commandText = r.str();
    read(r, v.params);
}

void write(Writer& w, const BatchRequest& v) {
    w.str(v.provider);
    write(w, v.statements);
}

void read(Reader& r, BatchRequest& v) {
    v.provider = r.str();
    read(r, v.statements);
}

void write(Writer& w, const BatchResult& v) {
    w.i32(v.failedIndex);
    w.str(v.message);
    write(w, v.rowsAffected);
}

void read(Reader& r, BatchResult& v) {
    v.failedIndex = r.i32();
    v.message = r.str();
    read(r, v.rowsAffected);
}

void write(Writer& w, const CallRequest& v) {
    w.str(v.method);
    write(w, v.args);
}

void read(Reader& r, CallRequest& v) {
    v.method = r.str();
    read(r, v.args);
}

void write(Writer& w, const CallResult& v) {
    write(w, v.result);
    write(w, v.args);
}

void read(Reader& r, CallResult& v) {
    read(r, v.result);
    read(r, v.args);
}

void write(Writer& w, const FetchBlobsRequest& v) {
    w.str(v.provider);
    w.str(v.commandText);
    write(w, v.columns);
    write(w, v.row);
}

void read(Reader& r, FetchBlobsRequest& v) {
    v.provider = r.str();
    v.commandText = r.str();
    read(r, v.columns);
    read(r, v.row);
}

// ---- bodies without a struct in Protocol.h

void write(Writer& w, const HelloRequest& v) { w.str(v.progId); }
void read(Reader& r, HelloRequest& v) { v.progId = r.str(); }

void write(Writer& w, const FetchNextRequest& v) {
    w.u32(v.cursorId);
    w.i32(v.count);
}

void read(Reader& r, FetchNextRequest& v) {
    v.cursorId = r.u32();
    v.count = r.i32();
}

void write(Writer& w, const CloseCursorRequest& v) { w.u32(v.cursorId); }
void read(Reader& r, CloseCursorRequest& v) { v.cursorId = r.u32(); }
void write(Writer& w, const ErrorReply& v) { w.str(v.message); }
void read(Reader& r, ErrorReply& v) { v.message = r.str(); }
void write(Writer& w, const RowsAffectedReply& v) { w.i64(v.rows); }
void read(Reader& r, RowsAffectedReply& v) { v.rows = r.i64(); }
void write(Writer& w, const BlobValuesReply& v) { write(w, v.values); }
void read(Reader& r, BlobValuesReply& v) { read(r, v.values); }

// ---- text arriving from clients

namespace {

// Runs the shared decoder over the whole string and fails on the first invalid sequence. An empty
// string is valid.
bool validUtf8(std::string_view s) {
    char32_t cp;
    for (std::size_t i = 0; i < s.size();)
        if (!utf8::decode(s, i, cp)) return false;
    return true;
}

// Only text values are checked. Blobs may carry any bytes, and the other types hold no text.
bool validText(const Value& v) { return v.type() != Value::Type::Text || validUtf8(v.text()); }

[[noreturn]] void refuseText(const std::string& field) {
    // The field label passed in is appended to the user-facing message so that it names the
    // offending place.
    throw InvalidText("收到的文本不是有效的 UTF-8 编码：" + field);
}

void requireText(std::string_view s, const char* field) {
    if (!validUtf8(s)) refuseText(field);
}

// `what` is followed by the element's number: "参数 2".
void requireText(const std::vector<Value>& values, const std::string& what) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!validText(values[i])) refuseText(what + std::to_string(i + 1));
}

void requireText(const std::vector<ColumnMeta>& columns, const std::string& what) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!validUtf8(columns[i].name)) refuseText(what + std::to_string(i + 1));
}

}  // namespace

void requireValidText(const GetRecordsRequest& v) {
    requireText(v.provider, "数据提供者名称");
    requireText(v.commandText, "命令文本");
    requireText(v.params, "参数 ");
}

void requireValidText(const ExecuteRequest& v) {
    requireText(v.provider, "数据提供者名称");
    requireText(v.commandText, "命令文本");
    requireText(v.params, "参数 ");
}

void requireValidText(const ApplyRequest& v) {
    // Labels name the log, row and field, each counted from 1. Unassigned fields are skipped;
    // assigned non-text values always pass.
    for (std::size_t l = 0; l < v.logs.size(); ++l) {
        const ChangeLog& log = v.logs[l];
        const std::string where = "变更日志 " + std::to_string(l + 1) + " 的";
        if (!validUtf8(log.provider)) refuseText(where + "数据提供者名称");
        if (!validUtf8(log.commandText)) refuseText(where + "命令文本");
        requireText(log.columns, where + "字段名 ");
        for (std::size_t r = 0; r < log.rows.size(); ++r)
            for (const auto* values : {&log.rows[r].oldValues, &log.rows[r].newValues})
                for (std::size_t i = 0; i < values->size(); ++i)
                    if (const FieldValue& f = (*values)[i]; f && !validText(*f))
                        refuseText(where + "第 " + std::to_string(r + 1) + " 行字段 " + std::to_string(i + 1));
    }
}

void requireValidText(const CallRequest& v) {
    requireText(v.method, "方法名");
    requireText(v.args, "参数 ");
}

void requireValidText(const BatchRequest& v) {
    requireText(v.provider, "数据提供者名称");
    for (std::size_t i = 0; i < v.statements.size(); ++i)
        if (!validUtf8(v.statements[i])) refuseText("语句 " + std::to_string(i + 1));
}

void requireValidText(const FetchBlobsRequest& v) {
    requireText(v.provider, "数据提供者名称");
    requireText(v.commandText, "命令文本");
    requireText(v.columns, "字段名 ");
    requireText(v.row, "字段 ");
}

// ---- frames

void checkFrameSize(std::size_t payload) {
    // payload is the header plus the body; the 4-byte length prefix is not counted against the
    // limit.
    if (payload > kMaxFrameBytes)
        throw WireError("message of " + std::to_string(payload) + " bytes exceeds the frame limit of " +
                        std::to_string(kMaxFrameBytes));
}

// Layout: a 4-byte big-endian length of what follows, then a version byte, a type byte, a 4-byte
// request id and the body. The size is checked first, so an oversized body is never copied.
// Reserving the full size lets the body append without reallocating.
std::string encodeFrame(MessageType type, std::uint32_t requestId, std::string_view body) {
    const std::size_t payload = kFrameHeaderBytes + body.size();
    checkFrameSize(payload);
    Writer w;
    w.reserve(kLengthPrefixBytes + payload);
    w.u32(static_cast<std::uint32_t>(payload));
    w.u8(kProtocolVersion);
    w.u8(static_cast<std::uint8_t>(type));
    w.u32(requestId);
    std::string frame = w.take();
    frame.append(body);
    return frame;
}

Frame decodePayload(std::string_view payload) {
    // payload excludes the length prefix. A payload shorter than the header is malformed, while a
    // wrong version raises a plain WireError.
    if (payload.size() < kFrameHeaderBytes) malformed("frame of " + std::to_string(payload.size()) + " bytes");
    Reader r(payload);
    const std::uint8_t version = r.u8();
    if (version != kProtocolVersion)
        throw WireError("protocol version " + std::to_string(version) + " is not supported (expected " +
                        std::to_string(kProtocolVersion) + ")");
    const std::uint8_t type = r.u8();
    if (!isKnownMessageType(type)) malformed("unknown message type " + std::to_string(type));
    Frame frame;
    frame.type = static_cast<MessageType>(type);
    frame.requestId = r.u32();
    frame.body.assign(payload.substr(kFrameHeaderBytes));
    return frame;
}

namespace {

// Both the minimum receive window and the smallest growth step.
constexpr std::size_t kFirstReceive = 4096;       // what an idle connection's buffer starts with
constexpr std::size_t kKeepWhenEmpty = 16 * 1024;  // an empty buffer above this is freed
// Upper bound on a single growth step when a buffer is enlarged without a known frame size.
constexpr std::size_t kLargestStep = 4 * 1024 * 1024;

}  // namespace

// resize(0) frees the buffer and returns its whole capacity to the budget.
FrameReader::~FrameReader() { resize(0); }

FrameReader::FrameReader(FrameReader&& other) noexcept { *this = std::move(other); }

// Releases this reader's own buffer to its own budget, then takes over other's. other ends with no
// buffer and capacity 0, so its destructor releases nothing from the budget now charged to this
// reader.
FrameReader& FrameReader::operator=(FrameReader&& other) noexcept {
    if (this == &other) return *this;
    resize(0);
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    start_ = std::exchange(other.start_, 0);
    end_ = std::exchange(other.end_, 0);
    maxFrameBytes_ = other.maxFrameBytes_;
    budget_ = other.budget_;
    return *this;
}

void FrameReader::setBudget(FrameBudget* budget) {
    // Moves the accounting for the current capacity from the old budget to the new one. If the new
    // budget cannot take it, the reader is left with no budget and throws NoMemory.
    if (budget_) budget_->release(capacity_);
    budget_ = budget;
    if (budget_ && capacity_ > 0 && !budget_->acquire(capacity_)) {
        budget_ = nullptr;
        throw FrameRefused(FrameRefused::Reason::NoMemory, 0, "no room in the frame memory budget");
    }
}

// Growth is charged to the budget before realloc and refunded if realloc fails; a failed realloc
// leaves the old buffer in place. A shrink is refunded after the size changes. A budget refusal
// carries the announced payload length when the prefix is buffered, otherwise 0.
void FrameReader::resize(std::size_t capacity) {
    if (capacity == capacity_) return;
    if (capacity == 0) {
        std::free(data_);
        data_ = nullptr;
    } else {
        if (capacity > capacity_ && budget_ && !budget_->acquire(capacity - capacity_)) {
            const auto end = frameEnd();
            const std::size_t announced = end ? *end - start_ - kLengthPrefixBytes : 0;
            throw FrameRefused(FrameRefused::Reason::NoMemory, static_cast<std::uint32_t>(announced),
                               "the memory for frames being received (" + std::to_string(budget_->total()) +
                                   " bytes for all connections) is in use");
        }
        char* grown = static_cast<char*>(std::realloc(data_, capacity));
        if (!grown) {
            if (capacity > capacity_ && budget_) budget_->release(capacity - capacity_);
            throw FrameRefused(FrameRefused::Reason::NoMemory, 0, "out of memory for a frame");
        }
        data_ = grown;
    }
    if (budget_ && capacity < capacity_) budget_->release(capacity_ - capacity);
    capacity_ = capacity;
}

// Gives the offset just past the frame that starts at start_, once its prefix is buffered. An
// over-limit length gives nullopt, so growth is never sized to it; pop reports that case instead.
std::optional<std::size_t> FrameReader::frameEnd() const {
    if (buffered() < kLengthPrefixBytes) return std::nullopt;
    const std::uint32_t length = Reader(std::string_view(data_ + start_, kLengthPrefixBytes)).u32();
    if (length > maxFrameBytes_) return std::nullopt;
    return start_ + kLengthPrefixBytes + length;
}

// First slides unread bytes to the front. Growth is half the capacity, clamped to between 4 KiB
// and 4 MiB, but is cut to the known frame's end when that is enough. Example: a full 4096-byte
// buffer whose prefix announces 5000 bytes needs 4596 for n = 500. The step gives 8192, but the
// frame ends at 5004, so 5004 is allocated.
void FrameReader::makeRoom(std::size_t n) {
    if (capacity_ - end_ >= n) return;
    if (start_ > 0) {  // what was popped goes first
        std::memmove(data_, data_ + start_, buffered());
        end_ -= start_;
        start_ = 0;
        if (capacity_ - end_ >= n) return;
    }
    const std::size_t needed = end_ + n;
    std::size_t grown = std::max(needed, capacity_ + std::clamp(capacity_ / 2, kFirstReceive, kLargestStep));
    if (const auto end = frameEnd(); end && *end >= needed) grown = std::min(grown, *end);
    resize(grown);
}

void FrameReader::feed(const char* data, std::size_t size) {
    // Growth happens before the copy, so a FrameRefused from makeRoom leaves the buffer unchanged.
    if (size == 0) return;
    makeRoom(size);
    std::memcpy(data_ + end_, data, size);
    end_ += size;
}

// Asks for at least 4 KiB, or the rest of a known frame if that is larger. The request is capped
// by atMost (at least 1) but never drops below the space already free. The span returned can be
// shorter than atMost.
std::span<char> FrameReader::receiveSpace(std::size_t atMost) {
    std::size_t want = kFirstReceive;
    if (const auto end = frameEnd(); end && *end > end_) want = std::max(want, *end - end_);
    want = std::min(std::max<std::size_t>(atMost, 1), std::max(want, capacity_ - end_));
    makeRoom(want);
    return {data_ + end_, std::min(atMost, capacity_ - end_)};
}

std::optional<Frame> FrameReader::pop() {
    // The announced length is judged as soon as 4 bytes arrive, so an oversized or undersized
    // frame is refused without waiting for its body.
    if (buffered() < kLengthPrefixBytes) return std::nullopt;
    const std::uint32_t length = Reader(std::string_view(data_ + start_, kLengthPrefixBytes)).u32();
    if (length > maxFrameBytes_)
        throw FrameRefused(FrameRefused::Reason::TooLarge, length,
                           "frame of " + std::to_string(length) + " bytes exceeds the limit of " +
                               std::to_string(maxFrameBytes_));
    if (length < kFrameHeaderBytes) malformed("frame of " + std::to_string(length) + " bytes");
    if (buffered() - kLengthPrefixBytes < length) return std::nullopt;
    // If decoding throws, start_ is not advanced, and the bad frame stays at the front of the
    // buffer.
    Frame frame = decodePayload(std::string_view(data_ + start_ + kLengthPrefixBytes, length));
    start_ += kLengthPrefixBytes + length;
    // A drained buffer restarts at offset 0. Buffers above 16 KiB are freed, so an idle connection
    // keeps only a small buffer.
    if (start_ == end_) {
        start_ = end_ = 0;
        if (capacity_ > kKeepWhenEmpty) resize(0);
    }
    return frame;
}

}  // namespace qz::wire
