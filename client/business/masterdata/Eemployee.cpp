/*
 * Runs the employee list beside a department tree. Choosing a node limits the list to that
 * department and its sub-departments; the find button drops that limit in favour of the search
 * text. Outside select mode, a picture viewer shows the current row's photo, read through the
 * yg_pict blob object on each scroll. Deleting sends the employee's statements as one batch and
 * removes the local row only after the batch succeeds. pick runs the window modally as a picker
 * and returns the chosen ID and name.
 */
#include "client/business/masterdata/Eemployee.h"

#include <QAction>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>

#include "client/business/masterdata/EemployeeModel.h"
#include "client/business/masterdata/EmployeeEdit.h"
#include "client/business/masterdata/ProcBlobObj.h"
#include "client/business/masterdata/PictureViewerCloser.h"
#include "client/business/masterdata/ShowPic.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/stDBTree.h"
#include "common/RemoteConnection.h"

namespace qz::client {

namespace {

struct GridColumn {
    const char* field;
    const char* title;
    int width;
};
// clang-format off
constexpr GridColumn kColumns[] = {
    {"BH", "编号", 60},          {"XM", "姓名", 70},           {"ZJM", "助记码", 60},       {"XB", "性别", 40},
    {"ZW", "职务", 70},          {"aBMMC", "部门", 90},        {"CSRQ", "出生日期", 80},    {"MZ", "民族", 50},
    {"JG", "籍贯", 70},          {"XL", "学历", 60},           {"ZZMM", "政治面貌", 70},    {"SFZCODE", "身份证号", 140},
    {"MOVEPHONE", "手机", 100},  {"GJJ", "手机短号", 70},      {"LXDH", "联系电话", 100},   {"S2", "电子邮箱", 120},
    {"ZZ", "现居住地", 140},     {"BYRQ", "毕业日期", 80},     {"XUEXIAO", "毕业学校", 120}, {"ZUANYE", "专业", 80},
    {"JSZC", "技术职称", 70},    {"QDRQ", "合同签订日期", 90}, {"HTDQSJ", "合同到期日期", 90}, {"YBH", "医保号", 90},
    {"SBH", "社保号", 90},       {"LZ", "已离职", 50},
};
// clang-format on

}  // namespace

TfrmEemployee::TfrmEemployee(QWidget* parent)
    : TfrmComJbzl(parent), pictureCloser_(new PictureViewerCloser(*this, FShowPic)) {
    setObjectName(QStringLiteral("frmEemployee"));
    setWindowTitle(QStringLiteral("员工资料"));
    // The columns keep array order, so the index 8 hidden below is the ninth entry; inserting an
    // entry before it shifts that index.
    for (const GridColumn& c : kColumns) DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
    DBGrid1->column(8).setVisible(false);  // JG
    DBGrid1->setAutoFitColWidths(false);   // many columns: scrolled, not squeezed
    // The separator in front of the export button.
    ExcelSeparator = nullptr;
    const int excelAt = ToolBar1->layout()->indexOf(btnExcel);
    // An index of 0 or -1 (not found) has no predecessor, so ExcelSeparator stays null.
    if (excelAt > 0)
        if (auto* line = qobject_cast<QFrame*>(ToolBar1->layout()->itemAt(excelAt - 1)->widget())) ExcelSeparator = line;
}

TfrmEemployee::~TfrmEemployee() = default;

void TfrmEemployee::FormActivate() {
    TfrmComJbzl::FormActivate();
    pictureCloser_->watchFrame();
    // Select mode shows no pictures; the viewer is created once, on the first activation outside
    // it.
    if (FSelectMode) return;
    if (!FShowPic) FShowPic = new TFrmShowPic(this);
    pictureCloser_->place();
    ShowCurrentPicture();
}

void TfrmEemployee::dsAfterScroll(ClientDataSet&) { ShowCurrentPicture(); }

void TfrmEemployee::ShowCurrentPicture() {
    // Nothing is shown until both the viewer and the blob object (made in FormCreate) exist.
    if (!FShowPic || !FBlob) return;
    const bool hasRow = FDataSet && FDataSet->active() && !FDataSet->isEmpty();
    // Without a row, an empty StoredPicture is shown.
    FShowPic->showPicture(hasRow ? FBlob->ReadPicture(FDataSet->fieldByName(QStringLiteral("ID")).asString()) : StoredPicture{});
}

void TfrmEemployee::SetPickerMode(bool on) {
    SetSelectMode(on);
    if (!on) return;
    SetCaption(QStringLiteral("请选择员工"));
    btnExcel->setVisible(false);
    if (ExcelSeparator) ExcelSeparator->setVisible(false);
}

void TfrmEemployee::FormCreate() {
    FSelected = false;
    // FTableName is set before the base FormCreate, and the blob object is made after it.
    FTableName = QStringLiteral("YG");
    TfrmComJbzl::FormCreate();
    FBlob = std::make_unique<TProcBlobObj>(QStringLiteral("yg_pict"));
}

void TfrmEemployee::FormShow() {
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("Yg")));
    TfrmComJbzl::FormShow();
    Panel1->setVisible(true);
    TabStatus->setVisible(false);
    const bool mayChange = Global && Global->Right.MenuEnabled(kEmployeeRight);
    // Tag 1 is given to new, modify and delete when the user lacks the employee right, and 0
    // otherwise.
    for (QAction* a : {aNew, aModify, aDel}) SetTag(a, mayChange ? 0 : 1);
    SetButton();
    if (auto* tree = qobject_cast<TstDBTree*>(stDBTree1)) tree->scrollToTop();
}

void TfrmEemployee::SetTreeParam() {
    cdsTree->providerName = QStringLiteral("pBm");
    cdsTree->commandText = EmployeeTreeSql(EmployeeDeptFrom());
    auto* tree = qobject_cast<TstDBTree*>(stDBTree1);
    if (!tree) return;
    tree->setZncDataInfo({QStringLiteral("ID"), QStringLiteral("ParentCode"), QStringLiteral("MC"), QStringLiteral("MC")});
    tree->setZncSortType(TTreeSortType::tsSortByField);
    tree->setZncOptions(stRootNode);
    tree->setRootNodeText(Global && !Global->Right.CompanyName.isEmpty() ? Global->Right.CompanyName : QString());
    // The tree data is reopened on every call, but the nodeChanged handler is connected only once.
    cdsTree->close();
    cdsTree->open();
    tree->setDataSource(cdsTree);
    tree->FullExpand();
    if (treeConnected_) return;
    treeConnected_ = true;
    connect(tree, &TstDBTree::nodeChanged, this, [this] { RunGuarded([this] { TreeNodeChanged(); }); });
}

QString TfrmEemployee::SelectedDeptID() const {
    auto* tree = qobject_cast<TstDBTree*>(stDBTree1);
    return tree ? tree->GetNodeKey(tree->Selected()) : QString();
}

void TfrmEemployee::TreeNodeChanged() {
    const QString key = SelectedDeptID();
    // An empty key asks for all employees.
    stDBTree1Click(key.isEmpty(), key);
}

QStringList TfrmEemployee::DeptAndChildren(const QString& deptID) {
    if (!Data) return {};
    ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmp"));
    TSystemFunctionRight plain;
    const TSystemFunctionRight& right = Global ? Global->Right : plain;
    // Without Global, a default-constructed rights object is used. The result is a comma list, so
    // "3,7,9" becomes three IDs and an empty result becomes an empty list.
    const QString ids = right.GetChildValues(deptID, QStringLiteral("id"), scope::kDeptRowsSQL, tmp);
    tmp.close();
    return ids.split(u',', Qt::SkipEmptyParts);
}

void TfrmEemployee::FilterByTreeNode(bool all) {
    FTreeWhere.clear();
    if (!all) {
        const QString key = SelectedDeptID();
        if (!key.isEmpty()) {
            QStringList ids = DeptAndChildren(key);
            // When the lookup returns nothing, the selected department alone is used.
            if (ids.isEmpty()) ids << key;
            FTreeWhere = EmployeeDeptWhere(ids);
        }
    }
    OpenDataSet();
}

void TfrmEemployee::btnFindClick() {
    FTreeWhere.clear();
    OpenDataSet();
}

void TfrmEemployee::OpenDataSet() {
    if (!FDataSet) return;
    // The tree filter wins over the search text; clearing it, as the find button does, brings the
    // search back.
    const QString where = FTreeWhere.isEmpty() ? EmployeeSearchWhere(RzBtnNo->text()) : FTreeWhere;
    FDataSet->commandText = EmployeeListSql(EmployeeDeptFrom(), where);
    TfrmComJbzl::OpenDataSet();
}

void TfrmEemployee::LoadEditForm(const QString& mode) {
    auto* card = new TfrmEmployeeEdit(this);
    // The card receives the selected department's ID under "Hint", which is empty when no node is
    // selected.
    card->setProperty("Hint", SelectedDeptID());
    FEditForm = card;
    TfrmComJbzl::LoadEditForm(mode);
}

void TfrmEemployee::aDelExecute() {
    const QString caption = QStringLiteral("资料删除");
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) {
        ShowMessageBox({QStringLiteral("请选择网格内一条记录！"), caption, MsgButtons::Ok, MsgIcon::Error, this});
        return;
    }
    const Field& idField = FDataSet->fieldByName(QStringLiteral("ID"));
    // This two-argument check stops the delete when it returns true.
    if (CheckDeleteAllowed(QStringLiteral("YG"), idField.asString())) return;
    if (ShowMessageBox({QStringLiteral("确定要删除此项资料吗?"), caption, MsgButtons::YesNo, MsgIcon::Question, this, true})
        != MsgAnswer::Yes)
        return;
    wire::RemoteConnection* cn = FDataSet->connection();
    if (!cn) return;
    // The employee and his photos go together or not at all.
    const wire::BatchResult result = cn->executeBatch({"pTmp", EmployeeDeleteStatements(idField.asInteger())});
    // A failed statement leaves the local row in place and shows the server's message.
    if (result.failedIndex >= 0) {
        ShowMessageBox({QString::fromStdString(result.message), caption, MsgButtons::Ok, MsgIcon::Error, this});
        return;
    }
    // The local row is removed only after the batch succeeded, and the change log is merged right
    // away.
    FDataSet->deleteRecord();
    FDataSet->mergeChangeLog();
    SetButton();
}

void TfrmEemployee::DBGrid1DblClick() {
    // In select mode a double click selects and closes; otherwise it opens the editor only while
    // modify is enabled.
    if (FSelectMode) btnSelectExitClick();
    else if (aModify->isEnabled()) LoadEditForm(QStringLiteral("M"));
}

void TfrmEemployee::GetSearchModalValue() {
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) {
        FSelected = false;
        return;
    }
    const auto text = [this](const char* name) { return FDataSet->fieldByName(QLatin1String(name)).asString(); };
    FSelID = text("ID");
    FSelBH = text("BH");
    FSelXM = text("XM");
    FSelBMID = text("BMID");
    FSelBMMC = text("aBMMC");
}

std::optional<PickResult> TfrmEemployee::pick(const PickRequest& request) {
    RunCreate();
    SetPickerMode(true);
    StartSearchWith(request.currentText);
    ExecModal(*this);
    // Cancelling, or a selection without an ID, returns no result; otherwise the result is the ID
    // and the name XM.
    if (!FSelected || FSelID.isEmpty()) return std::nullopt;
    return PickResult{FSelID, FSelXM};
}

}  // namespace qz::client
