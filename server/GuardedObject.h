// What every request to a server object passes through, whatever it asks: its text checked as
// UTF-8, its statements bounded in time, its cursors counted, its errors told without the
// server's paths and in Chinese (the log keeps the words), and the object kept from the snapshot watch meanwhile.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "server/DataModule.h"
#include "server/ServerObject.h"
#include "server/SnapshotWatch.h"

namespace qz::server {

class GuardedObject : public ServerObject {
public:
    GuardedObject(ServerContext& context, std::unique_ptr<DataModule> module);
    ~GuardedObject() override;

    wire::DataPacket getRecords(const wire::GetRecordsRequest& request) override;
    wire::DataPacket fetchNext(std::uint32_t cursorId, std::int32_t count) override;
    void closeCursor(std::uint32_t cursorId) override;
    std::int64_t execute(const wire::ExecuteRequest& request) override;
    wire::ApplyResult applyUpdates(const wire::ApplyRequest& request) override;
    wire::CallResult call(const wire::CallRequest& request) override;
    wire::BatchResult executeBatch(const wire::BatchRequest& request) override;
    std::vector<Value> fetchBlobs(const wire::FetchBlobsRequest& request) override;
    wire::DataPacket fetchPiece(std::uint32_t cursorId, std::size_t maxBytes) override;
    bool loggedIn() const override { return module_->loggedIn(); }
    void idle() override;
    void interrupt() override { module_->interrupt(); }

    DataModule& module() { return *module_; }

private:
    template <class Fn>
    auto serve(Fn&& fn) -> decltype(fn());
    // The message as the client is told it (hideServerPaths, readsAsChinese); what it hides is logged.
    std::string shownToClient(std::string_view message);

    ServerContext& context_;
    std::unique_ptr<DataModule> module_;
    std::shared_ptr<SnapshotWatch::Watched> watched_;
};

// An error message as a client may see it: the data folder and the server's folder are cut from
// the paths in it, and any other absolute path is shortened to its last component.
std::string hideServerPaths(std::string_view message, const ServerSettings& settings);

// Whether a message holds Chinese text (a clerk reads only such); one that does not is told the
// client as kUntoldError, its words kept in the server's log.
bool readsAsChinese(std::string_view message);
inline constexpr const char* kUntoldError = "服务器处理请求时出错，详情见服务器日志";

}  // namespace qz::server
