/*
 * Holds the list window's rules as plain functions with no shared state, each mapping plain values
 * to a result the window applies to its widgets. They decide which actions are enabled (from the
 * Tag flags and whether rows exist), whether a caption marks master data or shows the left tree,
 * and which footer sums and total text the grid gets. They also build the SQL fragments for the
 * status tabs and the quick search box, which a subclass appends to its query.
 */
#include "client/ui/ComJbzlModel.h"

namespace qz::client {

ListActionStates ListActionStatesFor(const ListActionTags& tags, bool hasRows) {
    ListActionStates s;
    s.aPrint = tags.aPrint == 0;
    // Preview has no flag of its own and follows print's.
    s.aPreview = s.aPrint;
    s.aNew = tags.aNew == 0;
    s.aModify = tags.aModify == 0 && hasRows;
    s.aDel = tags.aDel == 0 && hasRows;
    s.aTotal = tags.aTotal == 0;
    return s;
}

bool IsMasterDataCaption(const QString& caption) {
    return caption.contains(QStringLiteral("资料")) || caption.contains(QStringLiteral("选择"));
}

bool ShowsLeftTree(const QString& formName, const QString& caption) {
    return formName == QLatin1String("frmHp") || caption.contains(QStringLiteral("员工"))
           || caption.contains(QStringLiteral("人事"));
}

ListFooterPlan ListFooterPlanFor(const QString& caption, const QStringList& columnFields) {
    ListFooterPlan plan;
    // A master-data caption gets the default plan: no footer row, no sum, no entries.
    if (caption.contains(QStringLiteral("资料"))) return plan;
    bool amounts = false;
    for (int i = 0; i < columnFields.size(); ++i) {
        const QString name = columnFields[i].toUpper();
        // The test is on the upper-cased name, so "Je", "je" and "JE" all match.
        if (name.contains(QLatin1String("JE")) || name.contains(QLatin1String("SL"))) {
            ColumnFooter f;
            f.valueType = FooterValueType::Sum;
            f.fieldName = columnFields[i];
            plan.footers.push_back({i, f});
        }
        // Only an amount switches the footer row on. For fields {"MC","SL"}, SL still gets a sum
        // entry, but the plan returns with footerRows 0.
        amounts = amounts || name.contains(QLatin1String("JE"));
    }
    if (!amounts) return plan;
    plan.footerRows = 1;
    plan.sumListActive = true;
    if (!columnFields.isEmpty()) {
        ColumnFooter total;
        total.valueType = FooterValueType::StaticText;
        total.text = QStringLiteral("合计");
        // The first column's footer becomes the text, even over a sum of its own.
        std::erase_if(plan.footers, [](const ListFooterPlan::Entry& e) { return e.column == 0; });
        plan.footers.insert(plan.footers.begin(), ListFooterPlan::Entry{0, total});
    }
    return plan;
}

QString StatusWhere(int tabIndex, int auditLevels) {
    switch (tabIndex) {
        // No space follows the operator: tab 1 with 2 levels gives " and uFlag <>2", and tab 2
        // gives " and uFlag=2".
        case 1: return QStringLiteral(" and uFlag <>") + QString::number(auditLevels);
        case 2: return QStringLiteral(" and uFlag=") + QString::number(auditLevels);
        default: return {};
    }
}

QString QuickSearchWhere(const QString& text, const std::vector<QuickSearchColumn>& columns) {
    const QString t = text.trimmed();
    if (t.isEmpty() || columns.empty()) return {};
    QStringList parts;
    for (const QuickSearchColumn& c : columns)
        parts << c.expression + QStringLiteral(" like ") + sqlLike(c.upperCase ? t.toUpper() : t, c.match);
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + u')';
}

}  // namespace qz::client
