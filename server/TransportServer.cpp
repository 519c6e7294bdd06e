// Transport server: an accept thread and one thread per connection. A connection thread reads
// frames, creates its object at the Hello and answers each request in order; it destroys the
// object and closes the socket when the connection ends, for whatever reason.
#include "server/TransportServer.h"

#include "common/SocketIo.h"
#include "common/Wire.h"

#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qz::server {

using namespace qz::wire;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kReceiveChunk = 256 * 1024;
constexpr std::size_t kMaxErrorMessage = 64 * 1024;
constexpr const char* kUnknownError = "服务器出现未知错误";
// Allocations from this size up are mapped on their own, so that freeing them gives the memory
// back to the system instead of leaving it in the heap.
constexpr int kMapThreshold = 512 * 1024;
// Free memory a heap keeps at its top before giving it back. Fixing the map threshold fixes this
// one at 128 KiB too: a stream's pieces, each read into the heap and freed, then grew and shrank
// the heap by their size, every page faulted in again for the next piece.
constexpr int kTrimThreshold = 8 * 1024 * 1024;
// A connection that handled a frame this large gives free heap memory back when it ends.
constexpr std::size_t kTrimAfterFrame = 1024 * 1024;
// How long and how much a refused connection is still read before it closes.
constexpr auto kLingerOnRefusal = std::chrono::milliseconds(1000);
constexpr auto kSendGrace = std::chrono::milliseconds(1000);  // for the last word after a time-out
constexpr std::size_t kLingerBytes = 4 * 1024 * 1024;
constexpr auto kLingerQuiet = std::chrono::milliseconds(200);  // a client that sends nothing for this long is done

struct Connection {
    PeerInfo peer;
    std::string host;
    int fd = -1;  // guarded by Impl::mutex once the thread runs
    std::thread thread;
    bool finished = false;
    // Before its Hello a connection waits apart: strangers that never say it cannot take the
    // places of clients. Guarded by Impl::mutex.
    enum class Stage : std::uint8_t { Waiting, Admitted, Dropped } stage = Stage::Waiting;
};

// Admits the connection at its Hello; why it may not (the connection then closes), or nothing.
using Admission = std::function<std::optional<std::string>()>;

std::string errorFrame(std::uint32_t requestId, std::string message) {
    if (message.size() > kMaxErrorMessage) message.resize(kMaxErrorMessage);
    return encodeFrame(MessageType::Error, requestId, encode(ErrorReply{std::move(message)}));
}

std::string refusalText(const FrameRefused& e, bool loggedIn) {
    if (e.reason() == FrameRefused::Reason::NoMemory) return "服务器正在接收的数据过多，请稍后再试。";
    return std::string(loggedIn ? "请求过大" : "登录前的请求过大") + "（" + std::to_string(e.length()) +
           " 字节），连接已被服务器关闭。";
}

// Why the connection has to close; nothing while it stays open.
using CloseReason = std::optional<std::string>;

// The calls in progress, watched for their client closing the connection: the object's statements
// are then interrupted, and again now and then while the call goes on (a call may run several).
class CallWatch {
public:
    static constexpr auto kStep = std::chrono::milliseconds(100);      // how soon a closing is seen
    static constexpr auto kAgain = std::chrono::milliseconds(500);     // between interrupts of one call

    // The call of `object` on `fd` is watched for the scope of the answer.
    class Scope {
    public:
        Scope(CallWatch& watch, std::uint64_t id) : watch_(watch), id_(id) {}
        ~Scope() { watch_.end(id_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CallWatch& watch_;
        std::uint64_t id_;
    };

    [[nodiscard]] Scope during(int fd, ServerObject& object) {
        std::lock_guard lock(mutex_);
        calls_.push_back(Call{++lastId_, fd, &object});
        changed_.notify_one();
        return Scope(*this, lastId_);
    }

    // The watch thread's loop, until stop().
    void run() {
        std::vector<pollfd> fds;
        std::vector<std::uint64_t> ids;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopped_ || !calls_.empty(); });
                if (stopped_) return;
                fds.clear();
                ids.clear();
                for (const Call& c : calls_)
                    if (!c.closed) {
                        fds.push_back(pollfd{c.fd, POLLRDHUP, 0});
                        ids.push_back(c.id);
                    }
            }
            const int ready = ::poll(fds.data(), fds.size(), int(kStep.count()));
            std::lock_guard lock(mutex_);
            for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i)
                if (fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR))
                    for (Call& c : calls_)
                        if (c.id == ids[i]) c.closed = true;
            const auto now = Clock::now();
            for (Call& c : calls_)
                if (c.closed && now >= c.nextInterrupt) {
                    c.object->interrupt();
                    c.nextInterrupt = now + kAgain;
                }
        }
    }

    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_one();
    }
    void restart() {
        std::lock_guard lock(mutex_);
        stopped_ = false;
    }

private:
    struct Call {
        std::uint64_t id;
        int fd;
        ServerObject* object;
        bool closed = false;
        Clock::time_point nextInterrupt{};
    };

    void end(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        std::erase_if(calls_, [&](const Call& c) { return c.id == id; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Call> calls_;
    std::uint64_t lastId_ = 0;
    bool stopped_ = false;
};

// One connection's conversation: frames in, calls on the object, replies out.
class Session {
public:
    Session(const ObjectFactory& factory, const PeerInfo& peer, int fd, const std::atomic<bool>& stopping,
            const TransportLimits& limits, FrameBudget& budget, CallWatch& watch, Admission admit)
        : factory_(factory), peer_(peer), fd_(fd), stopping_(stopping), limits_(limits), budget_(budget), watch_(watch),
          admit_(std::move(admit)) {}

    std::string serve();
    void destroyObject() { object_.reset(); }
    bool handledLargeFrames() const { return largeFrames_; }

private:
    CloseReason handle(const Frame& frame);
    CloseReason hello(const Frame& frame);
    CloseReason send(const std::string& frame);
    bool loggedIn() const { return object_ && object_->loggedIn(); }
    std::uint32_t frameLimit() const { return loggedIn() ? limits_.frameBytes : limits_.loginFrameBytes; }
    // When the connection closes unless bytes come; nothing when it may wait for ever.
    std::optional<Clock::time_point> deadline(Clock::time_point connected, Clock::time_point lastBytes) const;
    // Tells the client why the server closes the connection (an Error with request id 0).
    void tell(const std::string& message) { send(errorFrame(0, message)); }
    // Tells the client why its frame is refused, then reads a little of what it still sends, so
    // that the close does not reset the connection before the client has read the reason.
    std::string refuse(const FrameRefused& e);

    // Decodes a request; a malformed one closes the connection.
    template <class Request>
    static CloseReason decodeRequest(const Frame& frame, Request& request) {
        try {
            request = decode<Request>(frame.body);
            return std::nullopt;
        } catch (const WireError& e) {
            return std::string("malformed request: ") + e.what();
        }
    }

    // Runs `fn` and answers with its encoded result, or with an Error carrying the exception's
    // message.
    template <class Fn>
    CloseReason answer(const Frame& frame, MessageType replyType, Fn&& fn) {
        std::string reply;
        try {
            reply = encodeFrameOf(replyType, frame.requestId, fn());
        } catch (const std::exception& e) {
            reply = errorFrame(frame.requestId, e.what());
        } catch (...) {
            reply = errorFrame(frame.requestId, kUnknownError);
        }
        return send(reply);
    }

    template <class Request, class Fn>
    CloseReason serveRequest(const Frame& frame, MessageType replyType, Fn&& fn) {
        Request request;
        if (CloseReason bad = decodeRequest(frame, request)) return bad;
        return answer(frame, replyType, [&] { return fn(request); });
    }

    // Answers an all-rows request with a stream of pieces: `open` gives the first packet, the
    // object's cursor the following pieces, until the one with eof. A failure ends the stream
    // with an Error.
    template <class Open>
    CloseReason streamRows(std::uint32_t requestId, Open&& open);

    const ObjectFactory& factory_;
    const PeerInfo& peer_;
    const int fd_;
    const std::atomic<bool>& stopping_;
    const TransportLimits& limits_;
    FrameBudget& budget_;
    CallWatch& watch_;
    Admission admit_;
    std::unique_ptr<ServerObject> object_;
    bool largeFrames_ = false;
    Clock::time_point connected_ = Clock::now();
};

std::optional<Clock::time_point> Session::deadline(Clock::time_point connected, Clock::time_point lastBytes) const {
    using std::chrono::milliseconds;
    const auto after = [](Clock::time_point from, milliseconds span) -> std::optional<Clock::time_point> {
        if (span.count() <= 0) return std::nullopt;
        return from + span;
    };
    if (loggedIn()) return after(lastBytes, limits_.idleTimeout);
    auto login = after(connected, limits_.loginTimeout);
    if (!object_) {
        auto hello = after(connected, limits_.helloTimeout);
        if (hello && (!login || *hello < *login)) return hello;
    }
    return login;
}

std::string Session::serve() {
    FrameReader reader;
    reader.setBudget(&budget_);
    connected_ = Clock::now();
    const Clock::time_point connected = connected_;
    Clock::time_point lastBytes = connected;
    for (;;) {
        try {
            reader.setMaxFrameBytes(frameLimit());
            while (auto frame = reader.pop()) {
                if (frame->body.size() >= kTrimAfterFrame) largeFrames_ = true;
                if (CloseReason reason = handle(*frame)) return *reason;
                reader.setMaxFrameBytes(frameLimit());
            }
        } catch (const FrameRefused& e) {
            return refuse(e);
        } catch (const WireError& e) {
            return std::string("refused frame: ") + e.what();
        }
        if (object_ && !reader.midFrame()) {
            const auto watched = watch_.during(fd_, *object_);
            object_->idle();
        }
        if (const auto until = deadline(connected, lastBytes)) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            const int rc = left > 0 ? ::poll(&p, 1, int(std::min<long long>(left, 0x7FFFFFFF))) : 0;
            if (rc < 0 && errno == EINTR) continue;
            if (rc == 0) {
                if (Clock::now() < *until) continue;
                if (loggedIn()) {
                    tell("连接空闲时间过长，已被服务器关闭，请重新连接。");
                    return "idle for " + std::to_string(limits_.idleTimeout.count() / 1000) + " s";
                }
                tell("连接在登录前超时，已被服务器关闭，请重新连接。");
                return object_ ? "no login within " + std::to_string(limits_.loginTimeout.count() / 1000) + " s"
                               : "no Hello within " + std::to_string(limits_.helloTimeout.count() / 1000) + " s";
            }
        }
        std::span<char> space;
        try {
            space = reader.receiveSpace(kReceiveChunk);
        } catch (const FrameRefused& e) {
            return refuse(e);
        }
        const ssize_t n = socketio::receiveSome(fd_, space.data(), space.size());
        if (stopping_) return "server stopping";
        if (n < 0) return "receive failed: " + socketio::errnoText(errno);
        if (n == 0) return reader.midFrame() ? "truncated frame: the client closed in the middle of a frame"
                                             : "closed by the client";
        reader.received(static_cast<std::size_t>(n));
        lastBytes = Clock::now();
    }
}

std::string Session::refuse(const FrameRefused& e) {
    tell(refusalText(e, loggedIn()));
    const auto until = Clock::now() + kLingerOnRefusal;
    std::size_t drained = 0;
    char sink[16 * 1024];
    while (drained < kLingerBytes && !stopping_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(std::min<long long>(left, kLingerQuiet.count()))) <= 0) break;
        const ssize_t n = ::recv(fd_, sink, sizeof sink, MSG_DONTWAIT);
        if (n <= 0) break;
        drained += std::size_t(n);
    }
    return std::string("refused frame: ") + e.what();
}

CloseReason Session::send(const std::string& frame) {
    // A client that does not read its replies must not hold this thread: the send waits at most
    // the send time-out, and before a login no longer than the login may take (with a moment's
    // grace for the last word after a time-out).
    const Clock::time_point now = Clock::now();
    Clock::time_point until = now + limits_.sendTimeout;
    if (!loggedIn())
        if (const auto d = deadline(connected_, now)) until = std::min(until, std::max(*d, now + kSendGrace));
    if (!socketio::sendAllBefore(fd_, frame, until)) return "send failed: " + socketio::errnoText(errno);
    return std::nullopt;
}

CloseReason Session::hello(const Frame& frame) {
    HelloRequest hello;
    try {
        hello = decode<HelloRequest>(frame.body);
    } catch (const WireError& e) {
        return std::string("malformed Hello: ") + e.what();
    }
    if (auto refused = admit_()) {
        send(errorFrame(frame.requestId, *refused));
        return "refused at its Hello: " + *refused;
    }
    try {
        object_ = factory_(hello.progId, peer_);
    } catch (const std::exception& e) {
        send(errorFrame(frame.requestId, e.what()));
        return "creating the object of ProgID '" + hello.progId + "' failed: " + e.what();
    }
    if (!object_) {
        send(errorFrame(frame.requestId, "服务器上没有 ProgID 为“" + hello.progId + "”的对象"));
        return "unknown ProgID '" + hello.progId + "'";
    }
    return send(encodeFrame(MessageType::Ok, frame.requestId, {}));
}

template <class Open>
CloseReason Session::streamRows(std::uint32_t requestId, Open&& open) {
    const std::size_t pieceBytes = limits_.streamPieceBytes();
    DataPacket piece;
    // One buffer for every piece: a piece's frame is as large as the server maps on its own, and a
    // fresh mapping per piece was faulted in page by page.
    std::string frame;
    std::uint32_t cursor = 0;
    try {
        piece = open(pieceBytes);
        for (;;) {
            cursor = piece.eof ? 0 : piece.cursorId;
            if (!piece.eof && piece.rows.empty()) {  // nothing to send yet: the columns come with the rows
                piece = object_->fetchPiece(cursor, pieceBytes);
                continue;
            }
            frame = encodeFrameOf(MessageType::DataPacket, requestId, piece, std::move(frame));
            piece = DataPacket();
            if (CloseReason reason = send(frame)) return reason;
            if (cursor == 0) return std::nullopt;
            piece = object_->fetchPiece(cursor, pieceBytes);
        }
    } catch (const std::exception& e) {
        if (cursor != 0) object_->closeCursor(cursor);
        return send(errorFrame(requestId, e.what()));
    } catch (...) {
        if (cursor != 0) object_->closeCursor(cursor);
        return send(errorFrame(requestId, kUnknownError));
    }
}

CloseReason Session::handle(const Frame& frame) {
    if (!object_) {
        if (frame.type != MessageType::Hello)
            return "message of type " + std::to_string(static_cast<int>(frame.type)) + " before Hello";
        return hello(frame);
    }
    ServerObject& o = *object_;
    // A client that closes the connection meanwhile is not waited for: its statements stop.
    const auto watched = watch_.during(fd_, o);
    switch (frame.type) {
        case MessageType::GetRecords: {
            GetRecordsRequest r;
            if (CloseReason bad = decodeRequest(frame, r)) return bad;
            if (r.packetRecords >= 0)
                return answer(frame, MessageType::DataPacket, [&] { return o.getRecords(r); });
            r.packetRecords = 0;  // opens the cursor; the rows come in pieces
            return streamRows(frame.requestId, [&](std::size_t) { return o.getRecords(r); });
        }
        case MessageType::FetchNext: {
            FetchNextRequest r;
            if (CloseReason bad = decodeRequest(frame, r)) return bad;
            if (r.count >= 0)
                return answer(frame, MessageType::DataPacket, [&] { return o.fetchNext(r.cursorId, r.count); });
            return streamRows(frame.requestId,
                              [&](std::size_t pieceBytes) { return o.fetchPiece(r.cursorId, pieceBytes); });
        }
        case MessageType::CloseCursor:
            return serveRequest<CloseCursorRequest>(frame, MessageType::Ok, [&](const CloseCursorRequest& r) {
                o.closeCursor(r.cursorId);
                return EmptyBody{};
            });
        case MessageType::Execute:
            return serveRequest<ExecuteRequest>(frame, MessageType::RowsAffected, [&](const ExecuteRequest& r) {
                return RowsAffectedReply{o.execute(r)};
            });
        case MessageType::ApplyUpdates:
            return serveRequest<ApplyRequest>(frame, MessageType::ApplyResult,
                                              [&](const ApplyRequest& r) { return o.applyUpdates(r); });
        case MessageType::Call:
            return serveRequest<CallRequest>(frame, MessageType::CallResult,
                                             [&](const CallRequest& r) { return o.call(r); });
        case MessageType::ExecuteBatch:
            return serveRequest<BatchRequest>(frame, MessageType::BatchResult,
                                              [&](const BatchRequest& r) { return o.executeBatch(r); });
        case MessageType::FetchBlobs:
            return serveRequest<FetchBlobsRequest>(frame, MessageType::BlobValues, [&](const FetchBlobsRequest& r) {
                return BlobValuesReply{o.fetchBlobs(r)};
            });
        default:
            return "unexpected message of type " + std::to_string(static_cast<int>(frame.type));
    }
}

}  // namespace

struct TransportServer::Impl {
    explicit Impl(TransportLimits l) : limits(l), budget(l.frameBudgetBytes, l.frameBudgetWait) {}

    ObjectFactory factory;
    TransportLog logSink;
    std::function<void()> lastClosed;  // set before listening
    std::mutex logMutex;
    const TransportLimits limits;
    FrameBudget budget;

    int listenFd = -1;
    int wakeFd = -1;
    std::atomic<std::uint16_t> boundPort{0};
    std::atomic<bool> stopping{false};
    std::thread acceptThread;
    CallWatch watch;
    std::thread watchThread;

    mutable std::mutex mutex;  // guards the fields below and each connection's fd, stage and finished flag
    std::list<std::unique_ptr<Connection>> connections;
    std::size_t openConnections = 0;  // every stage
    std::size_t admitted = 0, waiting = 0;
    std::map<std::string, int> admittedByHost, waitingByHost;
    std::uint64_t nextConnectionId = 1;

    void log(const std::string& line) {
        if (!logSink) return;
        std::lock_guard lock(logMutex);
        logSink(line);
    }

    void acceptLoop();
    // Why a connection from `host` is refused a place among the admitted ones; nothing when it
    // may have one. Holds `mutex`.
    std::optional<std::string> refusal(const std::string& host) const;
    // Makes room for one more waiting connection from `host`: the oldest waiting one (of the host
    // when the host's are as many as it may have) is closed. Holds `mutex`.
    void makeWaitingRoom(const std::string& host);
    void leaveStage(Connection& c);  // holds `mutex`
    std::optional<std::string> admit(Connection& c);
    void refuse(int fd, const std::string& address, const std::string& message);
    void startConnection(int fd, const sockaddr_storage& address, socklen_t length);
    void run(Connection& c);
    void reapFinished();
    void closeListener();
};

void TransportServer::Impl::run(Connection& c) {
    int fd;
    {
        std::lock_guard lock(mutex);
        fd = c.fd;
    }
    Session session(factory, c.peer, fd, stopping, limits, budget, watch, [this, &c] { return admit(c); });
    std::string reason;
    try {
        reason = session.serve();
    } catch (const std::exception& e) {
        reason = std::string("internal error: ") + e.what();
    }
    log("connection " + std::to_string(c.peer.connectionId) + " from " + c.peer.address + " closed: " + reason);
    session.destroyObject();
    if (session.handledLargeFrames()) ::malloc_trim(0);
    bool last = false;
    {
        std::lock_guard lock(mutex);
        ::close(c.fd);
        c.fd = -1;
        c.finished = true;
        last = --openConnections == 0 && !stopping;
        leaveStage(c);
    }
    if (last && lastClosed) lastClosed();
}

void TransportServer::Impl::reapFinished() {
    std::list<std::unique_ptr<Connection>> done;
    {
        std::lock_guard lock(mutex);
        for (auto it = connections.begin(); it != connections.end();) {
            auto next = std::next(it);
            if ((*it)->finished) done.splice(done.end(), connections, it);
            it = next;
        }
    }
    for (auto& c : done) c->thread.join();
}

void TransportServer::Impl::leaveStage(Connection& c) {
    auto drop = [&](std::size_t& all, std::map<std::string, int>& byHost) {
        --all;
        if (--byHost[c.host] <= 0) byHost.erase(c.host);
    };
    if (c.stage == Connection::Stage::Waiting) drop(waiting, waitingByHost);
    else if (c.stage == Connection::Stage::Admitted) drop(admitted, admittedByHost);
    c.stage = Connection::Stage::Dropped;
}

std::optional<std::string> TransportServer::Impl::admit(Connection& c) {
    std::lock_guard lock(mutex);
    if (c.stage != Connection::Stage::Waiting) return std::string("连接已被服务器关闭，请重新连接。");
    if (auto why = refusal(c.host)) return why;
    leaveStage(c);
    c.stage = Connection::Stage::Admitted;
    ++admitted;
    ++admittedByHost[c.host];
    return std::nullopt;
}

void TransportServer::Impl::makeWaitingRoom(const std::string& host) {
    const auto it = waitingByHost.find(host);
    const bool hostFull = limits.maxConnectionsPerHost > 0 && it != waitingByHost.end() &&
                          it->second >= limits.maxConnectionsPerHost;
    const bool allFull = limits.maxConnections > 0 && waiting >= std::size_t(limits.maxConnections);
    if (!hostFull && !allFull) return;
    for (auto& other : connections) {
        Connection& o = *other;
        if (o.stage != Connection::Stage::Waiting || (hostFull && o.host != host)) continue;
        leaveStage(o);
        if (o.fd >= 0) ::shutdown(o.fd, SHUT_RDWR);
        log("connection " + std::to_string(o.peer.connectionId) + " from " + o.peer.address +
            " closed: no Hello while newer connections came");
        return;
    }
}

std::optional<std::string> TransportServer::Impl::refusal(const std::string& host) const {
    if (limits.maxConnections > 0 && admitted >= std::size_t(limits.maxConnections))
        return "服务器的连接数已达上限（" + std::to_string(limits.maxConnections) + " 个），请稍后再试。";
    if (limits.maxConnectionsPerHost > 0) {
        const auto it = admittedByHost.find(host);
        if (it != admittedByHost.end() && it->second >= limits.maxConnectionsPerHost)
            return "本机到服务器的连接数已达上限（" + std::to_string(limits.maxConnectionsPerHost) +
                   " 个），请关闭不用的连接后再试。";
    }
    return std::nullopt;
}

void TransportServer::Impl::refuse(int fd, const std::string& address, const std::string& message) {
    // The new socket's send buffer is empty, so this does not block; what the client sent is read
    // first, so that closing does not reset the connection before it reads the answer.
    char drain[4096];
    for (int i = 0; i < 16 && ::recv(fd, drain, sizeof drain, MSG_DONTWAIT) > 0; ++i) {
    }
    socketio::sendAll(fd, errorFrame(0, message));
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
    log("connection from " + address + " refused: " + message);
}

void TransportServer::Impl::startConnection(int fd, const sockaddr_storage& address, socklen_t length) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->peer.address = socketio::formatAddress(reinterpret_cast<const sockaddr*>(&address), length);
    connection->host = socketio::clientHostKey(connection->peer.address);
    Connection& c = *connection;
    std::string failure;
    {
        std::unique_lock lock(mutex);
        if (auto why = refusal(c.host)) {
            lock.unlock();
            refuse(fd, c.peer.address, *why);
            return;
        }
        makeWaitingRoom(c.host);
        c.peer.connectionId = nextConnectionId++;
        connections.push_back(std::move(connection));
        try {
            c.thread = std::thread([this, &c] { run(c); });
            ++openConnections;
            ++waiting;
            ++waitingByHost[c.host];
            return;
        } catch (const std::system_error& e) {
            failure = "connection " + std::to_string(c.peer.connectionId) + " from " + c.peer.address +
                      " refused: " + e.what();
            connections.pop_back();
        }
    }
    ::close(fd);  // no thread for it; the client sees the connection close
    log(failure);
}

void TransportServer::Impl::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            log("transport: poll failed: " + socketio::errnoText(errno));
            return;
        }
        if (fds[1].revents != 0 || stopping) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) continue;
            log("transport: accept failed: " + socketio::errnoText(errno));
            pollfd wake{wakeFd, POLLIN, 0};
            ::poll(&wake, 1, 100);  // out of descriptors: give the connections time to close some
            continue;
        }
        reapFinished();
        startConnection(fd, address, length);
    }
}

void TransportServer::Impl::closeListener() {
    if (listenFd >= 0) ::close(listenFd);
    if (wakeFd >= 0) ::close(wakeFd);
    listenFd = wakeFd = -1;
    boundPort = 0;
}

TransportServer::TransportServer(ObjectFactory factory, TransportLog log, TransportLimits limits)
    : impl_(std::make_unique<Impl>(limits)) {
    static std::once_flag mapLargeAllocations;
    std::call_once(mapLargeAllocations, [] {
        ::mallopt(M_MMAP_THRESHOLD, kMapThreshold);
        ::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    });
    impl_->factory = std::move(factory);
    impl_->logSink = std::move(log);
}

TransportServer::~TransportServer() { stop(); }

bool TransportServer::listen(const std::string& address, std::uint16_t port) {
    Impl& d = *impl_;
    raiseOpenFileLimit();
    const std::string where = (address.empty() ? std::string("*") : address) + ":" + std::to_string(port);
    if (d.listenFd >= 0) {
        d.log("transport: cannot listen on " + where + ": already listening on port " + std::to_string(d.boundPort));
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(address.empty() ? nullptr : address.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (rc != 0) {
        d.log("transport: cannot resolve " + where + ": " + ::gai_strerror(rc));
        return false;
    }
    int error = 0;
    for (const addrinfo* a = found; a && d.listenFd < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
            d.listenFd = fd;
        } else {
            error = errno;
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (d.listenFd < 0) {
        d.log("transport: cannot listen on " + where + ": " + socketio::errnoText(error));
        return false;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(d.listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
    d.boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                    : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    d.wakeFd = ::eventfd(0, EFD_CLOEXEC);
    if (d.wakeFd < 0) {
        d.log("transport: cannot listen on " + where + ": " + socketio::errnoText(errno));
        d.closeListener();
        return false;
    }
    d.stopping = false;
    d.budget.resume();
    d.acceptThread = std::thread([&d] { d.acceptLoop(); });
    d.watch.restart();
    d.watchThread = std::thread([&d] { d.watch.run(); });
    return true;
}

std::uint16_t TransportServer::port() const { return impl_->boundPort; }

void TransportServer::stop() {
    Impl& d = *impl_;
    d.stopping = true;
    d.budget.cancelWaits();
    if (d.acceptThread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(d.wakeFd, &one, sizeof one);
        d.acceptThread.join();
    }
    d.closeListener();
    std::list<std::unique_ptr<Connection>> all;
    {
        std::lock_guard lock(d.mutex);
        for (auto& c : d.connections)
            if (c->fd >= 0) ::shutdown(c->fd, SHUT_RDWR);
        all.swap(d.connections);
    }
    for (auto& c : all) c->thread.join();
    d.watch.stop();
    if (d.watchThread.joinable()) d.watchThread.join();
}

std::size_t TransportServer::frameBytesInFlight() const { return impl_->budget.inUse(); }

std::uint64_t TransportServer::raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur;
}

void TransportServer::setOnLastConnectionClosed(std::function<void()> closed) { impl_->lastClosed = std::move(closed); }

std::size_t TransportServer::connectionCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->openConnections;
}

}  // namespace qz::server
