// Sample messages for the wire and transport tests: every value type, every field kind, change-log
// fields unassigned, null and set.
#pragma once

#include "common/Protocol.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace qz::test {

inline std::string binaryBytes(std::size_t size) {
    std::string s(size, '\0');
    // Byte i is (i*131 + i/251) & 0xFF: i = 1 gives 131, i = 2 gives 262 & 0xFF = 6, and from i =
    // 251 on every byte is shifted by one more.
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return s;
}

// One Value per type plus its edge cases: int64 extremes, an inexact double, the smallest
// subnormal, negative infinity, empty and non-ASCII text, text with a NUL, a 300-byte and an empty
// blob, and a negative serial.
inline std::vector<Value> everyValue() {
    return {
        Value(),
        Value(std::numeric_limits<std::int64_t>::min()),
        Value(std::numeric_limits<std::int64_t>::max()),
        Value(0.1 + 0.2),
        Value(std::numeric_limits<double>::denorm_min()),
        Value(-std::numeric_limits<double>::infinity()),
        Value(true),
        Value(false),
        Value(""),
        Value("数量 '0012'"),
        Value(std::string("a\0b", 3)),
        Value(Blob{binaryBytes(300)}),
        Value(Blob{}),
        Value(DateTime{45322.5}),
        Value(DateTime{-1.25}),
    };
}

inline std::vector<wire::ColumnMeta> everyColumnKind() {
    std::vector<wire::ColumnMeta> columns;
    for (int k = 0; k <= static_cast<int>(FieldKind::DateTime); ++k) {
        // Each column's fields vary with k so that no two columns match: the integer runs -3, 4,
        // 11, …, the byte cycles through 0 to 15, and the two flags alternate with different
        // periods.
        const auto kind = static_cast<FieldKind>(k);
        columns.push_back({"列" + std::to_string(k), kind, k * 7 - 3, static_cast<std::uint8_t>(k % 16), k % 2 == 0,
                           k % 3 == 0});
    }
    return columns;
}

// Rows of the width of the columns, cycling through every value.
inline std::vector<std::vector<Value>> rowsOf(std::size_t width, std::size_t count) {
    const std::vector<Value> values = everyValue();
    std::vector<std::vector<Value>> rows(count);
    // Rows continue the cycle where the previous row stopped: value (r*width + c) mod 15, so with
    // width 10 the second row starts at value 10 and wraps to 0 after 14.
    for (std::size_t r = 0; r < count; ++r)
        for (std::size_t c = 0; c < width; ++c) rows[r].push_back(values[(r * width + c) % values.size()]);
    return rows;
}

// cursorId, eof and blobsDeferred are given non-default values so that a round trip must carry
// each of them.
inline wire::DataPacket samplePacket() {
    wire::DataPacket p;
    p.columns = everyColumnKind();
    p.rows = rowsOf(p.columns.size(), 3);
    p.cursorId = 77;
    p.eof = false;
    p.blobsDeferred = true;
    return p;
}

inline std::vector<wire::FieldValue> fieldValues() {
    // std::nullopt is an unassigned field, distinct from Value(), which is an assigned null; both
    // appear next to a zero and an empty text.
    return {std::nullopt, Value(), Value(0), Value(""), std::nullopt, Value(DateTime{45000})};
}

inline wire::ApplyRequest sampleApply() {
    // The first change log names a table and leaves its SQL empty; the second has only SQL and no
    // columns or rows, so both shapes are encoded.
    wire::ChangeLog first{"ZD_Goods", "", everyColumnKind(), {}};
    // An insert carries only new values, a delete only old ones, and the modify row's old and new
    // lists differ in length (6 and 3).
    first.rows.push_back({wire::UpdateKind::Insert, {}, fieldValues()});
    first.rows.push_back({wire::UpdateKind::Modify, fieldValues(), {std::nullopt, Value("新"), std::nullopt}});
    first.rows.push_back({wire::UpdateKind::Delete, {Value(5), Value()}, {}});
    wire::ChangeLog second{"", "select * from Dj_Head where ID = :ID", {}, {}};
    return {{first, second}, -1};
}

inline wire::ApplyResult sampleApplyResult() {
    wire::ApplyResult r;
    r.errorCount = 2;
    r.committed = true;
    r.errors = {{0, 1, "记录已被修改", fieldValues()}, {1, 0, "gone", {}}};
    r.changed = {{0, 0, {Value(41), std::nullopt, Value()}}};
    return r;
}

inline wire::GetRecordsRequest sampleGetRecords() {
    return {"ZD_Goods", "select * from ZD_Goods where ID = :ID", everyValue(), 50};
}

inline wire::ExecuteRequest sampleExecute() { return {"", "update ZD_Goods set MC = :MC", {Value("x"), Value(3)}}; }

inline wire::BatchRequest sampleBatch() { return {"QzData", {"delete from A", "", "insert into B values (1)"}}; }

inline wire::BatchResult sampleBatchResult() { return {1, "no such table: A", {3, -1, 0}}; }

inline wire::CallRequest sampleCall() { return {"GetBillNo", everyValue()}; }

inline wire::CallResult sampleCallResult() { return {Value("2024-0001"), everyValue()}; }

inline wire::FetchBlobsRequest sampleFetchBlobs() {
    wire::FetchBlobsRequest r{"ZD_Emp", "", everyColumnKind(), {}};
    // The single row is as wide as the column list.
    r.row = rowsOf(r.columns.size(), 1)[0];
    return r;
}

}  // namespace qz::test
