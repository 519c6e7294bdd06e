// The statements and rules of the reference pickers TReferBaseFrm and TReferItemFrm, without
// their widgets. A source line counts as taken over by the saved lines of the target line table
// that name it (SRCNO = its DJBH, SRCSEQ = its HH); what is left of it is its SL minus that sum.
// Only documents audited through every level of the company are sources.
#pragma once

#include <QDate>
#include <QString>

namespace qz::client::refer {

// The tables a picker works on, as the document engine hands them over.
struct ReferTables {
    QString masterTable;  // source header table, "CGSQZB"
    QString detailTable;  // source line table, "CGSQ"
    QString targetType;   // the receiving document's line table, "CGSH"
    // All three are plain table names (letters, digits, "_").
    bool valid() const;
};

// A table name as it may stand in SQL: letters, digits and "_", not starting with a digit.
bool IsTableName(const QString& name);

// The caption of the document picker for a source header table; "选择单据" for any other.
QString ReferBaseCaption(const QString& masterTable);

// The audit level a source must have reached: the company's number of levels, at least 1.
int FullAuditLevel(int auditNum);

// The documents of the date range (both days whole) audited through every level that still have
// a line with quantity left.
QString MasterSql(const ReferTables& tables, const QDate& from, const QDate& to, int auditLevel);

// The open lines of the listed documents (ids: the IDs joined by ","; "0000" when none), each
// with SL the quantity left (the quantity to take), refSL the same remainder, HaverefSL the
// quantity taken. Raises SqlValueError when the list holds anything but numbers.
QString BaseDetailSql(const ReferTables& tables, const QString& ids);

// The open lines of fully audited documents whose goods match the typed code, mnemonic and name
// (each a prefix, matched literally; an empty one adds nothing), with refSL the quantity left.
QString ItemDetailSql(const ReferTables& tables, int auditLevel, const QString& code, const QString& mnemonic,
                      const QString& name);

// What a typed quantity to take means against the quantity left.
enum class TakeCheck { Ok, AboveRemainder, NotPositive };
TakeCheck CheckTake(double take, double remainder);
// The message for a refused take (empty for Ok).
QString TakeMessage(TakeCheck check, double remainder);

}  // namespace qz::client::refer
