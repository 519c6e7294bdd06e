// The import window over a server in process: the question before it opens, the mapping grid and
// its combo, the sheet list, the messages and the progress text a clerk sees.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "client/ui/FrmTranExcel.h"
#include "server/ServerFixture.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"
#include "tests/client-ui/WorkbookFixture.h"

namespace qz::client {
namespace {

using qz::testing::MessageCapture;
using qz::testing::MessageRequestCapture;

// The table name, not the system name, picks the question: the system "" with table hp still gets
// the goods wording, and an empty table name gets the generic one. Answering No stops after the
// question; answering Yes with an empty name goes on to an error box.
TEST(ShowExcelImport, AsksBeforeReplacingAndChecksTheNames) {
    qz::testing::ensureApplication();
    // Default-constructed and never connected. Every case ends at the question or at the name
    // check, before any server call.
    wire::RemoteConnection unused;
    struct Case {
        const char* system;
        const char* table;
        MsgAnswer answer;
        QStringList shown;
    } cases[] = {
        {"hp", "hp", MsgAnswer::No, {"本次操作将清除以前的【货品资料】，继续吗？"}},
        {"yg", "yg", MsgAnswer::No, {"本次操作将清除以前的【员工资料】，继续吗？"}},
        {"kh", "kh", MsgAnswer::No, {"本次操作将清除以前的资料，继续吗？"}},
        {"", "hp", MsgAnswer::Yes, {"本次操作将清除以前的【货品资料】，继续吗？", "导入的系统名称不能为空！"}},
        {"hp", "", MsgAnswer::Yes, {"本次操作将清除以前的资料，继续吗？", "导入的表名不能为空！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + "/" + c.table);
        MessageRequestCapture messages;
        messages.answer = c.answer;
        ShowExcelImport(unused, c.system, c.table, true, false, "/tmp");
        QStringList shown;
        for (const auto& m : messages.shown) shown << m.text;
        EXPECT_EQ(shown, c.shown);
        // Asserted before the captions are indexed below. The EXPECT above has already compared
        // the texts, whatever their number.
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown[0].caption, "询问");
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
        if (messages.shown.size() > 1) {
            EXPECT_EQ(messages.shown[1].caption, "错误");
        }
    }
}

// Runs an in-process server and logs in. The import file dialog is replaced by a lambda that
// records each request and returns chosenFile_. TearDown puts the previous dialog back.
class FrmTranExcelTest : public server::testing::ServerFixture {
protected:
    void SetUp() override {
        qz::testing::ensureApplication();
        ServerFixture::SetUp();
        conn_ = login();
        previousDialog_ = TFrmTranExcel::setImportDialog([this](const ImportDialogRequest& r) {
            requests_.push_back(r);
            return chosenFile_;
        });
        // A goods import (system hp, table hp) using the temporary directory as its working path.
        form_ = new TFrmTranExcel(*conn_, "hp", "hp", true, false, std::filesystem::path(dir_.path().toStdString()));
        form_->show();
    }
    void TearDown() override {
        // The form is deleted before the connection it was built on is reset. The QPointer makes
        // the delete do nothing if the form already freed itself.
        delete form_.data();
        TFrmTranExcel::setImportDialog(previousDialog_);
        conn_.reset();
        ServerFixture::TearDown();
    }

    // Assumes the grid has an item at that cell; a missing item would be dereferenced as null.
    QString cell(int row, int column) const { return form_->StringGrid1->item(row, column)->text(); }

    QTemporaryDir dir_;
    std::unique_ptr<wire::RemoteConnection> conn_;
    QPointer<TFrmTranExcel> form_;
    ImportDialogFn previousDialog_;
    std::vector<ImportDialogRequest> requests_;
    QString chosenFile_;
};

TEST_F(FrmTranExcelTest, TheWindowMapsTitlesAndImports) {
    EXPECT_EQ(form_->windowTitle(), "从EXCEL文件导入数据库");
    EXPECT_EQ(form_->ButtonOpenExcel->text(), "1.选择源Excel文件");
    EXPECT_EQ(form_->ButtonTrans->text(), "2.导入数据到数据库");
    EXPECT_EQ(form_->StringGrid1->horizontalHeaderItem(1)->text(), "源字段名");
    EXPECT_EQ(form_->StringGrid1->horizontalHeaderItem(2)->text(), "对应的Excel字段");
    // One row per field of the goods map: 17 rows, numbered from "1" in column 0, with field
    // captions in column 1.
    ASSERT_EQ(form_->StringGrid1->rowCount(), 17) << "one row per field of the goods map";
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(0, 1), "货品编号");
    EXPECT_EQ(cell(15, 1), "仓库");

    {
        MessageCapture messages;
        form_->ButtonTransClick();
        // With no workbook chosen yet, the import only prompts for one; the replaced dialog is not
        // called, which is why requests_ holds one entry later.
        EXPECT_EQ(messages.shown, QStringList{"选择源Excel文件"}) << "no workbook yet";
    }

    chosenFile_ = dir_.filePath("goods.xlsx");
    // Two sheets. The first has four titles, the third of them blank, and two data rows; the
    // second sheet has no title row that matches.
    testing::writeXlsx(chosenFile_, {{"货品", {{"编号", "货品名称", testing::Blank{}, "采购价"},
                                               {"P1", "甲", testing::Blank{}, 2.0},
                                               {"P2", "乙", testing::Blank{}, 3.5}}},
                                     {"另一页", {{"P9", "丙"}}}});
    {
        MessageRequestCapture messages;
        form_->ButtonOpenExcelClick();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "源Excel表格格式请看安装目录下面的《数据导入模板.xls》");
        EXPECT_EQ(messages.shown[0].caption, "提示");
    }
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].defaultSuffix, "xls");
    // 4 = an empty entry plus 编号, 货品名称 and 采购价; the blank title gets no entry.
    EXPECT_EQ(form_->CombTrans->count(), 4) << "an empty entry and the three titles";
    EXPECT_EQ(form_->CombTrans->itemText(1), "编号");
    // Titles are matched to fields by exact caption. 编号 differs from 货品编号, so the key row stays
    // unmapped, while 货品名称 and 采购价 map rows 1 and 7.
    EXPECT_EQ(cell(0, 2), "") << "编号 is not the field's caption 货品编号";
    EXPECT_EQ(cell(1, 2), "货品名称");
    EXPECT_EQ(cell(7, 2), "采购价");
    ASSERT_EQ(form_->QBTables->count(), 2);
    // Only the first sheet is checked by default.
    EXPECT_EQ(form_->QBTables->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form_->QBTables->item(1)->checkState(), Qt::Unchecked);

    {
        MessageCapture messages;
        form_->ButtonTransClick();
        // The import is refused while the key field, row 0, has no mapped column.
        EXPECT_EQ(messages.shown, QStringList{"第一个字段是关键字段，不能为空！"});
    }

    // The clerk clicks the key row's third cell and picks 编号 in the combo.
    form_->StringGrid1MouseDown(0, 2);
    EXPECT_TRUE(form_->CombTrans->isVisible());
    EXPECT_EQ(form_->CombTrans->geometry(), form_->StringGrid1->visualItemRect(form_->StringGrid1->item(0, 2)));
    form_->CombTrans->setCurrentIndex(1);
    form_->CombTransExit();
    EXPECT_FALSE(form_->CombTrans->isVisible());
    EXPECT_EQ(cell(0, 2), "编号");

    // CheckBox1 checks or unchecks every sheet. The first sheet is then checked again alone, so
    // the second sheet's rows are not imported.
    form_->CheckBox1->setChecked(true);
    form_->CheckBox1Click();
    EXPECT_EQ(form_->QBTables->item(1)->checkState(), Qt::Checked);
    form_->CheckBox1->setChecked(false);
    form_->CheckBox1Click();
    EXPECT_EQ(form_->QBTables->item(0)->checkState(), Qt::Unchecked);
    form_->QBTables->item(0)->setCheckState(Qt::Checked);

    {
        MessageRequestCapture messages;
        form_->ButtonTransClick();
        ASSERT_EQ(messages.shown.size(), 1u);
        // Two rows imported and none failed. The label and the progress count 3, the first sheet's
        // title row plus its two data rows.
        EXPECT_EQ(messages.shown[0].text, "成功导入数据：2;导入错误:0");
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    }
    EXPECT_EQ(form_->LabelInfor->text(), "正在导入工作表：货品，共3条，正在导入第3条！");
    EXPECT_EQ(form_->ProgressBarExport->value(), 3);
    EXPECT_EQ(form_->LastResult().imported, 2);
    // Read back from the server sorted by BH, so P2 comes second, with JJ taken from the 采购价
    // column.
    const auto goods = open(*conn_, "pTmp", "select BH,JJ from HP order by BH").rows;
    ASSERT_EQ(goods.size(), 2u);
    EXPECT_EQ(goods[1][0].asText(), "P2");
    EXPECT_EQ(goods[1][1].asFloat(), 3.5);

    // With QZ_GRAB set, a picture of the window is saved for a manual look.
    if (qEnvironmentVariableIsSet("QZ_GRAB")) form_->grab().save("/tmp/FrmTranExcel.png");
}

}  // namespace
}  // namespace qz::client
