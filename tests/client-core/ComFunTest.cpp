/*
 * Tests the ComFun helpers that need no server: SQL text builders for the two dialects picked by a
 * database type, bill-number text, dictionary captions, text and Value conversions, date helpers
 * and ShowModalForm. Each test feeds fixed inputs and compares the returned text or value, and
 * checks failing inputs with EXPECT_THROW. MessageCapture collects message boxes, so the error
 * text of BillNoToID can be read. The widget test builds a self-closing dialog to watch the cursor
 * and the dialog's deletion around ShowModalForm.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include "client/core/ComFun.h"
#include "client/core/MessageSink.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;

namespace {

using qz::testing::MessageCapture;
using qz::testing::ensureApplication;

// A dialog that closes itself as soon as it runs, with the answer it was given.
class SelfClosingDialog : public QDialog {
public:
    // The zero-delay timer fires once the dialog's event loop runs; it records whether an override
    // cursor is still set and closes with the given answer.
    SelfClosingDialog(QWidget* parent, int answer, bool* destroyed) : QDialog(parent), destroyed_(destroyed) {
        QTimer::singleShot(0, this, [this, answer] {
            cursorWhileShown = QApplication::overrideCursor() != nullptr;
            done(answer);
        });
    }
    // Lets the test see that ShowModalForm deleted the dialog.
    ~SelfClosingDialog() override { *destroyed_ = true; }
    // Starts true so the check after ShowModalForm fails if the timer never ran.
    static inline bool cursorWhileShown = true;

private:
    bool* destroyed_;
};

}  // namespace

TEST(ComFunDialect, SqlDate) {
    EXPECT_EQ(SqlDate(kAccessDb, QDate(2024, 1, 5)), "#2024-01-05#");
    EXPECT_EQ(SqlDate(kSqlServerDb, QDate(2024, 1, 5)), "'2024-01-05'");
    EXPECT_EQ(SqlDate(2, QDate(2024, 1, 5)), "'2024-01-05'");  // any type but 0 is SQL Server
    // A date may also come as a day serial, with 1899-12-30 as day 0 as EndOfDayText shows;
    // 45322.75 is 2024-01-31 at 18:00, and only the day is written.
    EXPECT_EQ(SqlDate(kAccessDb, 45322.75), "#2024-01-31#");   // the time is not written
}

// The later date is passed first; with false only the upper bound is written.
TEST(ComFunDialect, SqlDateRange) {
    const QDate lo(2024, 1, 1), hi(2024, 1, 31);
    EXPECT_EQ(SqlDateRange(kAccessDb, true, hi, lo), " and M.RQ >=#2024-01-01# and M.RQ <=#2024-01-31#");
    EXPECT_EQ(SqlDateRange(kAccessDb, false, hi, lo), " and M.RQ <=#2024-01-31#");
    EXPECT_EQ(SqlDateRange(kSqlServerDb, true, hi, lo), " and M.RQ >='2024-01-01' and M.RQ <='2024-01-31'");
    EXPECT_EQ(SqlDateRange(kSqlServerDb, false, hi, lo), " and M.RQ <='2024-01-31'");
}

// In the Access cases SqlIif keeps the branches bare when the true branch is 1, -1 or 0 and
// otherwise quotes both, doubling a single quote; the SQL Server cases quote both and test the
// expression against 1. SqlCaseWhen rewrites a #date# literal into quotes for SQL Server.
TEST(ComFunDialect, Builders) {
    struct Case {
        QString got, want;
    } cases[] = {
        {SqlIsNull(kAccessDb, "J.QCJCSL"), "iif(isnull(J.QCJCSL),0,J.QCJCSL)"},
        {SqlIsNull(kSqlServerDb, "J.QCJCSL"), "isnull(J.QCJCSL,0)"},
        {SqlIif(kAccessDb, "L.RKL", "1", "-1"), "iif(L.RKL,1,-1) "},
        {SqlIif(kAccessDb, "x", "1", "0"), "iif(x,1,0) "},
        {SqlIif(kSqlServerDb, "x", "1", "0"), "case x when 1 then '1' else '0' end "},
        {SqlIif(kAccessDb, "x", "-1", "abc"), "iif(x,-1,abc) "},
        {SqlIif(kAccessDb, "x", "0", "1"), "iif(x,0,1) "},
        {SqlIif(kAccessDb, "L.RKL", "入库类", "出库类"), "iif(L.RKL,'入库类','出库类') "},
        {SqlIif(kSqlServerDb, "Z.ZT", "是", "否"), "case Z.ZT when 1 then '是' else '否' end "},
        {SqlIif(kAccessDb, "x", "2", "0"), "iif(x,'2','0') "},
        {SqlIif(kAccessDb, "x", "it's", "b"), "iif(x,'it''s','b') "},
        {SqlCaseWhen(kAccessDb, "SLD=0", "0", "JED/SLD"), "iif(SLD=0,0,JED/SLD) "},
        {SqlCaseWhen(kSqlServerDb, "SLD=0", "0", "JED/SLD"), "case when SLD=0 then 0 else JED/SLD end "},
        {SqlCaseWhen(kSqlServerDb, "RQ<#2024-01-01#", "0", "1"), "case when RQ<'2024-01-01' then 0 else 1 end "},
        {SqlCaseWhen(kAccessDb, "RQ<#2024-01-01#", "0", "1"), "iif(RQ<#2024-01-01#,0,1) "},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ComFunDialect, EndOfDayText) {
    // 2024-01-31 is day 45322; 23:59:59 is 86399/86400 of a day; the platform's float text.
    EXPECT_EQ(EndOfDayText("2024-01-31"), "45322.9999884259");
    // The time of day is dropped and a one-digit month is read; empty text and day-first dates
    // throw.
    EXPECT_EQ(EndOfDayText("2024-01-31 10:30"), "45322.9999884259");
    EXPECT_EQ(EndOfDayText("1899-12-30"), "0.999988425925926");
    EXPECT_EQ(EndOfDayText("2024-2-29"), "45351.9999884259");
    EXPECT_THROW(EndOfDayText(""), ConvertError);
    EXPECT_THROW(EndOfDayText("31/01/2024"), ConvertError);
}

// Each run of digits is padded with zeros to the width, a longer run keeps only its last digits
// (12345 at width 4 gives 2345), and other characters stay as they are.
TEST(ComFunBillNo, PadDigitRuns) {
    struct Case {
        QString in;
        int width;
        QString out;
    } cases[] = {
        {"1", 4, "0001"},        {"12", 4, "0012"},     {"9999", 4, "9999"},   {"12345", 4, "2345"},
        {"CS7", 4, "CS0007"},    {"A1B22C", 3, "A001B022C"}, {"", 4, ""},      {"abc", 4, "abc"},
        {"1-2", 2, "01-02"},     {"0", 4, "0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(PadDigitRuns(c.in, c.width), c.out) << c.in.toStdString();
}

// BillNoToID skips the leading letters and reads the rest as a 64-bit number.
TEST(ComFunBillNo, BillNoToID) {
    MessageCapture messages;
    struct Case {
        QString billNo;
        std::int64_t id;
    } cases[] = {
        {"CS2024010001", 2024010001},
        {"KCPD2024010002", 2024010002},  // a four-letter prefix is skipped whole
        {"BX20240112345", 20240112345},  // past 9,999 the ID keeps growing
        {"2024010003", 2024010003},
    };
    for (const auto& c : cases) EXPECT_EQ(BillNoToID(c.billNo), c.id) << c.billNo.toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());

    // Empty text is the one case that shows a message and returns 0; the bad numbers below throw
    // without one.
    EXPECT_EQ(BillNoToID(""), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0], "单号格式错误！");

    for (QString bad : {"CS", "CS2024-01", "CS2024010001 ", "CS99999999999999999999"})
        EXPECT_THROW(BillNoToID(bad), ConvertError) << bad.toStdString();
    EXPECT_EQ(messages.shown.size(), 1);
}

// Unknown and empty codes give an empty caption.
TEST(ComFunDict, KindCaptions) {
    struct Case {
        const char* code;
        QString caption;
    } cases[] = {
        {"DW", "计量单位"},   {"MZ", "民族"},       {"XL", "学历"},       {"ZW", "职务"},       {"JSZC", "技术职称"},
        {"PYXS", "聘用形式"}, {"LYLY", "录用来源"}, {"ZY", "专业"},       {"XLLB", "学历类别"}, {"KHFL", "客户分类"},
        {"KHDJ", "客户等级"}, {"KHLY", "客户来源"}, {"KHZT", "客户状态"}, {"XYDJ", "信用等级"}, {"HFJE", "回访结果"},
        {"KHJD", "客户阶段"}, {"JHJD", "机会阶段"}, {"YQJL", "预期机率"}, {"JCXM", "奖惩项目"}, {"JCLX", "奖惩类型"},
        {"HTLX", "合同类型"}, {"HTZT", "合同状态"}, {"PXXM", "培训项目"}, {"HDZS", "获得证书"}, {"KPLX", "考评类型"},
        {"KPDJ", "考评等级"}, {"ZZMM", "政治面貌"}, {"XX", ""},          {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DictKindCaption(c.code), c.caption) << c.code;
}

// A negative count is treated as 0, and ZeroPad never shortens a number longer than the width.
TEST(ComFunValues, Formats) {
    EXPECT_EQ(MakeDecimalFormat(0), "0");
    EXPECT_EQ(MakeDecimalFormat(-1), "0");
    EXPECT_EQ(MakeDecimalFormat(1), "0.0");
    EXPECT_EQ(MakeDecimalFormat(3), "0.000");
    EXPECT_EQ(ZeroPad(4, 7), "0007");
    EXPECT_EQ(ZeroPad(4, 12345), "12345");
    EXPECT_EQ(ZeroPad(0, 5), "5");
    EXPECT_EQ(RepeatString("ab", 3), "ababab");
    EXPECT_EQ(RepeatString("ab", 0), "");
    EXPECT_EQ(StripCR("a\r\nb\r"), "a\nb");
}

// Empty text or an empty separator gives no list; only one empty part at the end is dropped, so
// a,, keeps an empty second part.
TEST(ComFunValues, SplitToStringList) {
    struct Case {
        QString text, sep;
        std::optional<QStringList> parts;
    } cases[] = {
        {"a,b,c", ",", QStringList{"a", "b", "c"}},
        {"a,b,", ",", QStringList{"a", "b"}},  // no empty last part
        {"a,,", ",", QStringList{"a", ""}},
        {",a", ",", QStringList{"", "a"}},
        {"a||b", "||", QStringList{"a", "b"}},
        {"abc", ",", QStringList{"abc"}},
        {"", ",", std::nullopt},
        {"a,b", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitToStringList(c.text, c.sep), c.parts) << c.text.toStdString();
}

TEST(ComFunValues, CheckNumericKey) {
    // Backspace (8), minus, point and digits pass unchanged; any other character is turned into
    // QChar(0).
    for (QChar pass : {QChar(8), QChar(u'-'), QChar(u'.'), QChar(u'0'), QChar(u'9')}) {
        QChar k = pass;
        CheckNumericKey(k);
        EXPECT_EQ(k, pass);
    }
    for (QChar refused : {QChar(u'a'), QChar(u','), QChar(u' '), QChar(u'+'), QChar(u'。')}) {
        QChar k = refused;
        CheckNumericKey(k);
        EXPECT_EQ(k, QChar(0));
    }
}

// TextToFloat drops thousands commas and surrounding spaces and reads empty text as 0; text that
// is not a number throws in both functions rather than reading as 0.
TEST(ComFunValues, TextNumbers) {
    struct Case {
        QString text;
        double value;
        bool zeroOrEmpty;
    } cases[] = {
        {"", 0, true},      {"0", 0, true},        {"0.00", 0, true}, {"1,000", 1000, false},
        {"-2.5", -2.5, false}, {"1,234.5", 1234.5, false}, {" 3 ", 3, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToFloat(c.text), c.value) << c.text.toStdString();
        EXPECT_EQ(IsZeroOrEmpty(c.text), c.zeroOrEmpty) << c.text.toStdString();
    }
    EXPECT_THROW(TextToFloat("abc"), ConvertError);
    EXPECT_THROW(IsZeroOrEmpty("12x"), ConvertError);
}

TEST(ComFunValues, Variants) {
    EXPECT_EQ(VarIIf(true, 1, 2), 1);
    EXPECT_EQ(VarIIf(false, QString("a"), QString("b")), "b");

    // Null and empty text read as 0, and VarToStrZero writes 0 for them; VarToIntZero rounds
    // halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and 0.1 + 0.2 is written as
    // 0.3.
    struct Case {
        Value v;
        double f;
        std::int64_t i;
        QString s;
    } cases[] = {
        {Value(), 0, 0, "0"},
        {Value(""), 0, 0, "0"},
        {Value(2.5), 2.5, 2, "2.5"},  // halves go to the even neighbour
        {Value(3.5), 3.5, 4, "3.5"},
        {Value(-2.5), -2.5, -2, "-2.5"},
        {Value("2.5"), 2.5, 2, "2.5"},
        {Value(std::int64_t{7}), 7, 7, "7"},
        {Value(0.1 + 0.2), 0.1 + 0.2, 0, "0.3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VarToFloatZero(c.v), c.f) << c.v.asText();
        EXPECT_EQ(VarToIntZero(c.v), c.i) << c.v.asText();
        EXPECT_EQ(VarToStrZero(c.v), c.s) << c.v.asText();
    }
    EXPECT_THROW(VarToFloatZero(Value("abc")), ConvertError);
}

// MonthDays follows the Gregorian century rule: 1900 is common, 2000 leap.
TEST(ComFunDates, MonthsAndYears) {
    struct Case {
        int year, month, days;
    } cases[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2024, 1, 31}, {2024, 4, 30}, {2024, 12, 31}};
    for (const auto& c : cases) EXPECT_EQ(MonthDays(c.year, c.month), c.days) << c.year << "-" << c.month;
    EXPECT_EQ(FirstDayOfYear(QDate(2024, 7, 15)), QDate(2024, 1, 1));
    EXPECT_EQ(FirstDayOfMonth(QDate(2024, 7, 15)), QDate(2024, 7, 1));
    EXPECT_EQ(LastDayOfMonth(QDate(2024, 2, 10)), QDate(2024, 2, 29));
    EXPECT_EQ(LastDayOfMonth(QDate(2023, 12, 31)), QDate(2023, 12, 31));
}

TEST(ComFunMachine, ComputerName) { EXPECT_FALSE(GetLocalComputerName().isEmpty()); }

// ShowModalForm calls the factory with a null parent under an override cursor, drops the cursor
// before showing, deletes the dialog afterwards and returns true only for Accepted.
TEST(ComFunWindows, ShowModalForm) {
    ASSERT_TRUE(ensureApplication());
    for (int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        bool destroyed = false;
        // A non-null start value, so the check below proves the factory was called with nullptr.
        QWidget* parentSeen = reinterpret_cast<QWidget*>(1);
        const bool ok = ShowModalForm([&](QWidget* parent) -> QDialog* {
            parentSeen = parent;
            EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the hourglass while the form is made";
            return new SelfClosingDialog(parent, answer, &destroyed);
        });
        EXPECT_EQ(ok, answer == QDialog::Accepted);
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(parentSeen, nullptr);
        EXPECT_FALSE(SelfClosingDialog::cursorWhileShown) << "the cursor is restored before the form shows";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}
