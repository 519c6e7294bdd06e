// The delete guard: whether documents or other records still use a master-data row, asked before
// the row is deleted. Which tables and columns refer to which kind of row is the table the server
// also refuses such deletes by (common/DeleteReferences).
#pragma once

#include <QString>
#include <QStringList>

#include <span>

#include "common/DeleteReferences.h"

namespace qz::client {

using qz::DeleteKindMessage;
using qz::DeleteReference;
using qz::kDefaultDeleteMessage;
using qz::RefMatch;

std::span<const DeleteReference> DeleteReferences();
// The kind a name stands for: "KH" is "CUST", "GYS" is "PUR"; other names are kinds themselves.
QString DeleteKindOf(const QString& name);
std::span<const DeleteKindMessage> DeleteKindMessages();
QStringList DeleteKinds();  // every kind of the table, upper case, in table order

// The query that finds a referring row: one " select top 1 1 from T where C = ..." per reference
// of the kind, joined by " union "; empty for a kind without references. Raises SqlValueError when
// a numeric reference meets an ID that is not a number.
QString DeleteCheckSql(const QString& kind, const QString& id);
QString DeleteMessage(const QString& kind);

// True when the row is still used: shows the kind's message (caption "资料删除失败", warning) and
// the caller must not delete. An empty ID shows "请选择网格内一条记录！" (caption "资料删除", error)
// and raises Abort, so the calling action stops silently. Server errors are raised.
bool CheckDeleteAllowed(const QString& kind, const QString& id);

// The same question without a message: whether any row refers to the row.
bool HasDetailRecords(const QString& kind, const QString& id);
// Whether any of the tables ("; "-separated) holds a row meeting the condition, in which "[ID]"
// stands for the ID (written as a number when it is one, else quoted). No tables: false.
bool HasDetailRecords(const QString& detailTables, const QString& detailWhere, const QString& id);

}  // namespace qz::client
