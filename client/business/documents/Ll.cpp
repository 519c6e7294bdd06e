/*
 * The goods requisition window and its printing. Its engine setup has the requisition take the
 * moving-average cost as its price, check for negative stock and cost FIFO goods at save. Hooks
 * put the logged-in user's employee into a new header and refuse a save without a recipient in
 * JSR. A print hook registered at static initialization adds a memo label to the "frmStockLl"
 * report. The memo gives the year's and the month's totals of audited requisitions for the
 * requisition's department.
 */
#include "client/business/documents/Ll.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "client/business/documents/DocumentLookups.h"
#include "client/business/documents/DocumentModel.h"
#include "client/business/documents/DocumentPrintHooks.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"
#include "client/business/documents/DocumentWidgets.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmStockLl>(QStringLiteral("TfrmStockLl"));

// A total of the department as the memo shows it: rounded to two decimals, "0" for none.
QString departmentTotal(std::int64_t department, int year, int month) {
    // A failed open or an empty result gives "0".
    ScratchLease ds = LeaseFreeDataSet();
    if (!OpenSQL(*ds, RequisitionDepartmentTotalSql(department, year, month)) || ds->isEmpty()) return QStringLiteral("0");
    const double total = RoundValue(ds->field(0)->value(), 2);
    ds->close();
    // Using 'g' with 15 digits prints 1234.5 as "1234.5", not "1234.50".
    return QString::number(total, 'g', 15);
}

// The memo label of the printed requisition: the department of the requisition (the list's, or
// its employee's) and the date's year and month.
DocumentPrintHooks::ReportLabels requisitionLabels(DocumentModel& m) {
    const ClientDataSet& h = m.header();
    const Field* bm = h.findField(QStringLiteral("BMID"));
    // Without a BMID field the department is 0, and it is then taken from the employee's YG row.
    std::int64_t department = bm ? bm->asInteger() : 0;
    const Field* employee = h.findField(QStringLiteral("YGID"));
    if (department == 0 && employee && employee->asInteger() != 0)
        department = GetSQLValue(QStringLiteral("select BMID from YG where ID = ") + sqlNumber(employee->asInteger())).asInteger();
    const Field* rq = h.findField(QStringLiteral("RQ"));
    const QDate date = rq ? rq->asDateTime().date() : QDate();
    // Month 0 asks for the whole year, because the SQL adds a Month condition only when month > 0.
    // An invalid or missing date makes both totals "0".
    const QString year = date.isValid() ? departmentTotal(department, date.year(), 0) : QStringLiteral("0");
    const QString month = date.isValid() ? departmentTotal(department, date.year(), date.month()) : QStringLiteral("0");
    return {{QStringLiteral("ppLabelBZ"), RequisitionMemo(year, month)}};
}

// The lambda runs once during static initialization. The key "frmStockLl" matches the window's
// objectName.
const bool printsMemo = [] {
    documentPrintHooks().reportLabels[QStringLiteral("frmStockLl")] = requisitionLabels;
    return true;
}();

}  // namespace

QString RequisitionDepartmentTotalSql(std::int64_t departmentId, int year, int month) {
    // Only documents with uflag = 1 are summed, and the department is reached through the
    // employee's YG.BMID rather than through a department on LLZB. For department 7 with month 0,
    // the SQL ends with "c.id=7 and Year(a.rq)=<year>" and has no Month clause.
    QString sql = QStringLiteral(" select sum(a.je) as JE from LLZB a,YG b,BM c  where a.uflag = 1 and a.YGID = b.ID and "
                                 "b.BMID=c.ID and c.id=") +
                  sqlNumber(departmentId) + QStringLiteral(" and Year(a.rq)=") + QString::number(year);
    if (month > 0) sql += QStringLiteral(" and Month(a.rq)=") + QString::number(month);
    return sql;
}

// RequisitionMemo("1200", "300") gives "备注： 部门年度已领用金额：1200元，本月已领用金额：300元".
QString RequisitionMemo(const QString& yearTotal, const QString& monthTotal) {
    return QStringLiteral("备注： 部门年度已领用金额：") + yearTotal + QStringLiteral("元，本月已领用金额：") + monthTotal +
           QStringLiteral("元");
}

DocumentConfig GoodsRequisitionConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("LLZB");
    c.lineTable = QStringLiteral("LL");
    c.objectName = QStringLiteral("mnuLl");
    c.formName = QStringLiteral("frmStockLl");
    c.caption = QStringLiteral("物品领用单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID;DJBH,DJBH"));
    // Unlike the stock count, a requisition also requires JSR, the recipient.
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; CKID;JSR"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    // The left joins keep lines whose goods or goods type are missing. HPHSFSID brings along each
    // goods' costing method.
    c.lineSelect = QStringLiteral(
        " select M.*,  H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG,H.HPHSFSID,TypeName  from (LL M left join HP H "
        "on M.HPID=H.ID) left join Pub_ItemType P on H.HPLBID=P.ItemType where ZBID = %1  order by M.HH");
    return c;
}

DocumentTraits GoodsRequisitionTraits() {
    DocumentTraits t;
    t.referMenu = true;
    t.negativeStockCheck = true;
    t.fifoCostsAtSave = true;
    t.pricing = PricingRule::RequisitionAverage;
    t.pickerFilter = GoodsPickerFilter::Material;
    return t;
}

class TfrmStockLl::Hooks : public TfrmStockIssueBill::BaseHooks {
public:
    using BaseHooks::BaseHooks;
    // A user linked to an employee takes the goods himself unless another is chosen.
    void HeaderNewRecord(DocumentModel&, ClientDataSet& h) override {
        const auto& lookup = documentLookups().loggedInEmployee;
        const auto employee = lookup ? lookup() : std::nullopt;
        // When no lookup is installed, or it returns no employee, the header is left as the base
        // hooks filled it.
        if (!employee) return;
        if (Field* f = h.findField(QStringLiteral("YGID"))) f->setValue(Value(employee->id));
        if (Field* f = h.findField(QStringLiteral("JSR"))) f->setAsString(employee->name);
    }
    bool BeforeSave(DocumentModel& m) override {
        const Field* jsr = m.header().findField(QStringLiteral("JSR"));
        // A recipient made only of spaces counts as missing. Returning false stops the save after
        // the user is told and the focus is moved to JSR.
        if (jsr && !jsr->asString().trimmed().isEmpty()) return true;
        m.prompts().Tell(QStringLiteral("请选择领用人！"));
        m.prompts().FocusField(QStringLiteral("JSR"));
        return false;
    }
};

// The base receives the recipient and warehouse labels, the drop-down's name, the captions of the
// two reference menus and the tables the menus read from and copy into.
TfrmStockLl::TfrmStockLl(QWidget* parent)
    : TfrmStockIssueBill({QStringLiteral("领用人："), QStringLiteral("领用仓："), "DBLookupComboBox1",
                          QStringLiteral("引用采购入库单_按单据"), QStringLiteral("引用采购入库单_按货品"),
                          {QStringLiteral("CGSHZB"), QStringLiteral("CGSH"), QStringLiteral("LL")}},
                         parent),
      hooks_(std::make_unique<Hooks>(*this)) {
    setObjectName(QStringLiteral("frmStockLl"));
    SetCaption(QStringLiteral("物品领用单"));
    Label1->setText(Caption());
    // The employee comes from the picker, so that his ID (and department) goes with his name.
    CombEmp->setReadOnly(true);
    // The goods code, quantity, price, amount and memo stay editable, while name, type, spec and
    // unit are read-only.
    AddGridColumns(*DBGrid1, {{"aBH", "货品编号", 150},
                              {"aPM", "货品名称", 170, true},
                              {"TypeName", "货品类别", 70, true},
                              {"aGG", "规格", 60, true},
                              {"aDW", "单位", 40, true},
                              {"SL", "数量", 64},
                              {"DJ", "价格", 76},
                              {"cJE", "金额", 82},
                              {"BZ", "备注", 150}});
}

TfrmStockLl::~TfrmStockLl() {
    // The model is closed when the window is destroyed, if one was created.
    if (model()) model()->close();
}

DocumentSetup TfrmStockLl::Setup() {
    // The engine gets the requisition configuration and traits, the Llzb and Ll datasets, and this
    // window's hooks.
    return {GoodsRequisitionConfig(), GoodsRequisitionTraits(), QStringLiteral("Llzb"), QStringLiteral("Ll"), hooks_.get()};
}

}  // namespace qz::client
