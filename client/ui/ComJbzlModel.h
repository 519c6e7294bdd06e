// The rules of the list window base without its widgets: which actions are enabled, which grid
// columns get footer sums, the status-tab fragments, the master-data caption rule and the quick
// search condition composed from typed text.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "client/core/SqlQuote.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client {

// The switch-off flags (Tag) of the actions: an action with a non-zero tag stays disabled.
struct ListActionTags {
    int aNew = 0, aModify = 0, aDel = 0, aTotal = 0, aPrint = 0;
};
struct ListActionStates {
    bool aNew = false, aModify = false, aDel = false, aTotal = false, aPrint = false, aPreview = false;
    bool operator==(const ListActionStates&) const = default;
};
// Modify and delete also need a current row.
ListActionStates ListActionStatesFor(const ListActionTags& tags, bool hasRows);

// Master-data lists and pickers: the caption holds "资料" or "选择".
bool IsMasterDataCaption(const QString& caption);
// The left tree panel shows for the goods list ("frmHp") and for employee and personnel windows.
bool ShowsLeftTree(const QString& formName, const QString& caption);

// The footers of the list grid: amounts ("JE" in the field name) and quantities ("SL") get sums,
// the first column the text "合计"; the footer row shows only when an amount column exists.
// Master-data lists (caption with "资料") get none.
struct ListFooterPlan {
    int footerRows = 0;
    bool sumListActive = false;
    struct Entry {
        int column = 0;
        ColumnFooter footer;
    };
    std::vector<Entry> footers;
};
ListFooterPlan ListFooterPlanFor(const QString& caption, const QStringList& columnFields);

// The status tabs: 0 "全部" nothing, 1 "草稿" " and uFlag <>" + levels, 2 "审核" " and uFlag=" + levels.
QString StatusWhere(int tabIndex, int auditLevels);

// One column of a quick search: the expression as the list's query names it and how it matches.
struct QuickSearchColumn {
    QString expression;
    LikeMatch match = LikeMatch::StartsWith;
    bool upperCase = false;  // the text is matched in upper case (mnemonics)
};
// " and (c1 like '...' escape '\' or c2 like ...)" for the typed text taken literally (quotes,
// "%" and "_" mean themselves); empty for an empty (trimmed) text.
QString QuickSearchWhere(const QString& text, const std::vector<QuickSearchColumn>& columns);

}  // namespace qz::client
