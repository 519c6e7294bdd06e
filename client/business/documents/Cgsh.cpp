/*
 * Builds the purchase receipt window on the document engine: its settings, its header controls and
 * grid columns, and a hooks object that the engine calls on new records, loaded lines and header
 * edits. The hooks keep three things in step: the warehouse or account name with its ID, the
 * invoice code FPLX and every line's tax rate NSL with the chosen invoice text aFPLX, and the line
 * discounts with the header discount NZK. The two visible or hidden combo boxes write the header
 * fields when activated, and the model's changed signal sets them back from CGLX and FPLX. The
 * destructor closes the model before the hooks it points to are destroyed.
 */
#include "client/business/documents/Cgsh.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <tuple>
#include <utility>

#include "client/business/documents/DocumentRefer.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/business/documents/StockDocumentParts.h"
#include "client/business/documents/DocumentHooks.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registers the window under its class name during static initialization; the bool exists only so
// the call runs.
const bool registered = WindowRegistry::add<TfrmPurIn>(QStringLiteral("TfrmPurIn"));

// Gives 0 when the field is missing, so callers cannot tell a missing field from a stored 0.
int intOf(const ClientDataSet& ds, const char* name) {
    const Field* f = ds.findField(QLatin1String(name));
    return f ? int(f->asInteger()) : 0;
}

}  // namespace

// The line select keeps %1 in place of the header key compared with ZBID. The code and name of the
// goods come from HP, and the category name from Pub_ItemType. Both are left joins, so a line
// whose goods are gone still loads with empty code and name.
DocumentConfig PurchaseReceiptConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("CGSHZB");
    c.lineTable = QStringLiteral("CGSH");
    c.objectName = QStringLiteral("mnuCgsh");
    c.formName = QStringLiteral("frmPurIn");
    c.caption = QStringLiteral("采购入库单");
    // Pairs are separated by semicolons, and spaces around them vary in the string; how they are
    // trimmed is ParseCopyPairs' rule.
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID;DJBH,DJBH"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH;RQ;AGYSMC;CKID;ACGLX;AFPLX;YWY"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    c.lineSelect = QStringLiteral(
        " select M.*,  H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG,H.HPHSFSID,TypeName  from (CGSH M left join HP H "
        "on M.HPID=H.ID) left join Pub_ItemType P on H.HPLBID=P.ItemType  where ZBID = %1  order by M.HH");
    // These header fields are listed for the engine to skip when it copies a header.
    c.copySkipHeader << QStringLiteral("XFJE") << QStringLiteral("SFKFSID") << QStringLiteral("ZHID");
    return c;
}

DocumentTraits PurchaseReceiptTraits() {
    DocumentTraits t;
    t.referMenu = true;
    t.pricing = PricingRule::Purchase;
    t.pickerFilter = GoodsPickerFilter::Any;
    return t;
}

// Maps an invoice kind to a tax rate in percent: 1 gives 0, 2 gives 3, 3 gives 17. Any other kind,
// 0 included, gives no value, so callers choose for themselves between leaving the rate alone and
// using 0.
std::optional<double> TaxRateOfInvoiceKind(int fplx) {
    switch (fplx) {
    case 1: return 0.0;
    case 2: return 3.0;
    case 3: return 17.0;
    default: return std::nullopt;
    }
}

namespace {

// The name of the warehouse (CKID) or account (ZHID) the field holds, into the header's joined
// name column, as the list shows it; false for another field.
bool showName(ClientDataSet& header, const Field& key) {
    // Each tuple names the key field, the name of the environment's list that holds its rows, and
    // the header column that receives the name. For a CKID of 5, the list Ck is searched for ID 5
    // and its MC goes into aCKMC.
    for (const auto& [id, list, name] : {std::tuple{"CKID", "Ck", "aCKMC"}, std::tuple{"ZHID", "Zh", "aZHMC"}}) {
        if (key.fieldName().compare(QLatin1String(id), Qt::CaseInsensitive) != 0) continue;
        Field* shown = header.findField(QLatin1String(name));
        const DocumentEnvironment& env = documentEnvironment();
        ClientDataSet* rows = env.dataSet ? env.dataSet(QLatin1String(list)) : nullptr;
        // When the column or list is missing, or the list is not open, nothing is written. The
        // function still returns true, so the caller stops handling the field.
        if (shown && rows && rows->active()) shown->setValue(rows->lookup(QStringLiteral("ID"), {key.value()}, QStringLiteral("MC")));
        return true;
    }
    return false;
}

}  // namespace

// What the receipt adds to the engine.
class TfrmPurIn::Hooks : public DocumentHooks {
public:
    // Runs on each new header: it sets no payment method or account, a receipt (FPLX 1) with its
    // text, credit purchase type 2 and no salesperson.
    void HeaderNewRecord(DocumentModel&, ClientDataSet& h) override {
        auto set = [&](const char* name, const Value& v) {
            if (Field* f = h.findField(QLatin1String(name))) f->setValue(v);
        };
        set("SFKFSID", Value(0));
        set("ZHID", Value(0));
        set("FPLX", Value(1));
        set("aFPLX", Value("收据"));
        set("CGLX", Value(2));  // credit: the purchase payment settles it
        set("YWY", Value());
        // Fills aCKMC from whatever CKID the new header already holds. It then records the
        // starting discount, so the first edit of NZK compares against it.
        if (const Field* ck = h.findField(QStringLiteral("CKID"))) showName(h, *ck);
        discount_ = discountOf(h);
    }
    // A new line takes the tax rate of the header's invoice kind. With FPLX 3, for example, NSL
    // becomes 17. With FPLX outside 1 to 3, which includes a missing field read as 0, NSL is left
    // untouched.
    void LineNewRecord(DocumentModel& m, ClientDataSet& lines) override {
        if (Field* nsl = lines.findField(QStringLiteral("NSL")))
            if (const auto rate = TaxRateOfInvoiceKind(intOf(m.header(), "FPLX"))) nsl->setValue(Value(*rate));
    }
    // Re-reads the stored discount after lines load, so a later 0 written over a stored 0 is
    // recognized and the lines keep their own discounts.
    void AfterLinesLoaded(DocumentModel& m) override { discount_ = discountOf(m.header()); }
    // The checks run in order: warehouse or account name first, then the discount, then the
    // invoice text. Each handled case returns, so a field goes through only one of them.
    void HeaderFieldChanged(DocumentModel& m, Field& f) override {
        // A warehouse or account chosen: its name for the list's column.
        if (showName(m.header(), f)) return;
        if (f.fieldName().compare(QStringLiteral("NZK"), Qt::CaseInsensitive) == 0) {
            discountChanged(m, f);
            return;
        }
        // The invoice kind chosen: its code and the tax rate of every line.
        if (f.fieldName().compare(QStringLiteral("aFPLX"), Qt::CaseInsensitive) != 0) return;
        // The list order is the FPLX code minus one, and it matches the hidden combo box's items.
        static const QStringList kinds{QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值税发票")};
        // Example: "普通发票" is found at index 1, so FPLX becomes 2 and every line's NSL becomes 3.
        // Text that is not in the list gives index -1. FPLX is then left as it was, but the lines'
        // NSL is still set, to TaxRateOfInvoiceKind(0).value_or(0), which is 0.
        const int index = kinds.indexOf(f.asString());
        if (Field* fplx = m.header().findField(QStringLiteral("FPLX")); fplx && index >= 0) fplx->setValue(Value(index + 1));
        m.setLinesValue(QStringLiteral("NSL"), TaxRateOfInvoiceKind(index + 1).value_or(0));
    }
    // The argument lists the requisition header, the requisition lines and the receipt line table
    // for the engine's reference dialog.
    void Refer(DocumentModel& m) override {
        OpenDocumentRefer(m, QStringLiteral("CGSQZB;CGSQ;CGSH"));
    }

private:
    // The header discount written, however the clerk left the field: rounded to one decimal, the
    // default of new lines and every line's; cleared to 0 (none) it clears the lines' too, to 1,
    // while a 0 written over 0 leaves the lines' own discounts.
    void discountChanged(DocumentModel& m, Field& nzk) {
        // busy_ makes a nested call, such as one caused by writing the rounded value back below,
        // return at once. Nothing happens while the document cannot be edited.
        if (busy_ || !m.actionState().editable) return;
        busy_ = true;
        // discount_ briefly takes the raw value. The else branch replaces it with the rounded one.
        const double before = std::exchange(discount_, nzk.asFloat());
        if (nzk.asFloat() == 0) {
            // A header discount cleared to 0 from a non-zero value sets every line's NZK to 1.
            // When the old value was already 0, the lines are left alone.
            if (before != 0) m.setLinesValue(QStringLiteral("NZK"), 1);
        } else {
            // Rounds through printf formatting to one decimal. For example, 0.87 is formatted as
            // "0.9" and read back as 0.9.
            const double rounded = QString::asprintf("%.1f", nzk.asFloat()).toDouble();
            // The value is written back only when rounding changed it, which limits how often the
            // field is rewritten.
            if (rounded != nzk.asFloat()) nzk.setValue(Value(rounded));
            discount_ = rounded;
            // New lines take the rounded value as their default, and existing lines are
            // overwritten with it.
            m.setDefaultDiscount(rounded);
            m.setLinesValue(QStringLiteral("NZK"), rounded);
        }
        busy_ = false;
    }

    static double discountOf(const ClientDataSet& h) {
        const Field* f = h.findField(QStringLiteral("NZK"));
        return f ? f->asFloat() : 0;
    }

    // Compared with the new value to tell "cleared from non-zero" apart from "0 over 0".
    double discount_ = 0;  // the header discount as last written
    // Set for the duration of discountChanged to block re-entry.
    bool busy_ = false;
};

// hooks_ is built in the initializer list, so Setup can hand out its pointer as soon as the engine
// asks.
TfrmPurIn::TfrmPurIn(QWidget* parent) : TfrmComDj(parent), hooks_(std::make_unique<Hooks>()) {
    setObjectName(QStringLiteral("frmPurIn"));
    SetCaption(QStringLiteral("采购入库单"));
    Label1->setText(Caption());

    // The row and slot arguments of AddPickerEdit and AddHeaderEdit are placed by those helpers.
    // The direct addWidget calls below use raw grid columns 2, 3, 6 and 7.
    CombVendor = AddPickerEdit(*this, "CombVendor", "btnVendor", QStringLiteral("供应商："), QStringLiteral("aGYSMC"), 0, 0, btnVendor);
    auto* ckLabel = new QLabel(QStringLiteral("仓库："), Panel3);
    DBLookupComboBox1 = new DBLookupComboBox(Panel3);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    HeaderLayout->addWidget(ckLabel, 0, 2);
    HeaderLayout->addWidget(DBLookupComboBox1, 0, 3);
    RegisterHeaderControl(DBLookupComboBox1, QStringLiteral("CKID"), QStringLiteral("仓库"));
    CombEmp = AddPickerEdit(*this, "CombEmp", "btnEmp", QStringLiteral("业务员："), QStringLiteral("YWY"), 0, 2, btnEmp);
    auto* typeLabel = new QLabel(QStringLiteral("采购类型："), Panel3);
    DBComboBoxCGLX = new QComboBox(Panel3);
    DBComboBoxCGLX->setObjectName(QStringLiteral("DBComboBoxCGLX"));
    // Item order follows CGLX minus one: index 0 is cash (1), index 1 is credit (2).
    DBComboBoxCGLX->addItems({QStringLiteral("现款"), QStringLiteral("挂帐")});
    HeaderLayout->addWidget(typeLabel, 0, 6);
    HeaderLayout->addWidget(DBComboBoxCGLX, 0, 7);
    RegisterHeaderControl(DBComboBoxCGLX, QStringLiteral("CGLX"), QStringLiteral("采购类型"));
    DBEdit6 = AddHeaderEdit("DBEdit6", QStringLiteral("送货单号："), QStringLiteral("SHDH"), 1, 0);
    DBEdit7 = AddHeaderEdit("DBEdit7", QStringLiteral("请购单号："), QStringLiteral("QGDH"), 1, 1);
    DBEdit8 = AddHeaderEdit("DBEdit8", QStringLiteral("月结方式："), QStringLiteral("JSFS"), 1, 2);
    dbedtXSJE = AddHeaderEdit("dbedtXSJE", QStringLiteral("折扣："), QStringLiteral("NZK"), 1, 3);
    DBEdit3 = AddHeaderEdit("DBEdit3", QStringLiteral("备注："), QStringLiteral("BZ"), 2, 0);

    // Hidden controls of the form.
    DBComboBox2 = new QComboBox(Panel3);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    // The items follow FPLX minus one and match the text list in HeaderFieldChanged.
    DBComboBox2->addItems({QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值税发票")});
    DBComboBox2->setVisible(false);
    RegisterHeaderControl(DBComboBox2, QStringLiteral("aFPLX"), QStringLiteral("发票类型"));
    // Each hidden edit carries its field name in the qzField property and is registered with the
    // field name as its label too.
    auto hiddenEdit = [this](const char* name, const QString& field) {
        auto* e = new QLineEdit(Panel3);
        e->setObjectName(QLatin1String(name));
        e->setProperty("qzField", field);
        e->setVisible(false);
        RegisterHeaderControl(e, field, field);
        return e;
    };
    DBEdit5 = hiddenEdit("DBEdit5", QStringLiteral("PH"));
    DBEdit4 = hiddenEdit("DBEdit4", QStringLiteral("FKQX"));
    DBEdit1 = hiddenEdit("DBEdit1", QStringLiteral("XFJE"));
    DBEdit2 = hiddenEdit("DBEdit2", QStringLiteral("YFJE"));
    // YFJE is shown read-only, so it cannot be typed into even when the header is editable.
    DBEdit2->setReadOnly(true);
    DBLookupComboBox2 = new DBLookupComboBox(Panel3);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setVisible(false);
    DBLookupComboBox3 = new DBLookupComboBox(Panel3);
    DBLookupComboBox3->setObjectName(QStringLiteral("DBLookupComboBox3"));
    DBLookupComboBox3->setVisible(false);

    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"aBH", "货品编号", 150}, Col{"aPM", "货品名称", 170}, Col{"aGG", "规格", 54},
                         Col{"aDW", "单位", 39}, Col{"TypeName", "货品类别", 53}, Col{"SL", "数量", 64},
                         Col{"DJ", "单价", 76}, Col{"NZK", "折扣", 48}, Col{"cJE", "金额", 82}, Col{"BZ", "备注", 152},
                         Col{"SHDH", "送货单号", 100}, Col{"QGDH", "请购单号", 100}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);

    // The picker writes the chosen supplier's ID into GYSID and the supplier name into aGYSMC.
    connect(btnVendor, &QToolButton::clicked, this,
            [this] { PickHeader(QLatin1String(kSupplierPickerKey), QStringLiteral("GYS"), QStringLiteral("GYSID"), QStringLiteral("aGYSMC")); });
    connect(btnEmp, &QToolButton::clicked, this,
            [this] { PickHeader(QLatin1String(kEmployeePickerKey), QString(), QStringLiteral("YGID"), QStringLiteral("YWY")); });
    // Writes index + 1 into CGLX, putting the header into edit state first if it is only being
    // browsed. Example: choosing 挂帐 (index 1) stores 2.
    connect(DBComboBoxCGLX, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!model() || !model()->actionState().editable) return;
        ClientDataSet& h = model()->header();
        if (Field* f = h.findField(QStringLiteral("CGLX"))) {
            if (h.state() == DataSetState::Browse) h.edit();
            f->setValue(Value(index + 1));
        }
    });
    // Writes only the invoice text. HeaderFieldChanged then derives FPLX and every line's NSL from
    // it.
    connect(DBComboBox2, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!model() || !model()->actionState().editable) return;
        ClientDataSet& h = model()->header();
        if (h.state() == DataSetState::Browse) h.edit();
        if (Field* f = h.findField(QStringLiteral("aFPLX"))) f->setAsString(DBComboBox2->itemText(index));
    });
}

// The body runs before hooks_ is destroyed, so the model is closed while the hooks it was given
// still exist.
TfrmPurIn::~TfrmPurIn() {
    if (model()) model()->close();
}

DocumentSetup TfrmPurIn::Setup() {
    // The two names select the environment's header and line datasets for this document.
    return {PurchaseReceiptConfig(), PurchaseReceiptTraits(), QStringLiteral("Cgshzb"), QStringLiteral("Cgsh"), hooks_.get()};
}

void TfrmPurIn::BindHeaderControls(ClientDataSet& header) {
    BindHeaderLookup(*DBLookupComboBox1, "Ck", header, QStringLiteral("CKID"));
    BindHeaderLookup(*DBLookupComboBox2, "Sfkfs", header, QStringLiteral("SFKFSID"));
    BindHeaderLookup(*DBLookupComboBox3, "Zh", header, QStringLiteral("ZHID"));
    // Every change of the model re-syncs the two combo boxes with the header, covering loads, new
    // records and edits alike.
    connect(model(), &DocumentModel::changed, this, [this] { showPurchaseType(); });
}

void TfrmPurIn::showPurchaseType() {
    if (!model()) return;
    const ClientDataSet& h = model()->header();
    const Field* cglx = h.findField(QStringLiteral("CGLX"));
    // Both combo boxes follow a code minus one. For example, CGLX 2 selects index 1. An empty
    // header, or a missing field, gives -1 and clears the selection. FPLX 0 also gives -1.
    DBComboBoxCGLX->setCurrentIndex(cglx && !model()->headerEmpty() ? int(cglx->asInteger()) - 1 : -1);
    const Field* fplx = h.findField(QStringLiteral("FPLX"));
    DBComboBox2->setCurrentIndex(fplx && !model()->headerEmpty() ? int(fplx->asInteger()) - 1 : -1);
}

}  // namespace qz::client
