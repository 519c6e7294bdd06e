/*
 * Registers the four administration forms with the window registry, each under a key equal to its
 * class name; the command table opens them through those same keys.
 */
#include "client/shell/AdminWindows.h"

#include "client/shell/Popedom.h"
#include "client/shell/SysPassword.h"
#include "client/shell/SysUser.h"
#include "client/shell/SystemSet.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

void RegisterAdministrationWindows() {
    WindowRegistry::add<TfrmSysUser>(QStringLiteral("TfrmSysUser"));
    WindowRegistry::add<TfrmSysPassword>(QStringLiteral("TfrmSysPassword"));
    WindowRegistry::add<TfrmPopedom>(QStringLiteral("TfrmPopedom"));
    WindowRegistry::add<TSystemSetFrm>(QStringLiteral("TSystemSetFrm"));
}

}  // namespace qz::client
