// Layout: u32 byte size, u16 column count, then per column a tag and its payload. Integers take
// 1, 4 or 8 bytes by magnitude; floats that hold a small whole number and dates without a time
// take 4; texts and blobs a varint length and their bytes.
#include "client/dataset/DataSetRow.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace qz::client {

namespace {

// The byte before each value. readValue and skipValue decode by it, so the enumerators' order is
// part of the packed format.
enum Tag : std::uint8_t {
    kNull,
    kInt8,
    kInt32,
    kInt64,
    kFloat,
    kFloatInt32,  // a float holding a whole number in the 32-bit range
    kFalse,
    kTrue,
    kText,
    kBlob,
    kDate,      // date-time with a whole serial in the 32-bit range
    kDateTime,  // any other serial
};

// Four bytes of total size, then two of column count, before the first tag.
constexpr std::size_t kHeader = 6;

// Goes through memcpy because p has no alignment; writes in machine byte order and advances p into
// a buffer that pack sized beforehand.
template <class T>
void put(std::uint8_t*& p, T v) {
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
}

template <class T>
T take(const std::uint8_t*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// One byte per 7-bit group: 127 takes 1 byte, 128 takes 2, 16384 takes 3.
std::size_t varintSize(std::size_t n) {
    std::size_t s = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++s;
    }
    return s;
}

// Low 7 bits first, with the high bit set on every byte but the last; e.g. 300 is written 0xAC
// 0x02.
void putVarint(std::uint8_t*& p, std::size_t n) {
    while (n >= 0x80) {
        *p++ = static_cast<std::uint8_t>(n | 0x80);
        n >>= 7;
    }
    *p++ = static_cast<std::uint8_t>(n);
}

// Reverses putVarint, reading until a byte without the high bit: 0xAC 0x02 gives 0x2C + (2 << 7) =
// 300.
std::size_t takeVarint(const std::uint8_t*& p) {
    std::size_t n = 0;
    int shift = 0;
    for (;;) {
        const std::uint8_t b = *p++;
        n |= std::size_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return n;
        shift += 7;
    }
}

bool fitsInt32(double d) {
    return d == std::trunc(d) && d >= std::numeric_limits<std::int32_t>::min() &&
           d <= std::numeric_limits<std::int32_t>::max() && !(d == 0 && std::signbit(d));
}

// Picks the smallest tag that reads back the same value: integer 100 is kInt8, 1000 is kInt32,
// 1e12 is kInt64.
Tag tagOf(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return kNull;
    case Value::Type::Integer: {
        const std::int64_t i = v.asInteger();
        if (i >= -128 && i <= 127) return kInt8;
        if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max()) return kInt32;
        return kInt64;
    }
    case Value::Type::Float: return fitsInt32(v.asFloat()) ? kFloatInt32 : kFloat;
    case Value::Type::Boolean: return v.asBoolean() ? kTrue : kFalse;
    case Value::Type::Text: return kText;
    case Value::Type::Blob: return kBlob;
    case Value::Type::DateTime: return fitsInt32(v.dateTime().serial) ? kDate : kDateTime;
    }
    return kNull;
}

// Counts the bytes after the tag; null and booleans live entirely in the tag. This must agree with
// putValue, since pack allocates exactly this sum.
std::size_t payloadSize(Tag t, const Value& v) {
    switch (t) {
    case kInt8: return 1;
    case kInt32:
    case kFloatInt32:
    case kDate: return 4;
    case kInt64:
    case kFloat:
    case kDateTime: return 8;
    case kText: return varintSize(v.text().size()) + v.text().size();
    case kBlob: return varintSize(v.blob().bytes.size()) + v.blob().bytes.size();
    default: return 0;
    }
}

void putValue(std::uint8_t*& p, Tag t, const Value& v) {
    *p++ = t;
    switch (t) {
    case kInt8: put(p, static_cast<std::int8_t>(v.asInteger())); break;
    case kInt32: put(p, static_cast<std::int32_t>(v.asInteger())); break;
    case kInt64: put(p, v.asInteger()); break;
    case kFloat: put(p, v.asFloat()); break;
    // Exact, because fitsInt32 chose this tag only for whole values in range.
    case kFloatInt32: put(p, static_cast<std::int32_t>(v.asFloat())); break;
    case kDate: put(p, static_cast<std::int32_t>(v.dateTime().serial)); break;
    case kDateTime: put(p, v.dateTime().serial); break;
    case kText:
        putVarint(p, v.text().size());
        std::memcpy(p, v.text().data(), v.text().size());
        p += v.text().size();
        break;
    case kBlob:
        putVarint(p, v.blob().bytes.size());
        std::memcpy(p, v.blob().bytes.data(), v.blob().bytes.size());
        p += v.blob().bytes.size();
        break;
    default: break;
    }
}

// Reads the tag and payload at p and leaves p on the next tag; texts and blobs are copied into a
// new string.
Value readValue(const std::uint8_t*& p) {
    const auto t = static_cast<Tag>(*p++);
    switch (t) {
    case kNull: return Value();
    case kInt8: return Value(std::int64_t{take<std::int8_t>(p)});
    case kInt32: return Value(std::int64_t{take<std::int32_t>(p)});
    case kInt64: return Value(take<std::int64_t>(p));
    case kFloat: return Value(take<double>(p));
    case kFloatInt32: return Value(double(take<std::int32_t>(p)));
    case kFalse: return Value(false);
    case kTrue: return Value(true);
    case kText:
    case kBlob: {
        const std::size_t n = takeVarint(p);
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return t == kText ? Value(std::move(s)) : Value(Blob{std::move(s)});
    }
    // Reads back as a whole-number serial, equal to the one stored.
    case kDate: return Value(DateTime{double(take<std::int32_t>(p))});
    case kDateTime: return Value(DateTime{take<double>(p)});
    }
    return Value();
}

// Advances over one value without building it, so seek can walk to a column cheaply.
void skipValue(const std::uint8_t*& p) {
    const auto t = static_cast<Tag>(*p++);
    switch (t) {
    case kInt8: p += 1; break;
    case kInt32:
    case kFloatInt32:
    case kDate: p += 4; break;
    case kInt64:
    case kFloat:
    case kDateTime: p += 8; break;
    case kText:
    case kBlob: p += takeVarint(p); break;
    default: break;
    }
}

}  // namespace

// Copies exactly the byteSize() read from the other row's header; a row without bytes copies as
// empty.
PackedRow& PackedRow::operator=(const PackedRow& other) {
    if (this == &other) return *this;
    if (!other.bytes_) {
        bytes_.reset();
        return *this;
    }
    const std::size_t n = other.byteSize();
    bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(n);
    std::memcpy(bytes_.get(), other.bytes_.get(), n);
    return *this;
}

// Sizes first, then writes the header, one tag byte per value, and each payload. Example: values 5
// and 'ab' take 6 + 2 + 1 + (1 + 2) = 12 bytes.
PackedRow PackedRow::pack(std::span<const Value> values) {
    // The column count must fit the header's 16 bits, and the total size its 32 bits.
    if (values.size() > std::numeric_limits<std::uint16_t>::max()) throw std::length_error("too many columns in a row");
    std::size_t size = kHeader + values.size();
    for (const Value& v : values) size += payloadSize(tagOf(v), v);
    if (size > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("row too large");
    PackedRow row;
    row.bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::uint8_t* p = row.bytes_.get();
    put(p, static_cast<std::uint32_t>(size));
    put(p, static_cast<std::uint16_t>(values.size()));
    for (const Value& v : values) putValue(p, tagOf(v), v);
    return row;
}

// Read from bytes 4 and 5 of the header; a row never packed has zero columns.
std::size_t PackedRow::columnCount() const {
    if (!bytes_) return 0;
    std::uint16_t n;
    std::memcpy(&n, bytes_.get() + 4, sizeof n);
    return n;
}

std::size_t PackedRow::byteSize() const {
    if (!bytes_) return 0;
    std::uint32_t n;
    std::memcpy(&n, bytes_.get(), sizeof n);
    return n;
}

// Walks the tags from the first column, so reaching column k costs k skips; a column past the end
// gives null.
const std::uint8_t* PackedRow::seek(std::size_t column) const {
    if (column >= columnCount()) return nullptr;
    const std::uint8_t* p = bytes_.get() + kHeader;
    for (std::size_t i = 0; i < column; ++i) skipValue(p);
    return p;
}

Value PackedRow::get(std::size_t column) const {
    const std::uint8_t* p = seek(column);
    return p ? readValue(p) : Value();
}

bool PackedRow::isNull(std::size_t column) const {
    const std::uint8_t* p = seek(column);
    // A column past the end counts as null, as get returns a null Value there.
    return !p || *p == kNull;
}

// Returns at least columns values, padding with nulls; stored columns beyond that count are all
// kept.
std::vector<Value> PackedRow::unpack(std::size_t columns) const {
    const std::size_t n = columnCount();
    std::vector<Value> out;
    out.reserve(std::max(n, columns));
    const std::uint8_t* p = bytes_ ? bytes_.get() + kHeader : nullptr;
    for (std::size_t i = 0; i < n; ++i) out.push_back(readValue(p));
    out.resize(std::max(n, columns));
    return out;
}

// Rebuilds the whole row with one column replaced. Unpacking to column + 1 lets the row grow:
// setting column 4 on a 2-column row gives 5 columns, with nulls in 2 and 3.
PackedRow PackedRow::with(std::size_t column, const Value& v) const {
    std::vector<Value> all = unpack(column + 1);
    all[column] = v;
    return pack(all);
}

}  // namespace qz::client
