// The shell's data maintenance windows that the main window opens by key: "TFrmInitData",
// "TFrmYearJZ", "TFrmExportSQL" and the exit dialog "TFrmExit".
#pragma once

#include <QString>

namespace qz::client {

class TData;

void RegisterMaintenanceWindows(TData& data, const QString& accountNo);

}  // namespace qz::client
