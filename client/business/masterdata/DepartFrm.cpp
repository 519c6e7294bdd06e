/*
 * Configures the code tree for departments through the texts it passes to TCodeTreeFrm. It adds an
 * amount row bound to JE. Before the base show, it chooses the dataset's SQL from the user's
 * rights and sets the root's text. Selection reads the ID and MC fields.
 */
#include "client/business/masterdata/DepartFrm.h"

#include <QFormLayout>
#include <QLineEdit>

#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

namespace {

// Registers the form by name during static initialisation; the bool exists only to run that call.
const bool registered = WindowRegistry::add<TDepartFrm>(QStringLiteral("TDepartFrm"));

CodeTreeTexts departmentTexts() {
    CodeTreeTexts t;
    t.objectName = QStringLiteral("DepartFrm");
    t.caption = QStringLiteral("部门资料");
    t.provider = QStringLiteral("pBm");
    t.tableName = QStringLiteral("bm");
    t.codeCaption = QStringLiteral("部门代码");
    t.nameCaption = QStringLiteral("部门名称");
    t.parentCaption = QStringLiteral("上级部门");
    t.nameMaxLength = 50;
    t.keyTestMessage = QStringLiteral("已有同名类型代码，请重新设置部门代码");
    t.pickerKind = QStringLiteral("Depart");
    t.deleteKind = QStringLiteral("DEPT");
    return t;
}

}  // namespace

TDepartFrm::TDepartFrm(QWidget* parent) : TCodeTreeFrm(departmentTexts(), parent) {
    dbedtJE = new QLineEdit(TabSheetZL);
    dbedtJE->setObjectName(QStringLiteral("dbedtJE"));
    dbedtJE->setMaximumWidth(260);
    // Rows 0 to 2 are code, name and parent, so index 3 places 金额 ahead of the ZT checkbox row.
    detailForm->insertRow(3, QStringLiteral("金额"), dbedtJE);
    new DataBinding(dbedtJE, Depart, QStringLiteral("JE"));
}

void TDepartFrm::FormShow() {
    // The departments of the user's scope; the root node carries the company's name.
    const bool scoped = Global && !Global->Right.DeptSQL.isEmpty();
    // The SQL from the rights is used when it is non-empty; otherwise scope::kDeptSQL is used. It
    // must be set before the base show opens Depart.
    Depart->commandText = scoped ? Global->Right.DeptSQL : scope::kDeptSQL;
    if (Global && !Global->Right.CompanyName.isEmpty()) stDBTree1->setRootNodeText(Global->Right.CompanyName);
    TCodeTreeFrm::FormShow();
}

void TDepartFrm::GetSearchModalValue() {
    // findField is used, so a missing field leaves the previous selection value unchanged.
    if (Field* id = Depart->findField(QStringLiteral("ID"))) FSelID = id->asString();
    if (Field* mc = Depart->findField(QStringLiteral("MC"))) FSelName = mc->asString();
}

}  // namespace qz::client
