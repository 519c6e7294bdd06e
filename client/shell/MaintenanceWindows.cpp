/*
 * Registers the maintenance windows with the window registry under their keys, each as a factory
 * that builds a fresh window over the shared data.
 */
#include "client/shell/MaintenanceWindows.h"

#include "client/shell/ExitUnit.h"
#include "client/shell/ExportSQLUnit.h"
#include "client/shell/InitDataUnit.h"
#include "client/shell/Main.h"
#include "client/shell/YearJZUnit.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

void RegisterMaintenanceWindows(TData& data, const QString& accountNo) {
    WindowRegistry::add(QStringLiteral("TFrmInitData"), [&data] { return static_cast<QWidget*>(new TFrmInitData(data)); });
    WindowRegistry::add(QStringLiteral("TFrmYearJZ"), [&data] { return static_cast<QWidget*>(new TFrmYearJZ(data)); });
    WindowRegistry::add(QStringLiteral("TFrmExportSQL"), [&data] { return static_cast<QWidget*>(new TFrmExportSQL(data)); });
    // accountNo is captured by value, so the exit dialog gets the number passed at registration.
    // data is captured by reference and must outlive every window the registry builds.
    WindowRegistry::add(QString::fromUtf8(kExitDialogKey),
                        [&data, accountNo] { return static_cast<QWidget*>(new TFrmExit(data, accountNo)); });
}

}  // namespace qz::client
