/*
 * The stock count list for one BillType kind. SetBillType sets the list caption from the kind
 * table and closes the dataset, so the next open builds its SELECT for the new kind. OpenDataSet
 * restricts the rows to the user's warehouse scope and the date condition. New documents open as
 * TFrmpd windows already set to the list's kind.
 */
#include "client/business/documents/Kcpdzb.h"

#include "client/business/documents/Ckdbzb.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/Kcpd.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TFrmPdWork>(QStringLiteral("TFrmPdWork"));
}

// For kind "KCPD" the result reads " select Z.*, C.MC as aCKMC from KCPDZB Z inner join
// <stockFrom> on Z.CKID = C.ID where 1=1 <where>  and Z.BillType = <quoted KCPD> order by Z.DJBH".
// The inner join drops documents whose warehouse lies outside stockFrom.
QString StockCountListSql(const QString& where, const QString& kind, const QString& stockFrom) {
    return QStringLiteral(" select Z.*, C.MC as aCKMC from KCPDZB Z inner join ") + stockFrom +
           QStringLiteral(" on Z.CKID = C.ID where 1=1 ") + where + QStringLiteral("  and Z.BillType = ") + sqlQuote(kind) +
           QStringLiteral(" order by Z.DJBH");
}

TFrmPdWork::TFrmPdWork(QWidget* parent) : TfrmComDczb(parent) {
    setObjectName(QStringLiteral("FrmPdWork"));
    SetCaption(QStringLiteral("库存盘点单总表"));
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Kcpdzb")));
    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"DJBH", "单号", 120}, Col{"RQ", "日期", 90}, Col{"aCKMC", "仓库", 120}, Col{"JE", "金额", 100},
                         Col{"BZ", "备注", 220}, Col{"uFlag", "是否审核", 70}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
}

void TFrmPdWork::SetBillType(const QString& value) {
    const StockCountKind* k = FindStockCountKind(value);
    SetKindListCaption(*this, k ? QString::fromUtf8(k->listCaption) : QString());
    // Closing the dataset first means the list never keeps showing rows of the previous kind.
    if (FDataSet && FDataSet->active()) FDataSet->close();
    TfrmComDczb::SetBillType(value);
}

void TFrmPdWork::OpenDataSet() {
    if (!FDataSet || FBillType.trimmed().isEmpty()) return;
    // The user's own warehouse scope is used when it is set; otherwise the default scope applies.
    const QString stockFrom = Global && !Global->Right.StockFrom.isEmpty() ? Global->Right.StockFrom : scope::kStockFrom;
    FDataSet->commandText = StockCountListSql(BuildDateWhere(), FBillType, stockFrom);
    TfrmComDczb::OpenDataSet();
}

TfrmComDj* TFrmPdWork::CreateBillForm() {
    auto* form = new TFrmpd;
    // The window gets the list's kind before it is returned, so its Setup chooses the matching
    // traits.
    form->SetPdKind(FBillType);
    return form;
}

}  // namespace qz::client
