/*
 * Wraps a DataModule so client requests on it run one at a time under a busy lock, and so error
 * text leaving the server is filtered. Each public method passes a lambda to serve, which holds
 * the lock, calls pauseClocks around the work, and rethrows an exception whose message the filter
 * changes as a db::DbError carrying the changed text. The filter strips the data and server
 * folders and shortens other absolute paths to their last component; text that then does not read
 * as Chinese is logged and replaced by kUntoldError. The constructor registers a release callback
 * with the context's snapshot watch, and the destructor clears it before destroying the module.
 */
#include "server/GuardedObject.h"

#include <algorithm>
#include <vector>

#include "common/Wire.h"

namespace qz::server {

namespace {

// These are the characters that may come before a path's leading "/" and the characters that end a
// path; the sets differ, so an opening bracket or "=" starts a path and a closing bracket or ";"
// ends one.
bool pathStartsAfter(char c) { return std::string_view(" \t\n'\"([:=,").find(c) != std::string_view::npos; }
bool pathEndsAt(char c) { return std::string_view(" \t\n'\")],;").find(c) != std::string_view::npos; }

// Each path as given and as the file system resolves it, longest first, with a closing "/".
std::vector<std::string> folderPrefixes(const ServerSettings& s) {
    std::vector<std::string> out;
    for (const auto& dir : {s.dataDir, s.serverDir}) {
        if (dir.empty()) continue;
        std::error_code ec;
        // On failure weakly_canonical sets ec and yields an empty path, which the size check below
        // drops; a bare "/" is dropped too, so the root is never stripped.
        for (const auto& p : {dir.lexically_normal(), std::filesystem::weakly_canonical(dir, ec)}) {
            std::string t = p.string();
            while (t.size() > 1 && t.back() == '/') t.pop_back();
            if (t.size() > 1) out.push_back(t + "/");
        }
    }
    // Sorting longest first removes "/srv/data/sub/" before "/srv/data/" could cut it down to
    // "sub/".
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return out;
}

}  // namespace

std::string hideServerPaths(std::string_view message, const ServerSettings& settings) {
    std::string text(message);
    for (const auto& prefix : folderPrefixes(settings)) {
        // Each prefix with its slash is removed outright, so "/srv/data/a.db" becomes "a.db".
        for (std::size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
        const std::string bare = prefix.substr(0, prefix.size() - 1);
        // The folder without its slash becomes "." only when it ends the text or a path-ending
        // character follows, so "/srv/database" is left alone by "/srv/data".
        for (std::size_t at = text.find(bare); at != std::string::npos; at = text.find(bare, at + 1))
            if (at + bare.size() == text.size() || pathEndsAt(text[at + bare.size()])) text.replace(at, bare.size(), ".");
    }
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // In this second pass a "/" at the start or after a delimiter begins a path. For example,
        // "open '/etc/app/conf.ini'" yields "open 'conf.ini'", while "/tmp" has its last "/" at 0
        // and is kept whole, as is "/".
        if (text[i] == '/' && (i == 0 || pathStartsAfter(text[i - 1]))) {
            std::size_t end = i;
            while (end < text.size() && !pathEndsAt(text[end])) ++end;
            std::string_view path(text.data() + i, end - i);
            while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
            const std::size_t last = path.rfind('/');
            if (last != 0 && last != std::string_view::npos) {
                out += path.substr(last + 1);  // an absolute path of two or more components
                i = end;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

bool readsAsChinese(std::string_view message) {
    // A character of the CJK blocks (U+3000 to U+9FFF) or a full-width form (U+FF00 to U+FFEF).
    for (std::size_t i = 0; i + 2 < message.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(message[i]);
        if ((b0 >= 0xE3 && b0 <= 0xE9) || (b0 == 0xEF && static_cast<unsigned char>(message[i + 1]) >= 0xBC &&
                                           static_cast<unsigned char>(message[i + 1]) <= 0xBF))
            return true;
    }
    return false;
}

std::string GuardedObject::shownToClient(std::string_view message) {
    const std::string shown = hideServerPaths(message, context_.settings());
    // An empty message passes on after path hiding, as does one with Chinese text; anything else
    // is logged whole and replaced. An empty batch message therefore stays empty.
    if (shown.empty() || readsAsChinese(shown)) {
        if (shown != message) context_.log().note("error (its paths hidden from the client): " + std::string(message));
        return shown;
    }
    context_.log().note("error (told the client in Chinese): " + std::string(message));
    return kUntoldError;
}

GuardedObject::GuardedObject(ServerContext& context, std::unique_ptr<DataModule> module)
    : context_(context), module_(std::move(module)), watched_(std::make_shared<SnapshotWatch::Watched>()) {
    // The callback swallows every exception so that a failing release cannot escape into the
    // snapshot watch.
    watched_->release = [m = module_.get()] {
        try {
            m->releaseOldSnapshots();
        } catch (...) {
        }
    };
    context_.snapshots().add(watched_);
}

GuardedObject::~GuardedObject() {
    // Taking busy waits for any request in serve to finish. Clearing release before module_ is
    // destroyed means watched_, still registered and kept alive by its shared_ptr, holds no
    // callable that points at the freed module.
    std::lock_guard busy(watched_->busy);
    watched_->release = nullptr;
    module_.reset();
}

template <class Fn>
auto GuardedObject::serve(Fn&& fn) -> decltype(fn()) {
    std::lock_guard busy(watched_->busy);
    // pauseClocks is called on entry and again when clocks is destroyed, so the second call still
    // happens when fn throws.
    struct Clocks {
        DataModule& m;
        explicit Clocks(DataModule& module) : m(module) { m.pauseClocks(); }
        ~Clocks() { m.pauseClocks(); }
    } clocks(*module_);
    try {
        return fn();
    } catch (const std::exception& e) {
        std::string shown = shownToClient(e.what());
        // An unchanged message rethrows the original exception with its type, while a changed one
        // is thrown as db::DbError, losing the type. Exceptions not derived from std::exception
        // pass through untouched.
        if (shown == e.what()) throw;
        throw db::DbError(shown);
    }
}

wire::DataPacket GuardedObject::getRecords(const wire::GetRecordsRequest& request) {
    return serve([&] {
        wire::requireValidText(request);
        wire::DataPacket packet = module_->getRecords(request);
        // A cursorId of 0 means no cursor was kept open, so there is nothing to mark as used.
        if (packet.cursorId != 0) module_->cursorUsed(packet.cursorId);
        return packet;
    });
}

wire::DataPacket GuardedObject::fetchNext(std::uint32_t cursorId, std::int32_t count) {
    return serve([&] {
        wire::DataPacket packet = module_->fetchNext(cursorId, count);
        module_->cursorUsed(cursorId);
        return packet;
    });
}

wire::DataPacket GuardedObject::fetchPiece(std::uint32_t cursorId, std::size_t maxBytes) {
    return serve([&] {
        wire::DataPacket packet = module_->fetchPiece(cursorId, maxBytes);
        module_->cursorUsed(cursorId);
        return packet;
    });
}

void GuardedObject::closeCursor(std::uint32_t cursorId) {
    serve([&] { module_->closeCursor(cursorId); });
}

std::int64_t GuardedObject::execute(const wire::ExecuteRequest& request) {
    return serve([&] {
        wire::requireValidText(request);
        return module_->execute(request);
    });
}

wire::ApplyResult GuardedObject::applyUpdates(const wire::ApplyRequest& request) {
    return serve([&] {
        wire::requireValidText(request);
        wire::ApplyResult result = module_->applyUpdates(request);
        // Row errors from the update are filtered one by one, as thrown messages are in serve.
        for (auto& e : result.errors) e.message = shownToClient(e.message);
        return result;
    });
}

wire::CallResult GuardedObject::call(const wire::CallRequest& request) {
    return serve([&] {
        wire::requireValidText(request);
        return module_->call(request);
    });
}

wire::BatchResult GuardedObject::executeBatch(const wire::BatchRequest& request) {
    return serve([&] {
        wire::requireValidText(request);
        wire::BatchResult result = module_->executeBatch(request);
        result.message = shownToClient(result.message);
        return result;
    });
}

std::vector<Value> GuardedObject::fetchBlobs(const wire::FetchBlobsRequest& request) {
    return serve([&] {
        wire::requireValidText(request);
        return module_->fetchBlobs(request);
    });
}

void GuardedObject::idle() {
    // Idle work is best-effort, so any exception is dropped, filtered or not.
    try {
        serve([&] { module_->idle(); });
    } catch (...) {
    }
}

}  // namespace qz::server
