/*
 * Lists the warehouses of table CK together with their BM name, searchable by MC, and guards their
 * deletion. The class registers itself under its name in WindowRegistry during static
 * initialization. OpenDataSet builds the query from the rights object's StockFrom (or
 * scope::kStockFrom) and the search box text, then hands it to the base to open. On delete,
 * CheckDeleteAllowed for kind "CK" runs first, then the base aDelExecute. The base also receives
 * the detail tables, condition and message set in the constructor, and the extra checks from
 * DetailRecordChecks.
 */
#include "client/business/masterdata/StockCode.h"

#include <QLabel>
#include <QLineEdit>

#include "client/business/masterdata/StockEdit.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/ui/ComJbzlModel.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Runs during static initialization. The value itself is never read; only the registration it
// causes matters.
const bool registered = WindowRegistry::add<TfrmStockCode>(QStringLiteral("TfrmStockCode"));

// Documents, their lines, the stock ledger, stock per warehouse and goods (opening stock) that
// name a warehouse by CKID; transfers name two warehouses.
const QString kWarehouseTables = QStringLiteral(
    "CGSHZB; CGSH; CGTHZB; CGTH; XSKDZB; XSKD; XSTHZB; XSTH; LSKDZB; LSKD; LLZB; LL; TLZB; TL; KCPDZB; KCPD; "
    "QTKCBDZB; QTKCBD; CPJCZB; CPJC; CKZZZB; CHTJZB; CHTJ; SC_WLXQJHZB; SC_WtjgZB; Inv_ItemList; HPKC; HP");

}  // namespace

TfrmStockCode::TfrmStockCode(QWidget* parent) : TfrmComJbzl(parent) {
    setObjectName(QStringLiteral("frmStockCode"));
    setWindowTitle(QStringLiteral("仓库资料"));
    lbl_Search->setText(QStringLiteral("请输入仓库名称查找："));
    FDetailTables = kWarehouseTables;
    // One condition serves every table in FDetailTables. The transfer tables, whose warehouse
    // columns are named differently, are added in DetailRecordChecks.
    FDetailWhere = QStringLiteral("CKID = [ID]");
    FDetailMessage = QStringLiteral("仓库可能被单据引用,不能删除！");
    DBGrid1->addColumn(QStringLiteral("ID"), QStringLiteral("序号"), 60);
    // These four columns get no title here, only a field name and width.
    DBGrid1->addColumn(QStringLiteral("MC"), {}, 160);
    DBGrid1->addColumn(QStringLiteral("bmmc"), {}, 160);
    DBGrid1->addColumn(QStringLiteral("WZ"), {}, 200);
    DBGrid1->addColumn(QStringLiteral("BZ"), {}, 200);
}

void TfrmStockCode::FormCreate() {
    // The table name must be set before the base FormCreate runs.
    FTableName = QStringLiteral("CK");
    TfrmComJbzl::FormCreate();
}

void TfrmStockCode::FormShow() {
    // The shared "Ck" dataset is used only when the grid has no dataset yet.
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("Ck")));
    TfrmComJbzl::FormShow();
}

QString TfrmStockCode::ListSql(const QString& stockFrom, const QString& searchText) {
    // stockFrom is inserted as the FROM source and must expose the alias c. The left join keeps
    // warehouses that have no department; their bmmc is null.
    return QStringLiteral(" select b.mc as bmmc,c.* from ") + stockFrom
           + QStringLiteral("  left join BM B on c.bmid=b.id where 1=1 ")
           + QuickSearchWhere(searchText, {{QStringLiteral("c.MC"), LikeMatch::Contains}})
           + QStringLiteral(" order by c.ID");
}

void TfrmStockCode::OpenDataSet() {
    if (!FDataSet) return;
    // Falls back to scope::kStockFrom when Global is null or its StockFrom is empty.
    const QString stockFrom = Global && !Global->Right.StockFrom.isEmpty() ? Global->Right.StockFrom : scope::kStockFrom;
    // The text of RzBtnNo is the search text passed to ListSql.
    FDataSet->commandText = ListSql(stockFrom, RzBtnNo->text());
    TfrmComJbzl::OpenDataSet();
}

void TfrmStockCode::LoadEditForm(const QString& mode) {
    FEditForm = new TfrmStockEdit(this);
    TfrmComJbzl::LoadEditForm(mode);
}

std::vector<DetailCheck> TfrmStockCode::DetailRecordChecks() const {
    std::vector<DetailCheck> checks = TfrmComJbzl::DetailRecordChecks();
    // The transfer tables CKDBZB and CKDB match a warehouse through either DCCID or DRCID. They
    // are appended to the base's checks.
    for (const char* table : {"CKDBZB", "CKDB"})
        checks.push_back({QLatin1String(table), QStringLiteral("(DCCID = [ID] or DRCID = [ID])")});
    return checks;
}

void TfrmStockCode::aDelExecute() {
    // The reference check of the common helper unit (kind "CK"), then the base's own guard.
    if (FDataSet && FDataSet->active() && !FDataSet->isEmpty()
        && CheckDeleteAllowed(QStringLiteral("CK"), FDataSet->fieldByName(QStringLiteral("ID")).asString()))
        return;
    TfrmComJbzl::aDelExecute();
}

}  // namespace qz::client
