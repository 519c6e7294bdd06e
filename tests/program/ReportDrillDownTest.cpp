// A report's drill-down as the clerk uses it: a double click on a row of 库存明细帐 or of
// 现金银行明细帐表 opens the row's document in the window the registry makes for it, with its kind,
// its caption and the document loaded; 新增 there starts a document of the same kind.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <optional>

#include "ProgramFixture.h"
#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentModel.h"
#include "client/business/documents/Kcpd.h"
#include "client/business/documents/YhckqkCk.h"
#include "client/business/reports/RptModalUnit.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client::testing {
namespace {

class ReportDrillDown : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        messages.answer = MsgAnswer::Yes;
        for (const char* sql : {
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)",
                 "insert into HP (ID, BH, PM, DW, HPLBID, JJ, JJJ) values (11, 'A001', '工具柜', '台', 1, 10, 15)",
                 "insert into GYS (ID, BH, MC) values (7, 'G7', '华东五金')",
                 "insert into ZH (ID, MC) values (1, '现金')",
                 "insert into ZH (ID, MC) values (2, '工行')",
                 // A receipt of 4, an adjustment of +2 and a count of 5 against a book of 6.
                 "insert into CGSHZB (ID, DJBH, RQ, GYSID, CKID, CGLX, JE, uFlag) values "
                 "(2026030003, 'CS2026030003', #2026-03-01#, 7, 1, 2, 40, 1)",
                 "insert into CGSH (RECID, ZBID, HH, HPID, SL, DJ, NZK) values ('2026030003_1', 2026030003, 1, 11, 4, 10, 1)",
                 "insert into KCPDZB (ID, DJBH, RQ, CKID, BillType, uFlag) values (2026030001, 'PD2026030001', #2026-03-02#, 1, 'KCTZ', 1)",
                 "insert into KCPD (RECID, ZBID, HH, HPID, SL, DJ, KCSL) values ('2026030001_1', 2026030001, 1, 11, 2, 10, 0)",
                 "insert into KCPDZB (ID, DJBH, RQ, CKID, BillType, uFlag) values (2026030002, 'PD2026030002', #2026-03-03#, 1, 'KCPD', 1)",
                 "insert into KCPD (RECID, ZBID, HH, HPID, SL, DJ, KCSL) values ('2026030002_1', 2026030002, 1, 11, 5, 10, 6)",
                 "insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CBDJ, JE, CKID) values "
                 "(#2026-03-01#, 'CS', 1, 'CS2026030003', 11, 1, 4, 10, 10, 40, 1)",
                 "insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CBDJ, JE, CKID) values "
                 "(#2026-03-02#, 'KCTZ', 1, 'PD2026030001', 11, 1, 2, 10, 10, 20, 1)",
                 "insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CBDJ, JE, CKID) values "
                 "(#2026-03-03#, 'KCPD', 1, 'PD2026030002', 11, 1, -1, 10, 10, -10, 1)",
                 // 500 from the bank into the cash account.
                 "insert into YHCKQK (ID, RQ, ZCZHID, ZRZHID, JE, JSR, PH, BZ) values "
                 "(31, #2026-03-05#, 2, 1, 500, '赵六', 'P001', '备用金')",
             })
            run(sql);
    }

    // The report run over 2026, its row of that type made current and double-clicked.
    void drillDown(const char* command, const QString& type) {
        closeChildren(true);
        auto* report = dynamic_cast<TFrmRptModal*>(main_->runCommand(QLatin1String(command)).window);
        ASSERT_NE(report, nullptr) << command;
        report->dtpRqa->setDate(QDate(2026, 1, 1));
        report->dtpRqb->setDate(QDate(2026, 12, 31));
        messages.shown.clear();
        report->btnFind->trigger();
        ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        ClientDataSet& rows = *report->cdsQry;
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.fieldByName(QStringLiteral("LX")).asString() == type) break;
        ASSERT_FALSE(rows.eof()) << "no row " << type.toStdString();
        report->DBGrid1->onDblClick();
    }
};

// Caught: a 库存调整 row opened the count window as a count (盘盈盘亏调整单, 帐面数量 shown) and its
// 新增 made a count, so -1 typed as an adjustment was posted as KCPD -5; the opener set the kind only
// on a window that declared it invokable, and the real count window did not. A 帐户转入 or 帐户转出
// row opened 银行存款/取款 with all seven values blank: the ID was set where the card never read it.
TEST_F(ReportDrillDown, TheRowsDocumentOpensWithItsKindAndNewMakesThatKind) {
    const struct Case {
        const char* report;
        const char16_t* type;  // the row's LX
        const char16_t* caption;
        std::int64_t id;         // the document loaded (the card's deposit)
        const char* billType;    // the kind the window holds and 新增 gives (counts only)
        bool bookShown;          // 帐面数量 (counts only)
        const char* newPrefix;   // the new document's number
        const char* typed;       // a line's quantity typed after 新增 (none: not saved)
        double posted;           // what that line posts
        const char16_t* labels;  // the card's seven values, "|"-separated
    } cases[] = {
        {"mnuBbCkkcMx", u"库存调整", u"库存调整单", 2026030001, "KCTZ", false, "PD", "-1", -1, nullptr},
        // Counted 3 against a book of 4 (5 less the adjustment just posted).
        {"mnuBbCkkcMx", u"盘亏盘盈", u"盘点单", 2026030002, "KCPD", true, "PD", "3", -1, nullptr},
        {"mnuBbCkkcMx", u"采购收货", u"采购入库单", 2026030003, nullptr, false, "CS", nullptr, 0, nullptr},
        {"mnuBbSzLsz", u"帐户转入", u"银行存款/取款", 31, nullptr, false, nullptr, nullptr, 0,
         u"2026-03-05|赵六|工行|现金|P001|500.00|备用金"},
        {"mnuBbSzLsz", u"帐户转出", u"银行存款/取款", 31, nullptr, false, nullptr, nullptr, 0,
         u"2026-03-05|赵六|工行|现金|P001|500.00|备用金"},
    };
    for (const Case& c : cases) {
        const QString type = QString::fromUtf16(c.type);
        SCOPED_TRACE(type.toStdString());
        bool opened = false;
        modalStep = [&](QDialog& d) {
            opened = true;
            EXPECT_EQ(d.windowTitle(), QString::fromUtf16(c.caption));
            if (auto* card = dynamic_cast<TfrmYhckqkCk*>(&d)) {
                EXPECT_EQ(card->FDepositID, c.id);
                const QStringList texts = {card->Label1->text(), card->Label2->text(), card->Label3->text(), card->Label4->text(),
                                           card->Label5->text(), card->Label6->text(), card->Label7->text()};
                EXPECT_EQ(texts.join(u'|'), QString::fromUtf16(c.labels));
                return int(QDialog::Rejected);
            }
            auto* w = dynamic_cast<TfrmComDj*>(&d);
            EXPECT_NE(w, nullptr) << "a document window";
            if (!w || !w->model()) return int(QDialog::Rejected);
            DocumentModel& m = *w->model();
            EXPECT_EQ(m.header().fieldByName(QStringLiteral("ID")).asInteger(), c.id) << "the row's document is loaded";
            if (auto* count = dynamic_cast<TFrmpd*>(w)) {
                EXPECT_EQ(count->hooks().kind, QLatin1String(c.billType));
                EXPECT_EQ(m.header().fieldByName(QStringLiteral("BillType")).asString(), QLatin1String(c.billType));
                for (int i = 0; i < w->DBGrid1->columnCount(); ++i)
                    if (w->DBGrid1->column(i).fieldName() == QLatin1String("KCSL"))
                        EXPECT_EQ(w->DBGrid1->column(i).visible(), c.bookShown) << "帐面数量";
            }
            // 新增 starts a document of the same kind.
            messages.shown.clear();
            w->aNew->trigger();
            const QString number = m.header().fieldByName(QStringLiteral("DJBH")).asString();
            EXPECT_TRUE(number.startsWith(QLatin1String(c.newPrefix))) << number.toStdString();
            EXPECT_NE(m.header().fieldByName(QStringLiteral("ID")).asInteger(), c.id) << "a new document";
            if (c.billType)
                EXPECT_EQ(m.header().fieldByName(QStringLiteral("BillType")).asString(), QLatin1String(c.billType));
            if (!c.typed) return int(QDialog::Rejected);
            ClientDataSet& h = m.header();
            if (h.state() == DataSetState::Browse) h.edit();
            h.fieldByName(QStringLiteral("CKID")).setValue(Value(1));
            m.goodsCodeEntered(QStringLiteral("A001"));
            m.setLineText(QStringLiteral("SL"), QLatin1String(c.typed));
            w->aSave->trigger();
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
            w->aAudit->trigger();  // asked first, answered 是
            const std::string saved = m.header().fieldByName(QStringLiteral("DJBH")).asString().toStdString();
            const wire::DataPacket p = rows("select BillType, SL*Flag from Inv_ItemList where DJBH='" + saved + "'");
            EXPECT_EQ(p.rows.size(), 1u) << saved;
            if (p.rows.size() == 1) {
                EXPECT_EQ(p.rows[0][0].asText(), c.billType);
                EXPECT_DOUBLE_EQ(p.rows[0][1].asFloat(), c.posted);
            }
            return int(QDialog::Rejected);
        };
        drillDown(c.report, type);
        EXPECT_TRUE(opened) << "the double click opens the row's document";
        modalStep = {};
    }
}

// Enter on a report's row opens what a double click on it opens (the row's document, or the
// report under the row): Enter moved to the filter row instead.
TEST_F(ReportDrillDown, EnterOnARowOpensWhatADoubleClickOpens) {
    const struct {
        const char* report;
        const char16_t* type;  // the row's LX; null: the first row
    } cases[] = {
        {"mnuBbCkkcMx", u"采购收货"}, {"mnuBbCkkcMx", u"库存调整"}, {"mnuBbSzLsz", u"帐户转入"}, {"mnuBbCkkcHz", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // What the row opens: the dialogs shown and the windows added, by their titles.
        auto opens = [&](bool byEnter) {
            closeChildren(true);
            auto* report = dynamic_cast<TFrmRptModal*>(main_->runCommand(QLatin1String(c.report)).window);
            if (!report) return QStringList{"no report"};
            report->dtpRqa->setDate(QDate(2026, 1, 1));
            report->dtpRqb->setDate(QDate(2026, 12, 31));
            report->btnFind->trigger();
            ClientDataSet& rows = *report->cdsQry;
            rows.first();
            if (c.type)
                while (!rows.eof() && rows.fieldByName(QStringLiteral("LX")).asString() != QString::fromUtf16(c.type)) rows.next();
            if (rows.eof()) return QStringList{"no row"};
            const int row = rows.currentRow();
            DBGrid& grid = *report->DBGrid1;
            report->activateWindow();
            grid.setFocus();
            grid.setCurrentIndex(grid.model()->index(row, 0));
            QApplication::processEvents();
            const QStringList before = modalTitles;
            QStringList children;
            for (QMdiSubWindow* f : main_->MdiArea()->subWindowList()) children << f->windowTitle();
            if (byEnter) {
                QTest::keyClick(&grid, Qt::Key_Return);
            } else {
                const QRect cell = grid.visualRect(grid.model()->index(row, 0));
                QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            }
            QApplication::processEvents();
            QStringList opened = modalTitles.mid(before.size());
            for (QMdiSubWindow* f : main_->MdiArea()->subWindowList())
                if (!children.contains(f->windowTitle())) opened << f->windowTitle();
            return opened;
        };
        modalStep = [](QDialog&) { return int(QDialog::Rejected); };
        const QStringList byClick = opens(false);
        const QStringList byEnter = opens(true);
        EXPECT_FALSE(byClick.isEmpty()) << "the double click opens something";
        EXPECT_EQ(byEnter, byClick);
        modalStep = {};
    }
}

}  // namespace
}  // namespace qz::client::testing
