/*
 * Builds the SQL text for both pickers and holds the take rules they share. Each query left-joins
 * the sums of quantities already saved in the target table, per source line (SRCNO, SRCSEQ), to
 * the source lines by DJBH and HH. It keeps only lines with nothing taken or with a positive rest.
 * MasterSql lists the headers that have such a line; BaseDetailSql and ItemDetailSql list the
 * lines themselves, with the rest as refSL. CheckTake and TakeMessage decide whether a take fits
 * within that rest and word the refusal.
 */
#include "client/business/masterdata/ReferSql.h"

#include "client/core/ComFun.h"
#include "client/core/SqlQuote.h"

namespace qz::client::refer {

namespace {

// Taken-over quantities per source line (lines under the alias).
QString takenJoin(const QString& targetType, const QString& alias = QStringLiteral("M")) {
    // Summing per SRCNO and SRCSEQ adds up a source line taken by several saved lines. For
    // example, 3 and 1 taken give a HaverefSL of 4.
    return QStringLiteral(" LEFT JOIN (select SRCNO,SRCSEQ,sum(SL) as HaverefSL from ") + targetType
           + QStringLiteral(" group by SRCNO,SRCSEQ) C  on  (C.SRCNO=%1.DJBH and C.SRCSEQ=%1.HH) ").arg(alias);
}

QString openLine(const QString& alias = QStringLiteral("M")) {
    // A line with no join match (HaverefSL null) is open; otherwise it is open only while SL is
    // above the sum, so 10 taken of 10 drops out.
    return QStringLiteral(" and (C.HaverefSL is null or (%1.SL-C.HaverefSL)>0) ").arg(alias);
}
// A null sum counts as 0: SL 10 with nothing taken leaves 10, and with 4 taken leaves 6.
const QString kRemainder = QStringLiteral("M.SL-iif(isnull(C.HaverefSL), 0, C.HaverefSL)");

QString likeCondition(const QString& column, const QString& text) {
    if (text.isEmpty()) return {};
    return QStringLiteral(" and ") + column + QStringLiteral(" like ") + sqlLike(text, LikeMatch::StartsWith);
}

}  // namespace

bool IsTableName(const QString& name) {
    // Table names are pasted into the SQL text, so only 1 to 64 ASCII letters, digits or
    // underscores, not starting with a digit, pass. For example, CGSQ passes, while 1X and A-B
    // fail.
    if (name.isEmpty() || name.size() > 64 || name.front().isDigit()) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return true;
}

bool ReferTables::valid() const { return IsTableName(masterTable) && IsTableName(detailTable) && IsTableName(targetType); }

QString ReferBaseCaption(const QString& masterTable) {
    struct Caption {
        const char* table;
        const char16_t* caption;
    };
    static const Caption kCaptions[] = {
        {"SC_CGJHZB", u"引用采购计划"},        {"XSDDZB", u"引用销售订单"},  {"SC_SCJHZB", u"引用生产计划"},
        {"SC_ProduceOrderZB", u"引用生产单"},  {"CGSHZB", u"引用采购入库单"}, {"XSKDZB", u"引用销售出库单"},
        {"LLZB", u"引用领料单"},               {"SC_WLXQJHZB", u"引用物料需求计划"},
    };
    for (const Caption& c : kCaptions)
        if (masterTable == QLatin1String(c.table)) return QString::fromUtf16(c.caption);
    // Any master table not in the list gets the generic caption.
    return QStringLiteral("选择单据");
}

// The level is at least 1, so a source must have passed at least the first audit even when the
// audit number is 0 or negative.
int FullAuditLevel(int auditNum) { return auditNum < 1 ? 1 : auditNum; }

QString MasterSql(const ReferTables& t, const QDate& from, const QDate& to, int auditLevel) {
    // The header's date may carry a time: the last day runs up to the next day.
    const QString filter = QStringLiteral(" and M.RQ >=") + SqlDate(kAccessDb, from) + QStringLiteral(" and M.RQ <")
                           + SqlDate(kAccessDb, to.addDays(1)) + u' ';
    // A header qualifies when its uFlag reaches the audit level, its date is in range, and at
    // least one of its lines, aliased L, still has quantity left. Results are ordered by date,
    // then number.
    return QStringLiteral(" select M.ID, M.DJBH, M.RQ, M.JE, M.JSR from ") + t.masterTable
           + QStringLiteral("  M where  M.uFlag >= ") + sqlNumber(auditLevel) + filter
           + QStringLiteral(" and M.ID IN ( select L.ZBID from ") + t.detailTable + QStringLiteral(" L")
           + takenJoin(t.targetType, QStringLiteral("L")) + QStringLiteral(" where 1=1 ") + openLine(QStringLiteral("L")) + QStringLiteral(") order by M.RQ,M.DJBH");
}

QString BaseDetailSql(const ReferTables& t, const QString& ids) {
    // The "0000" marker of an empty ID list is passed through unchanged; any other list is split
    // on commas and each part goes through sqlNumberList.
    const QString list = ids == QLatin1String("0000") ? ids : sqlNumberList(ids.split(u','));
    // Both SL and refSL are the remainder here, so the base picker shows what is left as the
    // line's quantity.
    return QStringLiteral(" select M.ZBID, ") + kRemainder + QStringLiteral(" as SL, ") + kRemainder
           + QStringLiteral(" as refSL, M.DJ, M.HPID, M.DJBH, M.HH, M.SRCNO, M.SRCSEQ, C.HaverefSL,"
                            " H.BH as aBH, H.PM as aPM,  H.DW as aDW, H.GG as aGG  FROM ( ")
           + t.detailTable + QStringLiteral("  as M LEFT JOIN HP  H ON M.HPID=H.ID ) ") + takenJoin(t.targetType)
           + QStringLiteral(" where M.ZBID in (") + list + u')' + openLine() + QStringLiteral(" Order by M.ZBID,M.HH");
}

QString ItemDetailSql(const ReferTables& t, int auditLevel, const QString& code, const QString& mnemonic,
                      const QString& name) {
    // Unlike the base query, SL is the line's original quantity and refSL the remainder. The inner
    // join on the header applies the audit level, and each non-empty criterion adds a starts-with
    // condition.
    return QStringLiteral(" select M.ZBID, M.SL, M.DJ, M.HPID, M.DJBH, M.HH, M.SRCNO, M.SRCSEQ, C.HaverefSL, ")
           + kRemainder
           + QStringLiteral(" as refSL, H.BH as aBH, H.PM as aPM,  H.DW as aDW, H.ZJM as aZJM, H.GG as aGG  FROM (( ")
           + t.detailTable + QStringLiteral("  as M LEFT JOIN HP  H ON M.HPID=H.ID ) INNER JOIN ") + t.masterTable
           + QStringLiteral(" Z ON M.ZBID=Z.ID ) ") + takenJoin(t.targetType) + QStringLiteral(" where Z.uFlag >= ")
           + sqlNumber(auditLevel) + likeCondition(QStringLiteral("H.BH"), code)
           + likeCondition(QStringLiteral("H.ZJM"), mnemonic) + likeCondition(QStringLiteral("H.PM"), name) + openLine()
           + QStringLiteral(" Order by M.ZBID,M.HH");
}

TakeCheck CheckTake(double take, double remainder) {
    // Written as !(take > 0) so that NaN is refused along with 0 and negative values.
    if (!(take > 0)) return TakeCheck::NotPositive;
    // The 1e-9 tolerance keeps floating-point rounding from refusing a take equal to the
    // remainder; with 6 left, 6 passes and 6.1 fails.
    if (take > remainder + 1e-9) return TakeCheck::AboveRemainder;
    return TakeCheck::Ok;
}

QString TakeMessage(TakeCheck check, double remainder) {
    switch (check) {
    case TakeCheck::Ok: return {};
    case TakeCheck::NotPositive: return QStringLiteral("引用数量必须大于0！");
    case TakeCheck::AboveRemainder:
        return QStringLiteral("引用数量不能大于可引用数量%1！").arg(sqlNumber(remainder));
    }
    // This is reached only for a value outside the three enumerators.
    return {};
}

}  // namespace qz::client::refer
