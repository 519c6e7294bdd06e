/*
 * Sends a business-type text to a registered window, fills the window in and then shows it
 * modally, and also offers a few small query helpers. OpenBillList and OpenBillById look the text
 * up in two constant tables, where the first row whose comma-separated names contain it wins.
 * OpenBillById first turns the report's ID into a positive integer. A document open reloads the
 * route's header dataset in the document environment with that one document. Only after that does
 * it create the window by form key and set its kind and open mode. GetSalePrice and the string
 * fillers borrow a scratch dataset from the pool for their queries.
 */
#include "client/business/documents/MyLib.h"

#include <QDialog>
#include <QFrame>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cmath>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/MessageSink.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/ComJbzl.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/WaitCursor.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowRegistry.h"

// Warnings about windows or datasets that cannot be found go to the "qz.documents.open" category.
Q_LOGGING_CATEGORY(lcMyLib, "qz.documents.open")

namespace qz::client {

namespace {

// Type names of the list windows, in the order they are tested. The transfer list takes the kind
// the menu gives it, so that pending transfers are listed (without a kind it lists nothing).
constexpr auto kBillLists = std::to_array<BillListRoute>({
    {"采购订单", "TfrmCgddzb", ""},
    {"采购收货,采购入库,现金采购,挂帐采购", "TfrmPurInWork", ""},
    {"采购退货", "TfrmPurOutWork", ""},
    {"销售订单", "TfrmXsddzb", ""},
    {"销售出库,现金销售,挂帐销售", "TfrmSalOuntWork", ""},
    {"销售退货", "TfrmSalInWork", ""},
    {"物品领用,领料", "TfrmStockLlWork", ""},
    {"物品归还,退料", "TfrmStockTlWork", ""},
    {"产品进仓", "TfrmProductInWork", "CJ"},
    {"库存盘点", "TFrmPdWork", "KCPD"},
    {"仓库调拨,仓库调入,仓库调出", "TfrmStockdbWork", "CKDB"},
    {"库存变动,其它库存变动-减少,其它库存变动-增加", "TfrmQtkcbdzb", ""},
    {"费用开支", "TfrmArapFykzWork", ""},
    {"其它收入", "TfrmArapQtsrWork", ""},
});

using K = BillOpenKind;

// Type names of single documents, in the order they are tested.
constexpr auto kBillOpeners = std::to_array<BillOpenRoute>({
    {"销售订单", "Xsddzb",
     "select Z.*, iif(Z.ZT,'是','否') as aZT, K.BH as aKHBH, K.MC as aKHMC from XSDDZB Z, KH K, Z inner join K on "
     "Z.KHID = K.ID where Z.ID = ",
     " order by Z.DJBH", "", K::ReloadOnly},
    {"销售出库,现金销售,挂帐销售", "Xskdzb",
     "select Z.*, iif(XSLX=1, JE, YSJE) as YSJE1, JE - YSJE1 as MSJE, switch(XSLX=1,'现款', XSLX=2,'挂帐') as aXSLX, "
     "switch(FPLX=1,'收据', FPLX=2,'普通发票',FPLX=3,'增值税发票') as aFPLX, K.BH as aKHBH, K.MC as aKHMC, K.PriceLevel,"
     "C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from XSKDZB Z,KH K,CK C, SFKFS S, ZH H, Z inner join K on Z.KHID = "
     "K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID where "
     "Z.ID = ",
     " order by Z.DJBH", "TfrmSalOunt", K::View},
    // With the customer's price level, which the sales returns' dataset holds (without it the
    // server refuses the statement).
    {"销售退货", "Xsthzb",
     "select Z.*, switch(THLX=1,'退现款给客户', THLX=2,'退款转入客户预收款') as aTHLX, K.BH as aKHBH, K.MC as aKHMC, "
     "K.PriceLevel, C.MC as aCKMC,S.MC as aSFKFSMC, H.MC as aZHMC from XSTHZB Z,KH K,CK C,SFKFS S,ZH H, Z inner join K on Z.KHID = "
     "K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID where "
     "Z.ID = ",
     " order by Z.DJBH", "TfrmSalIn", K::View},
    {"销售收款", "Xsskzb",
     "select Z.*, switch(FKLX=1,'应收款', FKLX=2,'预收款') as aFKLX, K.BH as aKHBH, K.MC as aKHMC, S.MC as aSFKFSMC, "
     "H.MC as aZHMC from XSSKZB Z, KH K, SFKFS S, ZH H, Z inner join K on Z.KHID = K.ID, Z inner join S on Z.SFKFSID = "
     "S.ID, Z inner join H on Z.ZHID = H.ID where Z.ID = ",
     " order by Z.DJBH", "TfrmXssk", K::View},
    {"销售收款过程", "XsSkgc",
     "select Z.DJBH, Z.RQ, Z.JE as ZJE, M.JE as BCJE from XSSKZB Z,XSSK M where Z.ID=M.ZBID and M.JE <> 0 and M.DDID = ",
     " order by Z.DJBH", "", K::ReloadOnly},
    {"采购订单", "Cgddzb",
     "select Z.*, iif(Z.ZT,'是','否') as aZT, K.BH as aGYSBH, K.MC as aGYSMC from CGDDZB Z, GYS K, Z inner join K on "
     "Z.GYSID = K.ID where Z.ID = ",
     " order by Z.DJBH", "", K::ReloadOnly},
    {"采购收货,采购入库,现金采购,挂帐采购", "Cgshzb",
     "select Z.*,   '增值税发票' as aFPLX, K.BH as aGYSBH, K.MC as aGYSMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as "
     "aZHMC from (((CGSHZB as Z left outer join GYS K on Z.GYSID = K.ID)       left outer join CK C on Z.CKID = C.ID)  "
     "     left join SFKFS S on Z.SFKFSID = S.ID)       left outer join  ZH H on  Z.ZHID = H.ID where 1=1 and Z.ID = ",
     "  order by Z.DJBH", "TfrmPurIn", K::Edit},
    {"采购退货", "Cgthzb",
     "select Z.*, switch(THLX=1,'供应商退现款', THLX=2,'退款转入预付款') as aTHLX, K.BH as aGYSBH, K.MC as aGYSMC, "
     "C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from CGTHZB Z, GYS K, CK C, SFKFS S, ZH H, Z inner join K on "
     "Z.GYSID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = "
     "H.ID where Z.ID = ",
     " order by Z.DJBH", "TfrmPurOut", K::View},
    {"采购付款", "Cgfkzb",
     "select Z.*, switch(FKLX=1,'应付款', FKLX=2,'预付款') as aFKLX, K.BH as aGYSBH, K.MC as aGYSMC, S.MC as aSFKFSMC, "
     "H.MC as aZHMC from CGFKZB Z, GYS K, SFKFS S, ZH H, Z inner join K on Z.GYSID = K.ID, Z inner join S on "
     "Z.SFKFSID = S.ID, Z inner join H on Z.ZHID = H.ID where Z.ID = ",
     " order by Z.DJBH", "TfrmCgfk", K::View},
    {"采购付款过程", "CgFkgc",
     "select Z.DJBH, Z.RQ, Z.JE as ZJE, M.JE as BCJE from CGFKZB Z, CGFK M where Z.ID=M.ZBID and M.JE <> 0 and M.DDID = ",
     " order by Z.DJBH", "", K::ReloadOnly},
    {"领料", "Llzb",
     " select Z.*, C.MC as aCKMC,Y.BMID,B.MC as aBMMC from ((LLZB Z left join CK C on Z.CKID = C.ID) left join YG Y on "
     "Z.YGID=Y.ID) left join BM B on Y.BMID=B.ID where Z.ID = ",
     "  order by Z.DJBH", "TfrmStockLl", K::Edit},
    {"退料", "Tlzb",
     " select Z.*, C.MC as aCKMC,Y.BMID,B.MC as aBMMC from ((TLZB Z left join CK C on Z.CKID = C.ID) left join YG Y on "
     "Z.YGID=Y.ID) left join BM B on Y.BMID=B.ID where Z.ID = ",
     "  order by Z.DJBH", "TfrmStockTl", K::View},
    {"产品进仓", "Cpjczb",
     "select Z.*, C.MC as aCKMC from CPJCZB Z, CK C, Z inner join C on Z.CKID = C.ID where Z.ID = ", " order by Z.DJBH",
     "TfrmProductIn", K::View},
    {"盘亏盘盈,库存盘点,库存调整", "Kcpdzb",
     " select Z.*,  C.MC as aCKMC  from KCPDZB Z Left join CK C on Z.CKID = C.ID  where Z.ID = ", " order by Z.DJBH",
     "TFrmpd", K::StockCount},
    {"仓库调拨,仓库调入,仓库调出", "Ckdbzb",
     " select Z.*,  DC.MC as aDCCMC,  DR.MC as aDRCMC  from (CKDBZB Z left join CK DC on Z.DCCID = DC.ID) left join CK "
     "DR on Z.DRCID = DR.ID where Z.ID = ",
     "  order by Z.DJBH", "TfrmStockdb", K::View},
    {"库存变动,其它库存变动-减少,其它库存变动-增加", "", "", "", "", K::Nothing},
    {"退还过程,其它库存变动-退还增加,其它库存变动-退还减少", "Qtkcbdzb",
     "select Z.*, C.MC as aCKMC, L.MC as aQTKCBDLXMC, iif(L.RKL,'入库类(增加库存)', '出库类(减少库存)') as aCRLX, "
     "iif(L.THBZ,'需要', '不需要') as aTH from QTKCBDZB Z, CK C, QTKCBDLX L, Z inner join C on Z.CKID = C.ID, Z inner "
     "join L on Z.QTKCBDLXID = L.ID where Z.ID = ",
     " order by Z.DJBH", "", K::ReloadOnly},
    {"费用开支", "Fykzzb",
     " select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC,G.MC AS aGYSMC from ((FYKZZB Z left join SFKFS S on Z.SFKFSID = S.ID) "
     "left join ZH H on Z.ZHID = H.ID) left join GYS G on Z.GYSID=G.ID where Z.ID = ",
     " order by Z.DJBH", "TfrmFykz", K::View},
    {"其它收入", "Qtsrzb",
     " select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC,KH.MC as aKHMC from ((QTSRZB Z left join  SFKFS S on Z.SFKFSID = "
     "S.ID) left join ZH H on Z.ZHID = H.ID) left join KH KH on Z.KHID=KH.ID where Z.ID = ",
     " order by Z.DJBH", "TfrmQtsr", K::View},
    {"帐户转入,帐户转出", "", "", "", "TfrmYhckqkCk", K::Deposit},
});

// Price levels of KH and the HP column of each; any other level sells at JJJ.
struct PriceLevelColumn {
    // An empty level is what a customer without a PriceLevel value gets, and it maps to JJJ.
    const char* level;
    // Empty only for "最后销售价". GetSalePrice then looks up the latest delivery price first.
    const char* column;
};
constexpr auto kPriceLevels = std::to_array<PriceLevelColumn>({
    {"", "JJJ"},
    {"销售价", "JJJ"},
    {"最后销售价", ""},
    {"销售价二", "F1"},
    {"销售价三", "F2"},
    {"销售价四", "F3"},
});

// The match is exact on each comma-separated part. "现金销售" matches "销售出库,现金销售,挂帐销售", while "销售"
// matches no row.
bool names(const char* list, const QString& typeName) {
    return QString::fromUtf8(list).split(u',').contains(typeName);
}

void cannotOpen() {
    ShowMessageBox({QStringLiteral("不能打开此单据。"), QStringLiteral("操作失败"), MsgButtons::Ok, MsgIcon::Warning});
}

// The registered window, or the failure message when the key has none.
QWidget* createWindow(const QString& formKey) {
    // Returns null when nothing is registered under the key, and the user then gets the failure
    // box.
    QWidget* window = WindowRegistry::global().create(formKey);
    if (!window) {
        qCWarning(lcMyLib) << "no window is registered under" << formKey;
        cannotOpen();
        return nullptr;
    }
    // TFrmRoot windows go through RunCreate here, before any opener sets a mode, kind or property
    // on them.
    if (auto* form = qobject_cast<TFrmRoot*>(window)) form->RunCreate();
    return window;
}

// Modal, then freed (also when the window closed itself).
void showModalAndFree(QWidget* window) {
    // The QPointer turns null if the window deletes itself while shown, so the delete below then
    // does nothing instead of freeing the window twice.
    QPointer<QWidget> guard(window);
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        ExecModal(*dialog);
    } else {
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
    delete guard.data();
}

void setBillType(QWidget& window, const QString& code) {
    // TFrmRoot windows receive the code through SetBillType. Any other window gets it as the
    // dynamic property "FBillType".
    if (auto* form = qobject_cast<TFrmRoot*>(&window)) form->SetBillType(code);
    else window.setProperty("FBillType", code);
}

// A document window's open mode: 'V' with its tool bar off and navigation off, or editable.
void setDocumentMode(QWidget& window, bool view) {
    // With view false nothing is touched, so the window keeps whatever mode it set up itself.
    if (!view) return;  // editable and navigation on: the window's own defaults
    if (auto* bill = qobject_cast<TfrmComDj*>(&window)) {
        bill->FOpenMode = QStringLiteral("V");
        bill->FLinkOpened = true;
        bill->ToolBar1->setEnabled(false);
        return;
    }
    window.setProperty("FOpenMode", QStringLiteral("V"));
    window.setProperty("FLinkOpened", true);
    if (auto* bar = window.findChild<QWidget*>(QStringLiteral("ToolBar1"))) bar->setEnabled(false);
}

void setStockCountKind(QWidget& window, const QString& kind) {
    // The method is looked up by its exact signature through the meta-object. A direct invoke runs
    // it synchronously, so the kind is in place before the window is shown.
    if (window.metaObject()->indexOfMethod("SetPdKind(QString)") >= 0)
        QMetaObject::invokeMethod(&window, "SetPdKind", Qt::DirectConnection, Q_ARG(QString, kind));
    else
        setBillType(window, kind);
}

// A transfer opened from a report takes its kind (仓库调拨, 生产领料 …) from the reloaded header.
void setTransferKind(QWidget& window, const BillOpenRoute& route) {
    // Only windows with an invokable SetDbKind(QString) are affected. openBill calls this after
    // reloadHeader, so the DBTYPE it reads belongs to the document being opened.
    if (window.metaObject()->indexOfMethod("SetDbKind(QString)") < 0) return;
    const DocumentEnvironment& env = documentEnvironment();
    ClientDataSet* header = env.dataSet ? env.dataSet(QString::fromUtf8(route.headerDataSet)) : nullptr;
    const Field* kind = header && header->active() ? header->findField(QStringLiteral("DBTYPE")) : nullptr;
    // A missing or inactive dataset, a missing field or a blank DBTYPE leaves the window's kind
    // unchanged.
    if (!kind || kind->asString().trimmed().isEmpty()) return;
    QMetaObject::invokeMethod(&window, "SetDbKind", Qt::DirectConnection, Q_ARG(QString, kind->asString().trimmed()));
}

// The ID of a report row as an integer: a number or a number's text; 0 when it is neither.
std::int64_t idOf(const QVariant& id) {
    bool ok = false;
    // The value goes through its text form. So 42, "42" and " 42.9 " all give 42 after truncation,
    // while "abc" and an empty value give 0.
    const double value = id.toString().trimmed().toDouble(&ok);
    // The 9e18 bound stays below the int64 maximum of about 9.22e18, so the conversion below
    // cannot overflow. NaN and infinities are caught here as well.
    if (!ok || !std::isfinite(value) || std::abs(value) > 9.0e18) return 0;
    return std::int64_t(std::trunc(value));
}

bool reloadHeader(const BillOpenRoute& route, std::int64_t id, const QString& typeName) {
    const DocumentEnvironment& env = documentEnvironment();
    const QString name = QString::fromUtf8(route.headerDataSet);
    ClientDataSet* header = env.dataSet ? env.dataSet(name) : nullptr;
    if (!header) {
        qCWarning(lcMyLib) << "the data module has no dataset" << name;
        cannotOpen();
        return false;
    }
    // The dataset is closed before its command text changes, and it is reopened with the
    // one-document SELECT from BillReloadSql.
    header->close();
    header->commandText = BillReloadSql(route, id, typeName);
    header->open();
    return true;
}

void openBill(const BillOpenRoute& route, std::int64_t id, const QString& typeName) {
    // The stock-change type names stop here, with no reload, window or message.
    if (route.kind == K::Nothing) return;
    QPointer<QWidget> window;
    {
        // The wait cursor lasts only through the reload and setup. The block ends before the modal
        // show, so the cursor is restored while the user works in the window.
        WaitCursor wait;
        // The deposit view reloads no header dataset and gets only the ID, as the integer property
        // "FDepositID".
        if (route.kind == K::Deposit) {
            window = createWindow(QString::fromUtf8(route.formKey));
            if (!window) return;
            window->setProperty("FDepositID", QVariant::fromValue<qint64>(id));
        } else {
            // A failed reload stops here, and the user has already seen the failure box.
            // ReloadOnly routes stop after a successful reload with no window.
            if (!reloadHeader(route, id, typeName) || route.kind == K::ReloadOnly) return;
            window = createWindow(QString::fromUtf8(route.formKey));
            if (!window) return;
            // For example "库存调整" gives the window "KCTZ", while "盘亏盘盈" and "库存盘点" both give
            // "KCPD".
            if (route.kind == K::StockCount) setStockCountKind(*window, StockCountKind(typeName));
            setTransferKind(*window, route);
            // Only View routes are switched to read-only. Edit and StockCount routes keep the
            // window's own defaults.
            setDocumentMode(*window, route.kind == K::View);
        }
    }
    showModalAndFree(window);
}

}  // namespace

const BillListRoute* FindBillListRoute(const QString& typeName) {
    // A linear scan that returns the first match, so a name listed in two rows always takes the
    // earlier one.
    for (const BillListRoute& r : kBillLists)
        if (names(r.typeNames, typeName)) return &r;
    return nullptr;
}

const BillOpenRoute* FindBillOpenRoute(const QString& typeName) {
    for (const BillOpenRoute& r : kBillOpeners)
        if (names(r.typeNames, typeName)) return &r;
    return nullptr;
}

QString StockCountKind(const QString& typeName) {
    if (typeName == QStringLiteral("库存调整")) return QStringLiteral("KCTZ");
    // Any other name gives an empty kind, which BillReloadSql would then quote into the condition.
    if (typeName == QStringLiteral("盘亏盘盈") || typeName == QStringLiteral("库存盘点")) return QStringLiteral("KCPD");
    return {};
}

QString BillReloadSql(const BillOpenRoute& route, std::int64_t id, const QString& typeName) {
    // For "领料" and ID 42 this gives "... where Z.ID = 42" followed by "  order by Z.DJBH".
    QString sql = QString::fromUtf8(route.headerSelect) + QString::number(id);
    // The kind is placed before the ending, so for "库存调整" the condition becomes "Z.ID = 42 and
    // Z.BillType = " with the quoted KCTZ, and then the ordering.
    if (route.kind == K::StockCount) sql += QStringLiteral(" and Z.BillType = ") + sqlQuote(StockCountKind(typeName));
    return sql + QString::fromUtf8(route.ending);
}

QString SalePriceColumn(const QString& priceLevel) {
    for (const PriceLevelColumn& p : kPriceLevels)
        if (priceLevel == QString::fromUtf8(p.level)) return QString::fromUtf8(p.column);
    // Levels not in the table, for example a mistyped one, sell at JJJ.
    return QStringLiteral("JJJ");
}

bool ExecSQLText(ClientDataSet& dataSet, const QString& sql) { return ExecSQLOnDataSet(sql, dataSet); }

double GetSalePrice(qint64 goodsId, qint64 customerId) {
    // One leased dataset serves all three queries. The lambda closes it before each new command
    // text.
    ScratchLease tmp = LeaseFreeDataSet();
    auto open = [&](const QString& sql) {
        tmp->close();
        tmp->commandText = sql;
        tmp->open();
    };
    open(QStringLiteral("select PriceLevel from kh where id=") + QString::number(customerId));
    // A customer row that is missing or has no fields gives an empty level, which the first table
    // entry maps to JJJ.
    const QString level = tmp->isEmpty() || tmp->fieldCount() == 0 ? QString() : tmp->field(0)->asString();
    // For example, the level "销售价二" selects column F1, so the last query becomes "select F1 from
    // hp where id=" with the goods ID.
    QString column = SalePriceColumn(level);
    if (column.isEmpty()) {
        // The latest delivery of the goods to the customer by number, audited or not.
        open(QStringLiteral(" select top 1 M.DJ  from XSKDZB Z, XSKD M where Z.ID = M.ZBID  and M.HPID=") +
             QString::number(goodsId) + QStringLiteral(" and Z.KHID=") + QString::number(customerId) +
             QStringLiteral(" order by Z.DJBH DESC"));
        // Only the DJ of the first row counts, that is the highest DJBH. When the customer has no
        // delivery of these goods, the price comes from JJJ instead.
        if (!tmp->isEmpty()) return tmp->fieldByName(QStringLiteral("DJ")).asFloat();
        column = QStringLiteral("JJJ");
    }
    open(QStringLiteral("select ") + column + QStringLiteral(" from hp where id=") + QString::number(goodsId));
    // An empty price (or goods that do not exist) sells at 0.
    if (tmp->isEmpty() || tmp->field(0)->isNull()) return 0;
    return tmp->field(0)->asFloat();
}

void FillStringsFromSQL(QStringList& strings, const QString& sql) {
    // The list is cleared before the query, so if open throws the caller is left with an empty
    // list rather than the old contents.
    strings.clear();
    ScratchLease ds = LeaseFreeDataSet();
    ds->close();
    ds->commandText = sql;
    ds->open();
    // Rows are collected into a local list and assigned only at the end, so an error while reading
    // leaves strings empty and never half filled.
    QStringList rows;
    // A result without columns gives an empty list.
    if (ds->fieldCount() > 0)
        for (ds->first(); !ds->eof(); ds->next()) rows << ds->field(0)->asString();
    strings = std::move(rows);
}

bool TryFillStringsFromSQL(QStringList& strings, const QString& sql) {
    // Only std::exception and its subclasses are caught here. The failure is logged and the list
    // is left empty.
    try {
        FillStringsFromSQL(strings, sql);
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcMyLib) << "list not read:" << e.what();
        strings.clear();
        return false;
    }
}

void OpenBillList(const QString& typeName) {
    const BillListRoute* route = FindBillListRoute(typeName);
    if (!route) {
        qCWarning(lcMyLib) << "no document list for the type" << typeName;
        cannotOpen();
        return;
    }
    QPointer<QWidget> window;
    {
        WaitCursor wait;
        // The window is created first. Its pending flag and bill type are set before it is shown
        // and before it runs its first query.
        window = createWindow(QString::fromUtf8(route->formKey));
        if (!window) return;
        // Pending only before the first query, so that the list never reads a date range.
        if (auto* list = qobject_cast<TfrmComJbzl*>(window.data())) list->FPendingOnly = true;
        else window->setProperty("FPendingOnly", true);
        const QString code = QString::fromUtf8(route->billType);
        // Only the rows of products, stock counts and transfers carry a code, for example "CKDB"
        // for "仓库调拨".
        if (!code.isEmpty()) RunGuarded([&] { setBillType(*window, code); });
    }
    // If the window was deleted during setup, the QPointer is null and nothing is shown.
    if (window) showModalAndFree(window);
}

void OpenBillById(const QVariant& typeName, const QVariant& id) {
    const QString type = typeName.toString().trimmed();
    const std::int64_t key = idOf(id);
    // An empty type name or an ID that does not parse to a positive integer is refused before the
    // table is searched.
    const BillOpenRoute* route = type.isEmpty() || key <= 0 ? nullptr : FindBillOpenRoute(type);
    if (!route) {
        cannotOpen();
        return;
    }
    // The whole open, from reload and creation to setup and the modal show, runs inside
    // RunGuarded.
    RunGuarded([&] { openBill(*route, key, type); });
}

}  // namespace qz::client
