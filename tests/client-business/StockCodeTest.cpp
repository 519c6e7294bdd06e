// The warehouse list "仓库资料" and its editor against a server in process: Chinese titles, add and
// edit through the editor, the duplicate-name test with a quote in the name, the search box with
// a quote and a "%", and the delete of a warehouse still used by a document refused.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <functional>

#include "client-core/DmServerFixture.h"
#include "client/business/masterdata/StockCode.h"
#include "client/business/masterdata/StockEdit.h"
#include "client/core/ComFun.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;
using qz::testing::MessageCapture;

namespace {

// Typing into a line edit (key clicks carry ASCII only).
void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setText(text);
    emit edit->textEdited(text);
}

class StockWindow : public qz::client::testing::DmServer {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        DmServer::SetUp();
        Data = data_.get();
        previous_ = SetModalRunner([this](QDialog& d) {
            d.show();
            QPointer<QDialog> alive(&d);
            if (!steps_.empty()) {
                auto step = std::move(steps_.front());
                steps_.pop_front();
                step(static_cast<TfrmStockEdit&>(d));
            }
            if (alive && d.isVisible()) d.done(QDialog::Rejected);
            return alive ? d.result() : int(QDialog::Rejected);
        });
        window_ = static_cast<TfrmStockCode*>(WindowRegistry::global().create("TfrmStockCode"));
        ASSERT_NE(window_, nullptr);
        window_->RunCreate();
        window_->show();
        ASSERT_NE(window_->FDataSet, nullptr);
    }
    void TearDown() override {
        if (window_) window_->Close();
        qz::testing::flushDeletes();
        SetModalRunner(std::move(previous_));
        Data = nullptr;
        DmServer::TearDown();
    }

    // The warehouses on the server as "ID:MC:BMID:WZ".
    QStringList serverRows() {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        EXPECT_TRUE(OpenSQL(tmp, "select ID, MC, BMID, WZ from CK order by ID"));
        QStringList rows;
        for (tmp.first(); !tmp.eof(); tmp.next())
            rows << QStringList{tmp.field(0)->asString(), tmp.field(1)->asString(), tmp.field(2)->asString(),
                                tmp.field(3)->asString()}
                        .join(':');
        return rows;
    }
    void exec(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        ASSERT_TRUE(ExecSQLOnDataSet(sql, tmp)) << lastSqlError().toStdString();
    }
    // Adds a warehouse through the editor: name, the first department, location.
    void addThroughEditor(const QString& name, const QString& location) {
        steps_.push_back([=](TfrmStockEdit& e) {
            EXPECT_EQ(e.windowTitle(), "仓库基础资料增加");
            type(e.RzDBEdit_Name, name);
            e.RzDBLookupComboBox_BMID->setCurrentIndex(0);
            emit e.RzDBLookupComboBox_BMID->activated(0);
            type(e.RzDBEdit_WZ, location);
            e.btnOk_New->click();
        });
        window_->aNew->trigger();
    }
    void search(const QString& text) {
        window_->RzBtnNo->setText(text);
        window_->btnFind->click();
    }

    QPointer<TfrmStockCode> window_;
    std::deque<std::function<void(TfrmStockEdit&)>> steps_;
    ModalRunner previous_;
    MessageCapture messages_;
};

}  // namespace

TEST_F(StockWindow, ListsWithChineseTitles) {
    EXPECT_EQ(window_->windowTitle(), "仓库资料");
    EXPECT_EQ(window_->FTableName, "CK");
    QStringList titles;
    for (int i = 0; i < window_->DBGrid1->columnCount(); ++i) titles << window_->DBGrid1->column(i).caption();
    EXPECT_EQ(titles, QStringList({"序号", "名称", "所属部门", "位置", "说明"}));
    ASSERT_EQ(window_->FDataSet->recordCount(), 1);
    EXPECT_EQ(window_->FDataSet->fieldByName("bmmc").asString(), "总公司");
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    window_->resize(760, 420);
    window_->DBGrid1->setFocus();
    EXPECT_TRUE(window_->grab().save(QDir::temp().filePath("qz-stockcode.png")));
}

TEST_F(StockWindow, AddEditThroughEditorWithQuotes) {
    addThroughEditor("O'Brien仓", "一楼");
    EXPECT_EQ(serverRows(), QStringList({"1:总仓库:1:", "2:O'Brien仓:1:一楼"}));
    EXPECT_EQ(window_->FDataSet->recordCount(), 2);
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();

    // The same name again is refused by the duplicate test; nothing reaches the server.
    addThroughEditor("O'Brien仓", "二楼");
    EXPECT_EQ(messages_.shown, QStringList{"【仓库名称】不能重复，请重新输入！"});
    EXPECT_EQ(serverRows().size(), 2);
    EXPECT_EQ(window_->FDataSet->recordCount(), 2);

    // Edit the location of the new warehouse.
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    steps_.push_back([](TfrmStockEdit& e) {
        EXPECT_EQ(e.windowTitle(), "仓库基础资料修改");
        EXPECT_EQ(e.RzDBLookupComboBox_BMID->currentText(), "总公司");
        type(e.RzDBEdit_WZ, "三楼");
        EXPECT_TRUE(e.grab().save(QDir::temp().filePath("qz-stockedit.png")));
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_EQ(serverRows(), QStringList({"1:总仓库:1:", "2:O'Brien仓:1:三楼"}));
}

// Save-and-new in modify mode saves the record and starts a new one before the current.
TEST_F(StockWindow, SaveAndNewFromModify) {
    steps_.push_back([this](TfrmStockEdit& e) {
        type(e.RzDBEdit_WZ, "一楼");
        e.btnInsert_New->click();
        EXPECT_TRUE(e.FSaved);
        EXPECT_EQ(e.FLastID, "1");
        EXPECT_EQ(window_->FDataSet->state(), DataSetState::Insert);
        EXPECT_EQ(window_->FDataSet->fieldByName("ID").asInteger(), 2);
    });
    window_->aModify->trigger();
    EXPECT_EQ(serverRows(), QStringList{"1:总仓库:1:一楼"});
    EXPECT_EQ(window_->FDataSet->state(), DataSetState::Browse);
    EXPECT_EQ(window_->FDataSet->recordCount(), 1);
}

TEST_F(StockWindow, RequiredDepartment) {
    steps_.push_back([](TfrmStockEdit& e) {
        type(e.RzDBEdit_Name, "无部门");
        e.btnOk_New->click();
        EXPECT_TRUE(e.isVisible());
    });
    window_->aNew->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"'所属部门'未录入, 请继续录入!"});
    EXPECT_EQ(serverRows().size(), 1);
    EXPECT_EQ(window_->FDataSet->recordCount(), 1);
}

// The search box takes a quote and a "%" literally.
TEST_F(StockWindow, SearchWithQuoteAndPercent) {
    exec("insert into CK (ID, XH, MC, BMID) values (2, 2, 'O''Brien仓', 1)");
    exec("insert into CK (ID, XH, MC, BMID) values (3, 3, '50%仓', 1)");
    search("O'B");
    ASSERT_EQ(window_->FDataSet->recordCount(), 1);
    EXPECT_EQ(window_->FDataSet->fieldByName("MC").asString(), "O'Brien仓");
    search("%");
    ASSERT_EQ(window_->FDataSet->recordCount(), 1);
    EXPECT_EQ(window_->FDataSet->fieldByName("MC").asString(), "50%仓");
    search("仓");
    EXPECT_EQ(window_->FDataSet->recordCount(), 3);
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

// A warehouse that a document or a transfer still names is not deleted; an unused one is, after
// the confirmation.
TEST_F(StockWindow, DeleteOfUsedWarehouseRefused) {
    exec("insert into CK (ID, XH, MC, BMID) values (2, 2, '二号仓', 1)");
    exec("insert into CK (ID, XH, MC, BMID) values (3, 3, '三号仓', 1)");
    exec("insert into CGSHZB (ID, DJBH, CKID) values (1, 'CS2024010001', 2)");
    exec("insert into CKDBZB (ID, DJBH, DCCID, DRCID) values (1, 'DB2024010001', 1, 3)");
    window_->OpenDataSet();
    messages_.answer = MsgAnswer::Yes;
    for (std::int64_t id : {2, 3}) {
        ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(id)}));
        window_->aDel->trigger();
    }
    EXPECT_EQ(messages_.shown, QStringList({"仓库可能被单据引用,不能删除！", "仓库可能被单据引用,不能删除！"}));
    EXPECT_EQ(serverRows().size(), 3);

    exec("delete from CGSHZB");
    messages_.shown.clear();
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"确定要删除此项资料吗?"});
    EXPECT_EQ(serverRows(), QStringList({"1:总仓库:1:", "3:三号仓:1:"}));
    EXPECT_EQ(window_->FDataSet->recordCount(), 2);
}

// The delete asks the common helper's reference check of kind "CK" first.
TEST_F(StockWindow, DeleteAsksTheCommonCheck) {
    QStringList asked;
    windowBaseHooks().checkDeleteAllowed = [&](const QString& kind, const QString& id) {
        asked << kind + ":" + id;
        return true;
    };
    window_->aDel->trigger();
    windowBaseHooks().checkDeleteAllowed = nullptr;
    EXPECT_EQ(asked, QStringList{"CK:1"});
    EXPECT_TRUE(messages_.shown.isEmpty());
    EXPECT_EQ(serverRows().size(), 1);
}

// Closing the list gives the shared dataset back closed, with the data module's handlers.
TEST_F(StockWindow, CloseGivesTheDataSetBack) {
    ClientDataSet& ck = data_->dataSet("Ck");
    EXPECT_TRUE(bool(ck.events.onNewRecord));
    window_->Close();
    qz::testing::flushDeletes();
    EXPECT_TRUE(window_.isNull());
    EXPECT_FALSE(ck.active());
    EXPECT_FALSE(bool(ck.events.onNewRecord));
    EXPECT_TRUE(bool(ck.events.afterOpen));
    EXPECT_TRUE(bool(ck.events.onReconcileError));
}

// The menu command's way in: the window manager opens the key as an MDI child, which lists the
// warehouses; closing its frame gives the shared dataset back.
TEST_F(StockWindow, OpensAsMdiChildByFormKey) {
    window_->Close();
    qz::testing::flushDeletes();
    QMdiArea area;
    area.resize(900, 520);
    area.show();
    TShowMDIWindowObj windows;
    QPointer<QWidget> child = windows.ShowForm("TfrmStockCode", &area);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->objectName(), "frmStockCode");
    auto* list = qobject_cast<TfrmStockCode*>(child.data());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->FDataSet, nullptr);
    EXPECT_EQ(list->FDataSet->recordCount(), 1);
    EXPECT_EQ(windows.ShowForm("TfrmStockCode", &area), child.data()) << "a second command brings the same window forward";
    area.subWindowList().first()->resize(820, 420);
    EXPECT_TRUE(area.grab().save(QDir::temp().filePath("qz-stockcode-mdi.png")));
    area.subWindowList().first()->close();
    qz::testing::flushDeletes();
    EXPECT_TRUE(child.isNull());
    EXPECT_FALSE(data_->dataSet("Ck").active());
    EXPECT_FALSE(bool(data_->dataSet("Ck").events.onNewRecord));
}
