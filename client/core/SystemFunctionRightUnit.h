// TSystemFunctionRight: what the client knows about the logged-in user for the whole run — who he
// is, which functions (menu-item names) his groups may use and with which item rights, the
// company settings of CompanyInfo, the captions of the six goods attributes, and the SQL texts
// that limit warehouses, departments, employees and goods categories to his scope. Every
// statement runs on the scratch client dataset the caller passes (the data module's Tmp); errors
// of the data layer propagate.
//
// The user code "SYS" is the administrator: every check answers yes and the scope is unlimited.
// Most checks compare the code with "SYS" ignoring ASCII case; HasRight compares it exactly.
// No password reaches this object: the server checks the login.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QObject;
class QWidget;

namespace qz::client {

class ClientDataSet;

// One goods attribute with a caption: FieldName "SX" + number.
struct THPSXObj {
    QString FieldName;
    QString Caption;
};

// One function granted to one of the user's groups.
struct TFuncRightItem {
    QString FuncNodeNo;
    QString FuncNodeName;
    QString ObjectName;
    QString FuncItems;
};

// Page margins in centimetres for documents printed or exported through Excel.
struct TExcelPageSetup {
    double Top = 1.5;
    double Bottom = 1.5;
    double Left = 1.0;
    double Right = 1.0;
    double Header = 0.5;
    double Footer = 0.5;
};

class TSystemFunctionRight {
public:
    TSystemFunctionRight();

    // --- The logged-in user (filled by the login) ---
    QString UserID, UserCode, UserName;
    // The user's groups as SQL: "(1,3)" rebuilt from the parsed AppUser.gID, or a subquery that
    // selects nothing when the stored list is empty or malformed. Set through SetGroupIDs.
    QString GroupIDs;
    std::vector<std::int64_t> GroupIDList;
    bool GroupIDsValid = true;  // false when the stored gID did not parse
    QString EmployeeID, EmployeeName;

    void SetGroupIDs(const QString& gID);
    // Reads the user's AppUser row (with the employee's name) by ID; false when there is none.
    bool LoadUser(std::int64_t userId, ClientDataSet& ds);

    bool IsAdministrator() const;  // the code is "SYS" in any ASCII case

    // --- Company settings (LoadCompanyInfo) ---
    bool IsAutoAlarm = false;
    int AuditNum = 0;
    QString CompanyName, CompanyAddress, CompanyTel;
    bool IsOrderKC = false;
    TExcelPageSetup CompanyPageSetup;
    double DiscountRate = 0;
    bool IsFSCK = false;
    bool DeptScopeOn = false;  // CompanyInfo.fBoolean2
    bool Boolean3 = false;
    bool Boolean4 = false;
    // Keys "HP_SX" + number, in number order; AttrFields is ",SX2,SX5" for those two.
    std::vector<std::pair<QString, THPSXObj>> AttrList;
    QString AttrFields;

    // Reads the first row of CompanyInfo; without a row every field keeps its value.
    void LoadCompanyInfo(ClientDataSet& ds);
    // AttrFields with each "SX" written as alias + ".SX".
    QString GetAttributeFields(const QString& alias) const;

    // --- Scope and rights (BuildScopeAndRights) ---
    QString ScopeDeptID;  // the department of the last group read
    QString DeptIDs;      // for "in (...)": the administrator's subquery, or the IDs in scope
    QString DeptNames;    // for "in (...)": the administrator's subquery, or the quoted names
    QString StockSQL, StockFrom, DeptSQL, DeptFrom, DeptTreeSQL, EmployeeSQL, ItemTypeSQL, ItemTypeFrom;
    std::int64_t DefaultStockID = 0;
    std::vector<TFuncRightItem> RightsList;  // a function granted to two groups is listed twice

    // Computes the department scope, the scoped texts, the rights list and the default
    // warehouse for the user and groups (a gID text; see SetGroupIDs). funcTreeTable names the
    // function tree ("Sys_FuncTree_office").
    void BuildScopeAndRights(const QString& userCode, const QString& groupIDs, const QString& funcTreeTable,
                             ClientDataSet& ds);
    // The same for the user already set.
    void BuildScopeAndRights(const QString& funcTreeTable, ClientDataSet& ds) {
        BuildScopeAndRights(UserCode, GroupIDs, funcTreeTable, ds);
    }

    // The administrator, or a group of the user holds the function (name ignoring case).
    bool HasRight(const QString& name) const;
    // The rule ApplyMenuRights enables a menu item by: the administrator in any ASCII case, or a
    // group of the user holds it. Running a command by name asks the same.
    bool MenuEnabled(const QString& name) const;

    // DeptNames: the quoted names of the departments in scope, for "in (...)".
    QString GetScopeDeptNames() const { return DeptNames; }

    // The values of fieldName ("id", "mc") of the rows of sql (rows with ID, ParentCode, MC) that
    // are rootID or lie below it, as a list for "in (...)" (names quoted); "" when none.
    QString GetChildValues(const QString& rootID, const QString& fieldName, const QString& sql, ClientDataSet& ds) const;
    // Whether walking up from parentID through the rows of the dataset (ID, ParentCode) reaches
    // rootID. The dataset's position is kept.
    static bool IsDescendant(const QString& rootID, const QString& parentID, ClientDataSet& ds);

    // --- Rights of one window ---
    bool CanInsert = false, CanDelete = false, CanAudit = false, CanAuditLevel = false, CanUnAudit = false,
         CanPrint = false;
    QStringList AuditLevels;  // the levels the user may pass for that window, as decimal texts

    // Sets the six flags and AuditLevels for the window's function: the administrator holds all;
    // another user the union of his groups' item rights (groupIDs as for SetGroupIDs).
    void GetFormRights(const QString& groupIDs, const QString& userCode, ClientDataSet& ds, const QString& objectName);
    // The administrator, or the level is among AuditLevels; sets CanAudit and CanAuditLevel.
    bool CheckAuditLevel(const QString& userCode, int level);

    // --- Menus and navigation ---
    QStringList EnabledMenus;

    // One bar item of the main window. A quick-bar copy is named after its menu item plus one
    // character ("mnuCgsh1").
    struct BarItem {
        QString name;
        bool quickCopy = false;
        std::function<void(bool)> setEnabled;
    };
    // Items whose name begins with "mnu" are enabled when the user holds them (never hidden) and
    // listed in EnabledMenus; quick-bar copies follow their menu item.
    void ApplyMenuRights(const std::vector<BarItem>& items);
    // Over a main window: actions named "mnu..." are bar items, buttons named "mnu..." quick-bar
    // copies.
    void ApplyMenuRights(QObject& mainForm);
    // The navigation page's labels turn black; for a user, its frames (told from other widgets by
    // navFrameLabel, which answers their caption label) and the labels named like a menu function
    // are enabled by their name. The other labels (the banner, titles, the contact page) run no
    // function and stay enabled.
    void ApplyNavigationRights(QWidget& navForm, const std::function<QLabel*(QWidget&)>& navFrameLabel = {});

    // --- Other lists ---
    QStringList TableList;
    // Fills TableList on the first call; later calls keep it.
    void GetTableList(bool withoutProduction);
    // The pieces between separators, a trailing empty piece left out; none for an empty text or
    // separator.
    static std::optional<QStringList> SplitText(const QString& text, const QString& separator);

private:
    bool listedRight(const QString& name) const;
    void loadPageSetup(const QString& text);
};

}  // namespace qz::client
