// Transport server: an accept thread and one thread per connection. A connection thread reads
// frames, creates its object at the Hello and answers each request in order; it destroys the
// object and closes the socket when the connection ends, for whatever reason.
#include "server/TransportServer.h"

#include "common/SocketIo.h"
#include "common/Wire.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <atomic>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

namespace qz::server {

using namespace qz::wire;

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;
constexpr std::size_t kMaxErrorMessage = 64 * 1024;

struct Connection {
    PeerInfo peer;
    int fd = -1;  // guarded by Impl::mutex once the thread runs
    std::thread thread;
    bool finished = false;
};

std::string errorFrame(std::uint32_t requestId, std::string message) {
    if (message.size() > kMaxErrorMessage) message.resize(kMaxErrorMessage);
    return encodeFrame(MessageType::Error, requestId, encode(ErrorReply{std::move(message)}));
}

// Why the connection has to close; nothing while it stays open.
using CloseReason = std::optional<std::string>;

// One connection's conversation: frames in, calls on the object, replies out.
class Session {
public:
    Session(const ObjectFactory& factory, const PeerInfo& peer, int fd, const std::atomic<bool>& stopping)
        : factory_(factory), peer_(peer), fd_(fd), stopping_(stopping) {}

    std::string serve();
    void destroyObject() { object_.reset(); }

private:
    CloseReason handle(const Frame& frame);
    CloseReason hello(const Frame& frame);
    CloseReason send(const std::string& frame);

    // Decodes the request (a malformed one closes the connection), runs `fn` and answers with its
    // encoded result, or with an Error carrying the exception's message.
    template <class Request, class Fn>
    CloseReason serveRequest(const Frame& frame, MessageType replyType, Fn&& fn) {
        Request request;
        try {
            request = decode<Request>(frame.body);
        } catch (const WireError& e) {
            return std::string("malformed request: ") + e.what();
        }
        std::string reply;
        try {
            reply = encodeFrameOf(replyType, frame.requestId, fn(request));
        } catch (const std::exception& e) {
            reply = errorFrame(frame.requestId, e.what());
        } catch (...) {
            reply = errorFrame(frame.requestId, "unknown error");
        }
        return send(reply);
    }

    const ObjectFactory& factory_;
    const PeerInfo& peer_;
    const int fd_;
    const std::atomic<bool>& stopping_;
    std::unique_ptr<ServerObject> object_;
};

std::string Session::serve() {
    FrameReader reader;
    std::string chunk(kReceiveChunk, '\0');
    for (;;) {
        try {
            while (auto frame = reader.pop())
                if (CloseReason reason = handle(*frame)) return *reason;
        } catch (const WireError& e) {
            return std::string("refused frame: ") + e.what();
        }
        if (object_ && !reader.midFrame()) object_->idle();
        const ssize_t n = socketio::receiveSome(fd_, chunk.data(), chunk.size());
        if (stopping_) return "server stopping";
        if (n < 0) return "receive failed: " + socketio::errnoText(errno);
        if (n == 0) return reader.midFrame() ? "truncated frame: the client closed in the middle of a frame"
                                             : "closed by the client";
        reader.feed(chunk.data(), static_cast<std::size_t>(n));
    }
}

CloseReason Session::send(const std::string& frame) {
    if (!socketio::sendAll(fd_, frame)) return "send failed: " + socketio::errnoText(errno);
    return std::nullopt;
}

CloseReason Session::hello(const Frame& frame) {
    HelloRequest hello;
    try {
        hello = decode<HelloRequest>(frame.body);
    } catch (const WireError& e) {
        return std::string("malformed Hello: ") + e.what();
    }
    try {
        object_ = factory_(hello.progId, peer_);
    } catch (const std::exception& e) {
        send(errorFrame(frame.requestId, e.what()));
        return "creating the object of ProgID '" + hello.progId + "' failed: " + e.what();
    }
    if (!object_) {
        send(errorFrame(frame.requestId, "no server object has the ProgID '" + hello.progId + "'"));
        return "unknown ProgID '" + hello.progId + "'";
    }
    return send(encodeFrame(MessageType::Ok, frame.requestId, {}));
}

CloseReason Session::handle(const Frame& frame) {
    if (!object_) {
        if (frame.type != MessageType::Hello)
            return "message of type " + std::to_string(static_cast<int>(frame.type)) + " before Hello";
        return hello(frame);
    }
    ServerObject& o = *object_;
    switch (frame.type) {
        case MessageType::GetRecords:
            return serveRequest<GetRecordsRequest>(frame, MessageType::DataPacket,
                                                   [&](const GetRecordsRequest& r) { return o.getRecords(r); });
        case MessageType::FetchNext:
            return serveRequest<FetchNextRequest>(frame, MessageType::DataPacket, [&](const FetchNextRequest& r) {
                return o.fetchNext(r.cursorId, r.count);
            });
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
    ObjectFactory factory;
    TransportLog logSink;
    std::mutex logMutex;

    int listenFd = -1;
    int wakeFd = -1;
    std::atomic<std::uint16_t> boundPort{0};
    std::atomic<bool> stopping{false};
    std::thread acceptThread;

    mutable std::mutex mutex;  // guards the fields below and each connection's fd and finished flag
    std::list<std::unique_ptr<Connection>> connections;
    std::size_t openConnections = 0;
    std::uint64_t nextConnectionId = 1;

    void log(const std::string& line) {
        if (!logSink) return;
        std::lock_guard lock(logMutex);
        logSink(line);
    }

    void acceptLoop();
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
    Session session(factory, c.peer, fd, stopping);
    std::string reason;
    try {
        reason = session.serve();
    } catch (const std::exception& e) {
        reason = std::string("internal error: ") + e.what();
    }
    log("connection " + std::to_string(c.peer.connectionId) + " from " + c.peer.address + " closed: " + reason);
    session.destroyObject();
    std::lock_guard lock(mutex);
    ::close(c.fd);
    c.fd = -1;
    c.finished = true;
    --openConnections;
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

void TransportServer::Impl::startConnection(int fd, const sockaddr_storage& address, socklen_t length) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->peer.address = socketio::formatAddress(reinterpret_cast<const sockaddr*>(&address), length);
    Connection& c = *connection;
    std::string failure;
    {
        std::lock_guard lock(mutex);
        c.peer.connectionId = nextConnectionId++;
        connections.push_back(std::move(connection));
        try {
            c.thread = std::thread([this, &c] { run(c); });
            ++openConnections;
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

TransportServer::TransportServer(ObjectFactory factory, TransportLog log) : impl_(std::make_unique<Impl>()) {
    impl_->factory = std::move(factory);
    impl_->logSink = std::move(log);
}

TransportServer::~TransportServer() { stop(); }

bool TransportServer::listen(const std::string& address, std::uint16_t port) {
    Impl& d = *impl_;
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
    d.acceptThread = std::thread([&d] { d.acceptLoop(); });
    return true;
}

std::uint16_t TransportServer::port() const { return impl_->boundPort; }

void TransportServer::stop() {
    Impl& d = *impl_;
    d.stopping = true;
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
}

std::size_t TransportServer::connectionCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->openConnections;
}

}  // namespace qz::server
