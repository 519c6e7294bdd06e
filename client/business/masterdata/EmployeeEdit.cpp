/*
 * Builds and drives the employee card. The constructor lays out the base page from the kFields and
 * kChecks tables, binds each control to its field and records it in controls_, and adds one
 * read-only grid page for each EmployeeRecordPages entry. FormShow reloads the department list and
 * the dictionaries every time the card is shown, then lets TfrmComEdit show the record and loads
 * the stored photo. The photo lives outside the YG row, in TProcBlobObj: a saved employee's photo
 * is written at once, while a new employee's chosen file waits in FPictureFile until SaveRecord
 * succeeds. The record pages query Tmp only when their tab is chosen.
 */
#include "client/business/masterdata/EmployeeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/business/masterdata/ProcBlobObj.h"
#include "client/core/ComFun.h"
#include "client/core/Pinyin.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/FileDialogs.h"
#include "client/ui/Icons.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

// Kind decides each field's control: Line and Number get line edits (Number right-aligned), Dict
// an editable combo filled from a dictionary, Items a fixed list, and Lookup the department combo;
// Memo makes no control, and its entry is skipped.
enum class Kind { Line, Number, Dict, Items, Lookup, Memo };

// One base-page field: the bound field, its label, its kind, its component name and its maximum
// length, where 0 sets no limit.
struct CardField {
    const char* field;
    const char* label;
    Kind kind;
    const char* name;  // component name; a dictionary combo's name is its dictionary kind
    int maxLength;
};

// The card's fields in reading order, three to a row.
// clang-format off
const CardField kFields[] = {
    {"BH", "编    号：", Kind::Line, "RzDBEdit_BH", 10},       {"XM", "姓    名：", Kind::Line, "RzDBEdit_Name", 20},
    {"ZJM", "助 记 码：", Kind::Line, "RzDBEdit_Zjm", 20},     {"XB", "性    别：", Kind::Items, "XB", 0},
    {"BMID", "部    门：", Kind::Lookup, "BMID", 0},           {"MZ", "民    族：", Kind::Dict, "MZ", 20},
    {"CSRQ", "出生日期：", Kind::Line, "RzDBEdit_CSRQ", 10},   {"JG", "籍    贯：", Kind::Line, "RzDBEdit_JG", 20},
    {"SFZCODE", "身份证号：", Kind::Line, "RzDBEdit_SFZCODE", 50}, {"ZZMM", "政治面貌：", Kind::Dict, "ZZMM", 20},
    {"XL", "学    历：", Kind::Dict, "XL", 10},                {"XLLB", "学历类别：", Kind::Dict, "XLLB", 20},
    {"XUEXIAO", "毕业院校：", Kind::Line, "RzDBEdit_XUEXIAO", 50}, {"ZUANYE", "专    业：", Kind::Dict, "ZY", 30},
    {"BYRQ", "毕业时间：", Kind::Line, "RzDBEdit_BYRQ", 10},   {"ZW", "职    务：", Kind::Dict, "ZW", 20},
    {"JSZC", "技术职称：", Kind::Dict, "JSZC", 50},            {"ZZ", "现居住地：", Kind::Line, "RzDBEdit_ZZ", 40},
    {"PYXS", "座 机 号：", Kind::Line, "RzDBEdit_PYXS", 20},   {"LXDH", "联系电话：", Kind::Line, "RzDBEdit_LXDH", 50},
    {"MOVEPHONE", "手    机：", Kind::Line, "RzDBEdit_MOVEPHONE", 50}, {"GJJ", "手机短号：", Kind::Line, "RzDBEdit_GJJ", 50},
    {"S2", "电子邮件：", Kind::Line, "RzDBEdit_S2", 50},       {"LAIYUAN", "录用来源：", Kind::Dict, "LYLY", 20},
    {"RZRQ", "入职日期：", Kind::Line, "RzDBEdit_RZRQ", 10},   {"ZZRQ", "转正日期：", Kind::Line, "RzDBEdit_ZZRQ", 10},
    {"QDRQ", "合同签订：", Kind::Line, "RzDBEdit_QDRQ", 10},   {"HTDQSJ", "合同到期：", Kind::Line, "RzDBEdit_HTDQSJ", 10},
    {"GZKH", "工资卡号：", Kind::Line, "RzDBEdit_GZKH", 30},   {"JBGZ", "基本工资：", Kind::Number, "RzDBEdit_JBGZ", 0},
    {"DWGL", "本单位工龄：", Kind::Number, "RzDBEdit_DWGL", 0}, {"GL", "工    龄：", Kind::Number, "RzDBEdit_GL", 0},
    {"YBH", "医 保 号：", Kind::Line, "RzDBEdit_YBH", 50},     {"SBH", "社 保 号：", Kind::Line, "RzDBEdit_SBH", 50},
    {"DAH", "员工档案号：", Kind::Line, "RzDBEdit_DAH", 50},   {"LZRQ", "离职日期：", Kind::Line, "RzDBEdit_LZRQ", 10},
    {"LZLX", "离职类型：", Kind::Items, "LZLX", 0},            {"LZYY", "离职原因：", Kind::Line, "RzDBEdit_LZYY", 100},
    {"BZ", "备    注：", Kind::Line, "RzDBEdit_BZ", 100},
};
// clang-format on

struct CardCheck {
    const char* field;
    const char* caption;
};
// The four flags share one row below the fields, each a check box bound to its field.
constexpr CardCheck kChecks[] = {{"HF", "已 参 保"}, {"YWYBZ", "业 务 员"}, {"LZ", "已 离 职"}, {"CB", "已   婚"}};

// Each row holds three label/control pairs in six grid columns: the label goes in column 2*k and
// the control in column 2*k+1.
constexpr int kPairsPerRow = 3;

// sDataChange and RzDBEdit_NameExit write to the row only in the Edit or Insert state.
bool editing(const ClientDataSet& ds) { return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert; }

}  // namespace

// The four record pages in tab order; tab i (1 to 4) maps to entry i-1, because the first tab is
// not a record page.
const std::vector<EmployeeRecordPage>& EmployeeRecordPages() {
    static const std::vector<EmployeeRecordPage> pages = {
        {"培训", "Rs_PX", "员工培训管理", "DBGrid_PX",
         {{"F_Code", "员工编号"}, {"F_Name", "员工名称"}, {"F_Dept", "部门"}, {"F_fromDate", "开始日期"}, {"F_toDate", "结束日期"},
          {"F_pxname", "培训机构"}, {"F_address", "培训地点"}, {"F_kecheng", "培训课程"}, {"F_zhengshu", "获得证书"}}},
        {"奖惩", "Rs_JC", "员工奖惩管理", "DBGrid_JC",
         {{"RQ", "奖惩日期"}, {"F_code", "员工编号"}, {"F_name", "员工名称"}, {"F_Xm", "奖惩项目"}, {"F_Lx", "奖惩类型"},
          {"F_PZemp", "批准人员"}, {"F_CXdate", "撤销日期"}, {"F_Memo1", "撤销理由"}}},
        {"调动", "Rs_DD", "员工调动管理", "DBGrid_DD",
         {{"RQ", "调动日期"}, {"F_code", "员工编号"}, {"F_name", "员工名称"}, {"F_OLDdept", "原部门"}, {"F_NewDept", "新部门"},
          {"F_NewDuty", "新职务"}, {"F_DAcode", "新档案号"}, {"F_PZemp", "批准人员"}}},
        {"考评", "RS_KH", "员工考评管理", "DBGrid_KH",
         {{"F_KHtime", "考核日期"}, {"F_code", "员工编号"}, {"F_name", "员工名称"}, {"F_dept", "部门"}, {"F_KHtype", "考评类型"},
          {"F_KHdj", "考评等级"}, {"F_KHcj", "考评成绩"}, {"F_PJemp", "考核人员"}}},
    };
    return pages;
}

// Every record table is filtered on F_Code against the employee code as quoted by sqlQuote, so
// table Rs_PX gives "select * from Rs_PX where F_Code = " followed by the quoted code.
QString EmployeeRecordSql(const QString& table, const QString& code) {
    return QStringLiteral("select * from ") + table + QStringLiteral(" where ") + QStringLiteral("F_Code")
           + QStringLiteral(" = ") + sqlQuote(code);
}

// Replaceable hook: the static function object defaults to GetMnemonicCode and can be reassigned
// or emptied, and RzDBEdit_NameExit checks for the empty case.
std::function<QString(const QString&)>& TfrmEmployeeEdit::MnemonicOf() {
    static std::function<QString(const QString&)> mnemonic = [](const QString& name) { return GetMnemonicCode(name); };
    return mnemonic;
}

// The same hook pattern for the file dialog; its filter offers jpg, jpeg and bmp files.
std::function<QString(QWidget*)>& TfrmEmployeeEdit::ChoosePictureFile() {
    static std::function<QString(QWidget*)> choose = [](QWidget* owner) {
        return ChooseOpenFile(owner, QString(),
                                            QStringLiteral("all(*.jpg *.jpeg *.bmp);;*.jpg *.jpeg;;*.bmp"));
    };
    return choose;
}

TfrmEmployeeEdit::~TfrmEmployeeEdit() = default;

TfrmEmployeeEdit::TfrmEmployeeEdit(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("frmEmployeeEdit"));
    setWindowTitle(QStringLiteral("员工信息"));
    // The key field stays on the form but hidden and not editable.
    RzDBEdit_ID->setVisible(false);
    RzDBEdit_ID->setReadOnly(true);

    // The base page is one row: the field grid stretches on the left and the photo column sits at
    // its right.
    auto* page = new QHBoxLayout(TabSheet_JBXX);
    page->setContentsMargins(10, 10, 10, 10);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    page->addLayout(grid, 1);

    // at counts only the placed fields, so a skipped Memo entry leaves no gap. Field n goes to row
    // n/3, with its label in column (n%3)*2 and its control in the next column; BMID, the fifth
    // field, has at=4, so it goes to row 1 with its label in column 2 and its control in column 3.
    int at = 0;
    for (const CardField& f : kFields) {
        QWidget* control = nullptr;
        switch (f.kind) {
        case Kind::Line:
        case Kind::Number: {
            auto* e = new QLineEdit(TabSheet_JBXX);
            if (f.maxLength > 0) e->setMaxLength(f.maxLength);
            if (f.kind == Kind::Number) e->setAlignment(Qt::AlignRight);
            control = e;
            break;
        }
        case Kind::Dict:
        case Kind::Items: {
            auto* c = new QComboBox(TabSheet_JBXX);
            // Dictionary combos accept typed values; the fixed lists XB and LZLX only offer their
            // items.
            c->setEditable(f.kind == Kind::Dict);
            if (f.kind == Kind::Dict && f.maxLength > 0) c->lineEdit()->setMaxLength(f.maxLength);
            control = c;
            break;
        }
        // The one Lookup field becomes the BMID member; FormShow gives it its list source later.
        case Kind::Lookup: control = BMID = new DBLookupComboBox(TabSheet_JBXX); break;
        case Kind::Memo: break;
        }
        if (!control) continue;
        // The object name comes from the table: the RzDBEdit_ names for edits and the dictionary
        // kind for Dict combos.
        control->setObjectName(QLatin1String(f.name));
        control->setMinimumWidth(110);
        auto* label = new QLabel(QString::fromUtf8(f.label), TabSheet_JBXX);
        label->setBuddy(control);
        const int row = at / kPairsPerRow, col = (at % kPairsPerRow) * 2;
        grid->addWidget(label, row, col, Qt::AlignRight);
        // The department combo shares its cell with the new-department button, and the combo takes
        // the stretch.
        if (f.kind == Kind::Lookup) {
            ButtonNewItem = new QToolButton(TabSheet_JBXX);
            ButtonNewItem->setObjectName(QStringLiteral("ButtonNewItem"));
            ButtonNewItem->setToolTip(QStringLiteral("新增部门"));
            ButtonNewItem->setIcon(ui::icon(QStringLiteral("new")));
            ButtonNewItem->setFocusPolicy(Qt::NoFocus);  // a mouse button: Enter goes on to the next edit
            auto* box = new QHBoxLayout;
            box->setSpacing(1);
            box->addWidget(control, 1);
            box->addWidget(ButtonNewItem);
            grid->addLayout(box, row, col + 1);
        } else {
            grid->addWidget(control, row, col + 1);
        }
        // BindControl ties the control to its field; controls_ keeps the pair so that Control()
        // can find the control by field name.
        BindControl(control, QLatin1String(f.field));
        controls_.emplace_back(QLatin1String(f.field), control);
        ++at;
    }
    // Rounds up to the first free row: the 39 fields fill rows 0 to 12, so (39+2)/3 gives 13.
    int row = (at + kPairsPerRow - 1) / kPairsPerRow;
    auto* checks = new QHBoxLayout;
    for (const CardCheck& c : kChecks) {
        auto* box = new QCheckBox(QString::fromUtf8(c.caption), TabSheet_JBXX);
        box->setObjectName(QLatin1String(c.field));
        checks->addWidget(box);
        BindControl(box, QLatin1String(c.field));
        controls_.emplace_back(QLatin1String(c.field), box);
    }
    checks->addStretch(1);
    // The check row starts under the first control column and spans the remaining five columns.
    grid->addLayout(checks, row++, 1, 1, kPairsPerRow * 2 - 1);
    HF = qobject_cast<QCheckBox*>(Control(QStringLiteral("HF")));
    YWYBZ = qobject_cast<QCheckBox*>(Control(QStringLiteral("YWYBZ")));
    LZ = qobject_cast<QCheckBox*>(Control(QStringLiteral("LZ")));
    CB = qobject_cast<QCheckBox*>(Control(QStringLiteral("CB")));
    // The résumé memo takes its own row below the flags, spans the same five columns and has its
    // label aligned to the top.
    GRJL = new QPlainTextEdit(TabSheet_JBXX);
    GRJL->setObjectName(QStringLiteral("GRJL"));
    GRJL->setFixedHeight(70);
    grid->addWidget(new QLabel(QStringLiteral("个人简历："), TabSheet_JBXX), row, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(GRJL, row, 1, 1, kPairsPerRow * 2 - 1);
    BindControl(GRJL, QStringLiteral("GRJL"));
    controls_.emplace_back(QStringLiteral("GRJL"), GRJL);

    // These members are found by field after the loop; each cast depends on the field's kind in
    // kFields (BH, XM and ZJM are Line; XB and LZLX are Items), and a cast that does not match
    // gives null.
    RzDBEdit_BH = qobject_cast<QLineEdit*>(Control(QStringLiteral("BH")));
    RzDBEdit_Name = qobject_cast<QLineEdit*>(Control(QStringLiteral("XM")));
    RzDBEdit_Zjm = qobject_cast<QLineEdit*>(Control(QStringLiteral("ZJM")));
    XB = qobject_cast<QComboBox*>(Control(QStringLiteral("XB")));
    XB->addItems({QStringLiteral("男"), QStringLiteral("女")});
    LZLX = qobject_cast<QComboBox*>(Control(QStringLiteral("LZLX")));
    // The empty first item lets the leaving type stay blank.
    LZLX->addItems({QString(), QStringLiteral("辞职"), QStringLiteral("辞退"), QStringLiteral("退休")});

    // The photo beside the fields.
    auto* photo = new QVBoxLayout;
    Image1 = new QLabel(TabSheet_JBXX);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(130, 160);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    // Scaling stays off until a picture is loaded; LoadPhoto and btnUploadClick turn it on.
    Image1->setScaledContents(false);
    photo->addWidget(Image1);
    auto* photoButtons = new QHBoxLayout;
    photoButtons->setSpacing(2);
    btnUpload = new QPushButton(QStringLiteral("上传"), TabSheet_JBXX);
    btnUpload->setObjectName(QStringLiteral("btnUpload"));
    btnClear = new QPushButton(QStringLiteral("清空"), TabSheet_JBXX);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnZoom = new QPushButton(QStringLiteral("放大"), TabSheet_JBXX);
    btnZoom->setObjectName(QStringLiteral("btnZoom"));
    for (QPushButton* b : {btnUpload, btnClear, btnZoom}) {
        // With autoDefault off, none of the photo buttons becomes the dialog's default button for
        // Enter.
        b->setAutoDefault(false);
        b->setFixedWidth(42);
        photoButtons->addWidget(b);
    }
    photo->addLayout(photoButtons);
    photo->addStretch(1);
    page->addLayout(photo);

    // The record pages, read-only.
    Tmp = new ClientDataSet(QStringLiteral("Tmp"), this);
    Tmp->providerName = QStringLiteral("pTmp");
    int pageNo = 0;
    for (const EmployeeRecordPage& p : EmployeeRecordPages()) {
        auto* sheet = new QWidget(RzPageClient);
        auto* lay = new QVBoxLayout(sheet);
        lay->setContentsMargins(2, 2, 2, 2);
        auto* g = new DBGrid(sheet);
        g->setObjectName(QLatin1String(p.gridName));
        g->setReadOnly(true);
        g->setRowSelect(true);
        g->setFixedColor(kFormColor);
        for (const auto& [field, title] : p.columns) g->addColumn(QLatin1String(field), QString::fromUtf8(title), 90);
        lay->addWidget(g);
        RzPageClient->addTab(sheet, QString::fromUtf8(p.caption));
        RecordGrids.push_back(g);
        // Page numbers start at 1 because the record pages follow the base tab; n is captured by
        // value so that each grid reports its own page.
        const int n = ++pageNo;
        g->onDblClick = [this, n] { RecordGridDblClick(n); };
    }
    // Tab changes, button clicks and the photo double click all run through RunGuarded.
    connect(RzPageClient, &QTabWidget::currentChanged, this, [this](int i) { RunGuarded([&] { RzPageClientChanging(i); }); });
    connect(btnUpload, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnUploadClick(); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnClearClick(); }); });
    connect(btnZoom, &QPushButton::clicked, this, [this] { RunGuarded([this] { Image1DblClick(); }); });
    // The label has no click signal, so eventFilter catches its double click.
    Image1->installEventFilter(this);
    // Photos are stored through TProcBlobObj under yg_pict, keyed by the employee ID.
    FBlob = std::make_unique<TProcBlobObj>(QStringLiteral("yg_pict"));
    // Connected after the field loop, because ButtonNewItem exists only once the Lookup field has
    // been built.
    connect(ButtonNewItem, &QToolButton::clicked, this, [this] { RunGuarded([this] { ButtonNewItemClick(); }); });
    resize(880, 560);
}

// A linear, case-insensitive search over controls_ that returns the first match, or null.
QWidget* TfrmEmployeeEdit::Control(const QString& fieldName) const {
    for (const auto& [field, control] : controls_)
        if (field.compare(fieldName, Qt::CaseInsensitive) == 0) return control;
    return nullptr;
}

void TfrmEmployeeEdit::FormShow() {
    FTableName = QStringLiteral("YG");
    // The required fields are separated by semicolons; the duplicate-code check is set up in
    // SetDuplicateValue.
    FRequiredFields = QStringLiteral("BH;XM;BMID");
    if (Data) {
        // The ID source is set only once, to the ID field of the Yg dataset, and later shows keep
        // it.
        if (!IdDataSource()) SetIdDataSource(&Data->dataSet(QStringLiteral("Yg")), QStringLiteral("ID"));
        // The departments are read for each card: one added since the last card (in 部门资料) is offered.
        ClientDataSet& bm = Data->dataSet(QStringLiteral("Bm"));
        // The user's own department query is used when it is not blank; scope::kDeptSQL is the
        // fallback.
        const QString deptSql = Global && !Global->Right.DeptSQL.trimmed().isEmpty() ? Global->Right.DeptSQL : scope::kDeptSQL;
        bm.close();
        // The query is replaced on every show, with ordering by name appended.
        bm.commandText = deptSql + QStringLiteral(" order by  A.MC");
        bm.open();
        BMID->setListSource(&bm, QStringLiteral("ID"), QStringLiteral("MC"));
        ClientDataSet& yglb = Data->dataSet(QStringLiteral("Yglb"));
        if (!yglb.active()) yglb.open();
        // Every Dict combo is filled from Data's shared Tmp dataset, which is not the member Tmp,
        // and that dataset is closed after the loop.
        ClientDataSet& dict = Data->dataSet(QStringLiteral("Tmp"));
        for (const CardField& f : kFields)
            if (f.kind == Kind::Dict)
                if (auto* combo = qobject_cast<QComboBox*>(Control(QLatin1String(f.field)))) FillDictCombo(*combo, dict);
        dict.close();
        // The member Tmp gets Data's connection here, so the record pages can open only after a
        // FormShow that had Data.
        Tmp->setConnection(&Data->cn);
    }
    TfrmComEdit::FormShow();
    SetCaption(QStringLiteral("员工信息"));
    // A file left pending from an earlier card is dropped before the photo of the shown record
    // loads.
    FPictureFile.clear();
    LoadPhoto();
    // FormShow runs on every show, so this flag keeps editingFinished connected only once; a
    // second connection would fill the mnemonic twice.
    if (!nameExitConnected_) {
        nameExitConnected_ = true;
        connect(RzDBEdit_Name, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { RzDBEdit_NameExit(); }); });
    }
}

// A non-blank Hint property on the form is taken as the department ID of the new row; the dates
// are written as yyyy-MM-dd text.
void TfrmEmployeeEdit::dsOnNewRecord(ClientDataSet& ds) {
    TfrmComEdit::dsOnNewRecord(ds);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    ds.fieldByName(QStringLiteral("RZRQ")).setAsString(today);
    ds.fieldByName(QStringLiteral("QDRQ")).setAsString(today);
    ds.fieldByName(QStringLiteral("MZ")).setAsString(QStringLiteral("汉族"));
    ds.fieldByName(QStringLiteral("XB")).setAsString(QStringLiteral("男"));
    for (const char* flag : {"YWYBZ", "LZ", "HF", "CB"}) ds.fieldByName(QLatin1String(flag)).setAsBoolean(false);
    const QString dept = property("Hint").toString().trimmed();
    if (!dept.isEmpty()) ds.fieldByName(QStringLiteral("BMID")).setAsString(dept);
}

// Fills a display-only name field from its key. A missing name field does nothing, and a null or
// zero key clears the name. Otherwise the MC of the table row with that ID is read through the
// Scratch dataset; when the query fails or finds no row, the name keeps its old value.
void TfrmEmployeeEdit::LookupName(Field* key, const char* nameField, const char* table) {
    Field* name = FDataSet->findField(QLatin1String(nameField));
    if (!name) return;
    const std::int64_t id = key->isNull() ? 0 : key->asInteger();
    if (id == 0) {
        name->setAsString(QString());
        return;
    }
    ClientDataSet& tmp = Scratch();
    if (OpenSQL(tmp, QStringLiteral("select MC from ") + QLatin1String(table) + QStringLiteral(" where ID = ") + sqlNumber(id))
        && !tmp.isEmpty())
        name->setAsString(tmp.field(0)->asString());
    tmp.close();
}

// Only changes to BMID or YGLBID made while editing refresh their names, aBMMC and aYGLBMC; the
// field names are compared without case.
void TfrmEmployeeEdit::sDataChange(Field* field) {
    if (!field || !FDataSet || !editing(*FDataSet)) return;
    if (field->fieldName().compare(QLatin1String("BMID"), Qt::CaseInsensitive) == 0) LookupName(field, "aBMMC", "BM");
    else if (field->fieldName().compare(QLatin1String("YGLBID"), Qt::CaseInsensitive) == 0) LookupName(field, "aYGLBMC", "YGLB");
}

// FDuplicateValue joins the caption 【编号】 and the query with a bar for the base SetDuplicateValue.
// Excluding the row's own ID lets an edited employee keep his code: BH 0012 on ID 7 only clashes
// with another row that has BH 0012 and an ID other than 7.
void TfrmEmployeeEdit::SetDuplicateValue() {
    FDuplicateValue = QStringLiteral("【编号】|select BH from YG where BH = ")
                      + sqlQuote(FDataSet->fieldByName(QStringLiteral("BH")).asString()) + QStringLiteral(" and ID <> ")
                      + sqlNumber(FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    TfrmComEdit::SetDuplicateValue();
}

// Commits the typed name to the row first, then fills ZJM only when the name is set, ZJM is still
// empty and the hook is set, so a mnemonic typed by hand is never overwritten.
void TfrmEmployeeEdit::RzDBEdit_NameExit() {
    if (!FDataSet || !editing(*FDataSet)) return;
    CommitControls();
    const QString name = FDataSet->fieldByName(QStringLiteral("XM")).asString();
    Field& zjm = FDataSet->fieldByName(QStringLiteral("ZJM"));
    if (name.isEmpty() || !zjm.asString().isEmpty() || !MnemonicOf()) return;
    zjm.setAsString(MnemonicOf()(name).trimmed());
}

// Opens the department window modally, then reopens Bm and reloads the combo so that a department
// added there can be picked at once.
void TfrmEmployeeEdit::ButtonNewItemClick() {
    ShowModalWindowByKey(QStringLiteral("TDepartFrm"));
    if (!Data) return;
    ClientDataSet& bm = Data->dataSet(QStringLiteral("Bm"));
    bm.close();
    bm.open();
    BMID->reloadList();
}

// Tab 0, or an index beyond the pages, does nothing. All grids are detached before Tmp is closed
// and reopened, and afterwards only the chosen page shows Tmp. The query uses the current row's
// BH.
void TfrmEmployeeEdit::RzPageClientChanging(int newIndex) {
    const auto& pages = EmployeeRecordPages();
    if (newIndex < 1 || newIndex > int(pages.size()) || !FDataSet) return;
    const EmployeeRecordPage& p = pages[std::size_t(newIndex - 1)];
    for (DBGrid* g : RecordGrids) g->setDataSet(nullptr);
    Tmp->close();
    Tmp->commandText = EmployeeRecordSql(QLatin1String(p.table), FDataSet->fieldByName(QStringLiteral("BH")).asString());
    Tmp->open();
    RecordGrids[std::size_t(newIndex - 1)]->setDataSet(Tmp);
}

// The record pages are read-only here; a double click only names the module given in the page's
// entry.
void TfrmEmployeeEdit::RecordGridDblClick(int page) {
    const auto& pages = EmployeeRecordPages();
    if (page < 1 || page > int(pages.size())) return;
    ShowMessageBox({QStringLiteral("请到【") + QString::fromUtf8(pages[std::size_t(page - 1)].module)
                        + QStringLiteral("】模块进行相关操作！"),
                    QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information, this});
}

// A row in the Insert state has no stored ID yet, so the photo code treats it as unsaved; a null
// FDataSet also counts as not stored.
bool TfrmEmployeeEdit::RowIsStored() const { return FDataSet && FDataSet->state() != DataSetState::Insert; }

// Clears the frame first, so an unsaved row shows an empty frame.
void TfrmEmployeeEdit::LoadPhoto() {
    Image1->clear();
    if (!FDataSet || !RowIsStored()) return;
    FBlob->LoadPicture(FDataSet->fieldByName(QStringLiteral("ID")).asString(), Image1);
    Image1->setScaledContents(true);
}

// Needs both a pending file and FLastID; the file is forgotten after it is stored, so a later save
// does not store it again.
void TfrmEmployeeEdit::StorePendingPhoto() {
    if (FPictureFile.isEmpty() || FLastID.isEmpty()) return;
    FBlob->SavePicture(FLastID, FPictureFile);
    FPictureFile.clear();
}

// The photo is written only after the base save returns true; a failed save keeps FPictureFile for
// the next attempt.
bool TfrmEmployeeEdit::SaveRecord() {
    if (!TfrmComEdit::SaveRecord()) return false;
    StorePendingPhoto();
    return true;
}

// Only after Save succeeds are the pending file and the picture cleared for the next row; a failed
// save leaves both in place.
void TfrmEmployeeEdit::btnInsert_NewClick() {
    if (!Save(QStringLiteral("1"))) return;
    FPictureFile.clear();
    Image1->clear();
}

// Moving to another record drops any pending file and shows that record's stored photo.
void TfrmEmployeeEdit::RecordMoved() {
    FPictureFile.clear();
    LoadPhoto();
}

// An empty hook or an empty dialog result cancels. A file that QImage cannot read is refused with
// a warning and changes nothing. A stored row saves the file at once, and a new row keeps the path
// until SaveRecord.
void TfrmEmployeeEdit::btnUploadClick() {
    const QString file = ChoosePictureFile() ? ChoosePictureFile()(this) : QString();
    if (file.isEmpty()) return;
    const QImage image(file);
    if (image.isNull()) {
        ShowMessageBox({QStringLiteral("不支持图片格式！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, this});
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->setScaledContents(true);
    if (RowIsStored()) FBlob->SavePicture(FDataSet->fieldByName(QStringLiteral("ID")).asString(), file);
    else FPictureFile = file;
}

// For an unsaved row, only the pending file and the display are dropped, without asking. A stored
// row with an empty or 0 ID is left alone; otherwise the user must confirm, and the frame is
// cleared only when DeletePicture reports success.
void TfrmEmployeeEdit::btnClearClick() {
    if (!RowIsStored()) {
        FPictureFile.clear();
        Image1->clear();
        return;
    }
    const QString id = FDataSet->fieldByName(QStringLiteral("ID")).asString();
    if (id.isEmpty() || id == QLatin1String("0")) return;
    if (ShowMessageBox({QStringLiteral("确实要删除图片吗？"), QStringLiteral("询问"), MsgButtons::YesNo, MsgIcon::Question, this})
        != MsgAnswer::Yes)
        return;
    if (FBlob->DeletePicture(id)) Image1->clear();
}

// A pending file takes precedence over the stored picture, because it is what the frame shows;
// nothing opens when no bytes are found.
void TfrmEmployeeEdit::Image1DblClick() {
    QByteArray bytes;
    if (!FPictureFile.isEmpty()) {
        QFile f(FPictureFile);
        if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    } else if (RowIsStored()) {
        bytes = FBlob->ReadPicture(FDataSet->fieldByName(QStringLiteral("ID")).asString()).bytes;
    }
    if (!bytes.isEmpty()) OpenPictureExternally(bytes);
}

// Consumes the double click on the photo label; every other event goes to the base filter.
bool TfrmEmployeeEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        RunGuarded([this] { Image1DblClick(); });
        return true;
    }
    return TfrmComEdit::eventFilter(watched, event);
}

}  // namespace qz::client
