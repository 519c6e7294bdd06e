// A clerk's day through the program's own windows, opened from the menu: a purchase receipt by
// codes and by the goods picker, audited; the stock in the picker's panel and in 库存总帐; a sales
// order and the delivery that takes over its lines through 选择单据, audited; a sales receipt and
// a purchase payment that settle part of them; the cash report; a receipt unaudited and deleted.
// Goods, supplier and customer are entered through their own windows first. Every picker on the way
// is the real one, opened through the window registry.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ProgramFixture.h"
#include "client/business/documents/ComDczb.h"
#include "client/business/documents/ComDj.h"
#include "client/ui/ComEdit.h"
#include "client/ui/ComJbzl.h"
#include "client/business/documents/DocumentModel.h"
#include "client/business/documents/SettlementForm.h"
#include "client/business/masterdata/ReferBaseUnit.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/business/reports/RptModalUnit.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/dataset/Field.h"
#include "client/ui/ButtonEditPicker.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client::testing {
namespace {

class BusinessDay : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The category and the cash account the day needs.
        for (const char* sql : {
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)",
                 "insert into ZH (ID, MC) values (1, '现金')",
                 "insert into SFKFS (ID, MC, ZHID) values (1, '现金', 1)",
             })
            run(sql);
        messages.answer = MsgAnswer::Yes;
        modalStep = [this](QDialog& d) {
            if (auto* editor = dynamic_cast<TfrmComEdit*>(&d); editor && editorStep) {
                auto step = std::exchange(editorStep, {});
                step(*editor);
                return d.result();
            }
            if (auto* doc = dynamic_cast<TfrmComDj*>(&d); doc && documentStep) {
                auto step = std::exchange(documentStep, {});
                step(*doc);
                return int(QDialog::Rejected);
            }
            return pickerStep ? pickerStep(d) : int(QDialog::Rejected);
        };
    }

    // A new record through the menu item's list window and its editor: the step fills the editor's
    // record, then the editor saves it.
    void newRecord(const char* command, std::function<void(ClientDataSet&)> fill) {
        closeChildren(true);
        messages.shown.clear();
        auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QLatin1String(command)).window);
        ASSERT_NE(list, nullptr) << command;
        bool shown = false;
        editorStep = [&](TfrmComEdit& e) {
            shown = true;
            fill(*e.FDataSet);
            e.btnOk_New->click();
        };
        list->aNew->trigger();
        editorStep = {};
        EXPECT_TRUE(shown) << command << " opens its editor";
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    }
    std::int64_t idOf(const std::string& table, const char* code) {
        return std::int64_t(scalar("select ID from " + table + " where BH='" + code + "'"));
    }

    TfrmComDczb& openList(const char* command) {
        const RunResult r = main_->runCommand(QLatin1String(command));
        auto* list = dynamic_cast<TfrmComDczb*>(r.window);
        EXPECT_NE(list, nullptr) << command << " opens its document list";
        return *list;
    }

    // A new document from the list, filled by the step while it is shown.
    void newDocument(TfrmComDczb& list, std::function<void(TfrmComDj&)> step) {
        bool ran = false;
        documentStep = [&](TfrmComDj& w) {
            ran = true;
            step(w);
        };
        list.aNew->trigger();
        EXPECT_TRUE(ran) << "the list opens a new document";
        documentStep = {};
    }

    // The receipt's supplier typed as a clerk types it, then Enter; the supplier's edit.
    static QLineEdit* typeSupplier(TfrmComDj& w, const QString& text) {
        auto* vendor = w.findChild<QLineEdit*>(QStringLiteral("CombVendor"));
        if (!vendor) return nullptr;
        vendor->setFocus();
        QTest::keyClicks(vendor, text);
        QTest::keyClick(vendor, Qt::Key_Return);
        return vendor;
    }

    // The picker's row whose column holds the text is chosen and confirmed.
    void pickRow(const char* field, const QString& text) {
        pickerStep = [field, text](QDialog& d) {
            auto* grid = d.findChild<DBGrid*>(QStringLiteral("DBGrid1"));
            if (!grid || !grid->dataSet()) return int(QDialog::Rejected);
            ClientDataSet& ds = *grid->dataSet();
            for (ds.first(); !ds.eof(); ds.next())
                if (ds.fieldByName(QLatin1String(field)).asString() == text) break;
            if (ds.eof()) return int(QDialog::Rejected);
            for (const char* name : {"btnSelectExit", "btnOk"})
                if (auto* b = d.findChild<QAbstractButton*>(QLatin1String(name)); b && b->isVisible()) {
                    b->click();
                    break;
                }
            return d.result();
        };
    }

    static int columnOf(DBGrid& grid, const char* field) {
        for (int i = 0; i < grid.columnCount(); ++i)
            if (grid.column(i).fieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
        emit edit->textEdited(text);
        if (DataBinding* b = DataBinding::of(edit)) b->commit();
        QApplication::processEvents();
    }
    static void choose(QWidget& w, const char* comboName, int index) {
        auto* combo = w.findChild<QComboBox*>(QLatin1String(comboName));
        ASSERT_NE(combo, nullptr) << comboName;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void set(ClientDataSet& ds, const char* field, const Value& v) {
        if (ds.state() == DataSetState::Browse) ds.edit();
        ds.fieldByName(QLatin1String(field)).setValue(v);
    }
    QString saveAndAudit(TfrmComDj& w) {
        messages.shown.clear();
        w.aSave->trigger();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        w.aAudit->trigger();
        EXPECT_EQ(w.model()->header().fieldByName(QStringLiteral("uFlag")).asInteger(), 1) << messages.shown.join(u'|').toStdString();
        return w.model()->header().fieldByName(QStringLiteral("DJBH")).asString();
    }

    // A purchase receipt of the supplier G7 on credit: A001 by its code, B002 through the goods picker.
    QString purchaseReceipt(TfrmComDczb& receipts, double screws, double cabinets) {
        QString number;
        newDocument(receipts, [&](TfrmComDj& w) {
            ClientDataSet& h = w.model()->header();
            pickRow("MC", QStringLiteral("华东五金"));
            w.findChild<QToolButton*>(QStringLiteral("btnVendor"))->click();
            EXPECT_EQ(h.fieldByName(QStringLiteral("GYSID")).asInteger(), idOf("GYS", "G7")) << "the supplier picker answered";
            set(h, "CKID", Value(1));
            set(h, "YWY", Value("赵六"));
            choose(w, "DBComboBoxCGLX", 1);  // 挂帐
            w.model()->goodsCodeEntered(QStringLiteral("A001"));
            w.model()->setLineText(QStringLiteral("SL"), QString::number(screws));
            if (cabinets > 0) {
                w.model()->appendLine();
                ClientDataSet& lines = w.model()->lines();
                w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(lines.currentRow(), columnOf(*w.DBGrid1, "aBH")));
                pickRow("BH", QStringLiteral("B002"));
                w.DBGrid1->onDblClick();  // the goods picker of the code column
                EXPECT_EQ(lines.fieldByName(QStringLiteral("aBH")).asString(), "B002") << "the goods picker filled the line";
                w.model()->setLineText(QStringLiteral("SL"), QString::number(cabinets));
            }
            number = saveAndAudit(w);
        });
        return number;
    }

    std::function<void(TfrmComEdit&)> editorStep;
    std::function<void(TfrmComDj&)> documentStep;
    std::function<int(QDialog&)> pickerStep;
};

TEST_F(BusinessDay, FromPurchaseToCash) {
    // Goods, a supplier and a customer through their windows.
    auto goods = [](const char* code, const char* name, const char* unit, double cost, double price, bool product) {
        return [=](ClientDataSet& ds) {
            ds.fieldByName(QStringLiteral("BH")).setAsString(QLatin1String(code));
            ds.fieldByName(QStringLiteral("PM")).setAsString(QString::fromUtf8(name));
            ds.fieldByName(QStringLiteral("DW")).setAsString(QString::fromUtf8(unit));
            ds.fieldByName(QStringLiteral("HPLBID")).setAsInteger(1);
            ds.fieldByName(QStringLiteral("aHPLBMC")).setAsString(QStringLiteral("五金"));
            ds.fieldByName(QStringLiteral("JJ")).setAsFloat(cost);
            ds.fieldByName(QStringLiteral("JJJ")).setAsFloat(price);
            ds.fieldByName(QStringLiteral("JQJ")).setAsFloat(price);
            ds.fieldByName(QStringLiteral("IsMaterial")).setAsBoolean(!product);
            ds.fieldByName(QStringLiteral("IsProduct")).setAsBoolean(product);
        };
    };
    newRecord("mnuHp", goods("A001", "螺丝", "个", 2.5, 4, false));
    newRecord("mnuHp", goods("B002", "工具柜", "台", 100, 150, true));
    auto party = [](const char* code, const char* name) {
        return [=](ClientDataSet& ds) {
            ds.fieldByName(QStringLiteral("BH")).setAsString(QLatin1String(code));
            ds.fieldByName(QStringLiteral("MC")).setAsString(QString::fromUtf8(name));
            ds.fieldByName(QStringLiteral("DQID")).setAsInteger(1);
        };
    };
    newRecord("mnuGys", party("G7", "华东五金"));
    newRecord("mnuKh", party("K5", "大华商行"));
    const std::int64_t cabinet = idOf("HP", "B002"), supplier = idOf("GYS", "G7"), customer = idOf("KH", "K5");
    ASSERT_GT(idOf("HP", "A001"), 0);
    ASSERT_GT(cabinet, 0);
    ASSERT_GT(supplier, 0);
    ASSERT_GT(customer, 0);
    closeChildren(true);

    // Purchase receipt by codes and by the goods picker, audited: the ledger holds both lines.
    TfrmComDczb& receipts = openList("mnuCgsh");
    const QString receipt = purchaseReceipt(receipts, 10, 5);
    ASSERT_FALSE(receipt.isEmpty());
    const std::string r = receipt.toStdString();
    EXPECT_EQ(scalar("select count(*) from Inv_ItemList where DJBH='" + r + "'"), 2);
    EXPECT_DOUBLE_EQ(scalar("select JE from CGSHZB where DJBH='" + r + "'"), 525);

    // The stock in the goods picker's panel.
    double panelQty = -1;
    pickerStep = [&](QDialog& d) {
        auto* grid = d.findChild<DBGrid*>(QStringLiteral("DBGrid1"));
        auto* stock = d.findChild<DBGrid*>(QStringLiteral("DBGridEh1"));
        if (!grid || !stock || !grid->dataSet() || !stock->dataSet()) return int(QDialog::Rejected);
        ClientDataSet& goods = *grid->dataSet();
        for (goods.first(); !goods.eof(); goods.next())
            if (goods.fieldByName(QStringLiteral("BH")).asString() == QLatin1String("A001")) break;
        ClientDataSet& kc = *stock->dataSet();
        if (kc.active() && !kc.isEmpty() && kc.fieldByName(QStringLiteral("mc")).asString() == QStringLiteral("总仓库"))
            panelQty = kc.fieldByName(QStringLiteral("qty")).asFloat();
        return int(QDialog::Rejected);
    };
    RunPicker(QStringLiteral("TfrmSelectItem"), PickRequest{QStringLiteral("ITEM"), {}, {}, {}});
    EXPECT_DOUBLE_EQ(panelQty, 10);

    // The stock in 库存总帐.
    {
        auto* report = dynamic_cast<TFrmRptModal*>(main_->runCommand(QStringLiteral("mnuBbCkkcHz")).window);
        ASSERT_NE(report, nullptr);
        messages.shown.clear();
        report->btnFind->trigger();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        ASSERT_TRUE(report->DBGrid1->dataSet() && report->DBGrid1->dataSet()->active());
        ClientDataSet& ds = *report->DBGrid1->dataSet();
        double closing = -1;
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(QStringLiteral("BH")).asString() == QLatin1String("B002")) closing = ds.fieldByName(QStringLiteral("SLD")).asFloat();
        EXPECT_DOUBLE_EQ(closing, 5);
    }

    // Sales order of three cabinets, audited.
    TfrmComDczb& orders = openList("mnuXsdd");
    QString order;
    newDocument(orders, [&](TfrmComDj& w) {
        pickRow("MC", QStringLiteral("大华商行"));
        w.findChild<QToolButton*>(QStringLiteral("btnCust"))->click();
        EXPECT_EQ(w.model()->header().fieldByName(QStringLiteral("KHID")).asInteger(), customer) << "the customer picker answered";
        set(w.model()->header(), "YWY", Value("赵六"));
        w.model()->goodsCodeEntered(QStringLiteral("B002"));
        w.model()->setLineText(QStringLiteral("SL"), QStringLiteral("3"));
        order = saveAndAudit(w);
    });
    ASSERT_FALSE(order.isEmpty());

    // The delivery takes the order's line over through 选择单据, and is audited.
    TfrmComDczb& deliveries = openList("mnuXskd");
    QString delivery;
    newDocument(deliveries, [&](TfrmComDj& w) {
        pickRow("MC", QStringLiteral("大华商行"));
        w.findChild<QToolButton*>(QStringLiteral("btnCust"))->click();
        set(w.model()->header(), "YWY", Value("赵六"));
        choose(w, "DBComboBox2", 0);  // 收据
        bool referShown = false;
        pickerStep = [&](QDialog& d) {
            auto* documents = d.findChild<DBGrid*>(QStringLiteral("DBGridMaster"));
            if (!documents || !documents->dataSet() || documents->dataSet()->isEmpty()) return int(QDialog::Rejected);
            referShown = true;
            emit documents->clicked(documents->model()->index(0, 0));  // the order's tick
            d.findChild<QAbstractButton*>(QStringLiteral("btnOk"))->click();
            return d.result();
        };
        w.aRefer->trigger();
        EXPECT_TRUE(referShown) << messages.shown.join(u'|').toStdString();
        ClientDataSet& lines = w.model()->lines();
        bool taken = false;
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.fieldByName(QStringLiteral("aBH")).asString() == QLatin1String("B002")) {
                taken = true;
                EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("SL")).asFloat(), 3);
                EXPECT_EQ(lines.fieldByName(QStringLiteral("SRCNO")).asString(), order);
            }
        EXPECT_TRUE(taken) << "the order's line was taken over";
        delivery = saveAndAudit(w);
    });
    ASSERT_FALSE(delivery.isEmpty());
    EXPECT_DOUBLE_EQ(scalar("select sum(flag*sl) from Inv_ItemList where HPID=" + std::to_string(cabinet)), 2);

    // The sales receipt settles part of the delivery, the purchase payment part of the receipt.
    const struct {
        const char* command;
        const char* party;
        const char* amount;
        const char* settled;  // the settled amount it raises
    } settlements[] = {{"mnuXssk", "K5", "100", "select sum(YSJE) from XSKDZB"},
                       {"mnuCgfk", "G7", "200", "select sum(YFJE) from CGSHZB"}};
    for (const auto& s : settlements) {
        SCOPED_TRACE(s.command);
        closeChildren(true);
        auto* w = dynamic_cast<TfrmSettlement*>(main_->runCommand(QLatin1String(s.command)).window);
        ASSERT_NE(w, nullptr);
        messages.shown.clear();
        type(w->DBEdit2, QLatin1String(s.party));
        type(w->DBEdit4, QLatin1String(s.amount));
        set(w->model()->header(), "SFKFSID", Value(1));  // cash, into the cash account
        set(w->model()->header(), "ZHID", Value(1));
        w->aZdfk->trigger();
        w->aSave->trigger();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        w->aAudit->trigger();
        EXPECT_DOUBLE_EQ(scalar(s.settled), std::stod(s.amount));
    }

    // The cash report opens on the day's money.
    {
        auto* report = dynamic_cast<TFrmRptModal*>(main_->runCommand(QStringLiteral("mnuXjyhBb")).window);
        ASSERT_NE(report, nullptr);
        messages.shown.clear();
        report->btnFind->trigger();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        ASSERT_TRUE(report->DBGrid1->dataSet() && report->DBGrid1->dataSet()->active());
        EXPECT_FALSE(report->DBGrid1->dataSet()->isEmpty()) << "the accounts with the day's money";
    }

    // A second receipt, audited, then unaudited and deleted: its ledger rows and lines go.
    closeChildren(true);
    TfrmComDczb& again = openList("mnuCgsh");
    const QString second = purchaseReceipt(again, 1, 0);
    ASSERT_FALSE(second.isEmpty());
    const std::string s2 = second.toStdString();
    EXPECT_EQ(scalar("select count(*) from Inv_ItemList where DJBH='" + s2 + "'"), 1);
    again.OpenDataSet();
    ClientDataSet& shown = *again.FDataSet;
    for (shown.first(); !shown.eof(); shown.next())
        if (shown.fieldByName(QStringLiteral("DJBH")).asString() == second) break;
    ASSERT_FALSE(shown.eof());
    documentStep = [&](TfrmComDj& w) {
        w.aUnAudit->trigger();
        EXPECT_EQ(w.model()->header().fieldByName(QStringLiteral("uFlag")).asInteger(), 0);
        w.aDel->trigger();
    };
    again.LoadEditForm(QStringLiteral("M"));
    EXPECT_EQ(scalar("select count(*) from Inv_ItemList where DJBH='" + s2 + "'"), 0);
    EXPECT_EQ(scalar("select count(*) from CGSHZB where DJBH='" + s2 + "'"), 0);
    EXPECT_EQ(scalar("select count(*) from CGSHZB where DJBH='" + r + "'"), 1) << "the first receipt stays";
}

}  // namespace
}  // namespace qz::client::testing

namespace qz::client::testing {
namespace {

// 添加到单据 adds a line while the picker stays open; the goods then taken with OK gets a line of
// its own instead of overwriting the one just added.
TEST_F(BusinessDay, TheGoodsPickerAddsLinesWhileItStaysOpen) {
    run("insert into HP (ID, BH, PM, DW, HPLBID, JJ) values (11, 'A001', '螺丝', '个', 1, 2.5)");
    run("insert into HP (ID, BH, PM, DW, HPLBID, JJ) values (12, 'B002', '工具柜', '台', 1, 100)");
    TfrmComDczb& receipts = openList("mnuCgsh");
    QStringList codes;
    newDocument(receipts, [&](TfrmComDj& w) {
        ClientDataSet& lines = w.model()->lines();
        lines.first();
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(lines.currentRow(), columnOf(*w.DBGrid1, "aBH")));
        pickerStep = [](QDialog& d) {
            auto* grid = d.findChild<DBGrid*>(QStringLiteral("DBGrid1"));
            if (!grid || !grid->dataSet()) return int(QDialog::Rejected);
            ClientDataSet& goods = *grid->dataSet();
            auto choose = [&](const char* code) {
                for (goods.first(); !goods.eof(); goods.next())
                    if (goods.fieldByName(QStringLiteral("BH")).asString() == QLatin1String(code)) return;
            };
            choose("A001");
            d.findChild<QAbstractButton*>(QStringLiteral("btnOk_All"))->click();
            choose("B002");
            d.findChild<QAbstractButton*>(QStringLiteral("btnOk"))->click();
            return d.result();
        };
        w.DBGrid1->onDblClick();
        for (lines.first(); !lines.eof(); lines.next())
            if (!lines.fieldByName(QStringLiteral("aBH")).asString().isEmpty()) codes << lines.fieldByName(QStringLiteral("aBH")).asString();
    });
    EXPECT_EQ(codes, (QStringList{"A001", "B002"}));
}

// A transfer, a stock count, a sales return and a delivery opened from their menu lists, saved, corrected and saved again, then
// a line inserted above the first and saved once more. Caught: the window opened with no lines to
// enter (the sales return: "Field 'aGG' not found"), the correction refused as changed by another user, the inserted line refused by the
// line numbers already stored.
TEST_F(BusinessDay, StockAndSalesDocumentsAreSavedAgainFromTheirWindow) {
    for (const char* sql : {
             "insert into CK (ID, MC) values (2, '二号仓')",
             "insert into YG (ID, BH, XM) values (21, 'E01', '赵六')",
             "insert into KH (ID, BH, MC) values (5, 'K5', '大华商行')",
             "insert into HP (ID, BH, PM, DW, HPLBID, JJ, HPHSFSID) values (11, 'A001', '螺丝', '个', 1, 2.5, 1)",
             "insert into HP (ID, BH, PM, DW, HPLBID, JJ, HPHSFSID) values (12, 'B002', '垫圈', '个', 1, 0.5, 1)",
             "insert into HP (ID, BH, PM, DW, HPLBID, JJ, HPHSFSID) values (13, 'C003', '螺母', '个', 1, 0.8, 1)",
         })
        run(sql);
    for (int goods : {11, 12, 13})
        run("insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values "
            "(#2000-01-01#,'QC',1,'QC1'," + std::to_string(goods) + "," + std::to_string(goods) + ",100,1,1,100,1)");
    struct Case {
        const char* command;
        const char* lineTable;
        std::vector<std::pair<const char*, Value>> header;
        bool receipt = false;  // the delivery's invoice kind: 收据
    };
    const std::vector<Case> cases = {
        {"mnuCkdb", "CKDB", {{"DCCID", Value(1)}, {"DRCID", Value(2)}, {"JSR", Value("赵六")}, {"YGID", Value(21)}}},
        {"mnuKcpd", "KCPD", {{"CKID", Value(1)}, {"JSR", Value("赵六")}, {"YGID", Value(21)}}},
        {"mnuXsth", "XSTH", {{"aKHBH", Value("K5")}, {"CKID", Value(1)}, {"YWY", Value("赵六")}}},
        {"mnuXskd", "XSKD", {{"KHID", Value(5)}, {"aKHMC", Value("大华商行")}, {"CKID", Value(1)}, {"YWY", Value("赵六")}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        closeChildren(true);
        messages.shown.clear();
        TfrmComDczb& list = openList(c.command);
        std::int64_t id = 0;
        QString headerTable;
        newDocument(list, [&](TfrmComDj& w) {
            DocumentModel& m = *w.model();
            ASSERT_TRUE(m.lines().active()) << "the new document has lines to enter " << messages.shown.join(u'|').toStdString();
            headerTable = m.config().headerTable;
            for (const auto& [name, value] : c.header)
                if (m.header().findField(QLatin1String(name))) set(m.header(), name, value);
            if (c.receipt) choose(w, "DBComboBox2", 0);
            auto enter = [&](const char* code, double quantity) {
                m.goodsCodeEntered(QLatin1String(code));
                m.setLineText(QStringLiteral("SL"), QString::number(quantity));
                m.lines().checkBrowseMode();
                m.lines().next();
            };
            enter("A001", 2);
            enter("B002", 3);
            w.aSave->trigger();
            ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
            id = m.header().fieldByName(QStringLiteral("ID")).asInteger();

            set(m.header(), "BZ", Value("改"));
            m.header().post();
            w.aSave->trigger();
            ASSERT_TRUE(messages.shown.isEmpty()) << "the correction: " << messages.shown.join(u'|').toStdString();

            m.lines().first();
            m.insertLine();
            enter("C003", 1);
            w.aSave->trigger();
            ASSERT_TRUE(messages.shown.isEmpty()) << "the inserted line: " << messages.shown.join(u'|').toStdString();
        });
        ASSERT_GT(id, 0);
        const std::string ids = std::to_string(id);
        EXPECT_EQ(rows("select BZ from " + headerTable.toStdString() + " where ID=" + ids).rows.at(0)[0].asText(), "改");
        const wire::DataPacket stored = rows(std::string("select H.BH from ") + c.lineTable +
                                             " M inner join HP H on M.HPID=H.ID where ZBID=" + ids + " order by HH");
        QStringList codes;
        for (const auto& r : stored.rows) codes << QString::fromStdString(r[0].asText());
        EXPECT_EQ(codes, (QStringList{"C003", "A001", "B002"}));

        // Opened again from the list: its lines are there.
        int lineCount = -1;
        documentStep = [&](TfrmComDj& w) {
            ClientDataSet& lines = w.model()->lines();
            if (lines.active()) lineCount = lines.recordCount();
        };
        list.aModify->trigger();
        documentStep = {};
        EXPECT_EQ(lineCount, 3) << messages.shown.join(u'|').toStdString();
    }
}

// 增加 in every document list of the menu opens a document whose lines can be entered. Caught: a
// line query that lacks a column of the line dataset left the lines closed behind a message.
TEST_F(BusinessDay, EveryDocumentListOpensANewDocumentWithItsLines) {
    for (const char* command : {"mnuCgsq", "mnuCgsh", "mnuCgth", "mnuXsdd", "mnuXskd", "mnuXsth", "mnuLl", "mnuTl",
                                "mnuKcpd", "mnuCkdb", "mnuKctz", "mnuQTkcbd", "mnuCpjc", "mnuFykz", "mnuQtsr", "mnuSq"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        messages.shown.clear();
        auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QLatin1String(command)).window);
        ASSERT_NE(list, nullptr);
        bool linesOpen = false;
        newDocument(*list, [&](TfrmComDj& w) { linesOpen = w.model() && w.model()->lines().active(); });
        EXPECT_TRUE(linesOpen) << messages.shown.join(u'|').toStdString();
    }
}

// Lines taken over through 选择单据 stand first in the document. They came after the fifteen blank
// lines a new document starts with, out of sight below them, so the grid looked as if nothing had
// been taken (and a second take-over doubled the quantities).
TEST_F(BusinessDay, LinesTakenOverStandFirstInTheDocument) {
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    for (const std::string& sql : {
             std::string("insert into HP (ID, BH, PM, DW, HPLBID, JJ, HPHSFSID) values (11, 'A001', '螺丝', '个', 1, 2.5, 1)"),
             std::string("insert into HP (ID, BH, PM, DW, HPLBID, JJ, HPHSFSID) values (12, 'B002', '垫圈', '个', 1, 0.5, 1)"),
             "insert into CGSQZB (ID, DJBH, RQ, JE, JSR, uFlag) values (1, 'SQ1', '" + today + "', 0, '赵六', 1)",
             std::string("insert into CGSQ (ZBID, HH, HPID, SL, DJ, DJBH) values (1, 1, 11, 10, 2.5, 'SQ1')"),
             std::string("insert into CGSQ (ZBID, HH, HPID, SL, DJ, DJBH) values (1, 2, 12, 4, 0.5, 'SQ1')"),
         })
        run(sql);
    TfrmComDczb& receipts = openList("mnuCgsh");
    QStringList codes;
    int firstRow = -1;
    newDocument(receipts, [&](TfrmComDj& w) {
        pickerStep = [](QDialog& d) {
            auto* picker = dynamic_cast<TReferBaseFrm*>(&d);
            if (!picker || !picker->cdsMaster->active() || picker->cdsMaster->isEmpty()) return int(QDialog::Rejected);
            picker->cdsMaster->first();
            picker->DBGridMasterCellClick(0);  // ticks the document
            picker->btnOk->click();
            return d.result();
        };
        w.Menu_Ref->trigger();
        pickerStep = {};
        ClientDataSet& lines = w.model()->lines();
        firstRow = lines.recNo();
        for (lines.first(); !lines.eof(); lines.next()) codes << lines.fieldByName(QStringLiteral("aBH")).asString();
    });
    EXPECT_EQ(codes, (QStringList{QStringLiteral("A001"), QStringLiteral("B002")})) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(firstRow, 1) << "the grid shows the first taken line";
}

// 选择单据 by keys alone: after Ctrl+R the focus was in the lines' list, where Space ticked nothing
// until the documents' list was clicked. It starts in the documents' list: Space ticks, Tab goes to
// the lines and back, Enter takes the ticked document over.
TEST_F(BusinessDay, DocumentPickerWorksByKeysAlone) {
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    for (const std::string& sql : {
             std::string("insert into HP (ID, BH, PM, DW, HPLBID, JJ, HPHSFSID) values (11, 'A001', '螺丝', '个', 1, 2.5, 1)"),
             "insert into CGSQZB (ID, DJBH, RQ, JE, JSR, uFlag) values (1, 'SQ1', '" + today + "', 0, '赵六', 1)",
             std::string("insert into CGSQ (ZBID, HH, HPID, SL, DJ, DJBH) values (1, 1, 11, 10, 2.5, 'SQ1')"),
         })
        run(sql);
    TfrmComDczb& receipts = openList("mnuCgsh");
    QStringList focus, codes;
    newDocument(receipts, [&](TfrmComDj& w) {
        pickerStep = [&](QDialog& d) {
            auto* picker = dynamic_cast<TReferBaseFrm*>(&d);
            if (!picker) return int(QDialog::Rejected);
            int result = QDialog::Rejected;  // the picker frees itself once Enter closed it
            QObject::connect(&d, &QDialog::finished, &d, [&result](int r) { result = r; });
            d.activateWindow();
            QApplication::processEvents();
            auto press = [&](Qt::Key k) {
                QWidget* f = QApplication::focusWidget();
                focus << (f ? f->objectName() : QStringLiteral("(none)"));
                if (f) QTest::keyClick(f, k);
                QApplication::processEvents();
            };
            press(Qt::Key_Space);
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);
            press(Qt::Key_Return);
            return result;
        };
        w.activateWindow();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_R, Qt::ControlModifier);
        QApplication::processEvents();
        pickerStep = {};
        ClientDataSet& lines = w.model()->lines();
        for (lines.first(); !lines.eof(); lines.next())
            if (!lines.fieldByName(QStringLiteral("aBH")).asString().isEmpty()) codes << lines.fieldByName(QStringLiteral("aBH")).asString();
    });
    EXPECT_EQ(focus, (QStringList{"DBGridMaster", "DBGridMaster", "DBGridDetail", "DBGridMaster"}));
    EXPECT_EQ(codes, QStringList{QStringLiteral("A001")}) << messages.shown.join(u'|').toStdString();
}

// A payment method added while a document is open (by another window or client) is offered by the
// document's list as soon as the clerk goes to it: it was offered only after the document was
// closed. Every document's look-up list reads its rows again.
TEST_F(BusinessDay, AnOpenDocumentOffersAMethodAddedMeanwhile) {
    for (const char* command : {"mnuFykz", "mnuXskd"}) {
        SCOPED_TRACE(command);
        run(std::string("delete from SFKFS where MC='支付宝'"));
        TfrmComDczb& list = openList(command);
        QStringList offered;
        newDocument(list, [&](TfrmComDj& w) {
            auto* methods = w.findChild<DBLookupComboBox*>(QStringLiteral("DBLookupComboBox2"));
            ASSERT_NE(methods, nullptr);
            run("insert into SFKFS (ID, MC, ZHID) values (9, '支付宝', 1)");
            w.activateWindow();
            methods->setEnabled(true);
            methods->setFocus();
            QApplication::processEvents();
            QTest::keyClick(methods, Qt::Key_Down, Qt::AltModifier);
            QApplication::processEvents();
            for (int i = 0; i < methods->count(); ++i) offered << methods->itemText(i);
            methods->hidePopup();
        });
        EXPECT_TRUE(offered.contains(QStringLiteral("支付宝"))) << offered.join(u',').toStdString();
        closeChildren(true);
    }
}

// The employee chosen in a document's header is its clerk under both names the header keeps
// (业务员 YWY, 经手人 JSR): a purchase requisition or an order kept only one, so 选择单据 listed the
// requisition with an empty 经手人.
TEST_F(BusinessDay, TheChosenEmployeeIsTheDocumentsClerkUnderBothNames) {
    run("insert into YG (ID, BH, XM, BMID) values (21, 'E01', '赵六', 1)");  // in the set's first department
    for (const char* command : {"mnuCgsq", "mnuCgsh", "mnuXskd"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        TfrmComDczb& list = openList(command);
        QString ywy, jsr;
        newDocument(list, [&](TfrmComDj& w) {
            pickRow("XM", QStringLiteral("赵六"));
            auto* button = w.findChild<QToolButton*>(QStringLiteral("btnEmp"));
            ASSERT_NE(button, nullptr);
            button->click();
            pickerStep = {};
            ClientDataSet& h = w.model()->header();
            ywy = h.fieldByName(QStringLiteral("YWY")).asString();
            if (Field* f = h.findField(QStringLiteral("JSR"))) jsr = f->asString();
            else jsr = ywy;
        });
        EXPECT_EQ(ywy, QStringLiteral("赵六"));
        EXPECT_EQ(jsr, QStringLiteral("赵六"));
    }
}

// A new document names its warehouse for its list, the default warehouse as much as one chosen: a
// requisition, a delivery or a return saved with the warehouse it opened with showed an empty 仓库
// (领用仓 …) in its list until the list was opened again, and a purchase return never named one.
TEST_F(BusinessDay, ANewDocumentNamesItsWarehouseForTheList) {
    run("insert into CK (ID, MC) values (2, '二号仓')");
    for (const char* command : {"mnuCgsh", "mnuCgth", "mnuXskd", "mnuXsth", "mnuLl", "mnuTl", "mnuKcpd", "mnuQTkcbd", "mnuCpjc"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        messages.shown.clear();
        auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QLatin1String(command)).window);
        ASSERT_NE(list, nullptr);
        std::int64_t opened = -1;
        QString openedName, chosenName;
        newDocument(*list, [&](TfrmComDj& w) {
            ClientDataSet& h = w.model()->header();
            ASSERT_NE(h.findField(QStringLiteral("aCKMC")), nullptr);
            opened = h.fieldByName(QStringLiteral("CKID")).asInteger();
            openedName = h.fieldByName(QStringLiteral("aCKMC")).asString();
            set(h, "CKID", Value(2));
            chosenName = h.fieldByName(QStringLiteral("aCKMC")).asString();
        });
        ASSERT_GT(opened, 0) << "the document opens with a warehouse";
        EXPECT_EQ(openedName.toStdString(), rows("select MC from CK where ID=" + std::to_string(opened)).rows.at(0)[0].asText());
        EXPECT_EQ(chosenName, QStringLiteral("二号仓"));
    }
}

}  // namespace
}  // namespace qz::client::testing

namespace qz::client::testing {
namespace {

// A header party typed as a clerk types it, its mnemonic then Enter: the real party picker opens
// looking for the text, and Enter in its search box takes the one row found. The text used to stay
// in the header with no supplier chosen, the picker opening on every supplier.
TEST_F(BusinessDay, AHeaderPartyTypedByItsMnemonicIsLookedForByThePicker) {
    for (const char* sql : {"insert into GYS (ID, BH, MC, DQID, ZJM) values (7, 'G7', '华东五金', 1, 'HDWJ')",
                            "insert into GYS (ID, BH, MC, DQID, ZJM) values (8, 'G8', '得力集团', 1, 'DLJT')"})
        run(sql);
    TfrmComDczb& receipts = openList("mnuCgsh");
    QString searched;
    int found = -1;
    pickerStep = [&](QDialog& d) {
        auto* search = d.findChild<QLineEdit*>(QStringLiteral("RzBtnNo"));
        auto* grid = d.findChild<DBGrid*>(QStringLiteral("DBGrid1"));
        if (!search || !grid || !grid->dataSet()) return int(QDialog::Rejected);
        searched = search->text();
        found = grid->dataSet()->recordCount();
        if (d.focusWidget() == search) QTest::keyClick(search, Qt::Key_Return);  // the clerk's Enter
        return d.result();
    };
    newDocument(receipts, [&](TfrmComDj& w) {
        QLineEdit* vendor = typeSupplier(w, QStringLiteral("dljt"));
        ASSERT_NE(vendor, nullptr);
        EXPECT_EQ(searched, "dljt");
        EXPECT_EQ(found, 1);
        EXPECT_EQ(w.model()->header().fieldByName(QStringLiteral("GYSID")).asInteger(), 8);
        EXPECT_EQ(vendor->text(), "得力集团");
        EXPECT_NE(w.focusWidget(), vendor) << "the focus moves on after the pick";
    });
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

// The same text with the real picker left by Esc: Enter then moves on and the header holds no
// supplier, its field empty. The typed text used to stay as the supplier's name, and the receipt
// was saved with that name and no supplier.
TEST_F(BusinessDay, AHeaderPartyTypedAndLeftUnpickedIsNotKept) {
    run("insert into GYS (ID, BH, MC, DQID, ZJM) values (8, 'G8', '得力集团', 1, 'DLJT')");
    TfrmComDczb& receipts = openList("mnuCgsh");
    int shown = 0;
    pickerStep = [&](QDialog& d) {
        ++shown;
        if (QWidget* f = d.focusWidget()) QTest::keyClick(f, Qt::Key_Escape);  // the clerk leaves it
        return int(QDialog::Rejected);
    };
    newDocument(receipts, [&](TfrmComDj& w) {
        QLineEdit* vendor = typeSupplier(w, QStringLiteral("dljt"));
        ASSERT_NE(vendor, nullptr);
        EXPECT_EQ(shown, 1);
        QTest::keyClick(vendor, Qt::Key_Return);
        EXPECT_NE(w.focusWidget(), vendor) << "the second Enter moves on";
        EXPECT_EQ(vendor->text(), "");
        EXPECT_EQ(w.model()->header().fieldByName(QStringLiteral("aGYSMC")).asString(), "");
        EXPECT_LE(w.model()->header().fieldByName(QStringLiteral("GYSID")).asInteger(), 0);
    });
}

// The purchase payment's supplier typed by its mnemonic, then Enter: one picker opens on the text
// and its choice stands. The typed text used to be looked up again when the field was left, which
// opened a second, empty supplier window behind the payment.
TEST_F(BusinessDay, APaymentsSupplierTypedByItsMnemonicOpensOnePicker) {
    run("insert into GYS (ID, BH, MC, DQID, ZJM) values (8, 'G8', '得力集团', 1, 'DLJT')");
    main_->show();
    QApplication::setActiveWindow(main_);
    auto* w = dynamic_cast<TfrmSettlement*>(main_->runCommand(QStringLiteral("mnuCgfk")).window);
    ASSERT_NE(w, nullptr);
    QStringList searches;
    pickerStep = [&](QDialog& d) {
        QApplication::processEvents();  // as the picker's own loop runs what was queued
        auto* search = d.findChild<QLineEdit*>(QStringLiteral("RzBtnNo"));
        searches << (search ? search->text() : QStringLiteral("?"));
        if (search && d.focusWidget() == search) QTest::keyClick(search, Qt::Key_Return);
        return d.result();
    };
    messages.shown.clear();
    w->aNew->trigger();
    w->DBEdit2->setFocus();
    QTest::keyClicks(w->DBEdit2, QStringLiteral("dljt"));

    QTest::keyClick(w->DBEdit2, Qt::Key_Return);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();  // a queued second look-up would run here
    EXPECT_EQ(searches, QStringList{"dljt"});
    EXPECT_EQ(w->model()->header().fieldByName(QStringLiteral("GYSID")).asInteger(), 8);
    EXPECT_EQ(w->DBEdit2->text(), "G8");
    // The amount comes next, its text selected: what is typed is the amount.
    ASSERT_EQ(w->focusWidget(), w->DBEdit4);
    QTest::keyClicks(w->DBEdit4, QStringLiteral("200"));
    QTest::keyClick(w->DBEdit4, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(w->DBEdit4->text().remove(u',').toDouble(), 200);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

}  // namespace
}  // namespace qz::client::testing

namespace qz::client::testing {
namespace {

// F4 on an expense's or an income's class code opens the class picker, as the code column's button
// does. Before, F4 there did nothing, and the class could be chosen by keys only by typing a code
// that does not exist.
TEST_F(BusinessDay, F4OnACashDocumentsClassCodeOpensTheClassPicker) {
    for (const char* command : {"mnuFykz", "mnuQtsr"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        TfrmComDczb& list = openList(command);
        newDocument(list, [&](TfrmComDj& w) {
            DBGrid* grid = w.findChild<DBGrid*>(QStringLiteral("DBGrid1"));
            ASSERT_NE(grid, nullptr);
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, 0));
            ASSERT_EQ(grid->columnAt(0)->fieldName(), "aBH");
            modalTitles.clear();
            QTest::keyClick(grid, Qt::Key_F4);
            QApplication::processEvents();
            ASSERT_EQ(modalTitles.size(), 1) << modalTitles.join(u'|').toStdString();
            EXPECT_TRUE(modalTitles.front().startsWith(QStringLiteral("选择收支类别"))) << modalTitles.front().toStdString();
        });
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

}  // namespace
}  // namespace qz::client::testing

namespace qz::client::testing {
namespace {

// A sales return's customer typed by its code, then Enter: a known code takes the customer at once
// and the focus moves on; only a code that names no customer opens the customer picker. Before, the
// known code also opened an empty 选择客户 window (it looked for the code among the names).
TEST_F(BusinessDay, ASalesReturnsCustomerCodeOpensThePickerOnlyWhenItNamesNoCustomer) {
    run("insert into KH (ID, BH, MC, DQID) values (5, 'K5', '大华商行', 1)");
    const struct {
        const char* typed;
        std::int64_t customer;  // KHID after Enter
        int pickers;            // customer pickers opened
    } cases[] = {{"K5", 5, 0}, {"K9", 0, 1}};
    main_->show();
    QApplication::setActiveWindow(main_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        closeChildren(true);
        TfrmComDczb& returns = openList("mnuXsth");
        int pickers = 0;
        pickerStep = [&](QDialog& d) {
            if (d.windowTitle() == QStringLiteral("选择客户")) ++pickers;
            return int(QDialog::Rejected);
        };
        newDocument(returns, [&](TfrmComDj& w) {
            auto* code = w.findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
            ASSERT_NE(code, nullptr);
            code->setFocus();
            QTest::keyClicks(code, QLatin1String(c.typed));
            QTest::keyClick(code, Qt::Key_Return);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            EXPECT_EQ(pickers, c.pickers);
            EXPECT_EQ(w.model()->header().fieldByName(QStringLiteral("KHID")).asInteger(), c.customer);
            if (c.customer) {
                EXPECT_NE(w.focusWidget(), code) << "the focus moves on";
            }
        });
        pickerStep = {};
    }
}

}  // namespace
}  // namespace qz::client::testing
