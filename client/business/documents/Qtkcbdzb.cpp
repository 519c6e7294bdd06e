/*
 * Builds the list window of other stock changes. The constructor lays the grid's columns over the
 * data module's Qtkcbdzb dataset and puts a type combo into Panel1's row. FormCreate fills that
 * combo from QTKCBDLX, and OpenDataSet rebuilds the dataset's SELECT from the combo's text, the
 * base class's date condition and the user's warehouse scope before the base class opens it.
 * Changing the combo reopens the list, and documents opened from the list come from
 * CreateBillForm.
 */
#include "client/business/documents/Qtkcbdzb.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/Qtkcbd.h"
#include "client/core/ComFun.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// Registering at static initialization lets the window be opened by its class name through
// WindowRegistry.
const bool registered = WindowRegistry::add<TfrmQtkcbdzb>(QStringLiteral("TfrmQtkcbdzb"));
// This is the combo's first item, and StockChangeTypeWhere treats it like empty text, so it adds
// no condition.
const QString kAllTypes = QStringLiteral("全部");
}  // namespace

QString StockChangeTypeWhere(const QString& typeName) {
    // Example: "全部" or "" gives an empty string, so every type is listed. Any other name gives "
    // and L.MC=" followed by that name as sqlQuote quotes it.
    if (typeName.isEmpty() || typeName == kAllTypes) return {};
    return QStringLiteral(" and L.MC=") + sqlQuote(typeName);
}

// The warehouse join is an inner join, so rows whose CKID is outside stockFrom drop out. The type
// join is a left outer join, so rows with a missing type still show, with empty type columns.
// "where 1=1" lets typeWhere and dateWhere be appended as they are, so each must be empty or begin
// with " and".
QString OtherStockChangeListSql(const QString& typeWhere, const QString& dateWhere, const QString& stockFrom) {
    return QStringLiteral(" select Z.*, C.MC as aCKMC, L.MC as aQTKCBDLXMC,") +
           SqlIif(kAccessDb, QStringLiteral("L.RKL"), QStringLiteral("入库类"), QStringLiteral("出库类")) +
           QStringLiteral(" as aCRLX,") +
           SqlIif(kAccessDb, QStringLiteral("L.THBZ"), QStringLiteral("需要"), QStringLiteral("不需要")) +
           QStringLiteral(" as aTH from (QTKCBDZB Z inner join ") + stockFrom +
           QStringLiteral(" on Z.CKID = C.ID) left outer join QTKCBDLX L on Z.QTKCBDLXID = L.ID where 1=1 ") + typeWhere +
           dateWhere + QStringLiteral("  order by Z.DJBH");
}

TfrmQtkcbdzb::TfrmQtkcbdzb(QWidget* parent) : TfrmComDczb(parent) {
    setObjectName(QStringLiteral("frmQtkcbdzb"));
    SetCaption(QStringLiteral("其它库存变动单总表"));
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Qtkcbdzb")));
    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    // The order of these entries fixes the column indexes, and the hidden column below relies on
    // it.
    for (const Col& c : {Col{"DJBH", "单号", 120}, Col{"RQ", "日期", 90}, Col{"aQTKCBDLXMC", "库存变动类型", 120},
                         Col{"aCRLX", "出入仓库类型", 100}, Col{"aTH", "是否需要退还", 90}, Col{"aCKMC", "变动仓库", 110},
                         Col{"JE", "金额", 100}, Col{"XGXX", "备注", 200}, Col{"uFlag", "是否审核", 70}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
    // Index 4 is the aTH entry (是否需要退还), so that column is hidden while the SELECT still fetches
    // it.
    DBGrid1->column(4).setVisible(false);

    auto* label = new QLabel(QStringLiteral("变动类型："), Panel1);
    label->setObjectName(QStringLiteral("LabelType"));
    ComboBoxType = new QComboBox(Panel1);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    ComboBoxType->setMinimumWidth(120);
    // The cast relies on Panel1's layout being a QHBoxLayout. Positions 5 and 6 place the label
    // and the combo right after that row's first five items.
    auto* row = static_cast<QHBoxLayout*>(Panel1->layout());
    row->insertWidget(5, label);
    row->insertWidget(6, ComboBoxType);
    // Every text change reopens the list, but only once FDataSet is set. Signals while the combo
    // is filled are blocked in FormCreate.
    connect(ComboBoxType, &QComboBox::currentTextChanged, this, [this] {
        if (FDataSet) RunGuarded([this] { OpenDataSet(); });
    });
}

// The base FormCreate runs first, and then the combo is filled with the type names.
void TfrmQtkcbdzb::FormCreate() {
    TfrmComDczb::FormCreate();
    QStringList names;
    const DocumentEnvironment& env = documentEnvironment();
    // Without the environment's dataset callback or a Tmp dataset, names stays empty and the combo
    // offers only "全部".
    if (ClientDataSet* tmp = env.dataSet ? env.dataSet(QStringLiteral("Tmp")) : nullptr)
        LoadStringsFromSQL(names, QStringLiteral(" select mc from QTKCBDLX"), *tmp);
    // The blocker keeps clear, addItem and setCurrentIndex from firing currentTextChanged, so
    // filling the combo does not reopen the list several times.
    const QSignalBlocker quiet(ComboBoxType);
    ComboBoxType->clear();
    ComboBoxType->addItem(kAllTypes);
    ComboBoxType->addItems(names);
    ComboBoxType->setCurrentIndex(0);
}

void TfrmQtkcbdzb::OpenDataSet() {
    if (!FDataSet) return;
    // A non-empty Global->Right.StockFrom wins, otherwise scope::kStockFrom is used. Either text
    // must supply alias C, because the SELECT joins on C.ID.
    const QString stockFrom = Global && !Global->Right.StockFrom.isEmpty() ? Global->Right.StockFrom : scope::kStockFrom;
    FDataSet->commandText = OtherStockChangeListSql(StockChangeTypeWhere(ComboBoxType->currentText()), BuildDateWhere(), stockFrom);
    TfrmComDczb::OpenDataSet();
}

// Documents created or opened from this list are TfrmQtkcbd windows.
TfrmComDj* TfrmQtkcbdzb::CreateBillForm() { return new TfrmQtkcbd; }

}  // namespace qz::client
