// TFrmAlert "系统提示": the documents waiting for their first audit, per document type the user may
// audit. At start-up only the types with pending documents are shown (and only when the user has
// not switched the reminder off); from the menu every type the user may audit.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>

#include "client/ui/FrmBase.h"

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace qz::client {

class ClientDataSet;
class DBGrid;
class TData;
class TSystemFunctionRight;
class TfrmMain;

// The counting select for the user (the union of the types he may audit, by the rights of all his
// groups); "" when he may audit none. atStartup keeps the types with a count above 0.
QString AuditAlertSQL(const TSystemFunctionRight& right, bool atStartup);
// The menu command (and rights key) of a type caption ("采购入库" -> "mnuCgsh"); "" when unknown.
QString AuditAlertCommand(const QString& caption);

// What restricts a document list opened from the reminder to the pending documents, before its
// first query: by default a list on the list base shows only those (FPendingOnly) and any list
// gets the property "PendingOnly".
std::function<void(QWidget& list)>& ShowPendingDocuments();

class TFrmAlert : public TFrmBase {
    Q_OBJECT
public:
    TFrmAlert(TfrmMain& main, TData& data, std::filesystem::path sysConfig, QWidget* parent = nullptr);
    ~TFrmAlert() override;

    QTabWidget* RzPageClient;
    QWidget* TabAudit;
    QWidget* TabKC;
    DBGrid* GridAudit;
    QCheckBox* RzCheckBox1;
    QPushButton* RzBitBtn1;
    QPushButton* btnOk_New;
    ClientDataSet* Tmp_KC;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    // Opens a list of the current type's pending documents of its own, modally, and frees it: a
    // list of that type the user keeps open stays as it is. False when nothing was shown (no row,
    // no right, no such window: the user is told).
    bool GridAuditDblClick();

    void Fill(const QString& sql);

protected:
    // Esc that no control took closes the reminder (it does not preview its keys).
    void keyPressEvent(QKeyEvent* e) override;

private:
    TfrmMain& main_;
    std::filesystem::path sysConfig_;
};

// The only entry: kind "audit_office". Answers the window shown, or null.
TFrmAlert* ShowAuditAlert(TfrmMain& main, TData& data, const TSystemFunctionRight& right, const QString& kind,
                          bool atStartup, const std::filesystem::path& sysConfig);

}  // namespace qz::client
