// The Excel import against a server in process: goods and employees from .xls and .xlsx, rows that
// keep their IDs, names that become keys, bad cells reported as error lines, and a failure in the
// middle that leaves the old rows.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>

#include "client/core/ExcelImport.h"
#include "client/ui/XlsWriter.h"
#include "common/CodePage.h"
#include "server/ServerFixture.h"
#include "server/db/Database.h"
#include "tests/client-ui/WorkbookFixture.h"

namespace qz::client {
namespace {

using testing::Blank;
using testing::DateCell;

class ExcelImportTest : public server::testing::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        conn_ = login();
        openingStock_.clear();
        ExcelImport::openingStockWriter() = [this](wire::RemoteConnection&, bool billType) { openingStock_.push_back(billType); };
    }
    void TearDown() override {
        ExcelImport::openingStockWriter() = {};
        conn_.reset();
        ServerFixture::TearDown();
    }

    std::unique_ptr<ExcelImport> importer(const char* table, const QString& workbook) {
        auto i = std::make_unique<ExcelImport>(*conn_, table, table, true, false, std::filesystem::path(dir_.path().toStdString()));
        i->LoadFieldMap();
        i->OpenWorkbook(workbook);
        QStringList chosen;
        for (const auto& item : i->items()) chosen << i->MatchingTitle(item);
        i->ApplyMapping(chosen);
        return i;
    }

    void sql(const std::string& text) { exec(*conn_, text); }
    // The rows of a query, each as its columns' texts joined by "|".
    std::vector<std::string> rows(const std::string& query) {
        std::vector<std::string> out;
        for (const auto& row : open(*conn_, "pTmp", query).rows) {
            std::string line;
            for (std::size_t c = 0; c < row.size(); ++c) line += (c ? "|" : "") + (row[c].isNull() ? "<null>" : row[c].asText());
            out.push_back(line);
        }
        return out;
    }
    std::string errorFile() {
        std::ifstream in(dir_.filePath("ErrorSQL.txt").toStdString(), std::ios::binary);
        return gbkToUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    QTemporaryDir dir_;
    std::unique_ptr<wire::RemoteConnection> conn_;
    std::vector<bool> openingStock_;
};

// Goods A01 and B02 exist and a ledger row points at A01; the sheet brings them back (A01 in
// other letter case) with a new C03, while GONE is not in the sheet.
TEST_F(ExcelImportTest, GoodsFromXlsKeepTheIdsOfTheirCodes) {
    sql("insert into HP(ID,BH,PM) values (5,'A01','旧甲')");
    sql("insert into HP(ID,BH,PM) values (9,'B02','旧乙')");
    sql("insert into HP(ID,BH,PM) values (12,'GONE','删')");
    sql("insert into Inv_ItemList(RQ,BillType,Flag,HPID,SL,DJ,CKID) values (#2024-01-05#,'CS',1,5,10,5,1)");

    ExcelTable t;
    t.titles = {"货品编号", "货品名称", "采购价", "仓库", "货品类别", "备注"};
    auto text = [](const char* s) { return ExcelCell::fromText(QString::fromUtf8(s)); };
    t.rows = {
        {text("a01"), text("新甲"), ExcelCell::fromNumber(8.5), text("0"), text("五金"), text("它's \"好\"")},
        {text("B02"), text("新乙"), ExcelCell::blank(), text("东仓"), text("五金"), text("为空")},
        {text("C03"), text("丙"), ExcelCell::fromNumber(3), ExcelCell::blank(), ExcelCell::blank(), ExcelCell::blank()},
    };
    const QString path = dir_.filePath("goods.xls");
    writeXlsTable(t, path);

    auto imp = importer("hp", path);
    const ExcelImportResult r = imp->Run({true});
    EXPECT_FALSE(r.rolledBack) << r.serverMessage.toStdString();
    EXPECT_EQ(r.imported, 3);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join("\n").toStdString();
    EXPECT_EQ(r.summary(), "成功导入数据：3;导入错误:0");

    const auto category = rows("select ItemType from Pub_ItemType where TypeName='五金'");
    ASSERT_EQ(category.size(), 1u) << "one category made for both rows";
    const auto east = rows("select ID from CK where MC='东仓'");
    ASSERT_EQ(east, std::vector<std::string>{"2"}) << "a warehouse name no row bears becomes the next warehouse";
    EXPECT_EQ(rows("select ID,BH,PM,JJ,CKID,HPLBID,BZ,ZT,IsMaterial,IsProduct,HPHSFFID from HP order by ID"),
              (std::vector<std::string>{
                  "5|a01|新甲|8.5|1|" + category[0] + "|它's \"好\"|False|False|False|0",
                  "9|B02|新乙|0|2|" + category[0] + "|为空|False|False|False|0",
                  "13|C03|丙|3|1|1|<null>|False|True|True|1",
              }))
        << "matching codes keep their IDs and the flags the sheet does not bring, the new code comes after the "
           "highest with the defaults of new goods, a text with a quote and the text 为空 are stored as written";
    EXPECT_EQ(rows("select count(*) from Inv_ItemList L inner join HP H on L.HPID=H.ID where H.BH='a01'"),
              std::vector<std::string>{"1"})
        << "the ledger still points at the same goods";
    EXPECT_EQ(openingStock_, std::vector<bool>{false}) << "the opening stock is written once after a goods import";
    EXPECT_FALSE(QFile::exists(dir_.filePath("ErrorSQL.txt")));
}

// Caught: the import deleted every goods row the sheet did not hold, even goods that documents
// and the ledger name, and reset the costing method, the disabled flag and the material and
// product flags of the goods it brought back.
TEST_F(ExcelImportTest, GoodsInUseStayAndUpdatedGoodsKeepWhatTheSheetDoesNotHold) {
    sql("insert into HP(ID,BH,PM,GG,HPHSFSID,HPHSFFID,ZT,IsMaterial,IsProduct) values (4,'K1','旧','M6',2,2,True,True,False)");
    sql("insert into HP(ID,BH,PM) values (6,'LEDGER','账上')");
    sql("insert into HP(ID,BH,PM) values (7,'LINE','单据上')");
    sql("insert into HP(ID,BH,PM) values (8,'FREE','没用')");
    sql("insert into Inv_ItemList(RQ,BillType,Flag,HPID,SL,DJ,CKID) values (#2024-01-05#,'CS',1,6,10,5,1)");
    sql("insert into CGSQ(ZBID,HH,HPID,SL) values (1,1,7,2)");
    const QString path = dir_.filePath("goods.xlsx");
    testing::writeXlsx(path, {{"Sheet1", {{"货品编号", "货品名称"}, {"K1", "新"}, {"N1", "新货"}}}});
    auto imp = importer("hp", path);
    const ExcelImportResult r = imp->Run({true});
    EXPECT_FALSE(r.rolledBack) << r.serverMessage.toStdString();
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(rows("select ID,BH,PM,GG,HPHSFSID,HPHSFFID,ZT,IsMaterial,IsProduct from HP order by ID"),
              (std::vector<std::string>{"4|K1|新|M6|2|2|True|True|False", "6|LEDGER|账上|<null>|0|0|False|False|False",
                                        "7|LINE|单据上|<null>|0|0|False|False|False", "9|N1|新货|<null>|1|1|False|True|True"}))
        << "the row in use stays, the unused one goes, the updated one keeps its 规格 (GG) and flags";
}

TEST_F(ExcelImportTest, BadNumbersAndEmptyKeysAreErrorLinesNotSql) {
    const QString path = dir_.filePath("goods.xlsx");
    testing::writeXlsx(path, {{"Sheet1",
                               {{"货品编号", "货品名称", "采购价", "期初数量"},
                                {"G1", "好", 1.5, 2.0},
                                {"G2", "坏价", "12元'); delete from HP; --", 1.0},
                                {Blank{}, "没编号", 3.0},
                                {},
                                {Blank{}, Blank{}, Blank{}},
                                {"G3", "好二", " 4 ", Blank{}}}}});
    auto imp = importer("hp", path);
    const ExcelImportResult r = imp->Run({true});
    EXPECT_EQ(r.imported, 2) << "the count is of the rows really imported";
    ASSERT_EQ(r.errors.size(), 2);
    EXPECT_EQ(r.errors[0], "工作表“Sheet1”第3行：采购价“12元'); delete from HP; --”不是有效的数值");
    EXPECT_EQ(r.errors[1], "工作表“Sheet1”第4行：货品编号为空，未导入");
    EXPECT_EQ(r.summary(), "成功导入数据：2;导入错误:2");
    EXPECT_EQ(rows("select BH,JJ,InSL from HP order by BH"), (std::vector<std::string>{"G1|1.5|2", "G3|4|0"}));
    const std::string file = errorFile();
    EXPECT_NE(file.find("采购价“12元'); delete from HP; --”不是有效的数值\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("货品编号为空"), std::string::npos);
    EXPECT_EQ(r.errorFile, dir_.filePath("ErrorSQL.txt"));
}

// Caught: one long text that many cells of a small workbook name is held once by the reader, but
// the import wrote it into every row's statement, gigabytes for a file of a few hundred kilobytes.
// The statements count against the reader's budget: beyond it the import stops with a message
// before anything is sent, and the goods stay as they were.
TEST_F(ExcelImportTest, StatementsBeyondTheTextBudgetAreRefusedBeforeAnythingIsSent) {
    sql("insert into HP(ID,BH,PM) values (4,'K1','旧')");
    const std::string name(4000, 'N');
    std::vector<std::string> codes;
    for (int i = 0; i < 20'000; ++i) codes.push_back("G" + std::to_string(i));
    std::vector<std::vector<testing::Cell>> sheet{{"货品编号", "货品名称"}};
    for (const std::string& code : codes) sheet.push_back({code.c_str(), name.c_str()});
    const QString path = dir_.filePath("goods.xlsx");
    testing::writeXlsx(path, {{"Sheet1", sheet}});
    auto imp = importer("hp", path);
    std::string error;
    try {
        imp->Run({true});
    } catch (const SheetReadError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("要导入的数据"), std::string::npos) << error;
    EXPECT_NE(error.find("的文字太多"), std::string::npos) << error;
    EXPECT_EQ(rows("select ID,BH,PM from HP"), (std::vector<std::string>{"4|K1|旧"}));
    EXPECT_TRUE(openingStock_.empty());
}

TEST_F(ExcelImportTest, AFailureInTheMiddleLeavesTheOldRows) {
    sql("insert into HP(ID,BH,PM,JJ) values (1,'OLD1','旧一',1)");
    sql("insert into HP(ID,BH,PM,JJ) values (2,'OLD2','旧二',2)");
    {
        // The server refuses the third row as a full disk or a constraint would.
        db::Database db((root_ / "data" / "001" / "QzData.mdb").string());
        db.executeNative("CREATE TRIGGER refuse_x3 BEFORE INSERT ON HP WHEN NEW.BH = 'X3' "
                         "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
    }
    const QString path = dir_.filePath("goods.xlsx");
    testing::writeXlsx(path, {{"Sheet1",
                               {{"货品编号", "货品名称", "仓库", "货品类别"},
                                {"X1", "一", "新仓", "新类"},
                                {"X2", "二", "新仓", "新类"},
                                {"X3", "三", "新仓", "新类"},
                                {"X4", "四", "新仓", "新类"}}}});
    auto imp = importer("hp", path);
    const ExcelImportResult r = imp->Run({true});
    EXPECT_TRUE(r.rolledBack);
    EXPECT_EQ(r.imported, 0);
    EXPECT_NE(r.serverMessage.indexOf("磁盘已满"), -1) << r.serverMessage.toStdString();
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors[0].contains("'X3'")) << "the refused statement goes to ErrorSQL.txt";
    EXPECT_EQ(rows("select ID,BH,PM,JJ from HP order by ID"), (std::vector<std::string>{"1|OLD1|旧一|1", "2|OLD2|旧二|2"}))
        << "the old goods are all still there";
    EXPECT_TRUE(rows("select ID from CK where MC='新仓'").empty()) << "nor is the new warehouse left behind";
    EXPECT_TRUE(rows("select ItemType from Pub_ItemType where TypeName='新类'").empty());
    EXPECT_TRUE(openingStock_.empty()) << "no opening stock for an import that did not happen";
    EXPECT_NE(errorFile().find("'X3'"), std::string::npos);
}

TEST_F(ExcelImportTest, ACodeTwiceInTheSheetDoesNotCollideOnItsId) {
    sql("insert into HP(ID,BH,PM) values (3,'D1','旧')");
    const QString path = dir_.filePath("goods.xlsx");
    testing::writeXlsx(path, {{"Sheet1", {{"货品编号", "货品名称"}, {"D1", "一"}, {"D1", "二"}, {"D2", "三"}}}});
    auto imp = importer("hp", path);
    const ExcelImportResult r = imp->Run({true});
    EXPECT_FALSE(r.rolledBack) << r.serverMessage.toStdString();
    EXPECT_EQ(rows("select ID,BH,PM from HP order by ID"), (std::vector<std::string>{"3|D1|一", "4|D1|二", "5|D2|三"}))
        << "the first row of the code keeps the ID, the second gets a new one";
}

TEST_F(ExcelImportTest, NothingImportableLeavesTheTableAlone) {
    sql("insert into HP(ID,BH,PM) values (1,'KEEP','留')");
    const QString path = dir_.filePath("goods.xlsx");
    testing::writeXlsx(path, {{"Sheet1", {{"货品编号", "采购价"}, {"Z1", "abc"}, {Blank{}, 1.0}}}});
    auto imp = importer("hp", path);
    const ExcelImportResult r = imp->Run({true});
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(r.errors.size(), 2);
    EXPECT_EQ(r.statements, 0) << "nothing is sent";
    EXPECT_EQ(rows("select BH from HP"), std::vector<std::string>{"KEEP"});
    EXPECT_TRUE(openingStock_.empty());
}

// Employees over three sheets: titles with a gap, the second sheet read from its first row, the third
// not ticked; department names to keys, dates from date cells and texts, a date that is no date.
TEST_F(ExcelImportTest, EmployeesFromSeveralSheetsWithDepartmentsAndDates) {
    sql("insert into BM(ID,MC) values (7,'销售部')");
    const QString path = dir_.filePath("staff.xlsx");
    testing::writeXlsx(path, {
        {"一", {{"编号", "姓名", Blank{}, "部门", "出生日期", "基本工资"},
                {"0001", "张三", "不读", "销售部", DateCell{1990, 5, 3}, 3000.0},
                {"0002", "李四", Blank{}, "研发部", "1988-2-1", Blank{}},
                {"0003", "王五", Blank{}, "研发部", "去年", 1.0}}},
        {"二", {{"0004", "赵六", Blank{}, Blank{}, Blank{}, 2500.5}}},
        {"三", {{"0009", "不导入"}}},
    });
    auto imp = importer("yg", path);
    ASSERT_EQ(imp->titles().size(), 5u);
    EXPECT_EQ(imp->titles()[2].text, "部门");
    EXPECT_EQ(imp->titles()[2].column, 4) << "the title after the gap keeps its own column";
    const ExcelImportResult r = imp->Run({true, true, false});
    EXPECT_FALSE(r.rolledBack) << r.serverMessage.toStdString();
    EXPECT_EQ(r.imported, 3);
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_EQ(r.errors[0], "工作表“一”第4行：出生日期“去年”不是有效的日期");
    const auto rd = rows("select ID from BM where MC='研发部'");
    ASSERT_EQ(rd, std::vector<std::string>{"8"}) << "a department no row bears becomes the next department";
    // Employee 1 (管理员, code 0001) of the template keeps its ID under the same code.
    EXPECT_EQ(rows("select ID,BH,XM,BMID,CSRQ,JBGZ from YG order by ID"),
              (std::vector<std::string>{"1|0001|张三|7|1990-05-03|3000", "2|0002|李四|8|1988-02-01|0",
                                        "3|0004|赵六|1|<null>|2500.5"}));
    EXPECT_TRUE(openingStock_.empty()) << "only goods have opening stock";
}

}  // namespace
}  // namespace qz::client
