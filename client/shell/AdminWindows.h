// The administration windows of the shell by their form keys: users (TfrmSysUser), the password
// dialog (TfrmSysPassword), the rights editor (TfrmPopedom) and the system settings
// (TSystemSetFrm). Start-up registers them once before the main window opens them.
#pragma once

namespace qz::client {

void RegisterAdministrationWindows();

}  // namespace qz::client
