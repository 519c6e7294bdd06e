/*
 * Builds a document window with a tool bar, a title row with date and number, a grid of header
 * edits, a line grid with footer sums, and an optional barcode panel, and routes the user's
 * actions to a DocumentModel. The model is created on first show from the header and line data
 * sets the setup names, and header controls registered before then are handed to it at that point.
 * Until the model exists, the actions connected through connectActions do nothing. Each model step
 * runs through run(), which shows errors and then refreshes enabled states, captions and
 * editability from the model's action state. Navigation, save and close first commit pending edits
 * with commitEditors, and goods reach a line by a locally filtered drop-down, the environment's
 * picker or a barcode, after which focus goes to the quantity column SL.
 */
#include "client/business/documents/ComDj.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "client/business/documents/AccountingRuling.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentHooks.h"
#include "client/business/documents/DocumentPrintHooks.h"
#include "client/core/ComFun.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/CommitBoundControls.h"
#include "client/ui/DBGrid.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/Icons.h"
#include "client/ui/LayoutOrder.h"
#include "client/ui/PickerKeys.h"
#include "client/ui/TableColumsEdit.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// The message boxes of the model, shown over the window.
class WindowPrompts : public DocumentPrompts {
public:
    // Keeps the window the boxes open over, and the callback FocusField forwards to; the callback
    // FormShow passes focuses the registered header control whose field matches
    // case-insensitively.
    WindowPrompts(QWidget* owner, std::function<void(const QString&)> focus) : owner_(owner), focus_(std::move(focus)) {}
    // Maps the prompt's buttons and icon onto a message box request and passes its default-No flag
    // through as is; any answer other than Ok, Yes or No, Cancel included, comes back as Cancel.
    PromptAnswer Ask(const Prompt& p) override {
        MessageBoxRequest r{p.text, p.caption, MsgButtons::Ok, MsgIcon::None, owner_, p.defaultNo};
        switch (p.buttons) {
        case PromptButtons::Ok: r.buttons = MsgButtons::Ok; break;
        case PromptButtons::YesNo: r.buttons = MsgButtons::YesNo; break;
        case PromptButtons::YesNoCancel: r.buttons = MsgButtons::YesNoCancel; break;
        }
        switch (p.icon) {
        case PromptIcon::None: r.icon = MsgIcon::None; break;
        case PromptIcon::Information: r.icon = MsgIcon::Information; break;
        case PromptIcon::Warning: r.icon = MsgIcon::Warning; break;
        case PromptIcon::Question: r.icon = MsgIcon::Question; break;
        }
        switch (ShowMessageBox(r)) {
        case MsgAnswer::Ok: return PromptAnswer::Ok;
        case MsgAnswer::Yes: return PromptAnswer::Yes;
        case MsgAnswer::No: return PromptAnswer::No;
        case MsgAnswer::Cancel: break;
        }
        return PromptAnswer::Cancel;
    }
    void FocusField(const QString& field) override { focus_(field); }

private:
    QWidget* owner_;
    std::function<void(const QString&)> focus_;
};

// The grid's cells, ruled where they hold amounts; in the amount column (by its field, wherever the
// layout puts it) a typed amount sets the line's price (the amount itself is computed).
class AmountDelegate : public AccountingRulingDelegate {
public:
    // entered_ receives the parsed amount; the window wraps it so the model's amountEntered runs
    // through run(), with errors shown.
    AmountDelegate(std::function<void(double)> entered, DBGrid& grid)
        : AccountingRulingDelegate(grid), entered_(std::move(entered)) {}
    // Only a column whose field is CJE, matched case-insensitively, is diverted; any other cell,
    // or an index with no column, is written by the ruling delegate as usual.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const DBGridColumn* column = grid().columnAt(index.column());
        if (!column || column->fieldName().compare(QLatin1String("CJE"), Qt::CaseInsensitive) != 0)
            return AccountingRulingDelegate::setModelData(editor, model, index);
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // An editor that is not a line edit writes nothing.
        if (!edit) return;
        bool ok = false;
        // Thousands separators are dropped before parsing, so "1,234.50" becomes 1234.5 and
        // reaches entered_; text that is not a number leaves the model untouched, and nothing is
        // written to the cell in either case.
        const double amount = QString(edit->text()).remove(u',').trimmed().toDouble(&ok);
        if (ok) entered_(amount);
    }

private:
    std::function<void(double)> entered_;
};

// Creates a named frame that paints its own opaque white background; each content panel of the
// window is made this way.
QFrame* panel(const char* name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    f->setPalette(p);
    return f;
}

QLabel* label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Field names are compared this way throughout, so "sl" and "SL" name the same column.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Shown by the print and Excel export actions when the print hooks lack the handler.
const QString kNotInstalled = QStringLiteral("没有安装单据打印模块，不能执行此操作！");

// The default chooser opens a native dialog at the proposed path, offering only files that match
// the filter. It returns an empty string when cancelled.
QString showCdsFileDialog(QWidget* owner, const QString& proposed, const QString& filter) {
    return QFileDialog::getOpenFileName(owner, QString(), proposed, filter);
}

// Holds the chooser used by the cds import item, shared by every document window for the life of
// the program.
CdsFileDialog& cdsFileDialog() {
    static CdsFileDialog dialog = showCdsFileDialog;
    return dialog;
}

}  // namespace

// Replaces the shared chooser and returns the one it replaced, so a caller can put it back;
// passing an empty function restores the default dialog.
CdsFileDialog SetCdsFileDialog(CdsFileDialog dialog) {
    return std::exchange(cdsFileDialog(), dialog ? std::move(dialog) : CdsFileDialog(showCdsFileDialog));
}

// Builds the widgets only; the model, bindings and grid columns are set up in FormShow, once the
// setup and data sets are known.
TfrmComDj::TfrmComDj(QWidget* parent) : TFrmRoot(parent) {
    setObjectName(QStringLiteral("frmComDj"));
    SetCaption(QStringLiteral("单据"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(15);
    setFont(f);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Each action is added to the window with a window-wide shortcut, so its key works whether or
    // not a button or menu shows it.
    aPrior = makeAction("aPrior", QStringLiteral("前单(&B)"), QKeySequence(Qt::CTRL | Qt::Key_B));
    aNext = makeAction("aNext", QStringLiteral("后单(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N));
    aSave = makeAction("aSave", QStringLiteral("保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    aCancel = makeAction("aCancel", QStringLiteral("取消(&C)"), {});
    aPreview = makeAction("aPreview", QStringLiteral("退出"), {});
    aPrint = makeAction("aPrint", QStringLiteral("打印(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P));
    aExit = makeAction("aExit", QStringLiteral("退出(&Q)"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    aNew = makeAction("aNew", QStringLiteral("新增(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A));
    aDel = makeAction("aDel", QStringLiteral("删单(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D));
    aAudit = makeAction("aAudit", QStringLiteral("审核(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O));
    aUnAudit = makeAction("aUnAudit", QStringLiteral("反审(&U)"), QKeySequence(Qt::CTRL | Qt::Key_U));
    aModify = makeAction("aModify", QStringLiteral("修改"), {});
    aInsert = makeAction("aInsert", QStringLiteral("增行(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I));
    aDelete = makeAction("aDelete", QStringLiteral("删行(&J)"), QKeySequence(Qt::CTRL | Qt::Key_J));
    aRefer = makeAction("aRefer", QStringLiteral("引入"), {});
    aFirst = makeAction("aFirst", QStringLiteral("第一张单(&F)"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    aLast = makeAction("aLast", QStringLiteral("最后一张单(&L)"), QKeySequence(Qt::CTRL | Qt::Key_End));
    aCalendar = makeAction("aCalendar", QStringLiteral("万年历(&C)"), {});
    aCalculator = makeAction("aCalculator", QStringLiteral("计算器(&A)"), QKeySequence(Qt::Key_F11));
    aHelp = makeAction("aHelp", QStringLiteral("帮助"), {});
    aFormat = makeAction("aFormat", QStringLiteral("格式(&G)"), QKeySequence(Qt::CTRL | Qt::Key_G));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Tool bar.
    ControlBar1 = new QFrame(this);
    ControlBar1->setObjectName(QStringLiteral("ControlBar1"));
    auto* barLayout = new QHBoxLayout(ControlBar1);
    barLayout->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QFrame(ControlBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(1);
    barLayout->addWidget(ToolBar1);
    barLayout->addStretch(1);
    ToolBar2 = new QFrame(ControlBar1);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    // ToolBar2 stays hidden; buttons go only to ToolBar1.
    ToolBar2->setVisible(false);
    barLayout->addWidget(ToolBar2);
    root->addWidget(ControlBar1);

    QStyle* st = style();
    // makeButton and addSeparator append to ToolBar1, so the order of these calls is the order on
    // screen.
    btnPrior = makeButton("btnPrior", aPrior, st->standardIcon(QStyle::SP_ArrowBack));
    btnNext = makeButton("btnNext", aNext, st->standardIcon(QStyle::SP_ArrowForward));
    addSeparator("btnKong3");
    btnNew = makeButton("btnNew", aNew, ui::icon(QStringLiteral("new")));
    btnSave = makeButton("btnSave", aSave, ui::icon(QStringLiteral("save")));
    btnCancel = makeButton("btnCancel", aCancel, ui::icon(QStringLiteral("close")));
    btnDel = makeButton("btnDel", aDel, ui::icon(QStringLiteral("delete")));
    addSeparator("btnKong4");
    btnAudit = makeButton("btnAudit", aAudit, st->standardIcon(QStyle::SP_DialogApplyButton));
    btnUnAudit = makeButton("btnUnAudit", aUnAudit, st->standardIcon(QStyle::SP_DialogResetButton));
    addSeparator("btnKong2");
    btnFormat = makeButton("btnFormat", aFormat, ui::icon(QStringLiteral("settings")));
    btnPrint = makeButton("btnPrint", aPrint, ui::icon(QStringLiteral("print")));
    // btnRefer has no action: it only opens PopupOpt, attached in buildMenus, so its text is set
    // here and is not synced.
    btnRefer = makeButton("btnRefer", nullptr, ui::icon(QStringLiteral("open")));
    btnRefer->setText(QStringLiteral("其他(&M)"));  // Alt+M: the window's tool-button menu, as in lists and reports
    btnRefer->setPopupMode(QToolButton::InstantPopup);
    addSeparator("btnKong1");
    // The right-most button closes the window through aExit. Its text is set after the sync, so a
    // later change to aExit's text would replace it.
    btnPreview = makeButton("btnPreview", aExit, ui::icon(QStringLiteral("exit")));
    btnPreview->setText(QStringLiteral("退出"));

    // Title, header and grid.
    Panel1 = panel("Panel1", this);
    auto* p1 = new QVBoxLayout(Panel1);
    p1->setContentsMargins(5, 5, 5, 5);
    p1->setSpacing(4);
    pTitle = panel("pTitle", Panel1);
    pTitle->setFixedHeight(38);
    auto* title = new QHBoxLayout(pTitle);
    title->setContentsMargins(0, 0, 0, 0);
    lblBillDate = label("lblBillDate", QStringLiteral("日期"), pTitle);
    BillDate = new QLineEdit(pTitle);
    BillDate->setObjectName(QStringLiteral("BillDate"));
    BillDate->setFixedWidth(110);
    Label1 = label("Label1", QStringLiteral("单据"), pTitle);
    Label1->setAlignment(Qt::AlignCenter);
    QFont tf = Label1->font();
    tf.setBold(true);
    tf.setPixelSize(19);
    Label1->setFont(tf);
    Label1->setStyleSheet(QStringLiteral("color: purple"));
    lblInvoNo = label("lblInvoNo", QStringLiteral("单号"), pTitle);
    DBEditBillNo = new QLineEdit(pTitle);
    DBEditBillNo->setObjectName(QStringLiteral("DBEditBillNo"));
    DBEditBillNo->setReadOnly(true);  // the server draws the number
    DBEditBillNo->setFixedWidth(130);
    title->addWidget(lblBillDate);
    title->addWidget(BillDate);
    title->addWidget(Label1, 1);
    title->addWidget(lblInvoNo);
    title->addWidget(DBEditBillNo);
    p1->addWidget(pTitle);

    Panel3 = panel("Panel3", Panel1);
    Panel3->setMinimumHeight(64);
    auto* p3 = new QHBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    // AddHeaderEdit places label and edit pairs in this grid; pStatus sits to its right.
    HeaderLayout = new QGridLayout;
    HeaderLayout->setHorizontalSpacing(6);
    HeaderLayout->setVerticalSpacing(4);
    p3->addLayout(HeaderLayout, 1);
    pStatus = label("pStatus", QStringLiteral("未审核"), Panel3);
    QFont sf(QStringLiteral("隶书"));
    sf.setPixelSize(21);
    sf.setBold(true);
    pStatus->setFont(sf);
    pStatus->setStyleSheet(QStringLiteral("color: red"));
    pStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pStatus->setMinimumWidth(90);
    p3->addWidget(pStatus);
    p1->addWidget(Panel3);

    DBGrid1 = new DBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRowSelect(false);
    DBGrid1->setUseMultiTitle(true);
    // The one footer row carries the sums and the total caption that FormShow sets up.
    DBGrid1->setFooterRowCount(1);
    DBGrid1->setFooterColor(platformColor(15724519));
    DBGrid1->setSumListActive(true);
    DBGrid1->setRowHeight(22);
    // An amount typed into the CJE column reaches the model through run(), and only when a model
    // exists.
    DBGrid1->setItemDelegate(new AmountDelegate([this](double a) { run([&] { if (model_) model_->amountEntered(a); }); }, *DBGrid1));
    p1->addWidget(DBGrid1, 1);
    // A double-click on the goods code opens the picker instead of the cell's editor.
    DBGrid1->onDblClick = [this] {
        // The double-click has already opened the cell's editor. It is closed unwritten, so its
        // text cannot overwrite the goods the picker puts on the line.
        run([this] {
            if (!onGoodsCodeCell()) return;
            dropCellEditor();
            OpenGoodsPicker();
        });
    };

    // A floating, hidden editor placed over the goods code cell when typing starts; its matches
    // are shown separately in goodsList_.
    wwDBLKProductCode = new QComboBox(Panel1);
    wwDBLKProductCode->setObjectName(QStringLiteral("wwDBLKProductCode"));
    wwDBLKProductCode->setEditable(true);
    wwDBLKProductCode->setInsertPolicy(QComboBox::NoInsert);
    wwDBLKProductCode->setVisible(false);
    // No completer is used: filterGoodsCombo does the matching and refills the items on each user
    // edit.
    wwDBLKProductCode->setCompleter(nullptr);
    // textEdited fires only for user typing, so the text filterGoodsCombo sets back does not
    // filter again.
    connect(wwDBLKProductCode->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { filterGoodsCombo(t); });
    goodsList_ = new QListWidget(Panel1);
    goodsList_->setObjectName(QStringLiteral("goodsList"));
    // The list never takes focus, so a click on it keeps focus in the combo and the focus-change
    // handler below does not hide it first.
    goodsList_->setFocusPolicy(Qt::NoFocus);
    goodsList_->setVisible(false);
    connect(goodsList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        goodsList_->setCurrentItem(item);
        run([this] { acceptGoodsCombo(); });
    });
    // Leaving the drop-down hides it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only a move to another widget of this window hides it. Focus moving to another window,
        // or to no widget, leaves the drop-down as it is.
        if (wwDBLKProductCode->isVisible() && !goodsComboHasFocus() && now && now->window() == window()) hideGoodsCombo();
    });
    root->addWidget(Panel1, 1);

    PanelBottom = panel("PanelBottom", this);
    PanelBottom->setFixedHeight(36);
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(8, 2, 8, 2);
    Label3 = label("Label3", QStringLiteral("条形码："), PanelBottom);
    editBarcode = new QLineEdit(PanelBottom);
    editBarcode->setObjectName(QStringLiteral("editBarcode"));
    editBarcode->setFixedWidth(200);
    Label7 = label("Label7", QStringLiteral("数量："), PanelBottom);
    // The quantity starts at 1 and goes with each barcode entered.
    editNum = new QLineEdit(QStringLiteral("1"), PanelBottom);
    editNum->setObjectName(QStringLiteral("editNum"));
    editNum->setFixedWidth(80);
    bottom->addWidget(Label3);
    bottom->addWidget(editBarcode);
    bottom->addWidget(Label7);
    bottom->addWidget(editNum);
    bottom->addStretch(1);
    root->addWidget(PanelBottom);

    // Menus need DBGrid1 and btnRefer, and connectActions needs the menu items, so both calls come
    // after the widgets are built.
    buildMenus();
    connectActions();
    resize(900, 560);
}

TfrmComDj::~TfrmComDj() {
    // Closes the model if one was built; it exists only after FormShow found its data sets.
    if (model_) model_->close();
}

// An empty key sequence leaves the action without a shortcut.
QAction* TfrmComDj::makeAction(const char* name, const QString& caption, const QKeySequence& key) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    return a;
}

// Creates a tool button on ToolBar1 that mirrors an action: its text and enabled state follow the
// action, and a click triggers it.
QToolButton* TfrmComDj::makeButton(const char* name, QAction* action, const QIcon& icon) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QLatin1String(name));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumSize(55, 35);
    b->setIconSize(QSize(22, 22));
    b->setFocusPolicy(Qt::NoFocus);
    if (action) {
        // The button shows the caption without its accelerator, as a tool button does; the letter
        // stays the window's.
        MarkCaptionShown(action);
        auto sync = [b, action] {
            // Strips an accelerator group from the caption, so "Save(&S)" shows as "Save"; the
            // pattern takes exactly one character after the ampersand.
            b->setText(QString(action->text()).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
            b->setEnabled(action->isEnabled());
        };
        sync();
        // Re-syncs on each change of the action, so when RefreshActions enables or renames an
        // action (the audit caption) the button follows.
        connect(action, &QAction::changed, b, sync);
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
    }
    b->setIcon(icon);
    ToolBar1->layout()->addWidget(b);
    return b;
}

void TfrmComDj::addSeparator(const char* name) {
    auto* line = new QFrame(ToolBar1);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    ToolBar1->layout()->addWidget(line);
}

void TfrmComDj::buildMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Unlike makeAction, menu items are not added to the window unless done below, so their keys
    // work only while the menu is open.
    auto item = [](QMenu* menu, const char* name, const QString& text, const QKeySequence& key = {}) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        return a;
    };
    pmnInsert = item(PopupMenu1, "pmnInsert", QStringLiteral("增加明细(&A)"));
    pmnInsert1 = item(PopupMenu1, "pmnInsert1", QStringLiteral("插入明细(&Z)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Added to the window, pmnInsert1's Ctrl+Z inserts a line without the menu being open.
    addAction(pmnInsert1);
    pmnDelete = item(PopupMenu1, "pmnDelete", QStringLiteral("删除明细(&E)"));
    PopupMenu1->addSeparator();
    pmnSave = item(PopupMenu1, "pmnSave", QStringLiteral("保存到本地"));
    pmnLoad = item(PopupMenu1, "pmnLoad", QStringLiteral("从本地加载数据"));
    DBGrid1->setPopupMenu(PopupMenu1);

    PopupOpt = new QMenu(this);
    PopupOpt->setObjectName(QStringLiteral("PopupOpt"));
    Menu_CopyBill = item(PopupOpt, "Menu_CopyBill", QStringLiteral("复制单据"));
    Menu_ExportExcel = item(PopupOpt, "Menu_ExportExcel", QStringLiteral("导出Excel"));
    Menu_cds = item(PopupOpt, "Menu_cds", QStringLiteral("导入cds文件"));
    // The separator is PopupOpt's fourth action, at index 3, which FormShow hides together with
    // Menu_Ref.
    QAction* sep = PopupOpt->addSeparator();
    sep->setObjectName(QStringLiteral("Menu_1"));
    // 选择单据 has the one key in every document, wherever its item stands in the menu.
    Menu_Ref = item(PopupOpt, "Menu_Ref", QStringLiteral("选择单据"), QKeySequence(Qt::CTRL | Qt::Key_R));
    Menu_Ref->setShortcutContext(Qt::WindowShortcut);
    // Added to the window, so Ctrl+R works without the menu being open.
    addAction(Menu_Ref);
    btnRefer->setMenu(PopupOpt);
}

// An Abort ends the step silently and any other standard exception is shown as a message. In both
// cases, as after success, the actions are refreshed from the model's state.
void TfrmComDj::run(const std::function<void()>& step) {
    try {
        step();
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
    }
    RefreshActions();
}

void TfrmComDj::connectActions() {
    // The step runs through run(), and only when the model exists; before FormShow has built it,
    // these actions do nothing.
    auto on = [this](QAction* a, std::function<void()> f) {
        connect(a, &QAction::triggered, this, [this, f = std::move(f)] {
            if (model_) run(f);
        });
    };
    on(aPrior, [this] {
        // Pending edits are committed first; if a bound control does not accept its value, the
        // window stays on the current document.
        if (commitEditors()) model_->prior();
    });
    on(aNext, [this] {
        if (commitEditors()) model_->next();
    });
    on(aFirst, [this] {
        if (commitEditors()) model_->first();
    });
    on(aLast, [this] {
        if (commitEditors()) model_->last();
    });
    on(aSave, [this] { aSaveExecute(); });
    on(aCancel, [this] { model_->cancelChanges(); });
    on(aNew, [this] {
        if (!commitEditors()) return;
        model_->newDocument();
        // Refreshes before run() does, so the controls are enabled for the new document when
        // FocusWhereWorkStarts looks for the first one.
        RefreshActions();
        FocusWhereWorkStarts();
    });
    on(aDel, [this] { model_->deleteDocument(); });
    on(aAudit, [this] { model_->audit(); });
    on(aUnAudit, [this] { model_->unaudit(); });
    on(aInsert, [this] {
        model_->appendLine();
        focusLine(model_->config().itemCodeField);  // the new line's goods is typed next
    });
    on(aDelete, [this] { model_->deleteLine(); });
    on(aRefer, [this] {
        aReferExecute();
        focusLine(QStringLiteral("SL"));  // the lines taken over: their quantities are looked at next
    });
    on(pmnInsert, [this] { model_->appendLine(); });
    on(pmnInsert1, [this] {
        // Inserts only when the model's state allows adding lines.
        if (model_->actionState().aInsert) model_->insertLine();
    });
    on(pmnDelete, [this] { model_->deleteLine(); });
    on(pmnSave, [this] {
        if (commitEditors()) model_->saveLocalFile();
    });
    // Loads from the model's own local path without asking for a file.
    on(pmnLoad, [this] { model_->loadLocalFile(model_->localFilePath()); });
    on(Menu_cds, [this] {
        // The shared chooser opens at the model's local path. An empty result means nothing was
        // chosen, and nothing is loaded.
        const QString chosen = cdsFileDialog()(this, model_->localFilePath(), QStringLiteral("cds文件(*.cds)"));
        if (!chosen.isEmpty()) model_->loadLocalFile(chosen);
    });
    on(Menu_CopyBill, [this] {
        if (commitEditors()) model_->copyDocument();
    });
    on(Menu_Ref, [this] {
        aReferExecute();
        focusLine(QStringLiteral("SL"));
    });
    on(Menu_ExportExcel, [this] {
        // Export and print are done by the print hooks when installed; without the handler a
        // message says the module is missing.
        if (const auto& excel = documentPrintHooks().excel) excel(*model_, this);
        else showMessage(kNotInstalled);
    });
    on(aPrint, [this] {
        if (const auto& print = documentPrintHooks().print) print(*model_, this);
        else showMessage(kNotInstalled);
    });
    // Exit and its twin are connected directly, so the window closes even when no model was built.
    connect(aExit, &QAction::triggered, this, [this] { Close(); });
    connect(aPreview, &QAction::triggered, this, [this] { Close(); });
    on(aFormat, [this] {
        // Only the user whose code is SYS may edit the grid's column format; without a Global it
        // is refused as well.
        if (!Global || Global->Right.UserCode != QLatin1String("SYS")) {
            showMessage(QStringLiteral("只有SYS用户才有权限设置格式！"));
            return;
        }
        // The editor works on the TableColumns data set for the document's object name; without
        // that data set nothing opens.
        if (ClientDataSet* tc = documentEnvironment().dataSet(QStringLiteral("TableColumns")))
            ShowTableColumnsEdit(model_->config().objectName, DBGrid1, *tc);
    });
    connect(aCalendar, &QAction::triggered, this, [] {
        // A single calendar is shared by all document windows. The guarded pointer turns null when
        // the calendar is destroyed, so the next trigger creates a new one.
        static QPointer<QWidget> calendar;
        if (!calendar) calendar = WindowRegistry::global().create(QStringLiteral("TCalendarExFrm"));
        if (!calendar) return;
        calendar->show();
        calendar->raise();
        calendar->activateWindow();
    });
    connect(aCalculator, &QAction::triggered, this, [] {
        // Tries these programs in order and stops at the first one found on the path that starts;
        // a message appears only when none starts.
        for (const char* program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
            const QString path = QStandardPaths::findExecutable(QLatin1String(program));
            if (!path.isEmpty() && QProcess::startDetached(path, {})) return;
        }
        showMessage(QStringLiteral("没有找到计算器程序！"));
    });
}

// Records a header control with its field. Before the model exists the label is kept on the
// control as a property, and FormShow registers it with the model.
void TfrmComDj::RegisterHeaderControl(QWidget* control, const QString& field, const QString& label) {
    headerControls_.emplace_back(control, field);
    if (model_) model_->registerHeaderControl(field, label);
    else control->setProperty("qzHeaderLabel", label);
}

// Puts a caption and a line edit side by side in the header grid, so logical column 1 uses grid
// columns 2 and 3. The field is stored in the qzField property, which FormShow looks for when
// binding.
QLineEdit* TfrmComDj::AddHeaderEdit(const char* name, const QString& text, const QString& field, int row, int column) {
    auto* l = new QLabel(text, Panel3);
    auto* e = new QLineEdit(Panel3);
    e->setObjectName(QLatin1String(name));
    e->setProperty("qzField", field);
    HeaderLayout->addWidget(l, row, column * 2);
    HeaderLayout->addWidget(e, row, column * 2 + 1);
    // The label given to the model drops full-width and ASCII colons from the caption.
    RegisterHeaderControl(e, field, QString(text).remove(u'：').remove(u':'));
    return e;
}

// The panel colours are reapplied on every show, while the setup below runs on the first show.
void TfrmComDj::FormShow() {
    TFrmRoot::FormShow();
    for (QFrame* p : {Panel1, pTitle, Panel3, PanelBottom}) {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, Qt::white);
        p->setPalette(pal);
    }
    // The flag is set before the data sets are checked. If they are missing, the window stays
    // without a model and its model actions do nothing.
    if (setUp_) return;
    setUp_ = true;
    DocumentSetup setup = Setup();
    DocumentEnvironment& env = documentEnvironment();
    // An environment without a data set lookup counts as lacking both data sets.
    ClientDataSet* header = env.dataSet ? env.dataSet(setup.headerDataSet) : nullptr;
    ClientDataSet* lines = env.dataSet ? env.dataSet(setup.lineDataSet) : nullptr;
    if (!header || !lines) {
        ShowMessageBox({QStringLiteral("DBGrid1没有设置数据集！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::None, this});
        return;
    }
    hooks_ = setup.hooks;
    services_ = env.services();
    // Model prompts can move focus to a header control by its field name.
    prompts_ = std::make_unique<WindowPrompts>(this, [this](const QString& field) {
        for (const auto& [w, f] : headerControls_)
            if (w && sameName(f, field)) w->setFocus();
    });
    // The model gets the header and line data sets along with the setup's config, traits and
    // hooks; context, mode and link state are set before open().
    model_ = std::make_unique<DocumentModel>(setup.config, setup.traits, *header, *lines, *services_, *prompts_, setup.hooks);
    model_->setContext(env.context ? env.context(setup.config.RightsKey()) : DocumentContext{});
    // FOpenMode is kept as a letter. It is converted here and written back after open(), which may
    // change the mode.
    model_->setMode(OpenModeFromLetter(FOpenMode));
    model_->setLinkOpened(FLinkOpened);
    setObjectName(setup.config.formName);
    SetCaption(setup.config.caption);
    Label1->setText(setup.config.caption.trimmed());
    // Controls registered before the model existed are handed to it now, with the label kept on
    // each one.
    for (const auto& [w, field] : headerControls_)
        if (w) model_->registerHeaderControl(field, w->property("qzHeaderLabel").toString());
    // The date and number are bound to the header's RQ and DJBH fields.
    new DataBinding(BillDate, header, QStringLiteral("RQ"));
    (new DataBinding(DBEditBillNo, header, QStringLiteral("DJBH")))->setShowOnly(true);  // the server draws it
    for (const auto& [w, field] : headerControls_) {
        auto* e = qobject_cast<QLineEdit*>(w.data());
        if (!e || !e->property("qzField").isValid()) continue;
        // An edit the window made read-only is set by its picker ("…") or shows a name the document
        // looks up: what is typed there is the picker's search or nothing, never the name itself
        // (a supplier typed and not picked was saved as a name without its supplier).
        const bool pickedOnly = e->isReadOnly();
        // Each header edit that carries a qzField is bound to that header field.
        auto* binding = new DataBinding(e, header, field);
        if (pickedOnly && TypedTextIsPickerSearch(*e))
            binding->setTypedTextSearchOnly(true);
        else if (pickedOnly)
            binding->setShowOnly(true);
    }
    BindHeaderControls(*header);
    // Attribute columns are added before the data set is attached, and only when the traits ask
    // for them and Global is set.
    if (setup.traits.attributeColumns && Global) InsertAttributeColumns(*DBGrid1, Global->Right.AttrList);
    DBGrid1->setDataSet(lines);
    // Default column setup: centred titles, read-only display columns and sum footers.
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        DBGridColumn& c = DBGrid1->column(i);
        c.setTitleAlignment(Qt::AlignCenter);
        const QString name = c.fieldName().toUpper();
        // The line number and the goods' own texts shown beside the code are not typed.
        if (name == QLatin1String("HH") || name == QLatin1String("APM") || name == QLatin1String("AGG") ||
            name == QLatin1String("ADW") || name == QLatin1String("TYPENAME"))
            c.setReadOnly(true);
        // Any field whose upper-cased name contains JE, or is SL, gets a sum footer with thousands
        // separators and two decimals, so 1234.5 shows as 1,234.50.
        if (name.contains(QLatin1String("JE")) || name == QLatin1String("SL"))
            c.setFooter(ColumnFooter{FooterValueType::Sum, {}, {}, QStringLiteral("#,0.00"), {}});
    }
    // This comes after the loop, so the first column shows the total caption even if the loop gave
    // it a sum.
    if (DBGrid1->columnCount() > 0)
        DBGrid1->column(0).setFooter(ColumnFooter{FooterValueType::StaticText, {}, QStringLiteral("合计"), {}, {}});
    // Saved column settings are applied after the defaults above, so they win over them.
    loadTableColumns();
    PanelBottom->setVisible(setup.traits.barcodePanel);
    Menu_Ref->setVisible(setup.traits.referMenu);
    // Hides the separator before Menu_Ref, index 3 of PopupOpt, along with it.
    PopupOpt->actions().at(3)->setVisible(setup.traits.referMenu);
    connect(model_.get(), &DocumentModel::changed, this, [this] { RefreshActions(); });
    // The model asks for a column of the current line. The request is ignored while the lines data
    // set is closed or has no current row.
    connect(model_.get(), &DocumentModel::focusLine, this, [this](int column) {
        if (!model_ || !model_->lines().active()) return;
        const int row = model_->lines().currentRow();
        if (row >= 0 && DBGrid1->model()) DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, column));
    });
    // Opening runs through run(), so a failure is shown and the window still completes its setup.
    run([this] { model_->open(); });
    FOpenMode = OpenModeLetter(model_->mode());
    // When another main window exists, this window takes four fifths of its size: a 1000 by 700
    // main window gives 800 by 560.
    if (QWidget* main = FindMainForm(); main && main != this) resize(main->width() * 4 / 5, main->height() * 4 / 5);
    InstallPickerKeys(Panel1);
    SetTabOrderByLayout(Panel1);
    FocusWhereWorkStarts();
}

void TfrmComDj::FocusWhereWorkStarts() {
    // In an editable document, focus goes to the first enabled, visible, focusable header input in
    // layout order, then to the date. Otherwise, or if neither can take it, the grid gets focus.
    if (model_ && model_->actionState().editable) {
        for (QWidget* w : LayoutInputOrder(Panel3)) {
            if (w->isEnabled() && w->isVisibleTo(this) && w->focusPolicy() != Qt::NoFocus) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        if (BillDate->isEnabled()) {
            BillDate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    DBGrid1->setFocus(Qt::OtherFocusReason);
    // With no current cell, the grid starts at the first column of the first row, if there is a
    // row.
    if (DBGrid1->model() && !DBGrid1->currentIndex().isValid() && DBGrid1->model()->rowCount() > 0)
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 0));
}

void TfrmComDj::loadTableColumns() {
    const DocumentEnvironment& env = documentEnvironment();
    // Column settings come from the environment by object name. An empty result keeps the grid's
    // defaults and the previous FVisibleColumnCount, which enterInGrid uses.
    if (!env.tableColumns || !model_) return;
    const auto rows = env.tableColumns(model_->config().objectName);
    if (!rows.empty()) FVisibleColumnCount = ApplyTableColumns(*DBGrid1, rows);
}

// Pushes the model's action state onto the window: enabled flags, the audit caption, the status
// text, and whether the title, header, grid and barcode panel accept input.
void TfrmComDj::RefreshActions() {
    if (!model_) return;
    const DocumentActionState s = model_->actionState();
    // Some actions share one flag: aRefer and Menu_Ref, pmnLoad and Menu_cds, and the line menu
    // items share aInsert and aDelete.
    const std::pair<QAction*, bool> states[] = {
        {aPrior, s.aPrior},     {aNext, s.aNext},       {aFirst, s.aFirst},       {aLast, s.aLast},
        {aNew, s.aNew},         {aSave, s.aSave},       {aCancel, s.aCancel},     {aDel, s.aDel},
        {aModify, s.aModify},   {aAudit, s.aAudit},     {aUnAudit, s.aUnAudit},   {aInsert, s.aInsert},
        {aDelete, s.aDelete},   {aPrint, s.aPrint},     {aPreview, s.aPreview},   {aRefer, s.aRefer},
        {Menu_Ref, s.aRefer},   {Menu_CopyBill, s.copyBill}, {Menu_ExportExcel, s.exportExcel},
        {pmnSave, s.saveLocal}, {pmnLoad, s.loadLocal}, {Menu_cds, s.loadLocal},  {pmnInsert, s.aInsert},
        {pmnInsert1, s.aInsert}, {pmnDelete, s.aDelete},
    };
    for (const auto& [action, on] : states) action->setEnabled(on);
    aAudit->setText(s.auditCaption);
    pStatus->setText(s.status);
    // The title, header and grid follow together.
    for (QWidget* w : pTitle->findChildren<QLineEdit*>()) w->setEnabled(s.editable || w == DBEditBillNo);
    // Only Panel3's direct children are switched, which covers the header edits because
    // AddHeaderEdit parents them there; labels and the status stay enabled.
    for (QWidget* w : Panel3->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != pStatus && !qobject_cast<QLabel*>(w)) w->setEnabled(s.editable);
    DBGrid1->setReadOnly(!s.editable);
    PanelBottom->setEnabled(s.barcode);
    // A control that was just disabled (audit, view) leaves the window without focus: the grid takes it.
    if (isVisible()) {
        QWidget* f = focusWidget();
        if (!f || !f->isEnabled() || !f->isVisibleTo(this)) DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

bool TfrmComDj::commitEditors() {
    QWidget* f = focusWidget();
    if (f && f != DBGrid1 && DBGrid1->isAncestorOf(f)) DBGrid1->setFocus();  // the cell editor writes on leaving
    // The focused widget comes first, then each registered header control and the date;
    // CommitBoundControls decides whether all of them take their values.
    std::vector<QWidget*> controls{f};
    for (const auto& [w, field] : headerControls_) controls.push_back(w);
    controls.push_back(BillDate);
    return CommitBoundControls(controls, this);
}

void TfrmComDj::aSaveExecute() {
    // Committing first puts the value still being typed into the data set before the model saves.
    if (!commitEditors()) return;
    model_->save();
}

void TfrmComDj::aReferExecute() {
    // The setup's hooks do the referring; without hooks nothing happens.
    if (hooks_) hooks_->Refer(*model_);
}

void TfrmComDj::FormCloseQuery(bool& canClose) {
    if (!model_) return;
    // A control whose value cannot be committed keeps the window open.
    if (!commitEditors()) {
        canClose = false;
        return;
    }
    try {
        // The model decides whether closing may go on; an exception here is shown and keeps the
        // window open.
        canClose = model_->canClose();
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
        canClose = false;
    }
}

void TfrmComDj::FormClose(CloseAction& action) {
    // The model is closed before the base class handles the close.
    if (model_) model_->close();
    TFrmRoot::FormClose(action);
    // A document shown by its list is freed by the list; one opened from the menu as a child of
    // the main window goes with its frame (hidden, it stayed with its tab and could not come back).
    action = IsMdiChild() ? CloseAction::caFree : CloseAction::caHide;
}

// Moves to the next typed cell on Enter, and past the last one to the next line or a new one.
void TfrmComDj::enterInGrid() {
    // Pending edits are committed first, and the move goes on whether or not they were accepted.
    commitEditors();
    ClientDataSet& lines = model_->lines();
    std::vector<bool> skip;
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        const DBGridColumn& c = DBGrid1->column(i);
        // A column is skipped when it is read-only, hidden or has no field.
        skip.push_back(c.readOnly() || !c.visible() || !c.field());
    }
    // With no current cell, the search starts from column 0.
    const int current = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : 0;
    const EnterTarget t = NextCellOnEnter(current, skip, FVisibleColumnCount);
    if (t.nextLine) {
        // Posts the current line's edits before leaving it.
        lines.checkBrowseMode();
        const int before = lines.recNo();
        lines.next();
        if (lines.recNo() == before) model_->appendLine();
    }
    const int row = lines.currentRow();
    // The grid follows the data set's current row, at the column NextCellOnEnter chose.
    if (row >= 0) DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, t.column));
}

// Handles Enter, the arrow and page keys, Esc and F4 before the base class; setting key to 0 marks
// a key as used.
void TfrmComDj::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget* f = focusWidget();
    // While the goods drop-down has focus, it takes Enter, the navigation keys and Esc.
    if (wwDBLKProductCode->isVisible() && goodsComboHasFocus()) {
        if (enter) {
            key = 0;
            run([this] { acceptGoodsCombo(); });
            return;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // Arrow and page keys move the highlight in the list, not the caret or the grid.
            moveGoodsHighlight(key);
            key = 0;
            return;
        }
        // Esc closes the drop-down, not the document.
        if (key == Qt::Key_Escape) {
            key = 0;
            hideGoodsCombo();
            DBGrid1->setFocus();
            return;
        }
    }
    if (enter && model_) {
        // Enter in the barcode edit adds goods with the typed quantity. The barcode is cleared
        // only when the model accepts it, and focus returns to the edit for the next scan.
        if (f == editBarcode) {
            key = 0;
            run([this] {
                if (model_->barcodeEntered(editBarcode->text(), editNum->text())) editBarcode->clear();
            });
            editBarcode->setFocus();
            return;
        }
        // Enter in an editable grid moves to the next cell; Shift+Enter goes on to the base class.
        if (f && (f == DBGrid1 || DBGrid1->isAncestorOf(f)) && !DBGrid1->isReadOnly() && shift != Qt::ShiftModifier) {
            key = 0;
            run([this] { enterInGrid(); });
            return;
        }
    }
    // F4 anywhere in the grid runs the code column's button, whichever column is current.
    if (key == Qt::Key_F4 && f && (f == DBGrid1 || DBGrid1->isAncestorOf(f))) {
        key = 0;
        run([this] { CodeColumnButtonClick(); });
        return;
    }
    TFrmRoot::FormKeyDown(key, shift);
}

void TfrmComDj::FormKeyPress(QChar& key) {
    // An Esc character closes an open drop-down and returns focus to the grid without reaching the
    // base class.
    if (key == QChar(27) && wwDBLKProductCode->isVisible()) {
        key = QChar();
        hideGoodsCombo();
        DBGrid1->setFocus();
        return;
    }
    // Typing in the goods code cell opens the drop-down with what is typed; a code cell of lines
    // without goods (a class code) takes the typing into its own editor.
    if (focusWidget() == DBGrid1 && key.isPrint() && !key.isSpace() && onGoodsCodeCell() && model_->lines().findField(QStringLiteral("aPM"))) {
        // The typed character becomes the start of the search and is consumed, so the grid does
        // not open its own editor with it.
        const QString typed(key);
        key = QChar();
        run([this, typed] { ShowGoodsCombo(typed); });
        return;
    }
    TFrmRoot::FormKeyPress(key);
}

// --- Goods ---

bool TfrmComDj::onGoodsCodeCell() const {
    // True only when a model exists, the grid accepts input, and the current cell is an editable
    // column whose field matches the config's item code field.
    if (!model_ || DBGrid1->isReadOnly()) return false;
    const QModelIndex at = DBGrid1->currentIndex();
    const DBGridColumn* column = at.isValid() ? DBGrid1->columnAt(at.column()) : nullptr;
    return column && !column->readOnly() && sameName(column->fieldName(), model_->config().itemCodeField);
}

bool TfrmComDj::OpenGoodsPicker(const QString& search) {
    // Returns false when the state, the cell or the environment rules out the picker, or when
    // nothing usable comes back; otherwise the first id picked goes on the line.
    if (!model_ || !model_->actionState().editable) return false;
    const QModelIndex at = DBGrid1->currentIndex();
    DBGridColumn* column = at.isValid() ? DBGrid1->columnAt(at.column()) : nullptr;
    if (!column || column->readOnly() || !sameName(column->fieldName(), model_->config().itemCodeField)) return false;
    const DocumentEnvironment& env = documentEnvironment();
    if (!env.pick) return false;
    QString kind = QStringLiteral("ITEM");
    // The picker's kind follows the traits' filter and defaults to ITEM.
    if (model_->traits().pickerFilter == GoodsPickerFilter::Material) kind = QStringLiteral("MATERIAL");
    if (model_->traits().pickerFilter == GoodsPickerFilter::Product) kind = QStringLiteral("PRODUCT");
    // Without a search text, the picker starts from what the cell shows.
    const QString text = search.isEmpty() ? column->displayText(at.row()) : search;
    ClientDataSet& lines = model_->lines();
    const int linesBefore = lines.recordCount();
    // The lines data set goes with the request, and the picker may add lines to it.
    const auto result = env.pick(QLatin1String(kGoodsPickerKey), PickRequest{kind, {}, {}, text, &lines});
    if (!result) return false;
    bool ok = false;
    // ids may come as a parenthesised list, so "(123,456)" gives 123; text that does not parse as
    // a number ends here with false.
    const std::int64_t id = result->ids.trimmed().remove(u'(').remove(u')').section(u',', 0, 0).toLongLong(&ok);
    if (!ok) return false;
    // Lines added from the picker stay as they are: the goods taken with OK gets a line of its own.
    if (lines.recordCount() != linesBefore) model_->appendLine();
    model_->goodsPicked(id);
    selectQuantityCell();
    return true;
}

void TfrmComDj::ShowGoodsCombo(const QString& typed) {
    if (!onGoodsCodeCell()) return;
    // Opens only when the lines have an aPM field and the drop-down is not already shown.
    if (!model_->lines().findField(QStringLiteral("aPM")) || wwDBLKProductCode->isVisible()) return;
    ClientDataSet* goods = documentEnvironment().dataSet(QStringLiteral("QProducts"));
    // The goods are queried once, on first use, and stay open afterwards; without a Global a
    // default item-type scope is joined in.
    if (goods && !goods->active()) {
        const QString scope = Global ? Global->Right.ItemTypeFrom : QStringLiteral(" Pub_ItemType  C");
        OpenSQL(*goods, QStringLiteral(" select BH,PM,GG,ZJM  from HP H inner join ") + scope +
                            QStringLiteral(" on H.HPLBID=C.ItemType  where 1=1  and h.zt=0 order by H.BH"));
    }
    const QModelIndex at = DBGrid1->currentIndex();
    const QRect cell = DBGrid1->visualRect(at);
    const QPoint origin = DBGrid1->viewport()->mapTo(Panel1, cell.topLeft());
    // The editor covers the cell and is at least 320 pixels wide, so a narrow code column still
    // shows code, name and spec.
    const int width = std::max(cell.width(), 320);
    wwDBLKProductCode->setGeometry(origin.x(), origin.y(), width, cell.height() + 2);
    wwDBLKProductCode->lineEdit()->setText(typed);
    filterGoodsCombo(typed);
    const int below = origin.y() + cell.height() + 2;
    const int room = Panel1->height() - below;
    // The list goes below the cell when at least 80 pixels are left there, capped at 220;
    // otherwise it opens above. With 300 pixels below it is 220 high under the cell, and with 50
    // it is 80 high and ends at the cell's top.
    const int height = std::min(220, std::max(room, 80));
    goodsList_->setGeometry(origin.x(), room >= 80 ? below : origin.y() - height, width, height);
    wwDBLKProductCode->show();
    wwDBLKProductCode->raise();
    goodsList_->show();
    goodsList_->raise();
    wwDBLKProductCode->setFocus();
    // The caret goes to the end so typing continues after the first character.
    wwDBLKProductCode->lineEdit()->end(false);
}

void TfrmComDj::filterGoodsCombo(const QString& text) {
    ClientDataSet* goods = documentEnvironment().dataSet(QStringLiteral("QProducts"));
    // Refilling clears the combo's text, so it is saved here and put back at the end; signals are
    // blocked meanwhile so clearing and adding emit nothing.
    const QString keep = wwDBLKProductCode->lineEdit()->text();
    wwDBLKProductCode->blockSignals(true);
    wwDBLKProductCode->clear();
    goodsList_->clear();
    if (goods && goods->active()) {
        const int bh = goods->fieldByName(QStringLiteral("BH")).index();
        const int pm = goods->fieldByName(QStringLiteral("PM")).index();
        const int gg = goods->fieldByName(QStringLiteral("GG")).index();
        const int zjm = goods->fieldByName(QStringLiteral("ZJM")).index();
        std::vector<GoodsChoice> choices;
        choices.reserve(std::size_t(goods->visibleRowCount()));
        for (int r = 0; r < goods->visibleRowCount(); ++r)
            choices.push_back({goods->textAt(r, bh), goods->textAt(r, pm), goods->textAt(r, gg), goods->textAt(r, zjm)});
        // OfferedGoods picks at most 200 matches for the text; each becomes a combo item and a
        // list row carrying its code BH.
        for (int i : OfferedGoods(text, choices, 200)) {
            const GoodsChoice& c = choices[std::size_t(i)];
            const QString shown = c.bh + QStringLiteral("  ") + c.pm + QStringLiteral("  ") + c.gg;
            wwDBLKProductCode->addItem(shown, c.bh);
            auto* item = new QListWidgetItem(shown, goodsList_);
            item->setData(Qt::UserRole, c.bh);
        }
    }
    // The first goods offered is the one Enter takes.
    if (goodsList_->count() > 0) goodsList_->setCurrentRow(0);
    // No item stays selected, so the combo cannot replace the typed text with an item's text.
    wwDBLKProductCode->setCurrentIndex(-1);
    wwDBLKProductCode->lineEdit()->setText(keep);
    wwDBLKProductCode->blockSignals(false);
}

void TfrmComDj::moveGoodsHighlight(int key) {
    const int count = goodsList_->count();
    if (count == 0) return;
    // A page is one row fewer than fit in the list, and at least one row: a 220-pixel list with
    // 20-pixel rows pages by 10.
    const int page = std::max(1, goodsList_->height() / std::max(1, goodsList_->sizeHintForRow(0)) - 1);
    int row = goodsList_->currentRow();
    switch (key) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    default: break;
    }
    // The row is clamped to the list, so Up on the first row stays there and a page past the end
    // lands on the last row.
    goodsList_->setCurrentRow(std::clamp(row, 0, count - 1));
}

bool TfrmComDj::goodsComboHasFocus() const {
    QWidget* f = QApplication::focusWidget();
    // The combo's own line edit counts as the combo.
    return f && (f == wwDBLKProductCode || wwDBLKProductCode->isAncestorOf(f));
}

// Closes the cell editor that has the focus without writing its text back.
void TfrmComDj::dropCellEditor() {
    // The editor is the ancestor of the focus widget whose parent is the grid's viewport; when
    // focus is not in a cell editor the walk ends at null and nothing closes.
    QWidget* editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != DBGrid1->viewport()) editor = editor->parentWidget();
    // RevertModelCache makes the view discard the editor's text.
    if (editor) emit DBGrid1->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TfrmComDj::hideGoodsCombo() {
    goodsList_->hide();
    wwDBLKProductCode->hide();
}

void TfrmComDj::focusLine(const QString& field) {
    // Does nothing without a model, a grid model or any line.
    if (!model_ || !DBGrid1->model() || model_->lines().isEmpty()) return;
    DBGrid1->setFocus(Qt::OtherFocusReason);
    // Selects the column of the given field in the current line; if no column matches, only the
    // focus moves to the grid.
    for (int i = 0; i < DBGrid1->columnCount(); ++i)
        if (sameName(DBGrid1->column(i).fieldName(), field))
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(model_->lines().currentRow(), i));
}

// After the goods is chosen, whichever way, its quantity is typed next.
void TfrmComDj::selectQuantityCell() { focusLine(QStringLiteral("SL")); }

// Enter takes the goods highlighted; a text that offers none opens the goods picker searching it.
void TfrmComDj::acceptGoodsCombo() {
    // The code and typed text are read before the drop-down hides, and the grid regains focus
    // before the model changes the line.
    QListWidgetItem* item = goodsList_->currentItem();
    const QString code = item ? item->data(Qt::UserRole).toString() : QString();
    const QString typed = wwDBLKProductCode->lineEdit()->text().trimmed();
    hideGoodsCombo();
    DBGrid1->setFocus();
    // Lines without an SL field take no goods this way.
    if (!model_ || !model_->lines().findField(QStringLiteral("SL"))) return;
    if (code.isEmpty()) {
        // An empty text with no match does nothing.
        if (!typed.isEmpty()) OpenGoodsPicker(typed);
        return;
    }
    // The model fills the line from the code, and then the quantity cell is selected.
    model_->goodsCodeEntered(code);
    selectQuantityCell();
}

bool TfrmComDj::PickHeader(const QString& formKey, const QString& kind, const QString& idField, const QString& nameField) {
    // Runs a header picker and writes its result into the header; returns false when the document
    // is not editable, there is no picker, or nothing was picked.
    if (!model_ || !model_->actionState().editable) return false;
    const DocumentEnvironment& env = documentEnvironment();
    if (!env.pick) return false;
    const auto result = env.pick(formKey, PickRequest{kind, {}, {}, PickerSearchText()});
    if (!result || result->ids.trimmed().isEmpty()) return false;
    ClientDataSet& header = model_->header();
    // A header in browse state is put into edit so its fields can be written.
    if (header.state() == DataSetState::Browse) header.edit();
    QString id = result->ids.trimmed();
    id.remove(u'(').remove(u')');
    // Only the first id of a list is stored, so "(12,34)" gives 12; the names go to nameField.
    if (Field* f = header.findField(idField)) f->setAsString(id.section(u',', 0, 0));
    if (Field* f = header.findField(nameField)) f->setAsString(result->names);
    // The employee chosen is the document's clerk under both names a header keeps.
    if (formKey == QLatin1String(kEmployeePickerKey))
        for (const char* name : {"YWY", "JSR"})
            if (Field* f = header.findField(QLatin1String(name)); f && f->asString() != result->names) f->setAsString(result->names);
    // Refreshes so the actions and controls reflect the changed header.
    RefreshActions();
    return true;
}

}  // namespace qz::client
