/*
 * Builds the navigation window. A column of group buttons on the left picks one of the stacked
 * pages of item frames, and a tree of frequently used reports sits on the right. Clicking a
 * frame's picture runs its command through the main window; the caption also runs it, except on
 * the base-data page. The contact labels on the about page open their links. The recent list is
 * loaded and registered in FormCreate, refreshes the tree through its changed callback, and is
 * saved per client folder and user in the destructor. OpenNavigationPage creates the window, runs
 * its creation step and places it in the main window's MDI area.
 */
#include "client/shell/MDIClientUnit.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "client/core/SystemFunctionRightUnit.h"
#include "client/shell/Main.h"
#include "client/ui/EtchedLabel.h"
#include "client/ui/Icons.h"

namespace qz::client {

namespace {

// One navigation item: its frame's object name (used as the command), its caption and its icon
// name.
struct NavItem {
    const char* menuItem;
    const char* caption;
    const char* kind;  // the picture: "edit" data, "new" documents, "find" reports, "settings" system
};

// One group: the button's object name and caption, the page's object name, and its items. The
// order of the vector gives both the button order and the page index.
struct NavPage {
    const char* button;
    const char* caption;
    const char* page;
    std::vector<NavItem> items;
};

const std::vector<NavPage>& navPages() {
    // The vector is built on the first call and lives for the rest of the program. The FlatBAbout
    // group has no items; buildPages fills its page with contact labels instead.
    static const std::vector<NavPage> pages{
        {"FlatBBase", "基础资料", "TabBase",
         {{"mnuZh", "帐户资料", "edit"}, {"mnuGys", "供应商资料", "edit"}, {"mnuHplb", "货品类别", "edit"},
          {"mnuSrzclb", "收入支出类别", "edit"}, {"mnuHp", "货品资料", "edit"}, {"mnuBm", "部门资料", "edit"},
          {"mnuCk", "仓库资料", "edit"}, {"mnuYg", "员工资料", "edit"}, {"mnuSfkfs", "收付款方式", "edit"}}},
        {"FlatBPur", "采购管理", "TabPur",
         {{"mnuCgsh", "采购入库", "new"}, {"mnuBbHpCgHz", "货品采购汇总表", "find"}, {"mnuBbHpCgMx", "货品采购明细表", "find"},
          {"mnuBbGysGhHz", "供应商供货汇总表", "find"}, {"mnuBbGysGhMx", "供应商供货明细表", "find"},
          {"mnu_CG_Static_Month", "年采购量分析", "find"}, {"mnu_CG_Static_Chart", "采购图形分析", "find"},
          {"mnu_CG_Static_Price", "采购价格分析", "find"}, {"mnu_CG_Static_Struct", "采购结构分析", "find"},
          {"mnuBbYGCgHz", "采购员采购汇总表", "find"}, {"mnuCgth", "采购退货", "new"}}},
        {"FlatBXs", "销售管理", "TabXs",
         {{"mnuXsdd", "销售订单", "new"}, {"mnuXskd", "销售出库", "new"}, {"mnuXsth", "销售退货", "new"},
          {"mnuXssk", "销售收款", "new"}, {"mnu_XS_Static_Month", "年销售量分析", "find"},
          {"mnu_XS_Static_Chart", "销售图形分析", "find"}, {"mnu_XS_Static_Price", "销售价格分析", "find"},
          {"mnu_XS_Static_Struct", "销售结构分析", "find"}}},
        {"FlatBSale", "库存管理", "TabSale",
         {{"mnuKcpd", "库存盘点", "new"}, {"mnuBbCkkcHz", "库存总帐", "find"}, {"mnuBbCkkcMx", "库存明细帐", "find"},
          {"mnuBbCkbj", "库存报警明细表", "find"}, {"mnuKctz", "库存调整", "new"}, {"mnuCkdb", "仓库调拨", "new"},
          {"mnuBbCkkcHz_FC", "分仓库存汇总表", "find"}, {"mnuQTkcbd", "其它库存变动", "new"}, {"mnuCpjc", "产品入库", "new"}}},
        {"FlatBInvend", "领用管理", "TabInVend",
         {{"mnuLl", "物品领用", "new"}, {"mnuTl", "物品归还", "new"}, {"mnuBbYwyXsMx", "人员领用明细表", "find"},
          {"mnuBBMHZ", "部门领用汇总表", "find"}, {"mnuBbHpXsMx", "物品领用明细表", "find"},
          {"mnuBBMLBHZ", "物品类别领用汇总表", "find"}, {"mnuBbHpTlMx", "物品归还明细表", "find"},
          {"mnu_LL_Static_Month_wp", "物品月领用分析", "find"}, {"mnu_LL_Static_Month_ry", "人员月领用分析", "find"},
          {"mnu_LL_Static_Month_bm", "部门月领用分析", "find"}, {"mnu_LL_Static_Tu_1", "物品领用图形分析", "find"},
          {"mnu_LL_Static_Tu", "领用图表分析", "find"}}},
        {"FlatBSystem", "系统管理", "TabSystem",
         {{"mnuUser", "用户管理", "settings"}, {"Password_mnu", "更换密码", "settings"}, {"mnuBackup", "备份数据", "save"},
          {"mnuRestore", "恢复数据", "open"}, {"mnuPopedom", "权限设置", "settings"}, {"mnuAcount", "帐套管理", "settings"},
          {"mnuSystemSet", "系统设置", "settings"}}},
        {"FlatBAbout", "联系信息", "TabAbout", {}},
        {"FlatBCw", "财务管理", "TabCW",
         {{"mnuFykz", "费用开支", "new"}, {"mnuQtsr", "其它收入", "new"}, {"mnuYhckqk", "银行存取款", "new"},
          {"mnuXjyhBb", "现金银行总帐", "find"}, {"mnuBbSzLsz", "现金银行明细帐", "find"},
          {"mnuBbSzHz", "费用开支及其它收入汇总表", "find"}, {"mnuBbSzMx", "费用开支及其它收入明细表", "find"},
          {"mnuCgfk", "采购付款", "new"}}},
        {"FlatBRs", "人事管理", "TabRs",
         {{"mnuYgdy", "员工档案", "edit"}, {"mnuYgdd", "员工调动", "edit"}, {"mnuYgkp", "员工考评", "edit"},
          {"mnuYgpx", "员工培训", "edit"}, {"mnuYgjc", "员工奖惩", "edit"}, {"mnuYght", "员工合同", "edit"},
          {"mnuYgtx", "员工调薪", "edit"}, {"mnuYgxxfx", "员工信息分析图表", "find"}, {"mnuYgsrtx", "人事信息提醒", "find"},
          {"mnuYgll", "员工履历", "edit"}, {"mnuYgzj", "员工证件", "edit"}, {"mnuQjgl", "请假管理", "edit"},
          {"mnuJbgl", "加班管理", "edit"}, {"mnuSsgl", "宿舍管理", "edit"}, {"mnuYsgl", "钥匙管理", "edit"},
          {"mnuWcdj", "人员外出登记", "edit"}, {"mnuLfdj", "来访人员登记", "edit"}, {"mnuTxl", "通讯录", "edit"},
          {"mnuJjgz", "计件工资", "edit"}, {"mnuJsgz", "计时工资", "edit"}}},
    };
    return pages;
}

// "mnu_LL_Static_Tu_1" runs "mnu_LL_Static_Tu": a frame named like an item plus "_1" runs the item.
QString commandOfFrame(const QString& frameName) {
    // Only the last two characters are dropped, and any name without "_1" at the end is returned
    // unchanged.
    return frameName.endsWith(QStringLiteral("_1")) ? frameName.chopped(2) : frameName;
}

const QColor kSelectedButton = Qt::white;
const QColor kButton{0xEF, 0xF4, 0xFF};

// The chosen group's button is white and wider than the others.
void styleGroupButton(QAbstractButton& b, bool chosen) {
    b.setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px; background: %1;").arg((chosen ? kSelectedButton : kButton).name()));
    // The 107-pixel chosen button and the 83-pixel others all fit inside the 125-pixel PaneLeft.
    b.setFixedWidth(chosen ? 107 : 83);
}

}  // namespace

// The picture always runs the item; CaptionRuns decides whether a click on the caption does too.
TNavigationFrame::TNavigationFrame(const QString& menuItem, const QString& caption, bool captionRuns, QWidget* parent)
    : QWidget(parent), CaptionRuns(captionRuns) {
    setObjectName(menuItem);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    Caption = new TKvLabel(this);
    // The object name of the caption depends on whether it runs the item.
    Caption->setObjectName(captionRuns ? QStringLiteral("KvLReport") : QStringLiteral("KvLArea"));
    Caption->setText(caption);
    Caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (captionRuns) Caption->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Image1);
    layout->addWidget(Caption);
    setFixedSize(120, 92);
}

TfrmMDIClient::TfrmMDIClient(TfrmMain& main, const TSystemFunctionRight& right, std::filesystem::path clientDir,
                             QString userCode, NavigationContact contact, QWidget* parent)
    : TFrmRoot(parent), main_(main), right_(right), clientDir_(std::move(clientDir)), userCode_(std::move(userCode)) {
    setObjectName(QStringLiteral("frmMDIClient"));
    SetCaption(QStringLiteral("业务导航"));

    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setFixedHeight(82);
    PanelTop->setStyleSheet(QStringLiteral("background: white;"));
    ImageTop = new QLabel(PanelTop);
    ImageTop->setObjectName(QStringLiteral("ImageTop"));
    ImageTop->setScaledContents(true);
    auto* topLayout = new QHBoxLayout(PanelTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(ImageTop);

    PaneLeft = new QFrame(this);
    PaneLeft->setObjectName(QStringLiteral("PaneLeft"));
    PaneLeft->setFixedWidth(125);
    auto* leftLayout = new QVBoxLayout(PaneLeft);
    leftLayout->setContentsMargins(8, 12, 8, 8);
    leftLayout->setSpacing(10);
    // ShapeMove sits on PaneLeft outside its layout, and placeShape positions it. Being
    // transparent to the mouse, it lets clicks reach the button underneath.
    ShapeMove = new QFrame(PaneLeft);
    ShapeMove->setObjectName(QStringLiteral("ShapeMove"));
    ShapeMove->setStyleSheet(QStringLiteral("border: 3px solid #CEE4FF; background: transparent;"));
    ShapeMove->setAttribute(Qt::WA_TransparentForMouseEvents);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildPages(contact);

    auto* recentPanel = new QFrame(this);
    recentPanel->setObjectName(QStringLiteral("Panel_Last"));
    recentPanel->setFixedWidth(200);
    auto* header = new QLabel(QStringLiteral("常用报表"), recentPanel);
    header->setObjectName(QStringLiteral("Panel_top_1"));
    header->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px; padding: 4px;"));
    fcTree_Function = new QTreeWidget(recentPanel);
    fcTree_Function->setObjectName(QStringLiteral("fcTree_Function"));
    fcTree_Function->setHeaderHidden(true);
    fcTree_Function->setRootIsDecorated(false);
    fcTree_Function->setContextMenuPolicy(Qt::CustomContextMenu);
    // The page takes the focus only when clicked: focus handed on from another window (a control
    // of a new child that cannot take it) must not raise the page above that window.
    fcTree_Function->setFocusPolicy(Qt::ClickFocus);
    Pop_Tree = new QMenu(this);
    Pop_Tree->setObjectName(QStringLiteral("Pop_Tree"));
    Pop_Tree->addAction(QStringLiteral("清除该常用报表"), this, [this] { N_DelReportClick(); })->setObjectName(QStringLiteral("N_DelReport"));
    Pop_Tree->addAction(QStringLiteral("清除全班常用报表"), this, [this] { N_DelAllReportClick(); })
        ->setObjectName(QStringLiteral("N_DelAllReport"));
    // The click position arrives in viewport coordinates, so it is mapped to global coordinates
    // before the menu pops up.
    connect(fcTree_Function, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Pop_Tree->popup(fcTree_Function->viewport()->mapToGlobal(at)); });
    connect(fcTree_Function, &QTreeWidget::itemDoubleClicked, this, [this] { fcTree_FunctionDblClick(); });
    auto* rightLayout = new QVBoxLayout(recentPanel);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(header);
    rightLayout->addWidget(fcTree_Function, 1);

    auto* body = new QHBoxLayout;
    body->setSpacing(2);
    body->addWidget(PaneLeft);
    body->addWidget(PageControl1, 1);
    body->addWidget(recentPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(PanelTop);
    layout->addLayout(body, 1);
    leftLayout->addStretch();

    // Each change to the recent list rebuilds the tree.
    recent_.changed = [this] { showRecent(); };
    resize(860, 520);
}

TfrmMDIClient::~TfrmMDIClient() {
    // The global pointer is cleared only while it still points at this window's list, so another
    // window's registration survives.
    if (CurrentRecentFunctions() == &recent_) CurrentRecentFunctions() = nullptr;
    // The callback is dropped before saving, so the list cannot touch the tree of a window being
    // destroyed.
    recent_.changed = nullptr;
    recent_.save(RecentFunctionList::FileOf(clientDir_, userCode_));
}

void TfrmMDIClient::buildPages(const NavigationContact& contact) {
    // The constructor gave PaneLeft a QVBoxLayout.
    auto* leftLayout = static_cast<QVBoxLayout*>(PaneLeft->layout());
    for (const NavPage& p : navPages()) {
        auto* button = new QPushButton(QString::fromUtf8(p.caption), PaneLeft);
        button->setObjectName(QLatin1String(p.button));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Styled as it stays and its height fixed: a button that changed height when a group was
        // chosen moved the others, and the next click landed on the group beside.
        styleGroupButton(*button, false);
        QFont font = button->font();
        font.setPixelSize(14);
        font.setBold(true);
        // The height is the larger of the size hint and the 14-pixel bold font height plus 8.
        button->setFixedHeight(std::max(button->sizeHint().height(), QFontMetrics(font).height() + 8));
        // The button pointer is captured because FlatBBaseClick finds the page by comparing it
        // with GroupButtons.
        connect(button, &QPushButton::clicked, this, [this, button] { FlatBBaseClick(button); });
        leftLayout->addWidget(button);
        GroupButtons.push_back(button);

        auto* page = new QWidget;
        page->setObjectName(QLatin1String(p.page));
        auto* grid = new QGridLayout(page);
        grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        grid->setSpacing(12);
        int i = 0;
        // Captions on the base-data page do not run their item; on every other page they do.
        const bool basePage = QLatin1String(p.page) == QLatin1String("TabBase");
        for (const NavItem& item : p.items) {
            auto* frame = new TNavigationFrame(QLatin1String(item.menuItem), QString::fromUtf8(item.caption), !basePage, page);
            frame->Image1->setPixmap(ui::icon(QLatin1String(item.kind)).pixmap(32, 32));
            // This window filters the picture and caption of every frame, and eventFilter decides
            // what a click does.
            frame->Image1->installEventFilter(this);
            frame->Caption->installEventFilter(this);
            // Frames go five to a row: item 7, for example, lands in row 1, column 2.
            grid->addWidget(frame, i / 5, i % 5);
            ++i;
        }
        // The about page shows the title and three contact lines in column 0, rows 0 to 3.
        if (QLatin1String(p.page) == QLatin1String("TabAbout")) {
            auto label = [page](const char* name, const QString& text) {
                auto* l = new QLabel(text, page);
                l->setObjectName(QLatin1String(name));
                return l;
            };
            grid->addWidget(label("lblTitle", QStringLiteral("联系信息")), 0, 0);
            QLabel* mail = label("lblEMail", QStringLiteral("电子邮件：") + contact.email);
            QLabel* web = label("lblWeb", QStringLiteral("网址：") + contact.homePage);
            grid->addWidget(mail, 1, 0);
            grid->addWidget(web, 2, 0);
            grid->addWidget(label("lblMessenger", QStringLiteral("在线咨询：") + contact.messenger), 3, 0);
            // The link property is set even when empty. An empty mail or web link still swallows
            // the click without opening anything, and the messenger label has no filter or link.
            mail->setProperty("link", contact.email.isEmpty() ? QString() : QStringLiteral("mailto:") + contact.email);
            web->setProperty("link", contact.homePage);
            mail->installEventFilter(this);
            web->installEventFilter(this);
        }
        PageControl1->addWidget(page);
    }
}

void TfrmMDIClient::FormCreate() {
    // The top picture is optional. The error_code keeps exists from throwing, and a picture that
    // fails to load leaves the label empty.
    const std::filesystem::path top = clientDir_ / "top.jpg";
    std::error_code ec;
    if (std::filesystem::exists(top, ec)) {
        QPixmap picture;
        if (picture.load(QString::fromStdString(top.string()))) ImageTop->setPixmap(picture);
    }
    // The list is loaded before it is registered as the current one.
    recent_.load(RecentFunctionList::FileOf(clientDir_, userCode_));
    CurrentRecentFunctions() = &recent_;
    // The first group is chosen on creation; navPages is never empty, so front() has a button.
    FlatBBaseClick(GroupButtons.front());
    // right_ is held const, hence the cast. The rights object gets a function that maps a
    // navigation frame to its caption label and any other widget to null.
    const_cast<TSystemFunctionRight&>(right_).ApplyNavigationRights(*this, [](QWidget& w) -> QLabel* {
        auto* frame = qobject_cast<TNavigationFrame*>(&w);
        return frame ? frame->Caption : nullptr;
    });
}

void TfrmMDIClient::FlatBBaseClick(QAbstractButton* sender) {
    // Every button is restyled, and only the matching index switches the page.
    for (std::size_t i = 0; i < GroupButtons.size(); ++i) {
        QAbstractButton* b = GroupButtons[i];
        const bool chosen = b == sender;
        styleGroupButton(*b, chosen);
        if (chosen) PageControl1->setCurrentIndex(int(i));
    }
    // The chosen button is remembered, so FormShow can place the frame again once the real
    // geometry is known.
    chosen_ = sender;
    placeShape();
}

// The highlight frame around the chosen group button, once the buttons are laid out.
void TfrmMDIClient::placeShape() {
    // Nothing is drawn before a group has been chosen.
    if (!chosen_) return;
    // The layout is activated first, so the button's geometry is current even before the window is
    // shown.
    PaneLeft->layout()->activate();
    const QRect r = chosen_->geometry();
    // The frame is 4 pixels larger at the top and left: a button at (8,12) sized 107×30 gives a
    // frame at (4,8) sized 113×37. raise keeps the frame above the buttons.
    ShapeMove->setGeometry(r.left() - 4, r.top() - 4, r.width() + 6, r.height() + 7);
    ShapeMove->raise();
}

void TfrmMDIClient::FormShow() {
    TFrmRoot::FormShow();
    placeShape();
}

// The lookup is by object name, which is the item's menu name; it answers null when no frame has
// that name.
TNavigationFrame* TfrmMDIClient::Frame(const QString& menuItem) const { return findChild<TNavigationFrame*>(menuItem); }

void TfrmMDIClient::ClickFrame(TNavigationFrame& frame) {
    // A disabled frame ignores the click.
    if (!frame.isEnabled()) return;
    main_.RunCommandByControl(commandOfFrame(frame.objectName()));
}

bool TfrmMDIClient::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release counts as a click.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* label = qobject_cast<QLabel*>(watched);
        // Any label with a link property consumes the click, even when the link is empty or the
        // label is disabled.
        if (label && label->property("link").isValid()) {
            const QString link = label->property("link").toString();
            if (!link.isEmpty() && label->isEnabled()) QDesktopServices::openUrl(QUrl(link));
            return true;
        }
        // The picture and caption are children of the frame. A caption on the base-data page falls
        // through to the default handling.
        if (auto* frame = qobject_cast<TNavigationFrame*>(watched ? watched->parent() : nullptr)) {
            if (watched == frame->Image1 || (watched == frame->Caption && frame->CaptionRuns)) {
                ClickFrame(*frame);
                return true;
            }
        }
    }
    return TFrmRoot::eventFilter(watched, event);
}

void TfrmMDIClient::showRecent() {
    fcTree_Function->clear();
    // Each tree row keeps the entry's object name under UserRole for the double-click.
    for (const RecentEntry& e : recent_.entries()) {
        auto* item = new QTreeWidgetItem(fcTree_Function, QStringList{e.name});
        item->setData(0, Qt::UserRole, e.objectName);
        item->setToolTip(0, e.name);
    }
    // The first row is made current, so the context menu has a target without a prior click.
    if (fcTree_Function->topLevelItemCount() > 0) fcTree_Function->setCurrentItem(fcTree_Function->topLevelItem(0));
}

void TfrmMDIClient::fcTree_FunctionDblClick() {
    QTreeWidgetItem* item = fcTree_Function->currentItem();
    if (!item) return;
    // Recent entries run through ClickMenuItem by object name, whereas frames run through
    // RunCommandByControl.
    main_.ClickMenuItem(item->data(0, Qt::UserRole).toString());
}

void TfrmMDIClient::N_DelReportClick() {
    QTreeWidgetItem* item = fcTree_Function->currentItem();
    if (!item) return;
    // Tree rows follow the order of the entries because showRecent adds them in that order, so the
    // row index is the entry index.
    recent_.remove(fcTree_Function->indexOfTopLevelItem(item));
}

void TfrmMDIClient::N_DelAllReportClick() {
    // Clearing requires a current row, so on an empty tree the action does nothing.
    if (!fcTree_Function->currentItem()) return;
    recent_.clear();
    showRecent();
}

TfrmMDIClient* OpenNavigationPage(TfrmMain& main, const TSystemFunctionRight& right, const std::filesystem::path& clientDir,
                                  const QString& userCode, const NavigationContact& contact) {
    // The creation step runs before the window enters the MDI area, so the recent list and the
    // first group are ready when it appears.
    auto* nav = new TfrmMDIClient(main, right, clientDir, userCode, contact);
    nav->RunCreate();
    QMdiSubWindow* frame = main.MdiArea()->addSubWindow(nav, Qt::SubWindow | Qt::WindowTitleHint);
    nav->show();
    // The sub-window is sized to fill the MDI area's visible viewport.
    frame->setGeometry(main.MdiArea()->viewport()->rect());
    frame->show();
    return nav;
}

}  // namespace qz::client
