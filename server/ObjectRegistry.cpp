/*
 * Makes the factory the transport calls for each connection. A ProgID that matches one of the two
 * registered classes, ignoring case, gets that data module wrapped in a GuardedObject; any other
 * ProgID gets nullptr.
 */
#include "server/ObjectRegistry.h"

#include "server/Dms.h"
#include "server/GuardedObject.h"
#include "server/db/JetLexer.h"

namespace qz::server {

ObjectFactory makeObjectFactory(ServerContext& context) {
    return [&context](std::string_view progId, const PeerInfo& peer) -> std::unique_ptr<ServerObject> {
        if (db::identEquals(progId, kServerClasses[0].progId))
            return std::make_unique<GuardedObject>(context, std::make_unique<TDatas>(context, peer));
        if (db::identEquals(progId, kServerClasses[1].progId))
            return std::make_unique<GuardedObject>(context, std::make_unique<TDatasBb>(context, peer));
        return nullptr;
    };
}

}  // namespace qz::server
