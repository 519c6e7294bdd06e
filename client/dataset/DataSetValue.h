// Values as the fields of a client dataset hold them: conversion to a field kind, texts typed by a
// user, and the order used by indexes, locate and filters (text by the database's order: letters
// ignoring case, Chinese by GBK code; case decides only between otherwise equal texts).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/FieldKind.h"
#include "common/Value.h"

namespace qz::client {

// The value in the type a field of `kind` stores: integers for integer kinds, floats for float
// kinds, date-times for date kinds (dates without their time, times without their day), text for
// text kinds (an empty text is null, as the platform's text fields hold it). Throws DataSetError
// when a text does not convert.
Value toFieldKind(const Value& v, FieldKind kind);

// A text typed for a field of `kind`: empty is null; numbers accept "," grouping; booleans accept
// the two parts of `displayValues` ("是;否") besides True/False; dates take the accepted date
// texts. nullopt when the text does not convert.
std::optional<Value> parseFieldText(std::string_view text, FieldKind kind, std::string_view displayValues = {});

// The message of a text that does not convert to a kind: "“abc”不是有效的整数".
std::string conversionError(std::string_view text, FieldKind kind);

// Texts: <0, 0, >0.
int compareText(std::string_view a, std::string_view b, bool caseInsensitive);
bool textStartsWith(std::string_view text, std::string_view prefix, bool caseInsensitive);
// A byte string whose plain order is compareText's order, for sorting many texts.
std::string textSortKey(std::string_view text, bool caseInsensitive);
// textSortKey appended to key.
void appendTextSortKey(std::string& key, std::string_view text, bool caseInsensitive);

// Order of two values: null first, numbers and dates by value, texts by compareText, a text
// against a number or date by the text read as one when it can be.
int compareValues(const Value& a, const Value& b, bool caseInsensitive = false);
bool sameValue(const Value& a, const Value& b, bool caseInsensitive = false);

// The raw size of a value's content: 8 bytes for numbers and dates, 1 for booleans, the bytes of
// a text or blob, 0 for null (for memory figures).
std::size_t rawValueSize(const Value& v);

}  // namespace qz::client
