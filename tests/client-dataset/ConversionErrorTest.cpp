// A value typed into a field that does not convert is refused with a Chinese message that quotes
// the text and names the kind wanted.
#include <gtest/gtest.h>

#include <QString>

#include "client/dataset/DataSetValue.h"

namespace qz::client {
namespace {

TEST(ConversionError, MessagesAreChineseAndQuoteTheText) {
    const struct {
        FieldKind kind;
        const char* wanted;
    } cases[] = {
        {FieldKind::Integer, "整数"},  {FieldKind::LargeInt, "整数"},     {FieldKind::Float, "数值"},
        {FieldKind::Currency, "数值"}, {FieldKind::Boolean, "逻辑值"},   {FieldKind::Date, "日期"},
        {FieldKind::Time, "时间"},     {FieldKind::DateTime, "日期时间"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_FALSE(parseFieldText("12x", c.kind).has_value());
        const QString message = QString::fromStdString(conversionError("12x", c.kind));
        EXPECT_EQ(message, QStringLiteral("“12x”不是有效的") + QString::fromUtf8(c.wanted));
    }
}

}  // namespace
}  // namespace qz::client
