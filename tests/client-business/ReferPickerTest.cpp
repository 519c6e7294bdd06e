// The reference pickers against a server in process, over a small set of purchase requisitions
// taken over by purchase receipts: which documents and lines are offered (a line with quantity
// left; fully audited documents only), the remainder as the quantity to take, takes above it
// refused, the lines handed to the document, and the statements with quotes, "%" and "_".
#include <gtest/gtest.h>

#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "client-core/DmServerFixture.h"
#include "client/business/masterdata/ReferBaseUnit.h"
#include "client/business/masterdata/ReferItemUnit.h"
#include "client/business/masterdata/ReferSql.h"
#include "client/core/ComFun.h"
#include "client/core/Global.h"
#include "client/core/SqlQuote.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;
using qz::testing::MessageCapture;

namespace {

TEST(ReferSql, LineSearchTakesTypedTextLiterally) {
    const refer::ReferTables t{"CGSQZB", "CGSQ", "CGSH"};
    struct Case {
        QString code, mnemonic, name;
        QString conditions;  // between the audit condition and the open-line condition
    } cases[] = {
        {"A01", "", "", R"( and H.BH like 'A01%' escape '\')"},
        {"", "", "O'Br", R"( and H.PM like 'O''Br%' escape '\')"},
        {"50%", "a_b", "", R"( and H.BH like '50\%%' escape '\' and H.ZJM like 'a\_b%' escape '\')"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const QString sql = refer::ItemDetailSql(t, 2, c.code, c.mnemonic, c.name);
        EXPECT_TRUE(sql.contains(" where Z.uFlag >= 2" + c.conditions + " and (C.HaverefSL is null")) << sql.toStdString();
    }
}

TEST(ReferSql, TablesIdsAndTakes) {
    EXPECT_TRUE((refer::ReferTables{"SC_ProduceOrderZB", "SC_ProduceOrder", "CKDB"}.valid()));
    EXPECT_FALSE((refer::ReferTables{"CGSQZB; drop table HP", "CGSQ", "CGSH"}.valid()));
    EXPECT_FALSE((refer::ReferTables{"CGSQZB", "", "CGSH"}.valid()));
    EXPECT_THROW(refer::BaseDetailSql({"CGSQZB", "CGSQ", "CGSH"}, "1,2) or (1=1"), SqlValueError);
    EXPECT_TRUE(refer::BaseDetailSql({"CGSQZB", "CGSQ", "CGSH"}, "0000").contains(" where M.ZBID in (0000)"));
    EXPECT_EQ(refer::ReferBaseCaption("LLZB"), "引用领料单");
    EXPECT_EQ(refer::ReferBaseCaption("CGSQZB"), "选择单据");
    EXPECT_EQ(refer::FullAuditLevel(0), 1);
    EXPECT_EQ(refer::FullAuditLevel(3), 3);
    EXPECT_EQ(refer::CheckTake(6, 6), refer::TakeCheck::Ok);
    EXPECT_EQ(refer::CheckTake(6.5, 6), refer::TakeCheck::AboveRemainder);
    EXPECT_EQ(refer::CheckTake(0, 6), refer::TakeCheck::NotPositive);
    EXPECT_EQ(refer::CheckTake(-1, 6), refer::TakeCheck::NotPositive);
}

class ReferPickers : public qz::client::testing::DmServer {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        DmServer::SetUp();
        Data = data_.get();
        previous_ = SetModalRunner([](QDialog& d) {
            d.show();
            return int(QDialog::Rejected);
        });
        exec("insert into HP (ID, BH, PM, ZJM, DW, HPLBID) values (1, 'A01', '螺丝', 'LS', '个', 0)");
        exec("insert into HP (ID, BH, PM, ZJM, DW, HPLBID) values (2, 'A02', 'O''Brien管', 'OBG', '根', 0)");
        exec("insert into HP (ID, BH, PM, ZJM, DW, HPLBID) values (3, 'A_3', '垫片', 'DP', '个', 0)");
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // 1: audited, lines 10 (4 taken) and 5. 2: not audited. 3: audited, fully taken.
        // 4: audited, lines 10 (15 taken) and 5 untouched. 5: audited, dated before the range.
        header(1, "SQ202612000001", today + " 10:30:00", 1);
        line(1, 1, 1, 10, 2.5);
        line(1, 2, 2, 5, 8);
        header(2, "SQ202612000002", today, 0);
        line(2, 1, 1, 8, 2.5);
        header(3, "SQ202612000003", today, 1);
        line(3, 1, 3, 4, 1);
        header(4, "SQ202612000004", today + " 11:00:00", 1);
        line(4, 1, 1, 10, 2.5);
        line(4, 2, 3, 5, 1);
        header(5, "SQ202612000005", QDate::currentDate().addDays(-9).toString("yyyy-MM-dd"), 1);
        line(5, 1, 1, 3, 2.5);
        taken("R1", "SQ202612000001", 1, 4);
        taken("R2", "SQ202612000003", 1, 4);
        taken("R3", "SQ202612000004", 1, 15);
    }
    void TearDown() override {
        delete base_.data();
        delete item_.data();
        qz::testing::flushDeletes();
        SetModalRunner(std::move(previous_));
        Data = nullptr;
        DmServer::TearDown();
    }
    void exec(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        ASSERT_TRUE(ExecSQLOnDataSet(sql, tmp)) << lastSqlError().toStdString();
    }
    void header(int id, const QString& no, const QString& date, int audited) {
        exec(QString("insert into CGSQZB (ID, DJBH, RQ, JE, JSR, uFlag) values (%1, '%2', '%3', 0, '张三', %4)")
                 .arg(id).arg(no, date).arg(audited));
    }
    void line(int doc, int hh, int goods, double qty, double price) {
        exec(QString("insert into CGSQ (ZBID, HH, HPID, SL, DJ, DJBH) values (%1, %2, %3, %4, %5, 'SQ20261200000%1')")
                 .arg(doc).arg(hh).arg(goods).arg(qty).arg(price));
    }
    void taken(const char* recid, const char* srcNo, int srcSeq, double qty) {
        exec(QString("insert into CGSH (RECID, ZBID, HH, HPID, SL, SRCNO, SRCSEQ) values ('%1', 99, 1, 1, %2, '%3', %4)")
                 .arg(recid).arg(qty).arg(srcNo).arg(srcSeq));
    }
    ReferSetup setup(std::vector<ReferLine>* out) {
        ReferSetup s{{}, {"CGSQZB", "CGSQ", "CGSH"}, nullptr, nullptr, {}};
        if (out) s.sink = [out](const std::vector<ReferLine>& lines) { *out = lines; };
        return s;
    }
    TReferBaseFrm* openBase(const ReferSetup& s) {
        base_ = static_cast<TReferBaseFrm*>(WindowRegistry::global().create("TReferBaseFrm"));
        EXPECT_NE(base_, nullptr);
        base_->Setup(s);
        base_->RunCreate();
        base_->show();
        return base_;
    }
    TReferItemFrm* openItem(const ReferSetup& s) {
        item_ = static_cast<TReferItemFrm*>(WindowRegistry::global().create("TReferItemFrm"));
        EXPECT_NE(item_, nullptr);
        item_->Setup(s);
        item_->RunCreate();
        item_->show();
        return item_;
    }
    // Rows of a dataset, the named fields joined by ":".
    static QStringList rows(ClientDataSet& ds, const QStringList& fields) {
        QStringList out;
        if (!ds.active()) return out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cols;
            for (const QString& f : fields) cols << ds.fieldByName(f).asString();
            out << cols.join(':');
        }
        return out;
    }
    static QStringList text(const std::vector<ReferLine>& lines) {
        QStringList out;
        for (const ReferLine& l : lines)
            out << QString("%1:%2:%3:%4:%5").arg(l.goodsCode).arg(l.quantity).arg(l.price).arg(l.srcNo).arg(l.srcSeq);
        return out;
    }

    QPointer<TReferBaseFrm> base_;
    QPointer<TReferItemFrm> item_;
    ModalRunner previous_;
    MessageCapture messages_;
};

// A document is offered while one of its lines has quantity left, audited through every level,
// in the date range (its last day whole); each open line offers what is left of it.
TEST_F(ReferPickers, DocumentPickerOffersOpenLinesWithTheirRemainder) {
    openBase(setup(nullptr));
    EXPECT_EQ(base_->windowTitle(), "选择单据");
    EXPECT_EQ(rows(*base_->cdsMaster, {"ID", "DJBH", "flag"}),
              QStringList({"1:SQ202612000001:False", "4:SQ202612000004:False"}));
    EXPECT_EQ(base_->FIDList, "1,4");
    EXPECT_EQ(rows(*base_->cdsDetail, {"ZBID", "HH", "aBH", "SL", "HaverefSL", "refSL"}),
              QStringList({"1:1:A01:6:4:6", "1:2:A02:5::5", "4:2:A_3:5::5"}));
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    base_->DBGridMasterCellClick(0);
    EXPECT_TRUE(base_->grab().save(QDir::temp().filePath("qz-referbase.png")));

    // An earlier range finds document 5; a range without documents lists nothing and no lines.
    base_->dtpRqa->setDate(QDate::currentDate().addDays(-10));
    base_->btnFind->click();
    EXPECT_EQ(base_->FIDList, "5,1,4");  // by date and time
    base_->dtpRqa->setDate(QDate::currentDate().addDays(-30));
    base_->dtpRqb->setDate(QDate::currentDate().addDays(-20));
    base_->btnFind->click();
    EXPECT_EQ(base_->FIDList, "0000");
    EXPECT_TRUE(rows(*base_->cdsDetail, {"ZBID"}).isEmpty());
}

// With two audit levels, documents audited once are not sources yet.
TEST_F(ReferPickers, OnlyFullyAuditedDocumentsAreOffered) {
    exec("update CGSQZB set uFlag = 2 where ID = 4");
    TGlobal global;
    global.Right.AuditNum = 2;
    Global = &global;
    openBase(setup(nullptr));
    EXPECT_EQ(rows(*base_->cdsMaster, {"ID"}), QStringList({"4"}));
    delete base_.data();
    openItem(setup(nullptr));
    item_->EditItemNo->setText("A0");
    item_->btnFind->click();
    EXPECT_TRUE(rows(*item_->cdsDetail, {"ZBID"}).isEmpty());
    Global = nullptr;
}

// Ticking a document ticks its lines; OK hands them over with the (lowered) take; a take above
// what is left is refused as typed and again on OK.
TEST_F(ReferPickers, DocumentPickerHandsOverTickedLines) {
    std::vector<ReferLine> out;
    openBase(setup(&out));
    base_->DBGridMasterCellClick(0);  // document 1
    EXPECT_EQ(rows(*base_->cdsDetail, {"ZBID", "flag"}), QStringList({"1:√", "1:√", "4:"}));
    base_->cdsMaster->last();
    base_->DBGridMasterCellClick(0);
    base_->DBGridMasterCellClick(0);  // and off again
    EXPECT_EQ(rows(*base_->cdsDetail, {"flag"}), QStringList({"√", "√", ""}));

    ClientDataSet& lines = *base_->cdsDetail;
    lines.first();
    lines.edit();
    EXPECT_ANY_THROW(lines.fieldByName("SL").setAsFloat(7));
    EXPECT_EQ(messages_.shown, QStringList{"引用数量不能大于可引用数量6！（单号 SQ202612000001，序号 1）"});
    lines.fieldByName("SL").setAsFloat(2);
    lines.post();
    base_->btnOk->click();
    EXPECT_EQ(text(out), QStringList({"A01:2:2.5:SQ202612000001:1", "A02:5:8:SQ202612000001:2"}));
    EXPECT_EQ(base_->result(), int(QDialog::Accepted));
}

// By keys in the documents' list: Space ticks the current document and its lines (Space again
// clears them), Enter confirms as 确定 does, and 确定 has its Alt letter. Only a click ticked, and
// Enter did nothing.
TEST_F(ReferPickers, SpaceTicksAndEnterConfirms) {
    std::vector<ReferLine> out;
    openBase(setup(&out));
    base_->activateWindow();
    base_->DBGridMaster->setFocus();
    base_->DBGridMaster->setCurrentIndex(base_->DBGridMaster->model()->index(0, 1));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), base_->DBGridMaster);
    QTest::keyClick(base_->DBGridMaster, Qt::Key_Space);
    EXPECT_EQ(rows(*base_->cdsDetail, {"ZBID", "flag"}), QStringList({"1:√", "1:√", "4:"}));
    QTest::keyClick(base_->DBGridMaster, Qt::Key_Down);
    QTest::keyClick(base_->DBGridMaster, Qt::Key_Space);
    QTest::keyClick(base_->DBGridMaster, Qt::Key_Space);  // and off again
    EXPECT_EQ(rows(*base_->cdsDetail, {"flag"}), QStringList({"√", "√", ""}));
    EXPECT_EQ(QKeySequence::mnemonic(base_->btnOk->text()), QKeySequence(Qt::ALT | Qt::Key_O));
    QTest::keyClick(base_->DBGridMaster, Qt::Key_Return);
    EXPECT_EQ(text(out), QStringList({"A01:6:2.5:SQ202612000001:1", "A02:5:8:SQ202612000001:2"}));
    EXPECT_EQ(base_->result(), int(QDialog::Accepted));
}

// Without a sink the lines go into the document's line dataset, each one posted.
TEST_F(ReferPickers, LinesGoIntoTheDocumentsLineDataSet) {
    ClientDataSet lines("lines");
    lines.addField("aBH", FieldKind::String, 20);
    lines.addField("SL", FieldKind::Float);
    lines.addField("DJ", FieldKind::Float);
    lines.addField("SRCNO", FieldKind::String, 20);
    lines.addField("SRCSEQ", FieldKind::Integer);
    lines.createDataSet();
    ReferSetup s = setup(nullptr);
    s.detailDataSet = &lines;
    openBase(s);
    base_->cdsMaster->last();
    base_->DBGridMasterCellClick(0);
    base_->btnOk->click();
    EXPECT_EQ(rows(lines, {"aBH", "SL", "DJ", "SRCNO", "SRCSEQ"}), QStringList({"A_3:5:1:SQ202612000004:2"}));
    EXPECT_EQ(lines.state(), DataSetState::Browse);
}

// The line picker: open lines of audited documents whose goods match, the first one ticked, the
// remainder as the take, 0 restoring it, more than it refused; it stays open.
TEST_F(ReferPickers, LinePickerSearchesAndTakesTheRemainder) {
    std::vector<ReferLine> out;
    openItem(setup(&out));
    item_->btnFind->click();
    EXPECT_EQ(messages_.shown, QStringList{"货品编号、助记码、品  名，不能全部为空！"});
    messages_.shown.clear();

    item_->EditItemNo->setText("A0");
    item_->btnFind->click();
    // Document 2 is not audited, 3 fully taken, 4's first line fully taken.
    EXPECT_EQ(rows(*item_->cdsDetail, {"DJBH", "HH", "aBH", "flag", "refSL_Cal"}),
              QStringList({"SQ202612000001:1:A01:True:6", "SQ202612000001:2:A02:False:5", "SQ202612000005:1:A01:False:3"}));

    ClientDataSet& d = *item_->cdsDetail;
    d.first();
    d.edit();
    EXPECT_ANY_THROW(d.fieldByName("refSL_Cal").setAsFloat(6.5));
    d.fieldByName("refSL_Cal").setAsFloat(0);
    d.post();
    EXPECT_EQ(item_->TakeOfCurrentLine(), 6);
    d.next();
    d.edit();
    d.fieldByName("flag").setAsBoolean(true);
    d.fieldByName("refSL_Cal").setAsFloat(1.5);
    d.post();
    item_->btnOk->click();
    EXPECT_EQ(text(out), QStringList({"A01:6:2.5:SQ202612000001:1", "A02:1.5:8:SQ202612000001:2"}));
    EXPECT_FALSE(item_->cdsDetail->active());
    EXPECT_TRUE(item_->isVisible());
    EXPECT_EQ(messages_.shown, QStringList{"引用数量不能大于可引用数量6！（单号 SQ202612000001，序号 1）"});
}

// Typed text is taken literally: "_" matches only itself, a quote is part of the name.
TEST_F(ReferPickers, LinePickerTakesTypedTextLiterally) {
    openItem(setup(nullptr));
    struct Case {
        const char* code;
        const char* name;
        QStringList goods;
    } cases[] = {
        {"A_", "", {"A_3"}},
        {"", "O'B", {"A02"}},
        {"A0", "螺", {"A01", "A01"}},  // code and name must both match
        {"%", "", {}},
    };
    for (const Case& c : cases) {
        item_->EditItemNo->setText(QString::fromUtf8(c.code));
        item_->editPM->setText(QString::fromUtf8(c.name));
        item_->btnFind->click();
        EXPECT_EQ(rows(*item_->cdsDetail, {"aBH"}), c.goods) << c.code << " " << c.name;
    }
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    item_->EditItemNo->setText("A");
    item_->editPM->clear();
    item_->btnFind->click();
    item_->resize(811, 343);
    EXPECT_TRUE(item_->grab().save(QDir::temp().filePath("qz-referitem.png")));
}

TEST_F(ReferPickers, OpenedByKeyFromADocument) {
    ReferSetup s = setup(nullptr);
    s.tables.masterTable = "LLZB";
    s.tables.detailTable = "LL";
    s.tables.targetType = "TL";
    EXPECT_TRUE(OpenReferPicker("TReferBaseFrm", s));
    EXPECT_TRUE(OpenReferPicker("TReferItemFrm", s));
    EXPECT_FALSE(OpenReferPicker("TfrmSelectItem", s));
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

}  // namespace
