/*
 * Runs a multi-select employee dialog with a department tree on the left and a checklist of
 * employee names on the right. Selecting a node reloads the names for that department and its
 * sub-departments, or for the user's whole scope at the root. OK joins the ticked names into
 * FResult and closes the dialog. Choose shows the dialog modally, reads FResult, then frees it,
 * and it returns nothing when the dialog is cancelled or nothing is ticked.
 */
#include "client/business/personnel/SelectYGFrm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/business/masterdata/EemployeeModel.h"
#include "client/business/personnel/RsModules.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/Icons.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

// The condition is appended directly after the join, so it has to begin with its own connector.
// The names come back sorted by XM.
QString SelectYGNamesSql(const QString& deptCondition) {
    return QStringLiteral(" select Y.XM  from YG Y,BM C where   Y.BMID = C.ID ") + deptCondition + QStringLiteral("  order by XM ");
}

TSelectYGFrm::TSelectYGFrm(QWidget* parent) : TFrmRoot(parent) {
    setObjectName(QStringLiteral("SelectYGFrm"));
    setWindowTitle(QStringLiteral("选择员工（可多选）"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetPosition(FormPosition::ScreenCenter);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    stDBTree1 = new TstDBTree(this);
    stDBTree1->setObjectName(QStringLiteral("stDBTree1"));
    stDBTree1->setZncOptions(stRootNode | stMutexExpand);
    stDBTree1->setMouseTracking(true);
    CheckListBoxYG = new QListWidget(this);
    CheckListBoxYG->setObjectName(QStringLiteral("CheckListBoxYG"));
    body->addWidget(stDBTree1, 1);
    body->addWidget(CheckListBoxYG, 1);
    layout->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(ui::icon(QStringLiteral("save")), QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(ui::icon(QStringLiteral("close")), QStringLiteral("退出(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnOk, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    cdsTree = new ClientDataSet(QStringLiteral("cdsTree"), this);
    cdsTree->providerName = QStringLiteral("pBm");
    if (Data) cdsTree->setConnection(&Data->cn);
    connect(btnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Close(); });
    connect(stDBTree1, &TstDBTree::nodeChanged, this, [this] { RunGuarded([this] { TreeNodeChanged(); }); });
    resize(480, 420);

    RunGuarded([this] {
        // The tree keys nodes by ID, finds parents through ParentCode, and shows MC.
        stDBTree1->setZncDataInfo({QStringLiteral("ID"), QStringLiteral("ParentCode"), QStringLiteral("MC"), QStringLiteral("MC")});
        stDBTree1->setZncSortType(TTreeSortType::tsSortByField);
        stDBTree1->setRootNodeText(Global && !Global->Right.CompanyName.isEmpty() ? Global->Right.CompanyName
                                                                                   : QStringLiteral("全部"));
        // Without a connection the tree stays empty.
        if (!cdsTree->connection()) return;
        cdsTree->commandText = EmployeeTreeSql(EmployeeDeptFrom());
        cdsTree->open();
        stDBTree1->setDataSource(cdsTree);
        stDBTree1->FullExpand();
    });
}

TSelectYGFrm::~TSelectYGFrm() = default;

void TSelectYGFrm::FormShow() {
    TFrmRoot::FormShow();
    // FResult is cleared on each show, so a dialog shown again does not return the last answer.
    FResult.clear();
}

void TSelectYGFrm::FormClose(CloseAction& action) {
    if (cdsTree->active()) cdsTree->close();
    TFrmRoot::FormClose(action);
    // Setting caHide after the base call keeps the dialog alive after closing, so Choose can read
    // FResult and delete it.
    action = CloseAction::caHide;  // Choose reads the result, then frees the dialog
}

void TSelectYGFrm::TreeNodeChanged() {
    if (!Data) return;
    const QString key = stDBTree1->GetNodeKey(stDBTree1->Selected());
    QString condition;
    // An empty key means the root or no selection, which covers the user's whole DeptIDs scope.
    if (key.isEmpty()) {
        condition = RsScopeCondition(Global ? Global->Right.DeptIDs : scope::kDeptIDs);
    } else {
        ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmp"));
        TSystemFunctionRight plain;
        const TSystemFunctionRight& right = Global ? Global->Right : plain;
        QStringList ids = right.GetChildValues(key, QStringLiteral("id"), scope::kDeptRowsSQL, tmp).split(u',', Qt::SkipEmptyParts);
        tmp.close();
        if (ids.isEmpty()) ids << key;
        condition = RsDeptCondition(ids);
    }
    // The list is rebuilt on every node change, so ticks made under another department are lost.
    CheckListBoxYG->clear();
    ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmp"));
    if (!OpenSQL(tmp, SelectYGNamesSql(condition))) throw std::runtime_error(lastSqlError().toStdString());
    for (tmp.first(); !tmp.eof(); tmp.next()) {
        auto* item = new QListWidgetItem(tmp.field(0)->asString(), CheckListBoxYG);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    tmp.close();
}

void TSelectYGFrm::btnOkClick() {
    QStringList names;
    for (int i = 0; i < CheckListBoxYG->count(); ++i)
        if (CheckListBoxYG->item(i)->checkState() == Qt::Checked) names << CheckListBoxYG->item(i)->text();
    // Ticking A and C gives "A,C". Ticking nothing gives an empty string, and Choose then answers
    // nothing.
    FResult = names.join(u',');
    Close();
}

std::optional<QString> TSelectYGFrm::Choose(QWidget* owner) {
    QPointer<TSelectYGFrm> dialog = new TSelectYGFrm(owner);
    ExecModal(*dialog);
    std::optional<QString> result;
    // The QPointer is null if the dialog was destroyed during ExecModal, and Choose then answers
    // nothing.
    if (dialog && !dialog->FResult.isEmpty()) result = dialog->FResult;
    delete dialog.data();
    return result;
}

}  // namespace qz::client
