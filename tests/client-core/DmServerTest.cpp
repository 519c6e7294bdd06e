// TData against a server in process: new-record defaults from the server's date, texts and
// formats of opened fields, the before-open chains, calculated fields, the report module's texts,
// and a failed update without the reconcile dialog.
#include <gtest/gtest.h>

#include <QApplication>

#include <fstream>

#include "client/core/Dm.h"
#include "client/core/DmBb.h"
#include "client-core/DmServerFixture.h"
#include "common/DateTime.h"
#include "server/ServerFixture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

namespace fs = std::filesystem;

using qz::testing::ensureApplication;
using testing::DmServer;

// Converts a UTF-8 literal so the Chinese names and texts in the cases compare as QString.
QString u(const char* s) { return QString::fromUtf8(s); }

// Dates as canonical texts, other values as the field's own text.
QString valueText(const Field& f) {
    // Dates go through the date serial and canonicalDateText so they compare with the text of
    // serverDate; a null date falls through to asString, which is what an empty pattern is checked
    // against.
    if (isDateKind(f.kind()) && !f.isNull()) return QString::fromStdString(canonicalDateText(f.value().asDateSerial()));
    return f.asString();
}

// The fixture wrote the server's port into SysConfig.ini, so a matching port proves TData read it;
// the ten-character date is what expand in the next test slices with left(4) and mid(5, 2).
TEST_F(DmServer, PortComesFromSysConfig) {
    EXPECT_EQ(data_->cn.port(), app_->port());
    EXPECT_TRUE(data_->cn.connected());
    EXPECT_EQ(data_->serverDate().size(), 10);
}

// --- New-record defaults ------------------------------------------------------------------

struct DefaultsCase {
    const char* dataSet;
    std::vector<std::pair<const char*, const char*>> fields;  // D: the server's date, Y/M its year/month
};

TEST_F(DmServer, NewRecordDefaultsFromTheServerDate) {
    const QString d = data_->serverDate();
    // "Y" gives the first four characters of the server date and "M" the two after the separator;
    // any other pattern has each D replaced by the whole date, so "D 09:00:00" is the date plus
    // that time and "" stays empty, expecting a null field.
    auto expand = [&](const char* pattern) {
        QString p = u(pattern);
        if (p == QLatin1String("Y")) return d.left(4);
        if (p == QLatin1String("M")) return d.mid(5, 2);
        return p.replace(QLatin1String("D"), d);
    };
    const std::vector<DefaultsCase> cases{
        // A leave record made at any time of day runs from 9:00 to 17:30 of the server's date.
        {"Oa_Leave", {{"F_BillDate", "D"}, {"F_StartDate", "D 09:00:00"}, {"F_EndDate", "D 17:30:00"}, {"F_ApplyDate", ""}}},
        {"Oa_OverTime", {{"F_BillDate", "D"}, {"F_StartDate", "D"}, {"F_EndDate", "D"}}},
        {"Oa_House", {{"F_BillDate", "D"}}},
        {"Oa_Linkman", {{"F_BillDate", "D"}}},
        {"Oa_Keys", {{"F_BillDate", "D"}, {"F_BorrowDate", "D"}, {"F_ReturnDate", "D"}}},
        {"Oa_Pass", {{"F_BillDate", "D"}, {"F_PassDate", "D"}}},
        {"Oa_Visit", {{"F_BillDate", "D"}, {"F_VisitDate", "D"}}},
        {"cdsZhts", {{"F_tsDate", "D"}, {"F_clDate", "D"}}},
        {"cdsCltFkRec", {{"F_jkDate", "D"}, {"F_editDate", "D"}}},
        {"cdsCltFyRec", {{"F_EditDate", "D"}, {"F_Year", "Y"}, {"F_Month", "M"}}},
        {"CY_KD", {{"NSL", "1"}}},
        {"CY_YD", {{"NSL", "1"}}},
    };
    // Each set is opened, appended and cancelled, so the defaults are read from an unposted record
    // and nothing reaches the server.
    for (const DefaultsCase& c : cases) {
        ClientDataSet& set = ds(c.dataSet);
        set.open();
        set.append();
        for (const auto& [field, pattern] : c.fields)
            EXPECT_EQ(valueText(set.fieldByName(u(field))), expand(pattern)) << c.dataSet << "." << field;
        set.cancel();
    }
}

TEST_F(DmServer, RepairOrdersDrawBillNumbersFromOneCounter) {
    const QString d = data_->serverDate();
    // The bill number is "BX", the server's year and month, then a four-digit sequence.
    const QString head = QStringLiteral("BX") + d.left(4) + d.mid(5, 2);
    // BaoXiuzb, SBWXzb, then BaoXiuzb again must get 0001, 0002 and 0003: the sequence is shared
    // by both datasets, and a cancelled record does not give its number back.
    const std::vector<std::pair<const char*, const char*>> orders{{"BaoXiuzb", "0001"}, {"SBWXzb", "0002"}, {"BaoXiuzb", "0003"}};
    for (const auto& [name, number] : orders) {
        ClientDataSet& set = ds(name);
        // BaoXiuzb appears twice, so it is opened only the first time.
        if (!set.active()) set.open();
        set.append();
        EXPECT_EQ(set.fieldByName(QStringLiteral("DJBH")).asString(), head + u(number)) << name;
        for (const char* date : {"RQ", "F_bxDate", "F_xfDate"}) EXPECT_EQ(valueText(set.fieldByName(u(date))), d) << name << "." << date;
        set.cancel();
    }
}

TEST_F(DmServer, FailedServerDateLeavesTheRecordWithoutDefaults) {
    ClientDataSet& set = ds("Oa_Pass");
    set.open();
    // With the connection closed the server-date call fails, so append is expected to throw.
    data_->cn.close();
    EXPECT_ANY_THROW(set.append());
    // Either the set stays in Insert after the throw, and then no default may have been filled in,
    // or it does not; both outcomes are accepted.
    if (set.state() == DataSetState::Insert) {
        EXPECT_TRUE(set.fieldByName(QStringLiteral("F_BillDate")).isNull());
        set.cancel();
    }
}

// --- Texts and formats of opened fields ---------------------------------------------------

struct TextCase {
    const char* dataSet;
    const char* field;
    Value value;
    const char* shown;
};

TEST_F(DmServer, FieldsShowTheModuleTexts) {
    const std::vector<TextCase> cases{
        {"Cgshzb", "uFlag", Value(0), "草稿"},
        {"Cgshzb", "uFlag", Value(1), "审核"},
        {"Cgshzb", "uFlag", Value(2), ""},  // two audit levels passed
        {"Cgsqzb", "uFlag", Value(1), "审核"},
        {"Qtsrzb", "uFlag", Value(0), "草稿"},
        {"Zh", "YHL", Value(true), "银行存款类"},
        {"Zh", "YHL", Value(false), "现金类"},
        {"Srzclb", "SRL", Value(true), "收入类"},
        {"SrzclbHelp", "SRL", Value(false), "支出类"},
        {"Qtkcbdlx", "RKL", Value(true), "入库类"},
        {"Qtkcbdlx", "THBZ", Value(false), "不需要"},
        {"Yg", "JSFF", Value(2), "计件"},
        {"Yg", "JSFF", Value(3), ""},
        {"Hphsff", "LB", Value(5), "折扣"},
        {"HpHelp", "HPSXID", Value(2), "服务/劳务"},
        {"Cgsh", "NSL", Value(17.0), "17%"},
        {"Xsth", "NSL", Value(13.0), "13%"},
        {"Kh", "ZT", Value(true), "√"},
        {"Kh", "ZT", Value(false), ""},
        {"Cgfkzb", "SYJY", Value(false), "否"},
        {"Hp", "JJ", Value(1234.5), "1,234.5"},
        {"Hp", "SX", Value(1234.0), "1,234"},
    };
    // Several cases share a dataset, so it is opened once and each value is tried on a fresh
    // appended record that is cancelled afterwards.
    for (const TextCase& c : cases) {
        ClientDataSet& set = ds(c.dataSet);
        if (!set.active()) set.open();
        set.append();
        Field& f = set.fieldByName(u(c.field));
        f.setValue(c.value);
        // An empty expected text marks a value for which the module has no text, such as uFlag 2
        // or JSFF 3.
        EXPECT_EQ(f.displayText(), u(c.shown)) << c.dataSet << "." << c.field << " = " << c.value.asText();
        set.cancel();
    }
}

TEST_F(DmServer, MenuCaptionsIndentByLevel) {
    ClientDataSet& menu = ds("AppMenu");
    menu.open();
    menu.append();
    // With mLevel 2 the caption is expected to show eight leading spaces before the text.
    menu.fieldByName(QStringLiteral("mLevel")).setValue(Value(2));
    menu.fieldByName(QStringLiteral("mCaption")).setValue(Value("采购收货"));
    EXPECT_EQ(menu.fieldByName(QStringLiteral("mCaption")).displayText(), QStringLiteral("        采购收货"));
    menu.cancel();
}

TEST_F(DmServer, OpenedFieldsCarryFormatsAndProperties) {
    // Round 0 opens Hp normally, closes it, and round 1 opens it again with controls disabled; the
    // formats must be applied on every open in either state.
    for (int round = 0; round < 2; ++round) {  // again after a close, then with controls disabled
        ClientDataSet& hp = ds("Hp");
        if (round == 1) hp.disableControls();
        hp.open();
        for (int i = 0; i < hp.fieldCount(); ++i) {
            const Field& f = *hp.field(i);
            // Numeric fields get "#,0.##" for display and "0.##" for editing; every other field
            // must have no display format.
            if (isNumericKind(f.kind())) {
                EXPECT_EQ(f.displayFormat, QStringLiteral("#,0.##")) << f.fieldName().toStdString();
                EXPECT_EQ(f.editFormat, QStringLiteral("0.##")) << f.fieldName().toStdString();
            } else {
                EXPECT_TRUE(f.displayFormat.isEmpty()) << f.fieldName().toStdString();
            }
        }
        for (const char* price : {"JJ", "JJJ", "JQJ"}) EXPECT_TRUE(hp.fieldByName(u(price)).currency) << price;
        EXPECT_FALSE(hp.fieldByName(QStringLiteral("JHY")).currency);
        // Closing here makes round 1 go through open again rather than reuse an active set.
        hp.close();
        // Controls are enabled again so the disable call does not outlast the round.
        if (round == 1) hp.enableControls();
    }

    struct Tag {
        const char* dataSet;
        const char* field;
        int tag;
    };
    // The same field name can carry different tags in different sets, e.g. RQ is 1 on Cgsh and 0
    // on Cgshzb.
    for (const Tag& t : {Tag{"Hp", "ID", 1}, Tag{"Hp", "HPLBID", 1}, Tag{"Hp", "PM", 0}, Tag{"Cgsh", "RQ", 1},
                         Tag{"Cgsh", "ZBID", 1}, Tag{"Cgsh", "SL", 0}, Tag{"Cgshzb", "RQ", 0}, Tag{"Hphsff", "LB", 1}}) {
        ClientDataSet& set = ds(t.dataSet);
        if (!set.active()) set.open();
        EXPECT_EQ(set.fieldByName(u(t.field)).tag, t.tag) << t.dataSet << "." << t.field;
    }

    struct Prop {
        const char* dataSet;
        const char* field;
        const char* displayValues;
        const char* editMask;
    };
    // "√;" shows true as a check mark and false as nothing, matching the Kh.ZT texts above; the RQ
    // fields of Yhckqk and Thgc get a date edit mask, and Cgshzb.RQ none.
    for (const Prop& p : {Prop{"Kh", "ZT", "√;", ""}, Prop{"Gys", "ZT", "√;", ""}, Prop{"KhHelp", "ZT", "√;", ""},
                          Prop{"Cgddzb", "ZT", "√;", ""}, Prop{"Xsddzb", "ZT", "√;", ""}, Prop{"Yg", "YWYBZ", "√;", ""},
                          Prop{"Yg", "LZ", "√;", ""}, Prop{"Cgfkzb", "SYJY", "是;否", ""}, Prop{"Xsskzb", "SYJY", "是;否", ""},
                          Prop{"Yhckqk", "RQ", "", "!0000-!90-90;1; "}, Prop{"Thgc", "RQ", "", "!0000-!90-90;1; "},
                          Prop{"Cgshzb", "RQ", "", ""}}) {
        ClientDataSet& set = ds(p.dataSet);
        if (!set.active()) set.open();
        const Field& f = set.fieldByName(u(p.field));
        EXPECT_EQ(f.displayValues, u(p.displayValues)) << p.dataSet << "." << p.field;
        EXPECT_EQ(f.editMask, u(p.editMask)) << p.dataSet << "." << p.field;
    }
}

// --- Before-open chains and calculated fields ---------------------------------------------

TEST_F(DmServer, BeforeOpenChains) {
    struct Case {
        const char* opened;
        std::vector<const char*> alsoOpen;
    };
    const std::vector<Case> cases{
        {"Qtkcbdzb", {"Ck", "Qtkcbdlx"}}, {"Fykzzb", {"Sfkfs", "Zh"}}, {"Qtsrzb", {"Sfkfs", "Zh"}},
        {"Sfkfs", {"Zh"}},                {"Yhckqk", {"Zh"}},          {"GZ_JJGZ", {"Gz_GXu"}},
        {"GZ_JSGZ", {"Gz_GongZ"}},        {"Kh", {}},
    };
    for (const Case& c : cases) {
        // Every dataset is closed first so only the sets opened by this one open call are counted.
        for (int i = 0; i < data_->dataSetCount(); ++i) data_->dataSet(i).close();
        ds(c.opened).open();
        std::vector<QString> active;
        for (int i = 0; i < data_->dataSetCount(); ++i)
            if (data_->dataSet(i).active() && data_->dataSet(i).name() != u(c.opened)) active.push_back(data_->dataSet(i).name());
        std::vector<QString> expected;
        for (const char* n : c.alsoOpen) expected.push_back(u(n));
        // Both lists are sorted because the order in which the chain opens sets is not part of the
        // check.
        std::sort(active.begin(), active.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(active, expected) << c.opened;
    }
    // Zh is read with every account shown as a cash account.
    for (int i = 0; i < data_->dataSetCount(); ++i) data_->dataSet(i).close();
    ds("Yhckqk").open();
    // After Yhckqk's chain opens Zh, its command adds a constant text column aYHL; the two spaces
    // are part of the expected text.
    EXPECT_EQ(ds("Zh").commandText, QStringLiteral("select  *, '现金类'  as aYHL  from ZH order by MC"));
    EXPECT_TRUE(isTextKind(ds("Zh").fieldByName(QStringLiteral("aYHL")).kind()));
}

TEST_F(DmServer, CalculatedFields) {
    struct Case {
        const char* dataSet;
        std::vector<std::pair<const char*, double>> values;
        const char* target;
        double expected;
    };
    // Every expected value is consistent with the inputs: CY_KD gives 2x3x1 with the defaulted
    // NSL, CY_YD 2x3x0.5 = 3, BaoXiu 4x2.5 = 10, SBWX 3x1.5 = 4.5, GZ_JSGZ 2x3+4 = 10 and GZ_JJGZ
    // 5x2+0 = 10.
    const std::vector<Case> cases{
        {"CY_KD", {{"SL", 2}, {"DJ", 3}}, "cJE", 6},  // NSL defaults to 1
        {"CY_YD", {{"ID", 1}, {"SL", 2}, {"DJ", 3}, {"NSL", 0.5}}, "cJE", 3},
        {"BaoXiu", {{"ZBID", 1}, {"HH", 1}, {"SL", 4}, {"DJ", 2.5}}, "cJE", 10},
        {"SBWX", {{"ZBID", 1}, {"HH", 1}, {"SL", 3}, {"DJ", 1.5}}, "cJE", 4.5},
        {"GZ_JSGZ", {{"ID", 1}, {"F_SL", 2}, {"F_DJ", 3}, {"F_JBGZ", 4}}, "JE", 10},
        {"GZ_JJGZ", {{"ID", 1}, {"F_SL", 5}, {"F_DJ", 2}, {"F_JBGZ", 0}}, "JE", 10},
    };
    for (const Case& c : cases) {
        ClientDataSet& set = ds(c.dataSet);
        if (!set.active()) set.open();
        set.append();
        for (const auto& [field, v] : c.values) set.fieldByName(u(field)).setAsFloat(v);
        // Posting fires the calculation; cancelUpdates then drops the change from the log, so
        // nothing is applied to the server.
        set.post();
        EXPECT_DOUBLE_EQ(set.fieldByName(u(c.target)).asFloat(), c.expected) << c.dataSet;
        set.cancelUpdates();
    }
}

TEST_F(DmServer, ModuleCreatedAgainServesAgain) {
    for (int round = 0; round < 2; ++round) {
        // Assigning the new module destroys the previous one, including the fixture's, and the new
        // one logs in with the default database type.
        data_ = std::make_unique<TData>(home_);
        logIn(data_->cn);
        ClientDataSet& kh = ds("Kh");
        kh.open();
        // Finding ID 1 with its name after each rebuild shows a recreated module is fully usable.
        ASSERT_TRUE(kh.locate(QStringLiteral("ID"), {Value(1)})) << round;
        EXPECT_EQ(kh.fieldByName(QStringLiteral("MC")).asString(), QStringLiteral("散客"));
    }
}

// --- The report module on CnBb ------------------------------------------------------------

TEST_F(DmServer, ReportTextsOfDataBb) {
    TDataBb bb(*data_);
    // The report module uses the CnBb connection, which needs its own login besides cn.
    logIn(data_->CnBb);
    ClientDataSet& set = bb.dataSet(QStringLiteral("YwyXsHz"));
    // A literal select fixes the columns and values, so only the module's display rules are
    // tested: an empty YWY and its calculated copy cYWY show the fallback text, a zero XSJE shows
    // nothing, and MLL gets a percent sign.
    set.commandText = QStringLiteral("select '' as YWY, 0.0 as XSJE, 120.5 as MLJE, 12.5 as MLL, 'x' as MC");
    set.open();
    ASSERT_FALSE(set.isEmpty());
    EXPECT_EQ(set.fieldByName(QStringLiteral("YWY")).displayText(), QStringLiteral("其他"));
    EXPECT_EQ(set.fieldByName(QStringLiteral("cYWY")).displayText(), QStringLiteral("其他"));
    EXPECT_EQ(set.fieldByName(QStringLiteral("XSJE")).displayText(), QString());
    EXPECT_EQ(set.fieldByName(QStringLiteral("MLJE")).displayText(), QStringLiteral("120.5"));
    EXPECT_EQ(set.fieldByName(QStringLiteral("MLL")).displayText(), QStringLiteral("12.5%"));

    ClientDataSet& goods = bb.dataSet(QStringLiteral("HpCwb"));
    goods.commandText = QStringLiteral("select '螺丝' as PM");
    goods.open();
    // cPM is a calculated field expected to copy PM.
    EXPECT_EQ(goods.fieldByName(QStringLiteral("cPM")).asString(), QStringLiteral("螺丝"));
}

// --- Failed updates without the window layer ----------------------------------------------

// Without the reconcile dialog of the window layer a failed row raises the server's message and
// the change stays in the log (the user is never told that a lost update was saved).
TEST_F(DmServer, FailedRowWithoutTheDialogRaisesAndKeepsTheChange) {
    // The test relies on no reconcile dialog being installed.
    ASSERT_FALSE(TData::reconcileDialog());
    ClientDataSet& kh = ds("Kh");
    kh.open();
    ASSERT_TRUE(kh.locate(QStringLiteral("ID"), {Value(1)}));
    kh.edit();
    kh.fieldByName(QStringLiteral("MC")).setAsString(QStringLiteral("甲"));
    // Posting only records the edit in the change log; nothing is sent yet.
    kh.post();
    // A second session deletes the row, so applying the edit of row ID 1 must fail on the server.
    auto other = login();
    exec(*other, "delete from KH where ID=1");
    EXPECT_THROW(kh.applyUpdates(-1), DataSetError);
    // After the failure the edit is still counted in the log.
    EXPECT_EQ(kh.changeCount(), 1);
}

}  // namespace
}  // namespace qz::client
