// One field value: null, integer, float, boolean, text (UTF-8), blob or date-time.
// Date-times are held as the day serial (days since 1899-12-30, the fraction is the time).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace qz {

struct Blob {
    std::string bytes;
    bool operator==(const Blob&) const = default;
};

struct DateTime {
    double serial = 0;  // days since 1899-12-30; fraction = time of day
    bool operator==(const DateTime&) const = default;
};

class Value {
public:
    enum class Type : std::uint8_t { Null, Integer, Float, Boolean, Text, Blob, DateTime };

    Value() = default;
    Value(std::int64_t v) : v_(v) {}
    Value(int v) : v_(std::int64_t{v}) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(qz::Blob v) : v_(std::move(v)) {}
    Value(qz::DateTime v) : v_(v) {}

    static Value null() { return {}; }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Null-safe conversions: null reads as 0, false or "".
    std::int64_t asInteger() const;
    double asFloat() const;
    bool asBoolean() const;          // any non-zero number is true; text "True"/"1" is true
    std::string asText() const;      // dates as canonical text, floats as the platform's float text
    double asDateSerial() const;     // text dates are parsed; numbers are taken as serials

    const std::string& text() const { return std::get<std::string>(v_); }
    const qz::Blob& blob() const { return std::get<qz::Blob>(v_); }
    qz::DateTime dateTime() const { return std::get<qz::DateTime>(v_); }

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, bool, std::string, qz::Blob, qz::DateTime> v_;
};

}  // namespace qz
