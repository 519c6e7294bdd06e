/*
 * Builds and drives the goods editor window on top of TfrmComEdit. The constructor lays out the
 * fields on the first tab, binds each one to a column of the edited data set, and routes every
 * button and exit handler through RunGuarded. FormCreate adds the picture store and one bound edit
 * for each configured attribute. FormShow picks the data set, opens the two look-up lists and
 * shows the current picture. dsOnNewRecord fills a new row's server-drawn ID, its next code and
 * its defaults. SaveRecord checks the code and the stock limits before the base save and stores a
 * pending picture after it.
 */
#include "client/business/masterdata/ItemEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/business/masterdata/HpSql.h"
#include "client/business/masterdata/ProcBlobObj.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/core/Pinyin.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/ComEditModel.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/FileDialogs.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/SearchItemTypeUnit.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registers the editor with WindowRegistry under its class name during static initialisation, so
// it can be created from that key.
const bool registered = WindowRegistry::add<TfrmItemEdit>(QStringLiteral("TfrmItemEdit"));

// Serves as FTableName and as the key for GetNextID when a new row draws its ID.
const QString kTable = QStringLiteral("HP");

// A combo whose list is filled as it drops down.
class DropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Called before each popup opens, so the list is refilled every time it drops down; when
    // unset, the popup shows the items it already has.
    std::function<void()> onDropDown;
    void showPopup() override {
        if (onDropDown) onDropDown();
        QComboBox::showPopup();
    }
};

// A maxLength of 0 or less leaves Qt's default limit in place.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// autoDefault is off so that a focused button is not made the default button that Enter presses.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// An edit with a button at its right end.
QWidget* withButton(QWidget* parent, QLineEdit* edit, QToolButton* button) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both widgets are reparented into the row; the edit gets stretch 1, so it takes all spare
    // width and the button keeps its own size.
    edit->setParent(row);
    button->setParent(row);
    button->setText(QStringLiteral("…"));
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

// Without Global this is an empty list, so buildAttributeEditors adds no frames and hides the
// panel.
const AttributeList& attributes() {
    static const AttributeList none;
    return Global ? Global->Right.AttrList : none;
}

}  // namespace

TfrmItemEdit::TfrmItemEdit(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("frmItemEdit"));
    setWindowTitle(QStringLiteral("货品资料"));
    QWidget* page = TabSheet_JBXX;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);

    // The code edit comes from TfrmComEdit; here it is only capped at 20 characters.
    RzDBEdit_ID->setMaxLength(20);
    btnItemType = new QToolButton(page);
    btnItemType->setObjectName(QStringLiteral("btnItemType"));
    RzDBButtonEdit1 = lineEdit(page, "RzDBButtonEdit1");
    RzDBButtonEdit1->setReadOnly(true);
    auto* dw = new DropDownCombo(page);
    DW = dw;
    DW->setObjectName(QStringLiteral("DW"));
    DW->setEditable(true);
    // Editable but read-only: the combo can show a stored unit that is not in its list, yet a
    // value can only be chosen from the list.
    DW->lineEdit()->setReadOnly(true);
    ButtonNewUnit = button(page, "ButtonNewUnit", QStringLiteral("新增"));
    ButtonNewItem = button(page, "ButtonNewItem", QStringLiteral("新增"));
    RzDBEdit_Name = lineEdit(page, "RzDBEdit_Name", 40);
    RzDBEdit_GG = lineEdit(page, "RzDBEdit_GG", 50);
    RzDBEdit_BARCODE = lineEdit(page, "RzDBEdit_BARCODE", 20);
    DBEzjm = lineEdit(page, "DBEzjm", 20);
    RzDBEdit_JJ = lineEdit(page, "RzDBEdit_JJ");
    RzDBEdit_JJJ = lineEdit(page, "RzDBEdit_JJJ");
    RzDBEdit_JQJ = lineEdit(page, "RzDBEdit_JQJ");
    RzDBEdit_JHY = lineEdit(page, "RzDBEdit_JHY");
    RzDBEdit_JVIP = lineEdit(page, "RzDBEdit_JVIP");
    RzDBEdit_SX = lineEdit(page, "RzDBEdit_SX");
    RzDBEdit_XX = lineEdit(page, "RzDBEdit_XX");
    RzDBLookupComboBox_HPHSFFID = new DBLookupComboBox(page);
    RzDBLookupComboBox_HPHSFFID->setObjectName(QStringLiteral("RzDBLookupComboBox_HPHSFFID"));
    RzDBLookupComboBox_HPHSFSID = new DBLookupComboBox(page);
    RzDBLookupComboBox_HPHSFSID->setObjectName(QStringLiteral("RzDBLookupComboBox_HPHSFSID"));
    RzDBCheckBox_ZT = checkBox(page, "RzDBCheckBox_ZT", QStringLiteral("停用标志"));
    RzDBCheckBox_IsMaterial = checkBox(page, "RzDBCheckBox_IsMaterial", QStringLiteral("物料"));
    RzDBCheckBox_IsProduct = checkBox(page, "RzDBCheckBox_IsProduct", QStringLiteral("成品"));
    RzDBMemo_BZ = new QPlainTextEdit(page);
    RzDBMemo_BZ->setObjectName(QStringLiteral("RzDBMemo_BZ"));
    RzDBMemo_BZ->setFixedHeight(52);

    auto label = [page](const char* text) { return new QLabel(QString::fromUtf8(text), page); };
    auto pair = [page](QWidget* a, QWidget* b) {
        auto* row = new QWidget(page);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        l->addWidget(a, 1);
        l->addWidget(b);
        return row;
    };
    // r counts grid rows, and each r++ in the right-hand column ends a row. After the remark row r
    // is 10: eight field rows, the flag row and the remark.
    int r = 0;
    grid->addWidget(label("货品编号"), r, 0);
    grid->addWidget(RzDBEdit_ID, r, 1);
    grid->addWidget(label("货品类别"), r, 2);
    grid->addWidget(pair(withButton(page, RzDBButtonEdit1, btnItemType), ButtonNewItem), r++, 3);
    grid->addWidget(label("货品名称"), r, 0);
    grid->addWidget(RzDBEdit_Name, r, 1);
    grid->addWidget(label("助记码"), r, 2);
    grid->addWidget(DBEzjm, r++, 3);
    grid->addWidget(label("货品规格"), r, 0);
    grid->addWidget(RzDBEdit_GG, r, 1);
    grid->addWidget(label("单位"), r, 2);
    grid->addWidget(pair(DW, ButtonNewUnit), r++, 3);
    grid->addWidget(label("条行码"), r, 0);
    grid->addWidget(RzDBEdit_BARCODE, r, 1);
    grid->addWidget(label("存货类型"), r, 2);
    grid->addWidget(RzDBLookupComboBox_HPHSFFID, r++, 3);
    grid->addWidget(label("采购价格"), r, 0);
    grid->addWidget(RzDBEdit_JJ, r, 1);
    grid->addWidget(label("成本核算"), r, 2);
    grid->addWidget(RzDBLookupComboBox_HPHSFSID, r++, 3);
    grid->addWidget(label("批发价格"), r, 0);
    grid->addWidget(RzDBEdit_JJJ, r, 1);
    grid->addWidget(label("零售价格"), r, 2);
    grid->addWidget(RzDBEdit_JQJ, r++, 3);
    grid->addWidget(label("会员价格"), r, 0);
    grid->addWidget(RzDBEdit_JHY, r, 1);
    grid->addWidget(label("VIP价格"), r, 2);
    grid->addWidget(RzDBEdit_JVIP, r++, 3);
    grid->addWidget(label("最低库存"), r, 0);
    grid->addWidget(RzDBEdit_SX, r, 1);
    grid->addWidget(label("最高库存"), r, 2);
    grid->addWidget(RzDBEdit_XX, r++, 3);
    auto* flags = new QWidget(page);
    auto* flagRow = new QHBoxLayout(flags);
    flagRow->setContentsMargins(0, 0, 0, 0);
    for (QCheckBox* c : {RzDBCheckBox_ZT, RzDBCheckBox_IsMaterial, RzDBCheckBox_IsProduct}) flagRow->addWidget(c);
    flagRow->addStretch(1);
    grid->addWidget(flags, r++, 1, 1, 3);
    grid->addWidget(label("备注"), r, 0, Qt::AlignTop);
    grid->addWidget(RzDBMemo_BZ, r++, 1, 1, 3);

    // The picture beside the fields.
    auto* picture = new QGroupBox(QStringLiteral("图片"), page);
    picture->setObjectName(QStringLiteral("GroupBox_Pic"));
    auto* picLayout = new QVBoxLayout(picture);
    Image1 = new QLabel(picture);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(160, 160);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setScaledContents(true);
    Image1->installEventFilter(this);
    SpeedButton1 = button(picture, "SpeedButton1", QStringLiteral("上传"));
    SpeedButton2 = button(picture, "SpeedButton2", QStringLiteral("清空"));
    SpeedButton3 = button(picture, "SpeedButton3", QStringLiteral("放大"));
    picLayout->addWidget(Image1, 0, Qt::AlignHCenter);
    auto* picButtons = new QHBoxLayout;
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) picButtons->addWidget(b);
    picLayout->addLayout(picButtons);
    picLayout->addStretch(1);
    // With r at 10, the picture box spans rows 0 to 9 in column 4, and the empty row 10 takes the
    // spare height.
    grid->addWidget(picture, 0, 4, r, 1);
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    for (QWidget* w : {static_cast<QWidget*>(RzDBEdit_ID), static_cast<QWidget*>(RzDBEdit_Name), static_cast<QWidget*>(RzDBEdit_GG),
                       static_cast<QWidget*>(RzDBEdit_BARCODE), static_cast<QWidget*>(RzDBEdit_JJ), static_cast<QWidget*>(RzDBEdit_JJJ),
                       static_cast<QWidget*>(RzDBEdit_JHY), static_cast<QWidget*>(RzDBEdit_SX)})
        w->setMinimumWidth(150);
    // The category and the unit share their row with buttons: room for a name of several characters.
    RzDBButtonEdit1->setMinimumWidth(100);
    DW->setMinimumWidth(100);

    // The attribute tab is created but hidden in buildAttributeEditors; the attribute frames go on
    // RzPanel1 inside RzPanelClient instead.
    TabSheet_HPSX = new QWidget(RzPageClient);
    TabSheet_HPSX->setObjectName(QStringLiteral("TabSheet_HPSX"));
    RzPanel1 = new QWidget(RzPanelClient);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanelClient->layout()->addWidget(RzPanel1);

    // No source yet; FormShow sets the real one before the base FormShow runs.
    SetIdDataSource(nullptr, QStringLiteral("BH"));
    // The category edit shows only aHPLBMC; the category's key HPLBID is written by
    // RzDBButtonEdit1ButtonClick together with the name.
    BindControl(RzDBButtonEdit1, QStringLiteral("aHPLBMC"));
    BindControl(DW, QStringLiteral("DW"));
    BindControl(RzDBEdit_Name, QStringLiteral("PM"));
    BindControl(RzDBEdit_GG, QStringLiteral("GG"));
    BindControl(RzDBEdit_JJJ, QStringLiteral("JJJ"));
    BindControl(RzDBEdit_BARCODE, QStringLiteral("BARCODE"));
    BindControl(DBEzjm, QStringLiteral("ZJM"));
    BindControl(RzDBEdit_JJ, QStringLiteral("JJ"));
    BindControl(RzDBEdit_JVIP, QStringLiteral("JVIP"));
    BindControl(RzDBCheckBox_ZT, QStringLiteral("ZT"));
    BindControl(RzDBCheckBox_IsMaterial, QStringLiteral("IsMaterial"));
    BindControl(RzDBCheckBox_IsProduct, QStringLiteral("IsProduct"));
    BindControl(RzDBLookupComboBox_HPHSFFID, QStringLiteral("HPHSFFID"));
    BindControl(RzDBLookupComboBox_HPHSFSID, QStringLiteral("HPHSFSID"));
    BindControl(RzDBMemo_BZ, QStringLiteral("BZ"));
    BindControl(RzDBEdit_SX, QStringLiteral("SX"));
    BindControl(RzDBEdit_XX, QStringLiteral("XX"));
    BindControl(RzDBEdit_JHY, QStringLiteral("JHY"));
    BindControl(RzDBEdit_JQJ, QStringLiteral("JQJ"));

    connect(btnItemType, &QToolButton::clicked, this, [this] { RunGuarded([this] { RzDBButtonEdit1ButtonClick(); }); });
    connect(RzDBEdit_ID, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { RzDBEdit_IDExit(); }); });
    connect(RzDBEdit_Name, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { RzDBEdit_NameExit(); }); });
    DBEzjm->installEventFilter(this);
    // The unit list is rebuilt from the data module's Tmp data set on each drop-down, and only
    // when Data exists.
    dw->onDropDown = [this] {
        if (Data) RunGuarded([this] { FillDictCombo(*DW, Data->dataSet(QStringLiteral("Tmp"))); });
    };
    connect(ButtonNewUnit, &QPushButton::clicked, this, [this] { RunGuarded([this] { ButtonNewUnitClick(); }); });
    connect(ButtonNewItem, &QPushButton::clicked, this, [this] { RunGuarded([this] { ButtonNewItemClick(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RunGuarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { RunGuarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Image1DblClick(); }); });
    resize(760, 440);
}

TfrmItemEdit::~TfrmItemEdit() = default;

// The picture store has to exist before FormShow, which loads the current picture through it;
// without the store, no picture is loaded or saved.
void TfrmItemEdit::FormCreate() {
    TfrmComEdit::FormCreate();
    FPicStore = std::make_unique<TProcBlobObj>(QStringLiteral("hp_pict"));
    buildAttributeEditors();
}

void TfrmItemEdit::buildAttributeEditors() {
    // Three frames to a row: a caption above its edit, SX1..SX3 with the value picker, SX4..SX6
    // plain numbers.
    const AttributeList& list = attributes();
    TabSheet_HPSX->setVisible(false);
    auto* grid = new QGridLayout(RzPanel1);
    grid->setContentsMargins(30, 4, 30, 4);
    grid->setHorizontalSpacing(50);
    int n = 0;
    // n numbers the frames from 1. Frame n goes to row (n-1)/3 and column (n-1)%3, so the fifth
    // attribute lands at row 1, column 1.
    for (const auto& [key, attr] : list) {
        ++n;
        auto* frame = new QWidget(RzPanel1);
        frame->setObjectName(QStringLiteral("tempFrame_") + QString::number(n));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        layout->addWidget(new QLabel(attr.Caption, frame));
        auto* edit = lineEdit(frame, "DBEdit", 50);
        auto* pick = new QToolButton(frame);
        pick->setObjectName(QStringLiteral("DBEditButton"));
        layout->addWidget(withButton(frame, edit, pick));
        // Only fields named SX1, SX2 or SX3, in any case, get a visible button wired to
        // ProcAllButton; the others keep a hidden, unconnected button.
        const bool listed = QStringLiteral("SX1,SX2,SX3").split(u',').contains(attr.FieldName, Qt::CaseInsensitive);
        pick->setVisible(listed);
        if (listed)
            connect(pick, &QToolButton::clicked, this, [this, edit] { RunGuarded([edit] { ProcAllButton().ButtonClick(edit); }); });
        BindControl(edit, attr.FieldName);
        grid->addWidget(frame, (n - 1) / 3, (n - 1) % 3);
    }
    // With no attributes the panel is hidden and the window keeps its size.
    RzPanel1->setVisible(n > 0);
    // The window grows by 60 pixels per grid row. For example, 4 attributes give (4+2)/3 = 2 rows,
    // which adds 120.
    if (n > 0) resize(width(), height() + ((n + 2) / 3) * 60);
}

void TfrmItemEdit::FormShow() {
    // Opened by its form key (the goods picker does): created here, in the mode given as Hint.
    if (!Created()) RunCreate();
    // Any other Hint, including none, leaves FMode as it already stands.
    if (const QString mode = property("Hint").toString(); mode == QLatin1String("A") || mode == QLatin1String("I"))
        FMode = mode;
    FRequiredFields = QStringLiteral("BH;PM;aHPLBMC;DW");
    FTableName = kTable;
    if (Data) {
        // A source set earlier is kept. Otherwise the opener's FDataSource is used, and failing
        // that the data module's Hp.
        if (!IdDataSource() && !FDataSource) SetIdDataSource(&Data->dataSet(QStringLiteral("Hp")), QStringLiteral("BH"));
        else if (!IdDataSource()) SetIdDataSource(FDataSource, QStringLiteral("BH"));
        for (const char* name : {"Hphsff", "HPHSFS"}) {
            ClientDataSet& list = Data->dataSet(QLatin1String(name));
            // Each look-up is opened at most once; a failure to open it is swallowed.
            try {
                if (!list.active()) list.open();
            } catch (const std::exception&) {
                // The look-up stays empty; the value is kept as it is.
            }
        }
        RzDBLookupComboBox_HPHSFFID->setListSource(&Data->dataSet(QStringLiteral("Hphsff")), QStringLiteral("ID"), QStringLiteral("MC"));
        RzDBLookupComboBox_HPHSFSID->setListSource(&Data->dataSet(QStringLiteral("HPHSFS")), QStringLiteral("ID"), QStringLiteral("MC"));
    }
    TfrmComEdit::FormShow();
    // A file chosen during an earlier showing but never stored is dropped before the current
    // picture loads.
    FPictureFile.clear();
    showCurrentPicture();
}

void TfrmItemEdit::FormClose(CloseAction& action) {
    // The picture store stays until the editor is freed: OK stores a new row's picture after
    // the save has closed the window.
    TfrmComEdit::FormClose(action);
}

void TfrmItemEdit::dsOnNewRecord(ClientDataSet& ds) {
    // The new ID is drawn by the server, so that two clients adding goods never take the same.
    if (ds.state() == DataSetState::Insert && ds.connection()) {
        // The code follows the stored codes, not the ID: a new goods cancelled used up an ID. It
        // is read first, so that a failed read uses up none.
        ClientDataSet& tmp = Scratch();
        tmp.close();
        tmp.commandText = LargestGoodsCodeSql();
        tmp.open();
        // An empty result counts as a largest code of 0.
        const QString code = NextGoodsCode(tmp.isEmpty() ? 0 : tmp.field(0)->asFloat());
        tmp.close();
        // The ID is drawn only after the code query has succeeded; an exception before this point
        // leaves the server's counter untouched.
        const std::int64_t id = GetNextID(kTable, *ds.connection());
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(id);
        ds.fieldByName(QStringLiteral("BH")).setAsString(code);
        // The barcode starts out equal to the new code.
        ds.fieldByName(QStringLiteral("BARCODE")).setAsString(code);
    }
    // These defaults apply to every new row, with or without a connection, and each one only when
    // its field exists.
    if (Field* zt = ds.findField(QStringLiteral("ZT"))) zt->setAsBoolean(false);
    if (Field* f = ds.findField(QStringLiteral("HPHSFFID"))) f->setAsInteger(1);
    if (Field* f = ds.findField(QStringLiteral("HPHSFSID"))) f->setAsInteger(1);
    if (Field* f = ds.findField(QStringLiteral("IsMaterial"))) f->setAsBoolean(true);
    if (Field* f = ds.findField(QStringLiteral("IsProduct"))) f->setAsBoolean(true);
    if (RzDBEdit_Name->isVisible()) RzDBEdit_Name->setFocus();
}

void TfrmItemEdit::SetDuplicateValue() {
    // Builds the duplicate check from the name PM, the size GG and the row's own ID.
    FDuplicateValue = GoodsDuplicateValue(FDataSet->fieldByName(QStringLiteral("PM")).asString(),
                                          FDataSet->fieldByName(QStringLiteral("GG")).asString(),
                                          FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
}

bool TfrmItemEdit::CodeTaken() {
    const QString code = FDataSet->fieldByName(QStringLiteral("BH")).asString();
    // A blank code is not looked up and counts as free.
    if (code.isEmpty()) return false;
    // A stored row keeping its code is left as it is.
    if (FDataSet->state() == DataSetState::Edit && QString::fromStdString(OldValue(QStringLiteral("BH")).asText()) == code) return false;
    ClientDataSet& tmp = Scratch();
    tmp.close();
    // The query gets the code and the row's ID, and any row it returns counts as taken.
    tmp.commandText = GoodsCodeTakenSql(code, FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    tmp.open();
    const bool taken = !tmp.isEmpty();
    tmp.close();
    if (!taken) return false;
    ShowMessageBox({DuplicateMessage(QStringLiteral("货品编号")), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, this});
    RzDBEdit_ID->setFocus();
    return true;
}

// Refuses the save and shows a message when the data cannot be used. Controls are committed first
// so that the checks read the values on screen. The code check runs before the limits. For
// example, SX 10 and XX 5 fail 10 <= 5 and are refused, while equal limits pass.
bool TfrmItemEdit::StockLimitsRefused() {
    if (!CommitControls()) return true;
    if (CodeTaken()) return true;
    if (FDataSet->fieldByName(QStringLiteral("SX")).asFloat() <= FDataSet->fieldByName(QStringLiteral("XX")).asFloat())
        return false;
    ShowMessageBox({QStringLiteral("最低库存应该小于最高库存，请重新输入！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, this});
    RzDBEdit_SX->setFocus();
    return true;
}

QString TfrmItemEdit::currentId() const {
    // Empty when there is no data set, no ID field, or a null ID.
    const Field* id = FDataSet ? FDataSet->findField(QStringLiteral("ID")) : nullptr;
    return id && !id->isNull() ? id->asString() : QString();
}

void TfrmItemEdit::storePendingPicture(const QString& id) {
    // Does nothing when no file is pending, the ID is empty or there is no store; the pending file
    // is cleared only after SavePicture runs.
    if (FPictureFile.isEmpty() || id.isEmpty() || !FPicStore) return;
    FPicStore->SavePicture(id, FPictureFile);
    FPictureFile.clear();
}

bool TfrmItemEdit::SaveRecord() {
    if (StockLimitsRefused()) return false;
    if (!TfrmComEdit::SaveRecord()) return false;
    // FLastID is read after the base save has run, so a new row's picture is stored under the ID
    // that save leaves there.
    storePendingPicture(FLastID);
    return true;
}

void TfrmItemEdit::btnInsert_NewClick() {
    // A refused save leaves the form and its picture as they are. After a successful save, the
    // picture area is cleared for the next row and the first tab is shown.
    if (!Save(QStringLiteral("1"))) return;
    clearPicture();
    RzPageClient->setCurrentIndex(0);
}

void TfrmItemEdit::RecordMoved() {
    // A pending file belongs to the row it was chosen for, so it is dropped when another row
    // becomes current.
    FPictureFile.clear();
    showCurrentPicture();
}

void TfrmItemEdit::clearPicture() {
    FPictureFile.clear();
    shownPicture_.clear();
    Image1->clear();
}

void TfrmItemEdit::showCurrentPicture() {
    shownPicture_.clear();
    Image1->clear();
    // A row being inserted has no stored picture, so the area stays empty.
    if (!FPicStore || !FDataSet || FDataSet->state() == DataSetState::Insert) return;
    shownPicture_ = FPicStore->LoadPicture(currentId(), Image1).bytes;
}

bool TfrmItemEdit::PickItemType(QString& key, QString& text) {
    return PickTreeParent(QStringLiteral("itemtype"), QString(), key, text, this);
}

void TfrmItemEdit::RzDBButtonEdit1ButtonClick() {
    // Does nothing without an open data set or when the picker is cancelled; a browsing row is put
    // into edit before both fields are written.
    if (!FDataSet || !FDataSet->active()) return;
    QString key, text;
    if (!PickItemType(key, text)) return;
    if (FDataSet->state() == DataSetState::Browse) FDataSet->edit();
    FDataSet->fieldByName(QStringLiteral("HPLBID")).setAsString(key);
    FDataSet->fieldByName(QStringLiteral("aHPLBMC")).setAsString(text);
}

void TfrmItemEdit::RzDBEdit_IDExit() {
    // The barcode is derived only when a code is entered and the barcode is still empty, so a
    // barcode the user typed is never replaced.
    if (!FDataSet || RzDBEdit_ID->text().isEmpty() || !RzDBEdit_BARCODE->text().isEmpty()) return;
    if (FDataSet->state() == DataSetState::Browse) FDataSet->edit();
    FDataSet->fieldByName(QStringLiteral("BARCODE")).setAsString(GetMnemonicCode(RzDBEdit_ID->text()));
}

void TfrmItemEdit::RzDBEdit_NameExit() {
    // The mnemonic ZJM is filled from GetMnemonicCode of the name only while ZJM is empty.
    if (!FDataSet || RzDBEdit_Name->text().isEmpty() || !DBEzjm->text().isEmpty()) return;
    if (FDataSet->state() == DataSetState::Browse) FDataSet->edit();
    FDataSet->fieldByName(QStringLiteral("ZJM")).setAsString(GetMnemonicCode(RzDBEdit_Name->text()));
}

void TfrmItemEdit::ButtonNewUnitClick() {
    ShowModalWindowByKey(QStringLiteral("TPub_ProjectFrm"));
    // Refills the unit list after the modal window closes, so a unit added there can be picked at
    // once.
    if (Data) FillDictCombo(*DW, Data->dataSet(QStringLiteral("Tmp")));
}

void TfrmItemEdit::ButtonNewItemClick() { ShowModalWindowByKey(QStringLiteral("TItemTypeFrm")); }

QString TfrmItemEdit::ChoosePictureFile() {
    return ChooseOpenFile(this, QString(),
                                        QStringLiteral("all(*.jpg;*.jpeg;*.bmp) (*.jpg *.jpeg *.bmp);;*.jpg;*.jpeg (*.jpg *.jpeg);;*.bmp (*.bmp)"));
}

void TfrmItemEdit::SpeedButton1Click() {
    const QString file = ChoosePictureFile();
    if (!file.isEmpty()) LoadPictureFile(file);
}

bool TfrmItemEdit::LoadPictureFile(const QString& fileName) {
    QFile file(fileName);
    // An unreadable file yields empty bytes, QImage::fromData returns a null image, and the
    // message below is shown.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        ShowMessageBox({QStringLiteral("不支持图片格式！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, this});
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(image));
    shownPicture_ = bytes;
    // For a stored row the file is saved at once, and false is returned when SavePicture fails. A
    // new row keeps the file in FPictureFile until SaveRecord stores it under the saved ID.
    const bool stored = FDataSet && FDataSet->state() != DataSetState::Insert && !currentId().isEmpty();
    if (stored && FPicStore) {
        FPictureFile.clear();
        return FPicStore->SavePicture(currentId(), fileName);
    }
    FPictureFile = fileName;
    return true;
}

void TfrmItemEdit::SpeedButton2Click() {
    const QString id = currentId();
    // Does nothing without an ID or a store, and nothing unless the user answers Yes.
    if (id.isEmpty() || !FPicStore) return;
    if (ShowMessageBox({QStringLiteral("确实要删除图片吗？"), QStringLiteral("询问"), MsgButtons::YesNo, MsgIcon::Question, this})
        != MsgAnswer::Yes)
        return;
    // For a row being inserted only the window is cleared, because the server holds no picture for
    // it yet.
    if (FDataSet->state() != DataSetState::Insert) FPicStore->DeletePicture(id);
    clearPicture();
}

void TfrmItemEdit::Image1DblClick() {
    // Does nothing when no picture bytes are shown.
    if (!shownPicture_.isEmpty()) OpenPictureExternally(shownPicture_);
}

bool TfrmItemEdit::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on the picture is consumed here. Focus entering DBEzjm fills it from the name
    // if it is empty, and the event still passes on to the base.
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        RunGuarded([this] { Image1DblClick(); });
        return true;
    }
    if (watched == DBEzjm && event->type() == QEvent::FocusIn) RunGuarded([this] { RzDBEdit_NameExit(); });
    return TfrmComEdit::eventFilter(watched, event);
}

}  // namespace qz::client
