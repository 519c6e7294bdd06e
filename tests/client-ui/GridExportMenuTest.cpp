// The export commands of a list window: the save dialog's entries and proposed name, the
// extension rule, the messages, and the SQL script of a master-data table from the server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "GridExportFixture.h"
#include "client/core/ComFun.h"
#include "client/core/MessageSink.h"
#include "client/ui/GridExport.h"
#include "client/ui/GridExportMenu.h"
#include "common/CodePage.h"
#include "server/ServerFixture.h"

using namespace qz;
using namespace qz::client;
using namespace qz::client::testing;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the startsWith
// checks rather than throwing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records the save dialogs and the message boxes; answers each dialog with the next choice.
class Recorder {
public:
    Recorder() {
        // Choices are used first-in, first-out. When none are left the hook returns nullopt, which
        // the commands treat as a cancelled dialog.
        previousDialog_ = GridExportMenu::setSaveDialog([this](const SaveDialogRequest& r) -> std::optional<SaveDialogChoice> {
            requests.push_back(r);
            if (choices.empty()) return std::nullopt;
            SaveDialogChoice c = choices.front();
            choices.erase(choices.begin());
            return c;
        });
        // Every message box is recorded and answered Ok, so no real box blocks the test.
        previousSink_ = SetMessageBoxSink([this](const MessageBoxRequest& r) {
            messages << r.text;
            return MsgAnswer::Ok;
        });
    }
    // Puts the previous hooks back so later tests see the dialog and message box they had before.
    ~Recorder() {
        GridExportMenu::setSaveDialog(std::move(previousDialog_));
        SetMessageBoxSink(std::move(previousSink_));
    }

    std::vector<SaveDialogRequest> requests;
    std::vector<SaveDialogChoice> choices;
    QStringList messages;

private:
    SaveDialog previousDialog_;
    MessageBoxSink previousSink_;
};

}  // namespace

class GridExportCommands : public AwkwardGrid {
protected:
    void SetUp() override {
        AwkwardGrid::SetUp();
        window_ = std::make_unique<QWidget>();
        // The window caption is what the save dialog is expected to propose as the file name.
        window_->setWindowTitle(QStringLiteral("仓库资料"));
        menu_ = std::make_unique<GridExportMenu>(*grid_, window_.get());
    }
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<GridExportMenu> menu_;
    Recorder rec_;
    QTemporaryDir dir_;
};

TEST_F(GridExportCommands, MenuItemsByName) {
    EXPECT_EQ(menu_->objectName(), "PopOut");
    const QList<QAction*> actions = menu_->actions();
    // Exactly three commands, checked by object name and text in order.
    ASSERT_EQ(actions.size(), 3);
    const char* names[] = {"pmnExcel", "pmnExcel2010", "pmnText"};
    const char* texts[] = {"导出为Excel", "导出为Excel2010", "导出为SQL文本"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actions[i]->objectName(), names[i]);
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(texts[i]));
    }
}

// Entries are numbered from 1 and each file is named without an extension, so the extension must
// come from the entry: 1 and 5 both give .xls. The CSV and text files must begin with the GBK
// title 名称 and their separator.
TEST_F(GridExportCommands, EachDialogEntryWritesItsFormatWithItsExtension) {
    const struct {
        int entry;
        const char* file;
        QByteArray start;
    } cases[] = {
        {1, "a1.xls", QByteArray("\xD0\xCF\x11\xE0", 4)},
        {2, "a2.csv", QByteArray::fromStdString(utf8ToGbk("名称,"))},
        {3, "a3.htm", "<!DOCTYPE html>"},
        {4, "a4.rtf", "{\\rtf1"},
        {5, "a5.xls", QByteArray("\xD0\xCF\x11\xE0", 4)},
        {6, "a6.txt", QByteArray::fromStdString(utf8ToGbk("名称\t"))},
    };
    for (const auto& c : cases) {
        rec_.choices.push_back({dir_.filePath(QStringLiteral("a%1").arg(c.entry)), c.entry});
        ASSERT_TRUE(menu_->exportExcel()) << c.entry;
        EXPECT_TRUE(readAll(dir_.filePath(c.file)).startsWith(c.start)) << c.file;
    }
    EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('|').toStdString();
    // Only the first request is checked. Its filters are indexed from 0, so filters[1] is the CSV
    // entry chosen as entry 2 above.
    const SaveDialogRequest& r = rec_.requests.front();
    EXPECT_EQ(r.owner, window_.get());
    EXPECT_EQ(r.fileName, QStringLiteral("仓库资料")) << "the caption is the proposed name";
    ASSERT_EQ(r.filters.size(), 6);
    EXPECT_EQ(r.filters[1], "Comma separated values (*.csv)");
}

// The typed extension is matched without regard to case, so 报表.CSV is kept as it is. The 2010
// command offers only the .xlsx filter, and the file starts "PK".
TEST_F(GridExportCommands, ATypedExtensionIsKept) {
    rec_.choices.push_back({dir_.filePath("报表.CSV"), 2});
    ASSERT_TRUE(menu_->exportExcel());
    EXPECT_TRUE(QFile::exists(dir_.filePath("报表.CSV")));
    EXPECT_FALSE(QFile::exists(dir_.filePath("报表.CSV.csv")));

    rec_.choices.push_back({dir_.filePath("新表.xlsx"), 1});
    ASSERT_TRUE(menu_->exportExcel2010());
    EXPECT_TRUE(readAll(dir_.filePath("新表.xlsx")).startsWith("PK")) << "an .xlsx workbook";
    EXPECT_FALSE(QFile::exists(dir_.filePath("新表.xlsx.xlsx")));
    EXPECT_EQ(rec_.requests.back().filters, QStringList{"Excel(*.xlsx)"});
}

// A path in a directory that does not exist: the command returns false with the error message, and
// the dataset is expected to stay open and not be left with its controls disabled.
TEST_F(GridExportCommands, AFileThatCannotBeWrittenShowsTheMessage) {
    rec_.choices.push_back({QStringLiteral("/nonexistent-dir/x/a"), 2});
    EXPECT_FALSE(menu_->exportExcel());
    EXPECT_EQ(rec_.messages, QStringList{"生成文件时发生错误，请确保文件路径正确且没被锁定!"});
    EXPECT_TRUE(ds_->active());
    EXPECT_FALSE(ds_->controlsDisabled());
}

// No choices are queued, so both dialogs return nullopt. Both are still shown (two requests), and
// nothing is written or reported.
TEST_F(GridExportCommands, CancelledDialogWritesNothing) {
    EXPECT_FALSE(menu_->exportExcel());
    EXPECT_FALSE(menu_->exportExcel2010());
    EXPECT_EQ(rec_.requests.size(), 2u);
    EXPECT_TRUE(rec_.messages.isEmpty());
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

// With no rows, each of the three commands refuses with the same message before any dialog is
// shown.
TEST_F(GridExportCommands, AnEmptyListExportsNothing) {
    ds_->emptyDataSet();
    menu_->setTableName("CK");
    EXPECT_FALSE(menu_->exportExcel());
    EXPECT_FALSE(menu_->exportExcel2010());
    EXPECT_FALSE(menu_->exportSqlText());
    EXPECT_EQ(rec_.messages, QStringList(3, QStringLiteral("没有数据,不能导出！")));
    EXPECT_TRUE(rec_.requests.empty()) << "no dialog is shown";
}

// The SQL text export needs both a master-data window, judged here by the caption (仓库资料 passes,
// 采购订单 does not), and a table name. Each missing condition gives its own message and no dialog.
TEST_F(GridExportCommands, SqlTextOnlyForMasterDataWithATable) {
    window_->setWindowTitle(QStringLiteral("采购订单"));
    menu_->setTableName("CGDDZB");
    EXPECT_FALSE(menu_->exportSqlText());
    window_->setWindowTitle(QStringLiteral("仓库资料"));
    menu_->setTableName({});
    EXPECT_FALSE(menu_->exportSqlText());
    EXPECT_EQ(rec_.messages, QStringList({"只有基础资料才能导出为文本文件！", "没有指定数据表的名称,数据不能导出为文本文件！"}));
    EXPECT_TRUE(rec_.requests.empty());
}

namespace {

class GridExportFromServer : public server::testing::ServerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        ServerFixture::SetUp();
        conn_ = login();
        exec(*conn_, "delete from CK");
        for (int i = 1; i <= 5; ++i)
            exec(*conn_, "insert into CK(ID,MC,WZ,BZ) values (" + std::to_string(i) + ",'仓库" + std::to_string(i) +
                             "','A''s, \"B\"','')");
        list_ = std::make_unique<ClientDataSet>("CK");
        list_->setConnection(conn_.get());
        list_->providerName = "pTmp";
        list_->packetRecords = 2;  // the grid has fetched only the first packet
        // The failing SQL's message is printed if the open fails.
        ASSERT_TRUE(OpenSQL(*list_, "select ID, MC, WZ from CK order by ID")) << lastSqlError().toStdString();
        tmp_ = std::make_unique<ClientDataSet>("Tmp");
        tmp_->setConnection(conn_.get());
        tmp_->providerName = "pTmp";
        grid_ = std::make_unique<DBGrid>();
        grid_->setDataSet(list_.get());
        window_ = std::make_unique<QWidget>();
        window_->setWindowTitle(QStringLiteral("仓库资料"));
        menu_ = std::make_unique<GridExportMenu>(*grid_, window_.get());
        menu_->setTableName("CK");
        // The SQL dump reads through this scratch dataset rather than the grid's list; the test
        // expects it to be closed afterwards.
        menu_->setScratchDataSet(tmp_.get());
    }
    // Torn down from the users inward: the menu and grid first, then the datasets, then the
    // connection they point to.
    void TearDown() override {
        menu_.reset();
        grid_.reset();
        tmp_.reset();
        list_.reset();
        conn_.reset();
        ServerFixture::TearDown();
    }

    std::unique_ptr<wire::RemoteConnection> conn_;
    std::unique_ptr<ClientDataSet> list_, tmp_;
    std::unique_ptr<DBGrid> grid_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<GridExportMenu> menu_;
    Recorder rec_;
    QTemporaryDir dir_;
};

}  // namespace

// Entry 6 writes tab text. 6 line ends = 1 title line + 5 rows, although only 2 rows had been
// fetched.
TEST_F(GridExportFromServer, ExportsEveryRowNotOnlyTheFetchedPacket) {
    rec_.choices.push_back({dir_.filePath("ck"), 6});
    ASSERT_TRUE(menu_->exportExcel());
    const QString text = QString::fromStdString(gbkToUtf8(readAll(dir_.filePath("ck.txt")).toStdString()));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1 + 5);
    EXPECT_TRUE(text.contains(QStringLiteral("5\t仓库5\tA's, \"B\"\r\n")));
}

// Entry 1 of the SQL dialog, whose only filter is the text file. The script is expected to delete
// the table first and then hold one insert per row, with single quotes doubled.
TEST_F(GridExportFromServer, SqlTextDumpsTheWholeTable) {
    rec_.choices.push_back({dir_.filePath("ck.txt"), 1});
    ASSERT_TRUE(menu_->exportSqlText()) << rec_.messages.join('|').toStdString();
    EXPECT_TRUE(rec_.messages.isEmpty());
    ASSERT_EQ(rec_.requests.size(), 1u);
    EXPECT_EQ(rec_.requests[0].filters, QStringList{"文本文件(*.txt)"});
    EXPECT_FALSE(QFile::exists(dir_.filePath("ck.txt.txt")));
    const QString script = QString::fromStdString(gbkToUtf8(readAll(dir_.filePath("ck.txt")).toStdString()));
    EXPECT_TRUE(script.startsWith(QStringLiteral("delete from CK\r\n")));
    EXPECT_EQ(script.count(QStringLiteral("insert into CK(")), 5);
    EXPECT_TRUE(script.contains(QStringLiteral("'仓库5'"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("'A''s, \"B\"'"))) << "quotes doubled";
    EXPECT_FALSE(tmp_->active()) << "the scratch dataset is closed after use";
}

// The server's error text, which names the table, reaches the user, and no file is left behind.
TEST_F(GridExportFromServer, SqlTextOfAMissingTableShowsTheServersReason) {
    menu_->setTableName("NoSuchTable");
    rec_.choices.push_back({dir_.filePath("x"), 1});
    EXPECT_FALSE(menu_->exportSqlText());
    ASSERT_EQ(rec_.messages.size(), 1);
    EXPECT_TRUE(rec_.messages[0].contains("NoSuchTable", Qt::CaseInsensitive)) << rec_.messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(dir_.filePath("x.txt")));
}
