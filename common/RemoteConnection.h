// The client side of the transport: one TCP connection to the server and the server object it names.
// Calls block until the reply arrives. A connection object belongs to one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Protocol.h"
#include "common/Wire.h"

namespace qz::wire {

// An error reply of the server (its message unchanged), or a connection that could not be opened
// or broke. The message is for the user (Chinese); the technical cause, when there is one (a system
// error, a protocol fault), is in detail(), for the log.
class RemoteError : public std::runtime_error {
public:
    explicit RemoteError(const std::string& message, std::string detail = {})
        : std::runtime_error(message), detail_(std::move(detail)) {}
    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

// The server closed the connection and said why (too many connections, no login in time, idle too
// long, a request too large); the message is the server's, for the user. connected() is false
// afterwards; the observer (setLostObserver) has been told.
class RemoteRefused : public RemoteError {
public:
    using RemoteError::RemoteError;
};

// An open connection broke: the server ended, the network failed, or the server's reply could not
// be read. connected() is false afterwards; the observer (setLostObserver) has been told.
class ConnectionLost : public RemoteError {
public:
    using RemoteError::RemoteError;
};

class RemoteConnection {
public:
    static constexpr std::uint16_t kDefaultPort = 211;
    static constexpr const char* kDefaultServerName = "XeuS.datas";

    RemoteConnection() = default;
    ~RemoteConnection();
    RemoteConnection(const RemoteConnection&) = delete;
    RemoteConnection& operator=(const RemoteConnection&) = delete;

    // Settings take effect at the next open().
    void setHost(std::string host) { host_ = std::move(host); }
    const std::string& host() const { return host_; }
    void setPort(std::uint16_t port) { port_ = port; }
    std::uint16_t port() const { return port_; }
    void setServerName(std::string progId) { serverName_ = std::move(progId); }  // the ProgID
    const std::string& serverName() const { return serverName_; }
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }
    // Largest reply frame accepted (at most kMaxFrameBytes).
    void setMaxFrameBytes(std::uint32_t bytes) { reader_.setMaxFrameBytes(bytes); }

    // Connects and asks for the server object; does nothing when already connected.
    void open();
    void close();
    bool connected() const { return fd_ >= 0; }

    // Told of every ConnectionLost and RemoteRefused of any connection of the process, before it
    // is thrown, on the thread that saw it. Set once at start-up (the client's handling of a lost
    // connection).
    using LostObserver = std::function<void(const RemoteError&)>;
    static void setLostObserver(LostObserver observer);

    // A request for all rows (packetRecords or count < 0) is answered by a stream of pieces;
    // these gather them into one packet, the same as a single reply would have been.
    DataPacket getRecords(const GetRecordsRequest& request);
    DataPacket fetchNext(std::uint32_t cursorId, std::int32_t count);
    // The same, giving each piece to `onPiece` as it arrives (each with the columns, the last with
    // eof set), so that the rows never need to be held all at once. When `onPiece` throws, the
    // connection is closed (the rest of the stream is still on its way) and the exception goes on.
    using PieceHandler = std::function<void(DataPacket& piece)>;
    void getRecords(const GetRecordsRequest& request, const PieceHandler& onPiece);
    void fetchNext(std::uint32_t cursorId, std::int32_t count, const PieceHandler& onPiece);
    void closeCursor(std::uint32_t cursorId);
    std::int64_t execute(const ExecuteRequest& request);
    ApplyResult applyUpdates(const ApplyRequest& request);
    CallResult call(const std::string& method, std::vector<Value> args);
    BatchResult executeBatch(const BatchRequest& request);
    std::vector<Value> fetchBlobs(const FetchBlobsRequest& request);

private:
    template <class Reply, class Request>
    Reply request(MessageType type, const Request& body, MessageType replyType);
    Frame roundTrip(MessageType type, const std::string& body, MessageType replyType);
    std::uint32_t sendRequest(MessageType type, const std::string& body);
    Frame receiveReply(std::uint32_t id, MessageType replyType);
    void receivePieces(MessageType type, const std::string& body, bool stream, const PieceHandler& onPiece);
    Frame receiveFrame();
    [[noreturn]] void sendFailed(int error);
    void connectSocket();
    [[noreturn]] void broken(const std::string& why);
    [[noreturn]] void refused(const std::string& serverMessage);
    std::string where() const;

    std::string host_ = "127.0.0.1";
    std::uint16_t port_ = kDefaultPort;
    std::string serverName_ = kDefaultServerName;
    std::chrono::milliseconds connectTimeout_{10000};

    int fd_ = -1;
    FrameReader reader_;
    std::uint32_t nextRequestId_ = 1;
};

}  // namespace qz::wire
