// The stored form of one record of a client dataset: all values of the row in one compact byte
// buffer (a type tag per value, then its payload), so that a dataset of many rows takes little
// more memory than its values. Values are read by position; a row is rewritten as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/Value.h"

namespace qz::client {

class PackedRow {
public:
    PackedRow() = default;
    PackedRow(PackedRow&&) noexcept = default;
    PackedRow& operator=(PackedRow&&) noexcept = default;
    PackedRow(const PackedRow& other) { *this = other; }
    PackedRow& operator=(const PackedRow& other);

    static PackedRow pack(std::span<const Value> values);

    bool empty() const { return !bytes_; }
    std::size_t columnCount() const;
    std::size_t byteSize() const;  // of the buffer, header included

    // The value at a position; null beyond the stored columns.
    Value get(std::size_t column) const;
    bool isNull(std::size_t column) const;
    // All values, widened with nulls to at least `columns`.
    std::vector<Value> unpack(std::size_t columns = 0) const;
    // A copy with one value replaced (the row grows when needed).
    PackedRow with(std::size_t column, const Value& v) const;

private:
    const std::uint8_t* seek(std::size_t column) const;  // null beyond the stored columns
    std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace qz::client
