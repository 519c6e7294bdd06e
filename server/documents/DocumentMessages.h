// The texts a document method answers with when it refuses or fails (shown to the user as they stand).
#pragma once

namespace qz::server::documents::message {

// kUnknownType, kWrongTable and kNumberTaken are prefixes: the table name, the change log's
// provider or the taken number is appended to them.
inline constexpr const char* kUnknownType = "不能识别的单据类型：";
inline constexpr const char* kWrongTable = "单据数据不属于此单据类型：";
inline constexpr const char* kOneHeader = "一次只能保存一张单据！";
inline constexpr const char* kNoDocument = "单据不存在，可能已被其他用户删除！";
// Answered whenever a document is no longer as the client read it: a different uFlag, a stored
// value that changed, or a compare-and-set that updated no row.
inline constexpr const char* kChangedByOther = "单据已被其他用户修改，请重新打开单据后再操作！";
inline constexpr const char* kAuditedNoChange = "本单据已经审核，不能修改！";
inline constexpr const char* kAuditFieldsNoChange = "单据的编号、审核状态只能由系统修改！";
inline constexpr const char* kAlreadyAudited = "本单据已经审核";
inline constexpr const char* kAlreadyUnaudited = "本单据已经反审！";
inline constexpr const char* kAuditedNoDelete = "本单据已经审核,不能删除。请反审后再删除单据";
inline constexpr const char* kNoDate = "单据日期未录入，不能保存！";
inline constexpr const char* kBadNumber = "单号格式错误！";
inline constexpr const char* kNumberTaken = "单号已经存在：";
inline constexpr const char* kNoLines = "单据明细为空，不能保存！";
inline constexpr const char* kLineNotOfDocument = "明细不属于此单据！";
inline constexpr const char* kLineWithoutGoodsBefore = "明细的第";
inline constexpr const char* kLineWithoutGoodsAfter = "行货品编号为空，不能保存！";
inline constexpr const char* kLinesFailed = "明细表保存失败！";
// Also the prefix for any unexpected exception thrown during a save.
inline constexpr const char* kHeaderFailed = "主表保存失败！";
// These three lead the exception's own text when an audit, unaudit or delete throws.
inline constexpr const char* kAuditFailed = "审核单据出错！";
inline constexpr const char* kUnauditFailed = "反审单据出错！";
inline constexpr const char* kDeleteFailed = "删除单据出错！";
inline constexpr const char* kBadKind = "单据类别无效：";
inline constexpr const char* kBusyRetry = "其他用户正在修改相同的数据，请稍后再试！";

}  // namespace qz::server::documents::message
