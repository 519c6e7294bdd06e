/*
 * Turns the report windows' filter controls into SQL. FilterComboListSQL gives the query that
 * fills a combo, chosen by the combo's name. ReportFilterFragment gives one control's " and ..."
 * condition, matched on its component name. Typed text goes in only through sqlQuote or sqlLike,
 * ID lists only after sqlNumberList accepts them, and a category name only as its code after
 * sqlNumberText. A value those helpers reject yields either no condition or kSelectsNothing.
 * OfUser replaces the default list sources with the user's rights texts where those are not blank.
 */
#include "client/business/reports/ReportFilter.h"

#include "client/core/Global.h"
#include "client/core/SqlQuote.h"
#include "client/ui/ProcAllButtonClickUnit.h"

namespace qz::client {

// Without Global the defaults stay. A rights text that is empty or only spaces also keeps its
// default.
FilterListScope FilterListScope::OfUser() {
    FilterListScope s;
    if (!Global) return s;
    const TSystemFunctionRight& r = Global->Right;
    if (!r.DeptFrom.trimmed().isEmpty()) s.deptFrom = r.DeptFrom;
    if (!r.StockFrom.trimmed().isEmpty()) s.stockFrom = r.StockFrom;
    if (!r.EmployeeSQL.trimmed().isEmpty()) s.employeeSQL = r.EmployeeSQL;
    return s;
}

const QString kSelectsNothing = QStringLiteral(" and 1=0");

namespace {

// Matches a name ignoring case; it is used only by FilterComboListSQL. ReportFilterFragment
// compares names exactly instead.
bool named(const QString& name, const char* what) { return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0; }

// The condition of a picked ID list by the dispatcher's table; "(0)" and texts that are not
// numbers add none. A list always goes in brackets.
QString idCondition(const QString& name, const QString& ids) {
    // A control the dispatcher's table does not know, or one with an empty condition template,
    // adds no condition.
    const ButtonEditKind* kind = findButtonEditKind(name);
    if (!kind || !*kind->condition) return {};
    QString t = ids.trimmed();
    // Example: "(1,3)" is bracketed and leaves "1,3", while "5" is not bracketed and stays as it
    // is.
    const bool bracketed = t.startsWith(u'(') && t.endsWith(u')');
    if (bracketed) t = t.mid(1, t.size() - 2);
    if (t.trimmed().isEmpty()) return {};
    QString list;
    // sqlNumberList throws SqlValueError when any item is not a number. The whole list is then
    // dropped and no condition is added.
    try {
        list = sqlNumberList(t.split(u','));
    } catch (const SqlValueError&) {
        return {};
    }
    // A list of just 0, whether written "0" or "(0)", adds no condition.
    if (list == QLatin1String("0")) return {};
    // Only a single ID written without brackets uses singleCondition, with %1 set to the number. A
    // bracketed single ID such as "(5)", and any list such as "(1,3)", go through condition with
    // the list in brackets.
    if (!bracketed && !list.contains(u',') && *kind->singleCondition)
        return QString::fromUtf8(kind->singleCondition).arg(list);
    return QString::fromUtf8(kind->condition).arg(u'(' + list + u')');
}

// A name that names no category selects nothing: a code of 0 would select the top-level
// categories, whose parent code is 0.
QString itemTypeCondition(const QString& text, const ItemTypeLookup& itemTypeOf) {
    QString code = itemTypeOf ? itemTypeOf(text.trimmed()) : QString();
    try {
        // When sqlNumberText rejects the code, the filter becomes kSelectsNothing rather than
        // adding no condition.
        code = sqlNumberText(code.trimmed());
    } catch (const SqlValueError&) {
        return kSelectsNothing;
    }
    // Matches the category itself and its direct children only, one ParentCode level deep.
    // Example: code 12 selects ItemType 12 and every type whose ParentCode is 12.
    return QStringLiteral(" and  (L.ItemType= ") + code +
           QStringLiteral(" or L.ItemType In( select ItemType from Pub_ItemType where ParentCode=") + code + QStringLiteral("))");
}

}  // namespace

QString FilterComboListSQL(const QString& comboName, const FilterListScope& scope) {
    const QString& n = comboName;
    // No space follows "from", so deptFrom must begin with one, as the default " BM C " does. The
    // stock query adds its own space.
    if (named(n, "CombDept")) return QStringLiteral("select MC from") + scope.deptFrom + QStringLiteral(" order by MC");
    if (named(n, "CombStock")) return QStringLiteral("select MC from ") + scope.stockFrom + QStringLiteral(" order by MC ");
    // For employees, the scope's text is the whole list query.
    if (named(n, "CombEmp")) return scope.employeeSQL;
    if (named(n, "CombItem")) return QStringLiteral("select PM from HP order by PM");
    if (named(n, "CombItemType")) return QStringLiteral(" select TypeName from Pub_ItemType order by TypeName ");
    if (named(n, "CombVendor")) return QStringLiteral("select MC from GYS  order by MC");
    if (named(n, "CombKH")) return QStringLiteral("select MC from KH  order by MC");
    // Customers and suppliers are listed together, so a name used by both appears twice.
    if (named(n, "CombVender")) return QStringLiteral("select MC from (select MC from KH  union all select MC from GYS) a order by MC");
    if (named(n, "CombVIPCardID")) return QStringLiteral("select VIPCardID from VIP order by VIPCardID");
    if (named(n, "CombVIPName")) return QStringLiteral("select VIPName from VIP order by VIPName");
    // Any other combo name gives an empty query.
    return {};
}

bool IsNoFilterText(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t == QStringLiteral("所有");
}

QString ReportFilterFragment(const FilterControlValue& c, const ItemTypeLookup& itemTypeOf) {
    // A blank or "所有" text returns no condition before any name is checked. So even the
    // item-condition edit adds nothing when its text is blank, whatever its ids hold.
    if (IsNoFilterText(c.text)) return {};
    const QString& n = c.name;
    const QString text = c.text.trimmed();
    // The goods name must contain the text anywhere; every other text filter here is an exact
    // match.
    if (n == QLatin1String("CombItem")) return QStringLiteral(" and H.PM like ") + sqlLike(text, LikeMatch::Contains);
    if (n == QLatin1String("CombItemType")) return itemTypeCondition(text, itemTypeOf);
    if (n == QLatin1String("CombVendor")) return QStringLiteral(" and K.MC = ") + sqlQuote(text);
    if (n == QLatin1String("CombVIPCardID")) return QStringLiteral(" and P.VIPCardID =") + sqlQuote(text);
    if (n == QLatin1String("CombVIPName")) return QStringLiteral(" and P.VIPName =") + sqlQuote(text);
    // These four filter by the picked ID list, not by the displayed text.
    if (n == QLatin1String("RzButtonEdit_Stock") || n == QLatin1String("RzButtonEdit_KH") ||
        n == QLatin1String("RzButtonEdit_GYS") || n == QLatin1String("RzButtonEdit_VIP"))
        return idCondition(n, c.ids);
    if (n == QLatin1String("RzButtonEdit_ItemNO")) return QStringLiteral(" and H.BH =") + sqlQuote(text);
    if (n == QLatin1String("RzButtonEdit_Emp")) return QStringLiteral(" and Y.XM  = ") + sqlQuote(text);
    // The item-condition dialog keeps its condition over H.<column>, values quoted, as the pick's
    // IDs; the edit shows it as it reads and is read-only.
    if (n == QLatin1String("RzButtonEdit_ItemInfor")) return c.ids.trimmed().isEmpty() ? QString() : QStringLiteral(" and ") + c.ids.trimmed();
    // Any other control name adds no condition.
    return {};
}

}  // namespace qz::client
