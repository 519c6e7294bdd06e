// Client connection: connect with a timeout, Hello, then one request and its reply at a time.
#include "common/RemoteConnection.h"

#include "common/SocketIo.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>

#include <memory>

namespace qz::wire {

namespace {

// Bytes read per receive. The chunk sits on receiveFrame's stack, and the FrameReader joins
// chunks, so one frame may span many reads.
constexpr std::size_t kReceiveChunk = 64 * 1024;

// Frees the getaddrinfo list on every exit of connectSocket, including the throw when no address
// connects.
struct AddrInfoDeleter {
    void operator()(addrinfo* a) const { ::freeaddrinfo(a); }
};

// Connects one address within the time left; the socket is blocking again on success.
int connectWithin(const addrinfo& a, std::chrono::steady_clock::time_point deadline, int& error) {
    // Non-blocking so that connect returns EINPROGRESS at once, and the poll below holds it to the
    // shared deadline rather than the system's own timeout.
    const int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    int rc = ::connect(fd, a.ai_addr, a.ai_addrlen);
    // An immediate success skips the wait; any other immediate failure reaches the rc < 0 check
    // below with errno still set.
    if (rc < 0 && errno == EINPROGRESS) {
        for (;;) {
            // Recomputed on each pass because poll may return early or be interrupted. The cast
            // truncates, so 0.9 ms left counts as 0 and times out.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                error = ETIMEDOUT;
                ::close(fd);
                return -1;
            }
            pollfd p{fd, POLLOUT, 0};
            rc = ::poll(&p, 1, static_cast<int>(left.count()));
            if (rc < 0 && errno == EINTR) continue;
            if (rc < 0) {
                error = errno;
                ::close(fd);
                return -1;
            }
            // poll timed out; the next pass finds no time left and reports ETIMEDOUT.
            if (rc == 0) continue;  // the deadline is checked above
            int soError = 0;
            socklen_t len = sizeof soError;
            // Writability only means the attempt finished; SO_ERROR tells whether it succeeded.
            // Copying it into errno lets the common failure path below report it.
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) < 0) soError = errno;
            rc = soError == 0 ? 0 : -1;
            errno = soError;
            break;
        }
    }
    if (rc < 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// A request that could not be encoded (a frame over the limit, too many rows): nothing was sent.
RemoteError tooLarge(const WireError& e) {
    return RemoteError("要发送给服务器的数据超出了传输的限制，没有发送。", e.what());
}

}  // namespace

RemoteConnection::~RemoteConnection() { close(); }

std::string RemoteConnection::where() const { return host_ + ":" + std::to_string(port_); }

void RemoteConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Resetting the reader drops any partly received frame. The limit set through setMaxFrameBytes
    // is saved and restored so that it survives reconnection.
    const std::uint32_t limit = reader_.maxFrameBytes();
    reader_ = FrameReader();
    reader_.setMaxFrameBytes(limit);
}

namespace {

// A function-local static: one observer shared by every connection of the process. Assignments are
// not synchronized, so it is set once at start-up.
RemoteConnection::LostObserver& lostObserver() {
    static RemoteConnection::LostObserver observer;
    return observer;
}

}  // namespace

void RemoteConnection::setLostObserver(LostObserver observer) { lostObserver() = std::move(observer); }

void RemoteConnection::broken(const std::string& why) {
    // Closes first, so connected() is already false when the observer and the catcher see the
    // error. host_ and port_ survive close, so where() still names the server.
    close();
    const ConnectionLost lost("与服务器（" + where() + "）的连接已中断。", "connection to " + where() + " lost: " + why);
    if (const LostObserver& observer = lostObserver()) observer(lost);
    throw lost;
}

void RemoteConnection::refused(const std::string& serverMessage) {
    close();
    const RemoteRefused refusal(serverMessage, "connection to " + where() + " closed by the server: " + serverMessage);
    if (const LostObserver& observer = lostObserver()) observer(refusal);
    throw refusal;
}

void RemoteConnection::connectSocket() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // The port is passed as digits, so AI_NUMERICSERV skips any service lookup.
    const int rc = ::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found);
    if (rc != 0) throw RemoteError("找不到服务器“" + host_ + "”，请检查服务器名称或IP地址。",
                                  "cannot resolve " + host_ + ": " + ::gai_strerror(rc));
    const std::unique_ptr<addrinfo, AddrInfoDeleter> addresses(found);

    // One deadline for all addresses: if the first address uses up the whole timeout, later ones
    // fail at once with ETIMEDOUT. The thrown error reports the last address's errno.
    const auto deadline = std::chrono::steady_clock::now() + connectTimeout_;
    int error = 0;
    for (const addrinfo* a = addresses.get(); a; a = a->ai_next) {
        fd_ = connectWithin(*a, deadline, error);
        if (fd_ >= 0) return;
    }
    throw RemoteError("无法连接服务器（" + where() + "），请确认服务器已启动、网络畅通。",
                      "cannot connect to " + where() + ": " + socketio::errnoText(error));
}

void RemoteConnection::open() {
    if (connected()) return;
    // Resets the reader and any stale descriptor before dialing. nextRequestId_ is not reset, so
    // request IDs keep counting across connections.
    close();
    connectSocket();
    try {
        // The Hello names the server object (the ProgID). Any failure, including a refusal, leaves
        // the connection closed.
        roundTrip(MessageType::Hello, encode(HelloRequest{serverName_}), MessageType::Ok);
    } catch (...) {
        close();  // the server closes after refusing a ProgID
        throw;
    }
}

Frame RemoteConnection::receiveFrame() {
    char chunk[kReceiveChunk];
    for (;;) {
        try {
            // Pops before reading, because an earlier read may already hold a whole frame. A
            // malformed or oversized frame from the reader breaks the connection.
            if (auto frame = reader_.pop()) return std::move(*frame);
        } catch (const WireError& e) {
            broken(e.what());
        }
        const ssize_t n = socketio::receiveSome(fd_, chunk, sizeof chunk);
        if (n == 0) broken("connection closed by the server");
        if (n < 0) broken(socketio::errnoText(errno));
        // broken never returns, so only n > 0 reaches here.
        reader_.feed(chunk, static_cast<std::size_t>(n));
    }
}

std::uint32_t RemoteConnection::sendRequest(MessageType type, const std::string& body) {
    if (!connected()) throw RemoteError("未连接服务器（" + where() + "）。", "not connected to " + where());
    // The ID is consumed even when encoding fails. IDs only have to differ from the one awaited,
    // since one request is outstanding at a time.
    const std::uint32_t id = nextRequestId_++;
    std::string frame;
    try {
        frame = encodeFrame(type, id, body);
    } catch (const WireError& e) {
        throw tooLarge(e);  // nothing was sent; the connection stays usable
    }
    // sendFailed never returns: it always ends in a thrown error.
    if (!socketio::sendAll(fd_, frame)) sendFailed(errno);
    return id;
}

void RemoteConnection::sendFailed(int error) {
    // A server that closes says why first: read what it sent, if anything.
    try {
        pollfd p{fd_, POLLIN, 0};
        // Waits up to 200 ms at a time for bytes the server sent before closing. A frame with type
        // Error and request ID 0 is its closing message and becomes a RemoteRefused. Otherwise,
        // and after an unreadable frame, the send error is reported as a lost connection.
        while (::poll(&p, 1, 200) > 0) {
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n <= 0) break;
            reader_.feed(chunk, static_cast<std::size_t>(n));
            while (auto frame = reader_.pop())
                if (frame->type == MessageType::Error && frame->requestId == 0)
                    refused(decode<ErrorReply>(frame->body).message);
        }
    } catch (const WireError&) {
    }
    broken(socketio::errnoText(error));
}

Frame RemoteConnection::receiveReply(std::uint32_t id, MessageType replyType) {
    Frame reply = receiveFrame();
    // An Error frame for this request leaves the connection usable and throws RemoteError. ID 0 is
    // the server's closing message, so the connection is closed as refused.
    if (reply.type == MessageType::Error && (reply.requestId == id || reply.requestId == 0)) {
        ErrorReply error;
        try {
            error = decode<ErrorReply>(reply.body);
        } catch (const WireError& e) {
            broken(e.what());
        }
        if (reply.requestId == 0) refused(error.message);  // the server's last word before it closes
        throw RemoteError(error.message);
    }
    // Replies come in order, one request at a time, so any other ID means the stream is out of
    // step. For example, awaiting 5 and getting 4 breaks the connection.
    if (reply.requestId != id) broken("reply to request " + std::to_string(reply.requestId) + " instead of " +
                                      std::to_string(id));
    if (reply.type != replyType)
        broken("unexpected reply of type " + std::to_string(static_cast<int>(reply.type)));
    return reply;
}

Frame RemoteConnection::roundTrip(MessageType type, const std::string& body, MessageType replyType) {
    return receiveReply(sendRequest(type, body), replyType);
}

void RemoteConnection::receivePieces(MessageType type, const std::string& body, bool stream,
                                     const PieceHandler& onPiece) {
    const std::uint32_t id = sendRequest(type, body);
    for (;;) {
        const Frame reply = receiveReply(id, MessageType::DataPacket);
        DataPacket piece;
        try {
            piece = decode<DataPacket>(reply.body);
        } catch (const WireError& e) {
            broken(e.what());
        }
        // Without streaming, the first DataPacket is the whole answer; with streaming, pieces are
        // read until one has eof set.
        const bool last = !stream || piece.eof;
        try {
            onPiece(piece);
        } catch (...) {
            // Unread pieces are still arriving and would be taken as replies to the next request,
            // so the connection is dropped. After the last piece it stays open.
            if (!last) close();
            throw;
        }
        if (last) return;
    }
}

template <class Reply, class Request>
Reply RemoteConnection::request(MessageType type, const Request& body, MessageType replyType) {
    std::string encoded;
    try {
        encoded = encode(body);
    } catch (const WireError& e) {
        // Encoding happens before anything is sent, so this error leaves the connection usable.
        throw tooLarge(e);
    }
    const Frame reply = roundTrip(type, encoded, replyType);
    try {
        // The reply has already been consumed, so a body that cannot be decoded breaks the
        // connection. broken never returns, so no return follows.
        return decode<Reply>(reply.body);
    } catch (const WireError& e) {
        broken(e.what());
    }
}

namespace {

// Adds a piece of a stream to what came before it.
void gather(DataPacket& all, DataPacket& piece, bool first) {
    // The first piece is taken whole, with its columns. Later pieces only add rows and replace
    // cursorId and eof with their own.
    if (first) {
        all = std::move(piece);
        return;
    }
    for (auto& row : piece.rows) all.rows.push_back(std::move(row));
    all.cursorId = piece.cursorId;
    all.eof = piece.eof;
}

}  // namespace

void RemoteConnection::getRecords(const GetRecordsRequest& r, const PieceHandler& onPiece) {
    std::string body;
    try {
        body = encode(r);
    } catch (const WireError& e) {
        throw tooLarge(e);
    }
    // A negative packetRecords asks for all rows, which the server sends as a stream of pieces.
    receivePieces(MessageType::GetRecords, body, r.packetRecords < 0, onPiece);
}

void RemoteConnection::fetchNext(std::uint32_t cursorId, std::int32_t count, const PieceHandler& onPiece) {
    // A negative count likewise asks for the remaining rows as a stream.
    receivePieces(MessageType::FetchNext, encode(FetchNextRequest{cursorId, count}), count < 0, onPiece);
}

DataPacket RemoteConnection::getRecords(const GetRecordsRequest& r) {
    DataPacket all;
    bool first = true;
    // Each piece is moved into the single packet as it arrives, so the caller gets one packet in
    // the shape of a single reply.
    getRecords(r, [&](DataPacket& piece) {
        gather(all, piece, first);
        first = false;
    });
    return all;
}

DataPacket RemoteConnection::fetchNext(std::uint32_t cursorId, std::int32_t count) {
    DataPacket all;
    bool first = true;
    fetchNext(cursorId, count, [&](DataPacket& piece) {
        gather(all, piece, first);
        first = false;
    });
    return all;
}

void RemoteConnection::closeCursor(std::uint32_t cursorId) {
    // The server answers with Ok; its body is not read.
    roundTrip(MessageType::CloseCursor, encode(CloseCursorRequest{cursorId}), MessageType::Ok);
}

std::int64_t RemoteConnection::execute(const ExecuteRequest& r) {
    return request<RowsAffectedReply>(MessageType::Execute, r, MessageType::RowsAffected).rows;
}

ApplyResult RemoteConnection::applyUpdates(const ApplyRequest& r) {
    return request<ApplyResult>(MessageType::ApplyUpdates, r, MessageType::ApplyResult);
}

CallResult RemoteConnection::call(const std::string& method, std::vector<Value> args) {
    return request<CallResult>(MessageType::Call, CallRequest{method, std::move(args)}, MessageType::CallResult);
}

BatchResult RemoteConnection::executeBatch(const BatchRequest& r) {
    return request<BatchResult>(MessageType::ExecuteBatch, r, MessageType::BatchResult);
}

std::vector<Value> RemoteConnection::fetchBlobs(const FetchBlobsRequest& r) {
    return request<BlobValuesReply>(MessageType::FetchBlobs, r, MessageType::BlobValues).values;
}

}  // namespace qz::wire
