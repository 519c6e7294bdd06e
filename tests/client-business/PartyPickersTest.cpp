// The party pickers, the customer card and the receipt picker against a server in process: what
// each offers, the mnemonic search, the selection copied into the caller's dataset, and the
// receipt's lines taken once.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client-core/DmServerFixture.h"
#include "client/business/masterdata/CgshHelp.h"
#include "client/business/masterdata/GysHelp.h"
#include "client/business/masterdata/KhHelp.h"
#include "client/business/masterdata/KhXx.h"
#include "client/core/DeleteCheck.h"
#include "client/core/SystemFunctionRightUnit.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

// Opens pickers and cards from the window registry against the in-process server, and drives their
// modal loop with one queued step.
class PartyPickers : public testing::DmServer {
protected:
    static void SetUpTestSuite() { qz::testing::ensureApplication(); }
    void SetUp() override {
        DmServer::SetUp();
        // The windows reach the server through the global Data, so it is set before any window
        // opens and cleared in TearDown.
        Data = data_.get();
        // Customer 3 is not in use (ZT = 1) and customer 4 has region 0, which has no DQ row.
        // Receipt 1's lines are inserted out of HH order, so the tests can check that lines come
        // back in line order.
        for (const char* sql : {
                 "delete from KH", "delete from GYS", "delete from DQ", "delete from HP",
                 "insert into DQ (ID, ParentCode, MC) values (1, 0, '全国')",
                 "insert into KH (ID, BH, MC, QC, DQID, ZJM, LXR, DZ, DH, NSH, KHYH, YHZH) values (1, '0001', '散客', "
                 "'散客', 1, 'SK', '', '', '', '', '', '')",
                 "insert into KH (ID, BH, MC, QC, DQID, ZJM, LXR, DZ, DH, NSH, KHYH, YHZH) values (2, '0002', "
                 "'O''Brien', 'O''Brien贸易', 1, 'OBR', '王', '南京路1号', '021-1', '3101', '工行', '6222')",
                 "insert into KH (ID, BH, MC, DQID, ZJM) values (3, '0003', '停用', 1, 'OBX')",
                 "update KH set ZT = 1 where ID = 3",
                 "insert into KH (ID, BH, MC, DQID, ZJM) values (4, '0004', '无地区', 0, 'OBW')",
                 "insert into GYS (ID, BH, MC, DQID, ZJM) values (1, 'G1', '宏达', 1, 'HD')",
                 "insert into GYS (ID, BH, MC, DQID, ZJM) values (2, 'G2', '宏大', 1, 'HD2')",
                 "insert into HP (ID, BH, PM, GG, DW) values (1, 'H1', '螺丝', 'M4', '个')",
                 "insert into HP (ID, BH, PM, GG, DW) values (2, 'H2', '螺母', 'M4', '个')",
                 "insert into HP (ID, BH, PM, GG, DW) values (3, 'H3', '垫片', 'M4', '片')",
                 "insert into CGSHZB (ID, DJBH, RQ, GYSID, JE, CGLX) values (1, 'CS2024010001', #2024-01-10#, 1, 36, 1)",
                 "insert into CGSHZB (ID, DJBH, RQ, GYSID, JE, CGLX) values (2, 'CS2024010002', #2024-01-11#, 2, 9, 2)",
                 "insert into CGSH (RECID, ZBID, HH, HPID, SL, DJ, NSL) values ('r3', 1, 3, 3, 1, 6, 17)",
                 "insert into CGSH (RECID, ZBID, HH, HPID, SL, DJ, NSL) values ('r1', 1, 1, 1, 10, 2, 0)",
                 "insert into CGSH (RECID, ZBID, HH, HPID, SL, DJ, NSL) values ('r2', 1, 2, 2, 5, 2.4, 3)",
                 "insert into CGSH (RECID, ZBID, HH, HPID, SL, DJ, NSL) values ('r4', 2, 1, 1, 9, 1, 0)",
             })
            ASSERT_NO_THROW(data_->cn.execute({"pTmp", sql, {}})) << sql;
        // Stands in for the modal loop. It shows the dialog, runs the pending step, then rejects
        // the dialog if the step left it open. QPointer guards against a dialog deleted during the
        // step, and then Rejected is returned.
        previous_ = SetModalRunner([this](QDialog& d) {
            d.show();
            QPointer<QDialog> alive(&d);
            // The step is taken out and step_ left empty before the call, so any dialog opened
            // afterwards gets no step and is just rejected.
            if (step_) std::exchange(step_, {})(d);
            if (alive && d.isVisible()) d.done(QDialog::Rejected);
            return alive ? d.result() : int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        // The saved runner is put back so later suites get the loop they had before.
        SetModalRunner(std::move(previous_));
        qz::testing::flushDeletes();
        Data = nullptr;
        DmServer::TearDown();
    }
    // The cast is unchecked, so the key must name a Picker; the caller owns the window.
    template <class Picker>
    Picker* open(const char* key) {
        auto* w = static_cast<Picker*>(WindowRegistry::global().create(key));
        w->RunCreate();
        return w;
    }
    // Walks the dataset from its first row to its end, so it leaves the cursor past the last row.
    QStringList column(ClientDataSet& ds, const char* field) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString();
        return out;
    }
    // A caller's dataset of its own.
    std::unique_ptr<ClientDataSet> target(std::initializer_list<std::pair<const char*, FieldKind>> fields) {
        auto ds = std::make_unique<ClientDataSet>("target");
        for (const auto& [name, kind] : fields) ds->addField(name, kind, kind == FieldKind::String ? 20 : 0);
        ds->createDataSet();
        return ds;
    }

    // What the next modal dialog does while shown; when empty, the dialog is shown and rejected.
    std::function<void(QDialog&)> step_;
    ModalRunner previous_;
    qz::testing::MessageCapture messages_;
};

// The customer picker offers customers in use that have a region, finds them by mnemonic (ZJM)
// taken literally, and copies the chosen code into the caller's field.
TEST_F(PartyPickers, CustomerPickerSearchesMnemonicAndCopiesTheChoice) {
    std::unique_ptr<TfrmKhHelp> picker(open<TfrmKhHelp>("TfrmKhHelp"));
    EXPECT_EQ(picker->windowTitle(), "选择客户");
    auto header = target({{"aKHBH", FieldKind::String}});
    header->append();
    picker->FTargetDataSet = header.get();
    picker->FTargetFields = "aKHBH";
    picker->FSourceFields = "BH";
    step_ = [&](QDialog&) {
        // Only 1 and 2 are offered: 3 is not in use and 4 has no region row.
        EXPECT_EQ(column(*picker->FDataSet, "ID"), QStringList({"1", "2"}));
        // Lower case "ob" finds OBR by its mnemonic; OBX and OBW are not offered at all.
        picker->EditHelpCode->setText("ob");
        picker->btnFind->click();
        EXPECT_EQ(column(*picker->FDataSet, "ID"), QStringList{"2"});
        // "_" is taken literally, and no mnemonic starts with "O_", so nothing is found.
        picker->EditHelpCode->setText("o_");
        picker->btnFind->click();
        EXPECT_TRUE(picker->FDataSet->isEmpty());
        picker->EditHelpCode->clear();
        // The quote in the typed name must reach the query doubled, or the search would fail
        // instead of finding customer 2.
        picker->Edit2->setText("O'B");
        picker->btnFind->click();
        EXPECT_EQ(column(*picker->FDataSet, "ID"), QStringList{"2"});
        EXPECT_TRUE(picker->grab().save(QDir::temp().filePath("qz-khhelp.png")));
        // OK takes the current row, customer 2, and maps its BH onto aKHBH through the source and
        // target field lists.
        picker->btnOk->click();
    };
    ExecModal(*picker);
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_TRUE(picker->FSelected);
    // The code is written into the row appended before the picker opened.
    EXPECT_EQ(header->fieldByName("aKHBH").asString(), "0002");
    EXPECT_EQ(picker->FSelMC, "O'Brien");
}

// Without a caller's dataset (the button-edit dispatcher) the supplier picker hands back ID and name.
TEST_F(PartyPickers, SupplierPickerHandsBackIdAndName) {
    std::unique_ptr<TfrmGysHelp> picker(open<TfrmGysHelp>("TfrmGysHelp"));
    EXPECT_EQ(picker->Edit3->objectName(), "Edit3");
    // The hint names the column each edit filters, in the same "%alias.column" form as the keys
    // PickerFilter takes.
    EXPECT_EQ(TfrmComHelp::Hint(picker->Edit3), "%G.ZJM");
    EXPECT_EQ(TfrmComHelp::Hint(picker->Edit7), "%G.LXR");
    step_ = [&](QDialog&) {
        // "HD2" matches only supplier 2; "HD" would also match supplier 1.
        picker->Edit3->setText("HD2");
        picker->btnFind->click();
        picker->DBGrid1->onDblClick();
    };
    // No target dataset is set, so the choice comes back as the value returned by pick.
    const auto chosen = picker->pick({"GYS", {}, {}, {}});
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->ids, "2");
    EXPECT_EQ(chosen->names, "宏大");
}

// The picker's delete refuses the walk-in customer and a customer that documents name.
TEST_F(PartyPickers, PickerDeleteIsGuarded) {
    // A return document naming customer 2, so the delete check finds it in use.
    ASSERT_NO_THROW(data_->cn.execute({"pTmp", "insert into XSTHZB (ID, DJBH, KHID) values (1, 'XT1', 2)", {}}));
    std::unique_ptr<TfrmKhHelp> picker(open<TfrmKhHelp>("TfrmKhHelp"));
    // Every question is answered Yes, so only the guards can stop a delete.
    messages_.answer = MsgAnswer::Yes;
    step_ = [&](QDialog&) {
        for (int id : {1, 2}) {
            ASSERT_TRUE(picker->FDataSet->locate("ID", {Value(std::int64_t{id})}));
            picker->btnDel->click();
        }
    };
    ExecModal(*picker);
    // Customer 1 is refused as the walk-in customer, and customer 2 by the delete check with its
    // default message.
    EXPECT_EQ(messages_.shown, QStringList({"散客不能删除！", QString::fromUtf8(kDefaultDeleteMessage)}));
    ClientDataSet q("q");
    q.setConnection(&data_->cn);
    q.providerName = "pTmp";
    q.commandText = "select count(*) from KH";
    q.open();
    // All four seeded customers remain.
    EXPECT_EQ(q.field(0)->asInteger(), 4);
}

// The card shows the customer's full name, address, telephone, tax number and bank; empty fields
// give empty labels.
TEST_F(PartyPickers, CustomerCard) {
    std::unique_ptr<TfrmKhXx> card(open<TfrmKhXx>("TfrmKhXx"));
    // The ID is set before the dialog runs, so the labels are filled while it is shown.
    card->ID = 2;
    step_ = [&](QDialog& d) { EXPECT_TRUE(d.grab().save(QDir::temp().filePath("qz-khxx.png"))); };
    ExecModal(*card);
    EXPECT_EQ(QStringList({card->lblQC->text(), card->lblDZ->text(), card->lblDH->text(), card->lblNSH->text(),
                           card->lblKHYH->text(), card->lblYHZH->text()}),
              QStringList({"O'Brien贸易", "南京路1号", "021-1", "3101", "工行", "6222"}));
    // The ID given as the window's parameter, as the window router passes it.
    std::unique_ptr<TfrmKhXx> walkIn(open<TfrmKhXx>("TfrmKhXx"));
    // No ID is set here; the card takes customer 1 from the "Hint" property.
    walkIn->setProperty("Hint", "1");
    ExecModal(*walkIn);
    EXPECT_EQ(walkIn->lblQC->text(), "散客");
    // The walk-in customer has an empty address, which gives an empty label.
    EXPECT_EQ(walkIn->lblDZ->text(), "");
}

// The receipt picker lists the return's supplier's receipts in the range, previews the current
// receipt's lines, and a double click takes its lines once, in line order, and closes.
TEST_F(PartyPickers, ReceiptPickerTakesTheLinesOnce) {
    std::unique_ptr<TfrmCgshHelp> picker(open<TfrmCgshHelp>("TfrmCgshHelp"));
    auto lines = target({{"aBH", FieldKind::String}, {"SL", FieldKind::Float}, {"DJ", FieldKind::Float},
                         {"NSL", FieldKind::Float}});
    picker->FTargetDataSet = lines.get();
    // The supplier name must match exactly: receipt 2 falls within the dates but belongs to 宏大, so
    // only receipt 1 is listed.
    picker->Edit1->setText("宏达");
    picker->dtpRqa->setDate(QDate(2023, 12, 12));
    picker->dtpRqb->setDate(QDate(2024, 1, 11));
    step_ = [&](QDialog&) {
        EXPECT_EQ(column(*picker->FDataSet, "DJBH"), QStringList{"CS2024010001"});
        // The preview follows HH, not the order the lines were inserted in.
        EXPECT_EQ(column(*picker->cdsPreview, "aPM"), QStringList({"螺丝", "螺母", "垫片"}));
        EXPECT_EQ(column(*picker->cdsPreview, "aGG"), QStringList({"M4", "M4", "M4"}));
        // cJE is quantity times price: 10 × 2 = 20, 5 × 2.4 = 12, 1 × 6 = 6.
        EXPECT_EQ(column(*picker->cdsPreview, "cJE"), QStringList({"20", "12", "6"}));
        EXPECT_TRUE(picker->grab().save(QDir::temp().filePath("qz-cgshhelp.png")));
        // The first double click copies the lines and closes the dialog; the second must add
        // nothing, which the three lines checked below confirm.
        picker->DBGrid2->onDblClick();
        picker->DBGrid2->onDblClick();  // the window has taken its lines: nothing more
    };
    ExecModal(*picker);
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    // Accepted shows that the dialog closed on its own; the runner would have rejected it had it
    // stayed open.
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    QStringList taken;
    for (lines->first(); !lines->eof(); lines->next())
        taken << QStringList{lines->fieldByName("aBH").asString(), lines->fieldByName("SL").asString(),
                             lines->fieldByName("DJ").asString(), lines->fieldByName("NSL").asString()}
                     .join(':');
    // Goods codes reach aBH, in HH order, each line exactly once.
    EXPECT_EQ(taken, QStringList({"H1:10:2:0", "H2:5:2.4:3", "H3:1:6:17"}));
    // The receipt list still stands on receipt 1, whose supplier code is G1.
    EXPECT_EQ(picker->FDataSet->fieldByName("aGYSBH").asString(), "G1");
}


}  // namespace
}  // namespace qz::client
