/*
 * Builds and shows the audit reminder. AuditAlertSQL turns the fixed kTypes table into one union
 * of count queries over the document types whose command the user may audit. ShowAuditAlert checks
 * the start-up setting and the reminder kind, probes that query at start-up, and opens a TFrmAlert
 * in the main window's MDI area, filled through Fill. A double-click or the view button maps the
 * chosen row's caption back to its command and runs that command's window modally, restricted by
 * ShowPendingDocuments. The start-up checkbox is read from and written to the login/showaudit key
 * of the system configuration file.
 */
#include "client/shell/AlertUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/SystemFunctionRightUnit.h"
#include "client/dataset/ClientDataSet.h"
#include "client/shell/Main.h"
#include "client/ui/ComJbzl.h"
#include "client/ui/DBGrid.h"
#include "client/ui/Icons.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/ui/WindowGuard.h"
#include "common/IniFile.h"

namespace qz::client {

namespace {

// One reminder row. caption becomes the sType text of the result and is matched back by
// AuditAlertCommand. counted is the FROM expression whose rows with uflag=0 are counted. command
// is both the rights key checked by mayAudit and the command opened on double-click.
struct AlertType {
    const char* caption;
    const char* counted;  // "%1": the user's warehouse expression
    const char* command;
};

// The array order is the order of the union's rows. Captions should stay distinct, since
// AuditAlertCommand returns the command of the first matching caption.
constexpr std::array<AlertType, 8> kTypes{{
    {"库存盘点", "(KCPDZB Z inner join %1 on Z.CKID = C.ID)", "mnuKcpd"},
    {"仓库调拨", "ckdbzb", "mnuCkdb"},
    {"库存变动", "qtkcbdzb", "mnuQTkcbd"},
    {"费用开支", "fykzzb", "mnuFykz"},
    {"其它收入", "qtsrzb", "mnuQtsr"},
    {"采购入库", "cgshzb", "mnuCgsh"},
    {"物品领用", "(llZB Z inner join %1 on Z.CKID = C.ID)", "mnuLl"},
    {"物品归还", "tlzb", "mnuTl"},
}};

// Any of the user's groups holds the audit right for the command.
bool mayAudit(const TSystemFunctionRight& right, const QString& command) {
    // The user code SYS, in any letter case, may audit every type without consulting the groups.
    if (right.UserCode.toUpper() == QStringLiteral("SYS")) return true;
    // A rights entry matches when its object name equals the command ignoring case and its
    // function items contain Auditing; one match is enough.
    for (const TFuncRightItem& item : right.RightsList)
        if (item.ObjectName.compare(command, Qt::CaseInsensitive) == 0 && item.FuncItems.contains(QStringLiteral("Auditing")))
            return true;
    return false;
}

// A missing section or key reads as true, so the reminder shows at start-up until the checkbox is
// cleared.
bool showAtStartup(const std::filesystem::path& sysConfig) { return IniFile(sysConfig).readBool("login", "showaudit", true); }

}  // namespace

QString AuditAlertSQL(const TSystemFunctionRight& right, bool atStartup) {
    QString text;
    for (const AlertType& t : kTypes) {
        if (!mayAudit(right, QString::fromLatin1(t.command))) continue;
        QString counted = QString::fromUtf8(t.counted);
        // Only the entries with the %1 placeholder join the user's StockFrom expression, which
        // their join condition refers to as C.
        if (counted.contains(QStringLiteral("%1"))) counted = counted.arg(right.StockFrom);
        // Each allowed type adds one fragment, e.g. for 采购入库: union all select '采购入库' as
        // sType,count(*) as Qty from cgshzb where uflag=0. The caption is spliced into the SQL as
        // literal text.
        text += QStringLiteral("union all select '") + QString::fromUtf8(t.caption) + QStringLiteral("' as sType,count(*) as Qty from ") +
                counted + QStringLiteral(" where uflag=0 ");
    }
    // When no type is allowed the result is an empty string, which ShowAuditAlert treats as
    // nothing to show.
    if (text.isEmpty()) return {};
    // Removes the first 9 characters, the leading "union all", so the text starts with the space
    // before the first select.
    text = text.mid(9);
    // At start-up the union becomes a derived table filtered to Qty > 0, so only types with
    // pending documents come back. From the menu every allowed type is listed, even with a count
    // of 0.
    if (atStartup) text = QStringLiteral(" select * from (") + text + QStringLiteral(") a where Qty > 0 ");
    return text;
}

// A linear search by exact caption. An unknown caption yields an empty name, for which FindCommand
// returns null.
QString AuditAlertCommand(const QString& caption) {
    for (const AlertType& t : kTypes)
        if (caption == QString::fromUtf8(t.caption)) return QString::fromLatin1(t.command);
    return {};
}

std::function<void(QWidget& list)>& ShowPendingDocuments() {
    // A function-local static returned by reference, so callers can replace or clear the
    // restriction for every later double-click. GridAuditDblClick calls it only while it is set.
    static std::function<void(QWidget&)> restrict = [](QWidget& list) {
        list.setProperty("PendingOnly", true);
        // A list on the list base shows only the documents that wait for their first audit.
        if (auto* base = qobject_cast<TfrmComJbzl*>(&list)) base->FPendingOnly = true;
    };
    return restrict;
}

TFrmAlert::TFrmAlert(TfrmMain& main, TData& data, std::filesystem::path sysConfig, QWidget* parent)
    : TFrmBase(parent), main_(main), sysConfig_(std::move(sysConfig)) {
    setObjectName(QStringLiteral("FrmAlert"));
    SetCaption(QStringLiteral("系统提示"));
    // The dataset is owned by the form and serves only as the grid's source. It reads through
    // provider pTmp in packets of 50 records and is read-only.
    Tmp_KC = new ClientDataSet(QStringLiteral("Tmp_KC"), this);
    Tmp_KC->setConnection(&data.cn);
    Tmp_KC->providerName = QStringLiteral("pTmp");
    Tmp_KC->packetRecords = 50;
    Tmp_KC->readOnly = true;

    // Tab order matters: Fill hides index 1 (TabKC) and selects index 0 (TabAudit).
    RzPageClient = new QTabWidget(PanelClient);
    RzPageClient->setObjectName(QStringLiteral("RzPageClient"));
    TabAudit = new QWidget;
    TabAudit->setObjectName(QStringLiteral("TabAudit"));
    TabKC = new QWidget;
    TabKC->setObjectName(QStringLiteral("TabKC"));
    RzPageClient->addTab(TabAudit, QStringLiteral("待审核单据"));
    RzPageClient->addTab(TabKC, QStringLiteral("库存报警"));
    GridAudit = new DBGrid(TabAudit);
    GridAudit->setObjectName(QStringLiteral("GridAudit"));
    GridAudit->setDataSet(Tmp_KC);
    GridAudit->addColumn(QStringLiteral("sType"), QStringLiteral("业务类型"), 220);
    GridAudit->addColumn(QStringLiteral("Qty"), QStringLiteral("单据张数"), 201);
    // A double-click and the view button both run GridAuditDblClick; its result is ignored here.
    GridAudit->onDblClick = [this] { GridAuditDblClick(); };
    auto* auditLayout = new QVBoxLayout(TabAudit);
    auditLayout->setContentsMargins(0, 0, 0, 0);
    auditLayout->addWidget(GridAudit);
    auto* clientLayout = new QVBoxLayout(PanelClient);
    clientLayout->setContentsMargins(4, 4, 4, 4);
    clientLayout->addWidget(RzPageClient);

    // Its state is loaded in FormCreate and saved in FormClose.
    RzCheckBox1 = new QCheckBox(QStringLiteral("在进入系统时自动显示此窗口"), PanelBottom);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzBitBtn1 = new QPushButton(ui::icon(QStringLiteral("open")), QStringLiteral("查看(&S)"), PanelBottom);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    btnOk_New = new QPushButton(ui::icon(QStringLiteral("close")), QStringLiteral("关闭(&E)"), PanelBottom);
    btnOk_New->setObjectName(QStringLiteral("btnOk_New"));
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->addWidget(RzCheckBox1);
    bottom->addStretch();
    bottom->addWidget(RzBitBtn1);
    bottom->addWidget(btnOk_New);
    resize(470, 300);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { GridAuditDblClick(); });
    connect(btnOk_New, &QPushButton::clicked, this, [this] { Close(); });
}

TFrmAlert::~TFrmAlert() = default;

void TFrmAlert::FormCreate() { RzCheckBox1->setChecked(showAtStartup(sysConfig_)); }

void TFrmAlert::FormShow() {
    TFrmBase::FormShow();
    main_.Windows().UpdateWindowTab(this, 1, Caption());
}

void TFrmAlert::FormClose(CloseAction& action) {
    // The checkbox is saved on every close, so unchecking it takes effect at the next start-up.
    IniFile(sysConfig_).writeBool("login", "showaudit", RzCheckBox1->isChecked());
    main_.Windows().UpdateWindowTab(this, -1, Caption());
    // caFree frees the form on close; the MDI frame also carries WA_DeleteOnClose.
    action = CloseAction::caFree;
}

void TFrmAlert::keyPressEvent(QKeyEvent* e) {
    // Only Esc with no modifier closes the form. Any other key, and Esc with modifiers, goes to
    // the base handler.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        Close();
        return;
    }
    TFrmBase::keyPressEvent(e);
}

void TFrmAlert::Fill(const QString& sql) {
    // Hides the stock-alarm tab and shows the audit tab. The dataset is closed before its query is
    // replaced, so open runs the new SQL.
    RzPageClient->setTabVisible(1, false);
    RzPageClient->setCurrentIndex(0);
    Tmp_KC->close();
    Tmp_KC->commandText = sql;
    Tmp_KC->open();
}

bool TFrmAlert::GridAuditDblClick() {
    // With no open or non-empty result there is nothing to open.
    if (!Tmp_KC->active() || Tmp_KC->isEmpty()) return false;
    const QString caption = Tmp_KC->fieldByName(QStringLiteral("sType")).asString();
    const Command* command = FindCommand(AuditAlertCommand(caption));
    // The right is checked for the row's own command name, while the window comes from its handler
    // after alias resolution.
    if (!command || !main_.CommandAllowed(command->Name())) return false;
    const Command& handler = HandlerOf(*command);
    QPointer<QWidget> list = WindowRegistry::global().create(handler.WindowKey());
    // An unregistered window key gives a null widget; the user is told and nothing is shown.
    if (!list) {
        showMessage(QString::fromUtf8(kNotProvided));
        return false;
    }
    // Deletes the list on every return path, exceptions included. Through QPointer a widget
    // already destroyed reads as null, and deleting null does nothing.
    struct Free {
        QPointer<QWidget>& w;
        ~Free() { delete w.data(); }
    } free{list};
    auto* form = qobject_cast<TFrmRoot*>(list.data());
    // The list is created, then restricted to pending documents, then given its bill type, and
    // only then run. The create and bill-type steps run under RunGuarded.
    if (form) RunGuarded([form] { form->RunCreate(); });
    if (ShowPendingDocuments()) ShowPendingDocuments()(*list);
    // Only handlers with a code, such as KCPD for mnuKcpd, set a bill type.
    if (form && handler.HasCode()) RunGuarded([form, &handler] { form->SetBillType(handler.Code()); });
    // Only a QDialog is run modally; any window that was created makes the function answer true.
    if (auto* dialog = qobject_cast<QDialog*>(list.data())) ExecModal(*dialog);
    return true;
}

TFrmAlert* ShowAuditAlert(TfrmMain& main, TData& data, const TSystemFunctionRight& right, const QString& kind,
                          bool atStartup, const std::filesystem::path& sysConfig) {
    // With the reminder switched off, start-up returns before any query is built.
    if (atStartup && !showAtStartup(sysConfig)) return nullptr;
    const QString sql = AuditAlertSQL(right, atStartup);
    // The kind is checked after the SQL is built; any other kind shows a message and no window.
    if (kind != QStringLiteral("audit_office")) {
        showMessage(QStringLiteral("提醒类型不正确！"));
        return nullptr;
    }
    // When the user may audit no type, nothing is shown and no message is given.
    if (sql.isEmpty()) return nullptr;
    if (atStartup) {
        // At start-up a temporary dataset runs the same query first, so no window opens when no
        // type has pending documents. When the window does open, the query therefore runs twice.
        ClientDataSet probe(QStringLiteral("Tmp"));
        probe.setConnection(&data.cn);
        probe.providerName = QStringLiteral("pTmp");
        probe.commandText = sql;
        probe.open();
        if (probe.isEmpty()) return nullptr;
    }
    auto* alert = new TFrmAlert(main, data, sysConfig);
    // RunCreate comes before Fill, which opens Tmp_KC with the query.
    alert->RunCreate();
    alert->Fill(sql);
    QMdiSubWindow* frame = main.MdiArea()->addSubWindow(alert, Qt::SubWindow | Qt::WindowSystemMenuHint |
                                                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    alert->show();
    alert->GridAudit->setFocus(Qt::OtherFocusReason);  // the arrows move through the types at once
    return alert;
}

}  // namespace qz::client
