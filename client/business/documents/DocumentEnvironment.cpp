/*
 * Builds the running program's DocumentEnvironment. Datasets come from the data module Data, and
 * rights and company settings come from the global rights object. Column layouts are read from the
 * shared TableColumns dataset, and services and pickers come from their makers.
 * documentEnvironment() keeps one instance, made on first use, whose members callers may replace.
 * ShowWarehouseName reads through that instance to turn a warehouse ID into its name.
 */
#include "client/business/documents/DocumentEnvironment.h"

#include <QDir>
#include <QStandardPaths>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

namespace {

DocumentContext programContext(const QString& objectName) {
    DocumentContext c;
    // Without the global object the context keeps every default, including no rights.
    if (!Global) return c;
    TSystemFunctionRight& r = Global->Right;
    // GetFormRights refreshes the rights object for this function before its flags are copied.
    // Without Data, the object's current values are copied as they stand.
    if (Data) r.GetFormRights(r.GroupIDs, r.UserCode, Data->dataSet(QStringLiteral("Tmp")), objectName);
    c.rights.administrator = r.IsAdministrator();
    c.rights.canInsert = r.CanInsert;
    c.rights.canDelete = r.CanDelete;
    c.rights.canAudit = r.CanAudit;
    c.rights.canUnAudit = r.CanUnAudit;
    c.rights.canPrint = r.CanPrint;
    c.rights.auditLevels = r.AuditLevels;
    c.userCode = r.UserCode;
    c.userName = r.UserName;
    c.auditLevels = r.AuditNum;
    // A discount rate of 0 counts as no discount, so 1.0 is used.
    c.discountRate = r.DiscountRate != 0 ? r.DiscountRate : 1.0;
    c.numberAtFirstSave = r.Boolean3;
    c.negativeStockCheck = r.IsFSCK;
    c.defaultStockId = r.DefaultStockID;
    c.attrFields = r.AttrFields;
    // Local files go to the user's own folder, one per user code.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QString user;
    // Only letters, digits and underscores of the user code form the folder name, so "a/b" gives
    // "users/ab". A code with none of them leaves the application's own folder.
    for (QChar ch : r.UserCode)
        if (ch.isLetterOrNumber() || ch == u'_') user += ch;
    if (!user.isEmpty()) folder = QDir(folder).filePath(QStringLiteral("users/") + user);
    c.localFolder = folder;
    return c;
}

}  // namespace

DocumentEnvironment ProgramDocumentEnvironment() {
    DocumentEnvironment e;
    // findDataSet lets a missing dataset come back as null rather than failing.
    e.dataSet = [](const QString& name) { return Data ? Data->findDataSet(name) : nullptr; };
    e.context = programContext;
    e.tableColumns = [](const QString& layout) {
        ClientDataSet* ds = Data ? Data->findDataSet(QStringLiteral("TableColumns")) : nullptr;
        // A missing TableColumns dataset gives an empty layout.
        return ds ? ReadTableColumns(*ds, layout) : std::vector<TableColumnSetting>{};
    };
    e.services = [] { return MakeDataDocumentServices(); };
    e.pick = [](const QString& formKey, const PickRequest& request) { return RunPicker(formKey, request); };
    return e;
}

DocumentEnvironment& documentEnvironment() {
    static DocumentEnvironment e = ProgramDocumentEnvironment();
    return e;
}

bool ShowWarehouseName(ClientDataSet& header, const Field& field) {
    if (field.fieldName().compare(QLatin1String("CKID"), Qt::CaseInsensitive) != 0) return false;
    Field* shown = header.findField(QStringLiteral("aCKMC"));
    // The name is written only when aCKMC exists and the warehouse list is open. True is still
    // returned for CKID, because the field was this function's to handle.
    ClientDataSet* warehouses = documentEnvironment().dataSet ? documentEnvironment().dataSet(QStringLiteral("Ck")) : nullptr;
    if (shown && warehouses && warehouses->active())
        shown->setValue(warehouses->lookup(QStringLiteral("ID"), {field.value()}, QStringLiteral("MC")));
    return true;
}

}  // namespace qz::client
