// The messages between client and server: typed data packets, change logs, remote calls.
// Each message travels in one frame (see Wire.h); this file defines their content. A request for
// all rows (GetRecords with packetRecords < 0, FetchNext with count < 0) is answered by a stream:
// DataPacket frames with the request's id, each a bounded piece with the columns, until the one
// with eof set; an Error frame in between ends the stream. An Error frame with request id 0 is the
// server's own word before it closes the connection (refused, timed out).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/FieldKind.h"
#include "common/Value.h"

namespace qz::wire {

inline constexpr std::uint8_t kProtocolVersion = 2;

enum class MessageType : std::uint8_t {
    // requests
    Hello = 1,        // first message of a connection: the ProgID of the server object
    GetRecords = 2,   // open a provider's data, first packet
    FetchNext = 3,    // next packet of an open cursor
    CloseCursor = 4,
    Execute = 5,      // run a statement without rows
    ApplyUpdates = 6, // one or more providers' change logs in one transaction
    Call = 7,         // remote method by name
    ExecuteBatch = 8, // several statements in one transaction
    FetchBlobs = 9,   // BLOB and memo contents of one row, fetched on demand
    // replies
    Ok = 64,
    Error = 65,
    DataPacket = 66,
    RowsAffected = 67,
    ApplyResult = 68,
    CallResult = 69,
    BatchResult = 70,
    BlobValues = 71,
};

// Provider flags of a column, as the provider reports them.
enum ProviderFlag : std::uint8_t {
    pfInUpdate = 1,
    pfInWhere = 2,
    pfInKey = 4,
    pfHidden = 8,
};

struct ColumnMeta {
    std::string name;
    FieldKind kind = FieldKind::Unknown;
    std::int32_t size = 0;
    std::uint8_t flags = 0;
    bool required = false;
    bool readOnly = false;
    bool operator==(const ColumnMeta&) const = default;
};

// Rows of a provider. BLOB and memo columns of a provider that fetches them on demand come as
// null with `blobsDeferred` set; FetchBlobs reads them.
struct DataPacket {
    std::vector<ColumnMeta> columns;
    std::vector<std::vector<Value>> rows;
    std::uint32_t cursorId = 0;  // 0 when the data is complete
    bool eof = true;
    bool blobsDeferred = false;
    bool operator==(const DataPacket&) const = default;
};

// A field of a change log: unassigned (nullopt), null, or a value.
using FieldValue = std::optional<Value>;

enum class UpdateKind : std::uint8_t { Insert = 1, Modify = 2, Delete = 3 };

struct ChangeRow {
    UpdateKind kind = UpdateKind::Modify;
    std::vector<FieldValue> oldValues;  // as read (Modify, Delete); empty for Insert
    std::vector<FieldValue> newValues;  // changed fields (Insert, Modify); unassigned when unchanged
    bool operator==(const ChangeRow&) const = default;
};

struct ChangeLog {
    std::string provider;
    std::string commandText;  // the SQL that produced the data, when the client sent its own
    std::vector<ColumnMeta> columns;
    std::vector<ChangeRow> rows;
    bool operator==(const ChangeLog&) const = default;
};

struct ApplyRequest {
    std::vector<ChangeLog> logs;  // applied in this order, in one transaction
    std::int32_t maxErrors = 0;   // 0: the first error rolls back everything; -1: no limit
    bool operator==(const ApplyRequest&) const = default;
};

struct ApplyError {
    std::uint32_t log = 0;  // index into ApplyRequest::logs
    std::uint32_t row = 0;  // index into that log's rows
    std::string message;
    std::vector<FieldValue> currentValues;  // the row as it stands on the server; empty when gone
    bool operator==(const ApplyError&) const = default;
};

struct AppliedValues {
    std::uint32_t log = 0, row = 0;
    std::vector<FieldValue> values;  // values the server set while applying (auto-increment etc.)
    bool operator==(const AppliedValues&) const = default;
};

struct ApplyResult {
    std::int32_t errorCount = 0;
    bool committed = false;
    std::vector<ApplyError> errors;
    std::vector<AppliedValues> changed;
    bool operator==(const ApplyResult&) const = default;
};

struct GetRecordsRequest {
    std::string provider;
    std::string commandText;  // empty: the provider's stored SQL
    std::vector<Value> params;
    std::int32_t packetRecords = -1;  // -1: all rows
    bool operator==(const GetRecordsRequest&) const = default;
};

struct ExecuteRequest {
    std::string provider;
    std::string commandText;
    std::vector<Value> params;
    bool operator==(const ExecuteRequest&) const = default;
};

struct BatchRequest {
    std::string provider;
    std::vector<std::string> statements;
    bool operator==(const BatchRequest&) const = default;
};

struct BatchResult {
    std::int32_t failedIndex = -1;  // -1: all ran and were committed
    std::string message;
    std::vector<std::int64_t> rowsAffected;
    bool operator==(const BatchResult&) const = default;
};

struct CallRequest {
    std::string method;
    std::vector<Value> args;
    bool operator==(const CallRequest&) const = default;
};

struct CallResult {
    Value result;
    std::vector<Value> args;  // every argument as the method left it (by-reference ones changed)
    bool operator==(const CallResult&) const = default;
};

struct FetchBlobsRequest {
    std::string provider;
    std::string commandText;
    std::vector<ColumnMeta> columns;     // as the packet had them
    std::vector<Value> row;              // the row as read (null in its deferred columns)
    bool operator==(const FetchBlobsRequest&) const = default;
};

}  // namespace qz::wire
