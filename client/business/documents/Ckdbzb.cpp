/*
 * Lists the warehouse transfers of one kind. SetBillType gives the list its kind's caption, closes
 * any open rows and hands the kind to the base. OpenDataSet queries only once a kind is set,
 * filtered on DBtype. CreateBillForm passes the same kind to each document window, so new
 * documents are stamped with it.
 */
#include "client/business/documents/Ckdbzb.h"

#include "client/business/documents/Ckdb.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/core/Global.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmStockdbWork>(QStringLiteral("TfrmStockdbWork"));
}

QString StockTransferListSql(const QString& where, const QString& kind) {
    // The kind goes through sqlQuote, while `where` is inserted as is after "where 1=1 ".
    return QStringLiteral(
               " select Z.*, DC.MC as aDCCMC, DR.MC as aDRCMC from (CKDBZB Z left join CK DC on Z.DCCID = DC.ID) left join "
               "CK DR on Z.DRCID = DR.ID where 1=1 ") +
           where + QStringLiteral(" and DBtype=") + sqlQuote(kind) + QStringLiteral(" order by Z.DJBH");
}

void SetKindListCaption(TfrmComDczb& list, const QString& caption) {
    // With no Global or window manager, only the tab updates are skipped and the caption still
    // changes. The tab is updated with -1 before the change and 1 after it. An empty caption
    // leaves the caption as it was.
    TShowMDIWindowObj* windows = Global ? Global->MDIWindows() : nullptr;
    if (windows) windows->UpdateWindowTab(&list, -1, list.Caption());
    if (!caption.isEmpty()) list.SetCaption(caption);
    if (windows) windows->UpdateWindowTab(&list, 1, list.Caption());
}

TfrmStockdbWork::TfrmStockdbWork(QWidget* parent) : TfrmComDczb(parent) {
    setObjectName(QStringLiteral("frmStockdbWork"));
    SetCaption(QStringLiteral("仓库调拨单总表"));
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Ckdbzb")));
    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"DJBH", "单号", 120}, Col{"RQ", "日期", 90}, Col{"aDCCMC", "调出仓", 120},
                         Col{"aDRCMC", "调入仓", 120}, Col{"JE", "金额", 100}, Col{"BZ", "备注", 200},
                         Col{"uFlag", "是否审核", 70}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
}

void TfrmStockdbWork::SetBillType(const QString& value) {
    const TransferKind* k = FindTransferKind(value);
    SetKindListCaption(*this, k ? QString::fromUtf8(k->listCaption) : QString());
    // The previous kind's rows are closed first, so they do not stay in the grid under the new
    // caption.
    if (FDataSet && FDataSet->active()) FDataSet->close();
    TfrmComDczb::SetBillType(value);
}

void TfrmStockdbWork::OpenDataSet() {
    // Without a kind, nothing is queried and the grid stays empty.
    if (!FDataSet || FBillType.trimmed().isEmpty()) return;
    FDataSet->commandText = StockTransferListSql(BuildDateWhere(), FBillType);
    TfrmComDczb::OpenDataSet();
}

TfrmComDj* TfrmStockdbWork::CreateBillForm() {
    auto* form = new TfrmStockdb;
    form->SetDbKind(FBillType);
    return form;
}

}  // namespace qz::client
