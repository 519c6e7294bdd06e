/*
 * Defines the goods request: its config and traits for the engine, the rule for its status stamp,
 * header hooks and the window. The line query adds, per line, what purchase receipts received
 * (aSHSL) and what remains (aMSSL). For example, 10 ordered with receipts of 4 and 3 gives 7 and
 * 3, while no receipts leaves aSHSL empty and aMSSL at 10. The hooks resolve supplier and employee
 * codes typed in the header, and redraw the stamp each time lines load. The refer action takes
 * lines over from other documents through the refer picker.
 */
#include "client/business/documents/Cgdd.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentHooks.h"
#include "client/business/documents/DocumentLookups.h"
#include "client/business/documents/DocumentRefer.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/business/masterdata/ReferPicker.h"
#include "client/core/ComFun.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registers the form by name during static initialisation, so the registry can create "TfrmCgdd".
// The flag itself is not read.
const bool registered = WindowRegistry::add<TfrmCgdd>(QStringLiteral("TfrmCgdd"));

const QColor kStoppedColour(255, 0, 0);    // red
const QColor kCompletedColour(0, 128, 0);  // green

// Compares field names without regard to case.
bool named(const Field& f, const char* name) { return f.fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The stamp's ellipse, drawn in its pen colour.
class StampEllipse : public QWidget {
public:
    // Mouse events pass through the ellipse.
    explicit StampEllipse(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void setPen(const QColor& c) {
        colour_ = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour_, 3));
        // A 3-pixel pen straddles its path, so the 2-pixel inset keeps the ring from being clipped
        // at the widget's edge.
        p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }

private:
    QColor colour_ = kCompletedColour;
};

}  // namespace

DocumentConfig GoodsRequestConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("CGDDZB");
    c.lineTable = QStringLiteral("CGDD");
    c.objectName = QStringLiteral("mnuSq");
    c.formName = QStringLiteral("frmCgdd");
    c.caption = QStringLiteral("物品申请单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID;RQ,RQ;DJBH,DJBH"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH;RQ;YWY"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    // What purchase receipts received against each line (their SRCNO and SRCSEQ name it).
    c.lineSelect = QStringLiteral(
        " select M.*, M.HH as TMP, (select sum(R.SL) from CGSH R where R.SRCNO=M.DJBH and R.SRCSEQ=M.HH) as aSHSL, "
        "M.SL - Nz((select sum(R.SL) from CGSH R where R.SRCNO=M.DJBH and R.SRCSEQ=M.HH), 0) as aMSSL, "
        "H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG from CGDD M left join HP H on M.HPID=H.ID "
        "where ZBID = %1 order by M.HH");
    // ZT, the stop flag that ShowStamp reads, goes in copySkipHeader.
    c.copySkipHeader << QStringLiteral("ZT");
    return c;
}

DocumentTraits GoodsRequestTraits() {
    DocumentTraits t;
    t.referMenu = true;
    t.pricing = PricingRule::Purchase;
    t.pickerFilter = GoodsPickerFilter::Any;
    return t;
}

// A stop always wins. Otherwise no lines means no stamp, and one line with less received than
// ordered also means none. For example, (10,7),(5,5) gives None, while (10,10),(5,6) gives
// Completed, because receiving more than ordered counts as done.
RequestStamp RequestStampOf(bool stopped, const std::vector<std::pair<double, double>>& orderedAndReceived) {
    if (stopped) return RequestStamp::Stopped;
    if (orderedAndReceived.empty()) return RequestStamp::None;
    for (const auto& [ordered, received] : orderedAndReceived)
        if (ordered > received) return RequestStamp::None;
    return RequestStamp::Completed;
}

class TfrmCgdd::Hooks : public DocumentHooks {
public:
    explicit Hooks(TfrmCgdd& w) : w_(w) {}

    // The hook writes header fields itself. busy_ makes those writes skip this hook instead of
    // running it again.
    void HeaderFieldChanged(DocumentModel& m, Field& f) override {
        if (busy_) return;
        busy_ = true;
        ClientDataSet& h = m.header();
        // A supplier code that ApplySupplierCode cannot resolve clears GYSID to 0 and the supplier
        // name to empty.
        if (named(f, "aGYSBH") && !ApplySupplierCode(h)) {
            SetHeaderValue(h, QStringLiteral("GYSID"), Value(0));
            SetHeaderValue(h, QStringLiteral("aGYSMC"), Value(std::string()));
        }
        // An employee code typed as the requester: his name and ID.
        if (named(f, "YWY") && !f.asString().trimmed().isEmpty() && documentLookups().employeeByCode) {
            // The lookup runs only for a non-blank code when employeeByCode is installed. On a
            // match, YWY is replaced by the name, YGID gets the ID and the edit's binding
            // refreshes. With no match, the typed text stays as it is.
            if (const auto employee = documentLookups().employeeByCode(f.asString().trimmed())) {
                f.setAsString(employee->name);
                SetHeaderValue(h, QStringLiteral("YGID"), Value(employee->id));
                if (DataBinding* b = DataBinding::of(w_.wwDBComboDlg1)) b->refresh();
            }
        }
        busy_ = false;
    }
    // Each load of lines recomputes the stamp, so the shown status follows the document now open.
    void AfterLinesLoaded(DocumentModel&) override { w_.ShowStamp(); }

private:
    TfrmCgdd& w_;
    bool busy_ = false;
};

TfrmCgdd::TfrmCgdd(QWidget* parent) : TfrmComDj(parent), hooks_(std::make_unique<Hooks>(*this)) {
    setObjectName(QStringLiteral("frmCgdd"));
    SetCaption(QStringLiteral("物品申请单"));
    Label1->setText(Caption());
    wwDBComboDlg1 = AddHeaderEdit("wwDBComboDlg1", QStringLiteral("员工："), QStringLiteral("YWY"), 0, 0);
    btnEmp = AddEllipsisButton(wwDBComboDlg1, "btnEmp");
    DBEdit2 = AddHeaderEdit("DBEdit2", QStringLiteral("备注："), QStringLiteral("BZ"), 0, 1);
    HeaderLayout->setColumnStretch(3, 1);

    // Kept from the order this form grew out of, not shown: supplier, place and date of delivery,
    // the stop flag.
    wwDBComboDlg2 = new QLineEdit(Panel3);
    wwDBComboDlg2->setObjectName(QStringLiteral("wwDBComboDlg2"));
    wwDBComboDlg2->setReadOnly(true);
    btnGys = AddEllipsisButton(wwDBComboDlg2, "btnGys");
    DBEdit8 = new QLineEdit(Panel3);
    DBEdit8->setObjectName(QStringLiteral("DBEdit8"));
    DBEdit8->setProperty("qzField", QStringLiteral("JHDD"));
    wwDBDateTimePicker1 = new QDateEdit(Panel3);
    wwDBDateTimePicker1->setObjectName(QStringLiteral("wwDBDateTimePicker1"));
    DBCheckBox1 = new QCheckBox(QStringLiteral("订单中止执行"), Panel3);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    for (QWidget* w : std::initializer_list<QWidget*>{wwDBComboDlg2, DBEdit8, wwDBDateTimePicker1, DBCheckBox1}) w->setVisible(false);

    // The status stamp.
    pnlZt = new QFrame(Panel3);
    pnlZt->setObjectName(QStringLiteral("pnlZt"));
    // The ellipse and label share one 120x44 rectangle. The label, created later, is drawn on top
    // of the ellipse.
    pnlZt->setFixedSize(120, 44);
    spZt = new StampEllipse(pnlZt);
    spZt->setObjectName(QStringLiteral("spZt"));
    spZt->setGeometry(0, 0, 120, 44);
    labZt = new QLabel(pnlZt);
    labZt->setObjectName(QStringLiteral("labZt"));
    labZt->setAlignment(Qt::AlignCenter);
    labZt->setGeometry(0, 0, 120, 44);
    QFont stampFont(QStringLiteral("隶书"));
    stampFont.setPixelSize(18);
    stampFont.setBold(true);
    labZt->setFont(stampFont);
    pnlZt->setVisible(false);
    // Spans rows 0 and 1 in column 4. The stamp stays hidden until ShowStamp finds a status.
    HeaderLayout->addWidget(pnlZt, 0, 4, 2, 1);

    AddGridColumns(*DBGrid1, {{"HH", "序号", 40, true},
                              {"aBH", "货品编号", 150},
                              {"aPM", "品名", 170, true},
                              {"aGG", "规格", 80, true},
                              {"aDW", "单位", 40, true},
                              {"SL", "数量", 70},
                              {"DJ", "单价", 76},
                              {"NSL", "税率", 48, false, false},
                              {"cJE", "金额", 90, true},
                              {"aSHSL", "收货数量", 70, true, false},
                              {"SRCNO", "引用单据", 110, true, false}});

    connect(btnEmp, &QToolButton::clicked, this, [this] {
        PickHeader(QLatin1String(kEmployeePickerKey), QString(), QStringLiteral("YGID"), QStringLiteral("YWY"));
    });
    // The supplier's details are applied only when the picker reports a choice, using the GYSID it
    // wrote.
    connect(btnGys, &QToolButton::clicked, this, [this] {
        if (PickHeader(QStringLiteral("TfrmGysHelp"), QStringLiteral("GYS"), QStringLiteral("GYSID"), QStringLiteral("aGYSMC")))
            ApplySupplierId(model()->header(), model()->header().fieldByName(QStringLiteral("GYSID")).asInteger());
    });
}

TfrmCgdd::~TfrmCgdd() {
    // Closes the model while hooks_, destroyed after this body, still exists.
    if (model()) model()->close();
}

DocumentSetup TfrmCgdd::Setup() {
    return {GoodsRequestConfig(), GoodsRequestTraits(), QStringLiteral("Cgddzb"), QStringLiteral("Cgdd"), hooks_.get()};
}

void TfrmCgdd::ShowStamp() {
    if (!model()) return;
    const ClientDataSet& h = model()->header();
    const ClientDataSet& lines = model()->lines();
    const Field* zt = h.findField(QStringLiteral("ZT"));
    // Counts as stopped only with a non-empty header that has a true ZT field.
    const bool stopped = !model()->headerEmpty() && zt && zt->asBoolean();
    std::vector<std::pair<double, double>> quantities;
    const Field* sl = lines.findField(QStringLiteral("SL"));
    const Field* received = lines.findField(QStringLiteral("aSHSL"));
    // Pairs are collected over the visible rows. With no aSHSL field, every received value is 0,
    // so any positive quantity leaves no stamp. With no SL field or closed lines, the list stays
    // empty.
    if (sl && lines.active())
        for (int r = 0; r < lines.visibleRowCount(); ++r)
            quantities.emplace_back(lines.valueAt(r, sl->index()).asFloat(),
                                    received ? lines.valueAt(r, received->index()).asFloat() : 0.0);
    const RequestStamp stamp = RequestStampOf(stopped, quantities);
    // Red is used only for a stop, green otherwise. With no stamp, the text is still set, but the
    // panel is hidden.
    const QColor colour = stamp == RequestStamp::Stopped ? kStoppedColour : kCompletedColour;
    // spZt is always created as a StampEllipse in the constructor, so the downcast holds.
    static_cast<StampEllipse*>(spZt)->setPen(colour);
    labZt->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
    labZt->setText(stamp == RequestStamp::Stopped ? QStringLiteral("中止执行") : QStringLiteral("执行完毕"));
    pnlZt->setVisible(stamp != RequestStamp::None);
}

void TfrmCgdd::aReferExecute() {
    if (!model() || !model()->actionState().aRefer) return;
    ReferSetup setup{{}, {QStringLiteral("SC_CGJHZB"), QStringLiteral("SC_CGJH"), QStringLiteral("CGDD")}, &model()->header(), &model()->lines(), {}};
    // A false result from TakeOverLines is reported as the picker window not being installed.
    if (!TakeOverLines(*model(), QLatin1String(kReferBaseKey), setup)) showMessage(QStringLiteral("没有安装选择单据窗口！"));
    RefreshActions();
}

}  // namespace qz::client
