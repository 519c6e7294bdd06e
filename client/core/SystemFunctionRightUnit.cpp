/*
 * Holds the logged-in user's identity, the company settings, the SQL fragments that limit queries
 * to the user's departments, stocks, employees and item types, and the user's list of function
 * rights, all loaded through a caller's dataset. LoadUser and LoadCompanyInfo come first:
 * BuildScopeAndRights reads DeptScopeOn from the company settings, and the administrator checks
 * read UserCode. HasRight, MenuEnabled and the ApplyMenuRights and ApplyNavigationRights passes
 * then answer from RightsList, enabling actions, buttons and navigation labels named "mnu…".
 */
#include "client/core/SystemFunctionRightUnit.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLoggingCategory>
#include <QPalette>
#include <QWidget>

#include <stdexcept>

#include "client/dataset/ClientDataSet.h"
#include "client/core/ComFun.h"
#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "common/NumberFormat.h"
#include "common/Rights.h"

namespace qz::client {

namespace {

// The category of the warnings about malformed group lists and page margins.
Q_LOGGING_CATEGORY(lcRights, "qz.client.rights")

const QString kMenuPrefix = QStringLiteral("mnu");

// "SYS" in any ASCII case (the platform's UpperCase touches ASCII letters only).
bool isAdministratorCode(const QString& code) { return rights::isAdministratorCode(code.toStdString()); }

bool isIdentifier(const QString& name) {
    // Letters, digits and "_" in ASCII, no digit first: "T1" passes, "1T", "" and "a.b" do not.
    if (name.isEmpty()) return false;
    for (int i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
    }
    return true;
}

void openSql(ClientDataSet& ds, const QString& sql) {
    // Closed before the text changes, so the open below runs the new statement.
    ds.close();
    ds.commandText = sql;
    ds.open();
}

// The rows of a tree query; value is the named column, or the ID when valueField is empty.
std::vector<TreeRow> readTree(ClientDataSet& ds, const QString& valueField) {
    std::vector<TreeRow> rows;
    // The fields are looked up once and read at each row; the cursor is left at the end.
    const Field& id = ds.fieldByName(QStringLiteral("ID"));
    const Field& parent = ds.fieldByName(QStringLiteral("ParentCode"));
    const Field& value = valueField.isEmpty() ? id : ds.fieldByName(valueField);
    for (ds.first(); !ds.eof(); ds.next()) rows.push_back({id.asString(), parent.asString(), value.asString()});
    return rows;
}

// Keeps the order of first appearance and drops repeats.
void appendNew(QStringList& to, const QStringList& values) {
    for (const QString& v : values)
        if (!to.contains(v)) to << v;
}

void paintBlack(QWidget& w) {
    // Only the window text colour changes; the widget's other colours stay.
    QPalette p = w.palette();
    p.setColor(QPalette::WindowText, Qt::black);
    w.setPalette(p);
}

}  // namespace

// Starts unscoped: no groups, and the scope fields at their unlimited defaults.
TSystemFunctionRight::TSystemFunctionRight()
    : GroupIDs(groupInList({})),
      DeptIDs(scope::kDeptIDs),
      DeptNames(scope::kDeptNames),
      StockSQL(scope::kStockSQL),
      StockFrom(scope::kStockFrom),
      DeptSQL(scope::kDeptSQL),
      DeptFrom(scope::kDeptFrom),
      DeptTreeSQL(scope::kDeptTreeSQL),
      EmployeeSQL(scope::kEmployeeSQL),
      ItemTypeSQL(scope::kItemTypeSQL),
      ItemTypeFrom(scope::kItemTypeFrom) {}

// --- The user ---

void TSystemFunctionRight::SetGroupIDs(const QString& gID) {
    const GroupList groups = parseGroupIDs(gID);
    if (!groups.valid) qCWarning(lcRights) << "Malformed user group list, no group taken:" << gID;
    // GroupIDsValid records whether the list parsed, for callers to check.
    GroupIDList = groups.ids;
    GroupIDsValid = groups.valid;
    GroupIDs = groupInList(groups.ids);
}

bool TSystemFunctionRight::LoadUser(std::int64_t userId, ClientDataSet& ds) {
    // The ID goes in through sqlNumber, so the statement holds a plain integer.
    openSql(ds, QStringLiteral("select a.ID, a.uCode, a.uName, a.gID, a.YGID, y.XM as aYGMC "
                               "from AppUser a left join YG y on a.YGID=y.ID where a.ID=") +
                    sqlNumber(userId));
    ds.first();
    // No such user: false, and the fields keep their previous values.
    if (ds.eof()) return false;
    UserID = ds.fieldByName(QStringLiteral("ID")).asString();
    UserCode = ds.fieldByName(QStringLiteral("uCode")).asString();
    UserName = ds.fieldByName(QStringLiteral("uName")).asString();
    SetGroupIDs(ds.fieldByName(QStringLiteral("gID")).asString());
    EmployeeID = ds.fieldByName(QStringLiteral("YGID")).asString();
    EmployeeName = ds.fieldByName(QStringLiteral("aYGMC")).asString();
    return true;
}

bool TSystemFunctionRight::IsAdministrator() const { return isAdministratorCode(UserCode); }

// --- Company settings ---

void TSystemFunctionRight::LoadCompanyInfo(ClientDataSet& ds) {
    // The attribute lists are emptied even when the company row is missing; the other settings
    // then keep earlier values.
    AttrList.clear();
    AttrFields.clear();
    openSql(ds, QStringLiteral(" select * from CompanyInfo "));
    ds.first();
    if (ds.eof()) return;
    auto text = [&ds](const char* name) { return ds.fieldByName(QString::fromLatin1(name)).asString(); };
    auto flag = [&ds](const char* name) { return ds.fieldByName(QString::fromLatin1(name)).asBoolean(); };

    CompanyName = text("fCompanyName");
    CompanyTel = text("fTel");
    CompanyAddress = text("fAddress");
    AuditNum = int(ds.fieldByName(QStringLiteral("fAuditNum")).asInteger());
    IsAutoAlarm = flag("fIsAutoAlarm");
    IsOrderKC = flag("fIsOrderKC");
    loadPageSetup(text("fExcelPageSetup"));

    const double zk = ds.fieldByName(QStringLiteral("fZK")).asFloat();
    // Rounded to two decimals through text; a rate of 0, or one that rounds to 0, is taken as 1.
    DiscountRate = QString::fromStdString(formatFloat(zk, "0.00")).toDouble();
    if (DiscountRate == 0) DiscountRate = 1;

    IsFSCK = flag("fIsFSCK");
    DeptScopeOn = flag("fBoolean2");
    Boolean3 = flag("fBoolean3");
    Boolean4 = flag("fBoolean4");

    // Each non-empty caption HP_SXn adds ",SXn" and a pair; captions on 1 and 3 give ",SX1,SX3".
    for (int n = 1; n <= 6; ++n) {
        const QString number = QString::number(n);
        const QString caption = ds.fieldByName(QStringLiteral("HP_SX") + number).asString();
        if (caption.isEmpty()) continue;
        AttrFields += QStringLiteral(",SX") + number;
        AttrList.emplace_back(QStringLiteral("HP_SX") + number, THPSXObj{QStringLiteral("SX") + number, caption});
    }
}

void TSystemFunctionRight::loadPageSetup(const QString& text) {
    const QStringList parts = text.split(u',');
    // Needs at least six comma-separated parts; any beyond the sixth are ignored.
    if (parts.size() <= 5) return;
    double m[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        m[i] = parts[i].trimmed().toDouble(&ok);
        // One part that is not a number leaves the previous margins whole.
        if (!ok) {
            qCWarning(lcRights) << "Company page margins are not numbers, defaults kept:" << text;
            return;
        }
    }
    CompanyPageSetup = {m[0], m[1], m[2], m[3], m[4], m[5]};
}

QString TSystemFunctionRight::GetAttributeFields(const QString& alias) const {
    QString out = AttrFields;
    // ",SX1,SX3" with alias "h" gives ",h.SX1,h.SX3"; the leading comma lets it follow a select
    // list.
    return out.replace(QStringLiteral("SX"), alias + QStringLiteral(".SX"));
}

// --- Scope and rights ---

void TSystemFunctionRight::BuildScopeAndRights(const QString& userCode, const QString& groupIDs,
                                               const QString& funcTreeTable, ClientDataSet& ds) {
    // The table name is spliced into the rights query, so anything but a plain identifier is
    // refused.
    if (!isIdentifier(funcTreeTable)) throw std::invalid_argument("Not a table name: " + funcTreeTable.toStdString());
    // Copies: the arguments may be this object's own fields.
    const QString code = userCode;
    const GroupList groups = parseGroupIDs(groupIDs);

    // Everything is reset first, so a rebuild does not keep the previous user's scope or rights.
    DeptIDs = scope::kDeptIDs;
    DeptNames = scope::kDeptNames;
    StockSQL = scope::kStockSQL;
    StockFrom = scope::kStockFrom;
    DeptSQL = scope::kDeptSQL;
    DeptFrom = scope::kDeptFrom;
    EmployeeSQL = scope::kEmployeeSQL;
    ItemTypeSQL = scope::kItemTypeSQL;
    ItemTypeFrom = scope::kItemTypeFrom;
    RightsList.clear();
    DefaultStockID = 0;

    // An administrator keeps the unscoped defaults and an empty rights list; only the default
    // stock is looked up.
    if (!isAdministratorCode(code)) {
        if (!groups.valid) qCWarning(lcRights) << "Malformed user group list, no group taken:" << groupIDs;
        const QString groupIn = groupInList(groups.ids);

        // Departments: each group's department with everything below it.
        QStringList roots;
        // With no groups there are no roots, so the department lists built below are empty.
        if (!groups.ids.empty()) {
            openSql(ds, scope::groupDeptSQL(groupIn));
            const Field& bmid = ds.fieldByName(QStringLiteral("bmid"));
            for (ds.first(); !ds.eof(); ds.next()) roots << bmid.asString();
        }
        QStringList ids, names;
        if (!roots.isEmpty()) {
            openSql(ds, scope::kDeptRowsSQL);
            const std::vector<TreeRow> idRows = readTree(ds, {});
            // The same rows are read twice; readTree starts from the first row each time.
            const std::vector<TreeRow> nameRows = readTree(ds, QStringLiteral("MC"));
            for (const QString& root : roots) {
                // After the loop this holds the last root.
                ScopeDeptID = root;
                appendNew(ids, childValues(root, idRows));
                appendNew(names, childValues(root, nameRows));
            }
        }
        DeptIDs = scope::deptIDList(ids);
        DeptNames = scope::deptNameList(names);

        // DeptScopeOn comes from LoadCompanyInfo, which must run first for stocks, employees and
        // departments to be limited.
        if (DeptScopeOn) {
            StockSQL = scope::stockSQL(DeptIDs);
            StockFrom = scope::stockFrom(StockSQL);
            EmployeeSQL = scope::employeeSQL(DeptIDs);
            DeptSQL = scope::deptSQL(DeptIDs);
            DeptFrom = scope::deptFrom(DeptSQL);
        }

        if (!groups.ids.empty()) {
            openSql(ds, scope::rightsSQL(funcTreeTable, groupIn));
            const Field& nodeNo = ds.fieldByName(QStringLiteral("FuncNodeNo"));
            const Field& object = ds.fieldByName(QStringLiteral("ObjectName"));
            const Field& nodeName = ds.fieldByName(QStringLiteral("FuncNodeName"));
            const Field& items = ds.fieldByName(QStringLiteral("FuncItems"));
            for (ds.first(); !ds.eof(); ds.next())
                RightsList.push_back({nodeNo.asString(), nodeName.asString(), object.asString(), items.asString()});
        }

        // Item types follow the groups whatever DeptScopeOn says.
        ItemTypeSQL = scope::itemTypeSQL(groupIn);
        ItemTypeFrom = scope::itemTypeFrom(ItemTypeSQL);
    }

    // The first stock of StockFrom, scoped or not; DefaultStockID stays 0 when there is none.
    openSql(ds, QStringLiteral("select Top 1 ID from ") + StockFrom);
    ds.first();
    if (!ds.eof()) DefaultStockID = ds.field(0)->asInteger();
}

bool TSystemFunctionRight::listedRight(const QString& name) const {
    for (const TFuncRightItem& item : RightsList)
        if (item.ObjectName.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool TSystemFunctionRight::HasRight(const QString& name) const {
    // Here only the exact code "SYS" grants everything; MenuEnabled and IsAdministrator accept
    // "SYS" in any ASCII case.
    return UserCode == u"SYS" || listedRight(name);
}

bool TSystemFunctionRight::MenuEnabled(const QString& name) const { return IsAdministrator() || listedRight(name); }

QString TSystemFunctionRight::GetChildValues(const QString& rootID, const QString& fieldName, const QString& sql,
                                             ClientDataSet& ds) const {
    openSql(ds, sql);
    // Whether the values are names, "MC" in any case, is passed on to sqlInItems.
    const bool names = fieldName.compare(QStringLiteral("MC"), Qt::CaseInsensitive) == 0;
    return sqlInItems(childValues(rootID, readTree(ds, fieldName)), names);
}

bool TSystemFunctionRight::IsDescendant(const QString& rootID, const QString& parentID, ClientDataSet& ds) {
    // readTree moves the cursor to the end, so the position is remembered and restored when the
    // bookmark still holds.
    const ClientDataSet::Bookmark at = ds.bookmark();
    const std::vector<TreeRow> rows = readTree(ds, {});
    if (ds.bookmarkValid(at)) ds.gotoBookmark(at);
    return isDescendant(rootID, parentID, rows);
}

// --- Rights of one window ---

void TSystemFunctionRight::GetFormRights(const QString& groupIDs, const QString& userCode, ClientDataSet& ds,
                                         const QString& objectName) {
    if (isAdministratorCode(userCode)) {
        // AuditLevels is left as it was.
        CanInsert = CanDelete = CanAudit = CanAuditLevel = CanUnAudit = CanPrint = true;
        return;
    }
    const GroupList groups = parseGroupIDs(groupIDs);
    ItemRights rights;
    if (!groups.ids.empty()) {
        openSql(ds, scope::formRightsSQL(groupInList(groups.ids), objectName));
        const Field& items = ds.fieldByName(QStringLiteral("FuncItems"));
        // Every row's items are merged, so a right granted in any group's row holds.
        for (ds.first(); !ds.eof(); ds.next()) rights.merge(ItemRights::parse(items.asString()));
    }
    CanInsert = rights.canInsert;
    CanDelete = rights.canDelete;
    CanAudit = rights.canAudit;
    CanUnAudit = rights.canUnAudit;
    CanPrint = rights.canPrint;
    // Without the audit right AuditLevels keeps its earlier value; CanAuditLevel is not set here.
    if (CanAudit) AuditLevels = rights.auditLevels;
}

bool TSystemFunctionRight::CheckAuditLevel(const QString& userCode, int level) {
    // The level is looked up as text: level 2 matches the entry "2".
    const bool ok = isAdministratorCode(userCode) || AuditLevels.contains(QString::number(level));
    CanAudit = CanAuditLevel = ok;
    return ok;
}

// --- Menus and navigation ---

void TSystemFunctionRight::ApplyMenuRights(const std::vector<BarItem>& items) {
    const bool admin = IsAdministrator();
    // Rebuilt each time; for an administrator every "mnu" item is listed but none is enabled or
    // disabled here.
    EnabledMenus.clear();
    for (const BarItem& item : items) {
        if (!item.name.startsWith(kMenuPrefix)) continue;
        if (admin) {
            EnabledMenus << item.name;
            continue;
        }
        const bool on = listedRight(item.name);
        if (item.setEnabled) item.setEnabled(on);
        if (on) EnabledMenus << item.name;
        // A quick copy follows the right named by its name less the last character ("mnuStock2"
        // follows "mnuStock"), overriding the line above; EnabledMenus still lists the copy under
        // its own right.
        if (item.quickCopy && item.setEnabled) item.setEnabled(listedRight(item.name.chopped(1)));
    }
}

void TSystemFunctionRight::ApplyMenuRights(QObject& mainForm) {
    std::vector<BarItem> items;
    // All descendants are searched; actions are never quick copies and buttons always are.
    for (QObject* o : mainForm.findChildren<QObject*>()) {
        if (!o->objectName().startsWith(kMenuPrefix)) continue;
        if (auto* action = qobject_cast<QAction*>(o))
            items.push_back({o->objectName(), false, [action](bool on) { action->setEnabled(on); }});
        else if (auto* button = qobject_cast<QAbstractButton*>(o))
            items.push_back({o->objectName(), true, [button](bool on) { button->setEnabled(on); }});
    }
    // The callbacks hold the objects' pointers; they are used only within this call.
    ApplyMenuRights(items);
}

namespace {

// A label named like a menu function ("mnu…") stands for it; the banner, titles and the contact
// page's labels run none.
bool namesFunction(const QLabel& label) { return label.objectName().startsWith(QLatin1String("mnu")); }

}  // namespace

void TSystemFunctionRight::ApplyNavigationRights(QWidget& navForm, const std::function<QLabel*(QWidget&)>& navFrameLabel) {
    // For an administrator labels are painted but none is enabled or disabled.
    const bool admin = IsAdministrator();
    // A frame's caption label is the frame's, not a label of the page: frames are not entered.
    std::function<void(QWidget&)> walk = [&](QWidget& parent) {
        for (QWidget* w : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A child for which navFrameLabel gives a caption is a frame: enabled by its own name
            // and not walked into.
            if (QLabel* caption = navFrameLabel ? navFrameLabel(*w) : nullptr) {
                paintBlack(*caption);
                if (!admin) w->setEnabled(listedRight(w->objectName()));
                continue;
            }
            if (auto* label = qobject_cast<QLabel*>(w)) {
                paintBlack(*label);
                // Only labels named "mnu…" are enabled by rights; other labels are only painted.
                if (!admin && namesFunction(*label)) label->setEnabled(listedRight(label->objectName()));
            }
            walk(*w);
        }
    };
    walk(navForm);
}

// --- Other lists ---

void TSystemFunctionRight::GetTableList(bool withoutProduction) {
    // Filled once; a later call with the other flag leaves the cached list as it is.
    if (TableList.isEmpty()) TableList = dataTableList(withoutProduction);
}

std::optional<QStringList> TSystemFunctionRight::SplitText(const QString& text, const QString& separator) {
    // Passes the result of SplitToStringList through unchanged, an empty optional included.
    return SplitToStringList(text, separator);
}

}  // namespace qz::client
