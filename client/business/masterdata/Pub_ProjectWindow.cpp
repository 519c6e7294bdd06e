// The dictionary editor's form key: the window lives with the tree bases (client/ui); its
// registration lives here, where the windows of the menu are linked in whole.
#include "client/ui/Pub_ProjectUnit.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {
namespace {

const bool registered = WindowRegistry::add<TPub_ProjectFrm>(QStringLiteral("TPub_ProjectFrm"));

}  // namespace
}  // namespace qz::client
