// The document model against scripted services, prompts and document methods.
#include "DocumentFixture.h"

#include <QFile>
#include <QFileInfo>

#include "client/dataset/DataSetFile.h"

namespace qz::client::testing {
namespace {

using A = PromptAnswer;

// Adds nothing to DocumentFixture; the tests below share its header and lines datasets, the
// context, scripted services, prompts and recorded document methods.
class DocumentModelTest : public DocumentFixture {};

// Types one line: code, quantity and price through the model's text entry.
void typeLine(DocumentModel& m, const char* code, const char* sl, const char* dj) {
    // An empty argument skips that field, so the value the model set itself stays, such as the
    // price the goods lookup filled in.
    if (*code) m.setLineText("aBH", QString::fromUtf8(code));
    if (*sl) m.setLineText("SL", QString::fromUtf8(sl));
    if (*dj) m.setLineText("DJ", QString::fromUtf8(dj));
    // Ends the line's edit and then moves on, so the next call types into the following line. Two
    // calls therefore fill two consecutive lines from wherever the cursor stood.
    m.lines().checkBrowseMode();
    m.lines().next();
}

// A new document opened from the list is numbered and filled at once. Its date, operator and
// warehouse come from the context, and it gets fifteen blank lines whose HH runs from 1 to 15, so
// the last line has 15.
TEST_F(DocumentModelTest, NewDocumentTakesTheDefaultsAndFifteenBlankLines) {
    DocumentModel& m = makeModel(OpenMode::NewFromList);
    EXPECT_TRUE(m.newHeader());
    EXPECT_TRUE(m.modified());
    // The shown number is the prefix CS followed by the digits of the ID below, so 2026120001 is
    // shown as CS2026120001.
    EXPECT_EQ(header.fieldByName("DJBH").asString(), "CS2026120001");
    EXPECT_EQ(header.fieldByName("ID").asInteger(), 2026120001);
    EXPECT_EQ(header.fieldByName("CZY").asString(), "张三");
    EXPECT_EQ(header.fieldByName("CKID").asInteger(), 3);
    EXPECT_EQ(header.fieldByName("RQ").asDateTime().date(), QDate(2026, 12, 5));
    EXPECT_EQ(lines.recordCount(), 15);
    lines.last();
    EXPECT_EQ(lines.fieldByName("HH").asInteger(), 15);
    EXPECT_EQ(m.actionState().status, "草稿");
}

// With numbering deferred, the number shows a placeholder and the counter stays at 0. The save
// asks the server to draw the number with the prefix CS, and the drawn 2026120007 then fills both
// DJBH and ID.
TEST_F(DocumentModelTest, NumberAtFirstSaveShowsNewAndTheServerDrawsIt) {
    context.numberAtFirstSave = true;
    DocumentModel& m = makeModel(OpenMode::New);
    EXPECT_EQ(header.fieldByName("DJBH").asString(), "新单");
    EXPECT_EQ(services.counter, 0);
    typeLine(m, "A001", "2", "");
    header.fieldByName("aGYSMC").setValue(Value("华东五金"));
    ASSERT_TRUE(m.save()) << prompts.texts().join('|').toStdString();
    ASSERT_EQ(methods.saves.size(), 1u);
    EXPECT_FALSE(methods.saves[0].numberAtCreation);
    EXPECT_EQ(methods.saves[0].numberPrefix, "CS");
    EXPECT_EQ(header.fieldByName("DJBH").asString(), "CS2026120007");
    EXPECT_EQ(header.fieldByName("ID").asInteger(), 2026120007);
    // After the first save the model changes to Modify and has no pending changes left in the
    // header.
    EXPECT_EQ(m.mode(), OpenMode::Modify);
    EXPECT_FALSE(m.modified());
    EXPECT_EQ(header.changeCount(), 0);
    EXPECT_TRUE(services.loadedSql.last().endsWith("2026120007"));  // lines read back with their server keys
}

// The goods lookup fills the line with the rule's price; the discount of a header without one is
// the default, so the amount is not zero.
TEST_F(DocumentModelTest, GoodsLookupPricesTheLineAndZeroHeaderDiscountKeepsTheAmount) {
    // The header discount is 0, so each new line takes the default discount of 1.0. Quantity 4 at
    // price 2.5 then gives an amount of 4 × 2.5 × 1.0 = 10, not 0.
    context.discountRate = 1;
    DocumentModel& m = makeModel(OpenMode::New);
    header.fieldByName("NZK").setValue(Value(0.0));
    m.appendLine();
    m.setLineText("aBH", "A001");
    EXPECT_EQ(lines.fieldByName("aPM").asString(), "螺丝");
    EXPECT_EQ(lines.fieldByName("HPID").asInteger(), 11);
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 2.5);
    m.setLineText("SL", "4");
    EXPECT_DOUBLE_EQ(lines.fieldByName("NZK").asFloat(), 1.0);
    EXPECT_DOUBLE_EQ(lines.fieldByName("cJE").asFloat(), 10.0);

    // A header discount of 0.9 goes to new lines.
    header.fieldByName("NZK").setValue(Value(0.9));
    // The header discount is copied when a line is appended, so only lines appended after the
    // change get 0.9.
    m.appendLine();
    EXPECT_DOUBLE_EQ(lines.fieldByName("NZK").asFloat(), 0.9);

    // An unknown code: told, cleared.
    m.setLineText("aBH", "ZZZ");
    // An unknown code shows the not-found prompt and leaves the line's code null instead of
    // keeping ZZZ.
    EXPECT_TRUE(prompts.texts().contains("该货品不存在！"));
    EXPECT_TRUE(lines.fieldByName("aBH").isNull());
}

// The amount entered is turned back into a price: 108 / (4 × 0.9) = 30, and the amount stays 108.
// With quantity 0 there is nothing to divide by, so the price stays 30 and the 50 is ignored.
TEST_F(DocumentModelTest, PriceFromAmountDividesByQuantityTimesDiscount) {
    DocumentModel& m = makeModel(OpenMode::New);
    m.setLineText("aBH", "A001");
    m.setLineText("SL", "4");
    m.setLineText("NZK", "0.9");
    m.amountEntered(108);
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 30);
    EXPECT_DOUBLE_EQ(lines.fieldByName("cJE").asFloat(), 108);
    m.setLineText("SL", "0");
    m.amountEntered(50);
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 30);  // no quantity: unchanged
}

// A barcode fills the first line without goods and keeps the price the document's rule gives
// (the purchase price here, not the retail price).
TEST_F(DocumentModelTest, BarcodeFillsTheFirstEmptyLineWithTheRulePrice) {
    DocumentModel& m = makeModel(OpenMode::New);
    typeLine(m, "B002", "1", "");
    lines.first();
    m.barcodeEntered("690001", "3");
    lines.setRecNo(2);
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "A001");
    EXPECT_DOUBLE_EQ(lines.fieldByName("SL").asFloat(), 3);
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 2.5);
    // A bad barcode, an empty barcode and an empty quantity each add one prompt, in this order,
    // and fill nothing.
    m.barcodeEntered("999", "1");
    m.barcodeEntered("", "1");
    m.barcodeEntered("690001", "");
    EXPECT_EQ(prompts.texts(), (QStringList{"输入的货品条码不正确，请重新输入！", "条码不能为空！", "数量不能为空！"}));
}

// A line with a quantity or price but no goods is reported, not dropped with the blank ones.
TEST_F(DocumentModelTest, SaveReportsALineWithQuantityButNoGoodsAndSendsNothing) {
    DocumentModel& m = makeModel(OpenMode::New);
    header.fieldByName("aGYSMC").setValue(Value("华东五金"));
    typeLine(m, "A001", "2", "");
    typeLine(m, "", "5", "");
    EXPECT_FALSE(m.save());
    EXPECT_TRUE(prompts.texts().contains("明细的第2行货品编号为空，不能保存！"));
    EXPECT_TRUE(methods.saves.empty());
    EXPECT_TRUE(m.modified());
}

// Lines are typed at rows 3 and 9 of the fifteen blanks. Only those two are sent, renumbered as HH
// 1 and 2. Each carries the header's ID as ZBID and its number as DJBH.
TEST_F(DocumentModelTest, SaveDropsBlankLinesRenumbersAndAlwaysWritesTheTotal) {
    DocumentModel& m = makeModel(OpenMode::New);
    header.fieldByName("aGYSMC").setValue(Value("华东五金"));
    lines.setRecNo(3);
    typeLine(m, "A001", "2", "0");  // price 0: the total is 0 and still written
    lines.setRecNo(9);
    typeLine(m, "B002", "4", "0");
    ASSERT_TRUE(m.save()) << prompts.texts().join('|').toStdString();
    const DocumentSaveRequest& r = methods.saves.at(0);
    ASSERT_EQ(r.lines.rows.size(), 2u);
    EXPECT_EQ(logValue(r.lines, 0, "HH")->asInteger(), 1);
    EXPECT_EQ(logValue(r.lines, 1, "HH")->asInteger(), 2);
    EXPECT_EQ(logValue(r.lines, 1, "ZBID")->asInteger(), 2026120001);
    EXPECT_EQ(logValue(r.lines, 1, "DJBH")->asText(), "CS2026120001");
    // The header total JE is sent even when it is 0, here because both prices are 0.
    ASSERT_TRUE(logValue(r.header, 0, "JE"));
    EXPECT_DOUBLE_EQ(logValue(r.header, 0, "JE")->asFloat(), 0);
    // A number drawn when the document was created is reported as such in the request, unlike the
    // deferred case above.
    EXPECT_TRUE(r.numberAtCreation);
}

// Caught: values were posted as typed, so a price shown as 2.35 was saved, totalled and posted
// to the ledger as 2.346; a number left empty went to the server as null.
TEST_F(DocumentModelTest, NumbersArePostedAsTheyAreShown) {
    // A format with a thousands separator rounds to its decimals, so 2.346 becomes 2.35. SL's
    // format has none, so 1.2345 is kept, and YFJE's 10.005001 is sent as 10.01.
    lines.fieldByName("DJ").displayFormat = QStringLiteral("#,0.00");
    lines.fieldByName("SL").displayFormat = QStringLiteral("0.##");  // no separator: as typed
    header.fieldByName("YFJE").displayFormat = QStringLiteral("#,0.00");
    DocumentModel& m = makeModel(OpenMode::New);
    header.fieldByName("aGYSMC").setValue(Value("华东五金"));
    typeLine(m, "A001", "1.2345", "2.346");
    lines.first();
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 2.35);
    EXPECT_DOUBLE_EQ(lines.fieldByName("SL").asFloat(), 1.2345);
    // A null set in a number field does not survive the post, so no number reaches the server as
    // null.
    lines.edit();
    lines.fieldByName("SRCSEQ").setValue(Value());
    lines.post();
    EXPECT_FALSE(lines.fieldByName("SRCSEQ").isNull());
    header.fieldByName("YFJE").setValue(Value(10.005001));
    ASSERT_TRUE(m.save()) << prompts.texts().join('|').toStdString();
    const DocumentSaveRequest& r = methods.saves.at(0);
    EXPECT_DOUBLE_EQ(logValue(r.lines, 0, "DJ")->asFloat(), 2.35);
    EXPECT_DOUBLE_EQ(logValue(r.header, 0, "YFJE")->asFloat(), 10.01);
}

// RoundedToDisplayFormat gives a value only for formats that contain a separator, and nullopt for
// "0.00" or an empty format. The number of decimals is read from the format: "#,0.##" keeps two
// (1234567.891 becomes 1234567.89) and "#,0" keeps none (0.6 becomes 1).
TEST(DocumentRounding, OnlyNumbersShownWithASeparatorAreRounded) {
    struct Case {
        double value;
        const char* format;
        std::optional<double> want;
    };
    // A two-part format with a currency sign and a negative section after ";" still rounds both
    // signs: 3.14159 becomes 3.14 and -3.14159 becomes -3.14.
    const Case cases[] = {
        {2.346, "#,0.00", 2.35},       {-1234.5678, "#,0.00", -1234.57}, {1234567.891, "#,0.##", 1234567.89},
        {0.6, "#,0", 1},               {2.346, "0.00", std::nullopt},    {2.346, "", std::nullopt},
        {3.14159, "￥#,0.00;￥-#,0.00", 3.14}, {-3.14159, "￥#,0.00;￥-#,0.00", -3.14},
    };
    // The format and value are printed on failure so the failing case can be found in the table.
    for (const Case& c : cases) EXPECT_EQ(RoundedToDisplayFormat(c.value, QString::fromUtf8(c.format)), c.want) << c.format << " " << c.value;
}

// A registered header control that is left empty stops the save. The message uses the control's
// label 供应商 with the caption 录入错误, and the field name aGYSMC is the one focused.
TEST_F(DocumentModelTest, RequiredHeaderFieldNamesTheControlAndFocusesIt) {
    DocumentModel& m = makeModel(OpenMode::New);
    m.registerHeaderControl("aGYSMC", "供应商");
    typeLine(m, "A001", "2", "");
    EXPECT_FALSE(m.save());
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_EQ(prompts.asked.back().text, "'供应商'未录入, 请继续录入!");
    EXPECT_EQ(prompts.asked.back().caption, "录入错误");
    EXPECT_EQ(prompts.focused, QStringList{"aGYSMC"});
    EXPECT_TRUE(methods.saves.empty());
}

// Two lines of the same goods and warehouse go negative together, though each alone would not.
TEST_F(DocumentModelTest, NegativeStockCheckSumsLinesOfTheSameGoods) {
    // Goods 11 (A001) in warehouse 3 has 5 in stock. Each line of 3 fits on its own, but 3 + 3 = 6
    // does not, so one question lists rows 1 and 2 together. The test turns on both the context
    // flag and the traits flag.
    context.negativeStockCheck = true;
    DocumentTraits traits;
    traits.negativeStockCheck = true;
    services.stock[{11, 3}] = 5;
    DocumentModel& m = makeModel(OpenMode::New, traits);
    header.fieldByName("aGYSMC").setValue(Value("华东五金"));
    typeLine(m, "A001", "3", "");
    typeLine(m, "A001", "3", "");
    // "No" to the stock question stops the save before anything is sent, and "Yes" lets the same
    // document save.
    prompts.answers = {A::No};
    EXPECT_FALSE(m.save());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text,
              "仓库出货后下列货品库存为负数：\n序号：1,2|编号：A001|货品名称：螺丝(库存数为：5)\n继续保存单据吗？");
    EXPECT_TRUE(methods.saves.empty());
    prompts.answers = {A::Yes};
    EXPECT_TRUE(m.save());
}

// "Yes" to the save question goes on only when the save succeeded.
TEST_F(DocumentModelTest, SaveQuestionYesProceedsOnlyWhenTheSaveSucceeded) {
    // The server refuses the save although the answer was "Yes", so saveQuery returns false and
    // the document stays modified. The server's message is shown and the lines are written to a
    // file under the context's local folder.
    DocumentModel& m = makeModel(OpenMode::New);
    header.fieldByName("aGYSMC").setValue(Value("华东五金"));
    typeLine(m, "A001", "2", "");
    methods.saveResult = {false, QStringLiteral("单据已被其他用户修改"), 0, {}, 0};
    prompts.answers = {A::Yes};
    EXPECT_FALSE(m.saveQuery());
    EXPECT_TRUE(m.modified());
    EXPECT_TRUE(prompts.texts().contains("单据已被其他用户修改"));
    EXPECT_TRUE(QFile::exists(m.localFilePath()));  // the lines kept locally
    EXPECT_TRUE(m.localFilePath().startsWith(context.localFolder));

    methods.saveResult = {true, {}, 2026120001, "CS2026120001", 0};
    prompts.answers = {A::Yes};
    EXPECT_TRUE(m.saveQuery());
    EXPECT_FALSE(m.modified());
    // "Cancel" while the header is in edit refuses to go on.
    prompts.answers = {A::Cancel};
    header.edit();
    EXPECT_FALSE(m.saveQuery());
}

// "No" drops the pending changes of both datasets.
TEST_F(DocumentModelTest, SaveQuestionNoCancelsThePendingChangesOfBothDatasets) {
    // "No" cancels the pending changes in both the header and the lines and still lets the caller
    // go on (true). BZ returns to null, SL returns to the stored 2, and nothing is sent.
    storeDocument(5, 0, {{"A001", 2, 2.5}});
    DocumentModel& m = makeModel(OpenMode::Modify);
    header.edit();
    header.fieldByName("BZ").setValue(Value("改过"));
    header.post();
    m.setLineText("SL", "9");
    lines.post();
    ASSERT_TRUE(m.modified());
    prompts.answers = {A::No};
    EXPECT_TRUE(m.saveQuery());
    EXPECT_FALSE(m.modified());
    EXPECT_EQ(header.changeCount(), 0);
    EXPECT_EQ(lines.changeCount(), 0);
    EXPECT_TRUE(header.fieldByName("BZ").isNull());
    EXPECT_DOUBLE_EQ(lines.fieldByName("SL").asFloat(), 2);
    EXPECT_TRUE(methods.saves.empty());
}

// With two audit levels, each audit raises uFlag by one and the caption moves to the next level.
// An audited document is no longer editable.
TEST_F(DocumentModelTest, AuditUnauditAndDeleteAskTheServerWithTheExpectedFlag) {
    context.auditLevels = 2;
    storeDocument(5, 0, {{"A001", 2, 2.5}});
    DocumentModel& m = makeModel(OpenMode::Modify);
    EXPECT_EQ(m.actionState().auditCaption, "一审(&O)");
    EXPECT_TRUE(m.audit());
    EXPECT_EQ(header.fieldByName("uFlag").asInteger(), 1);
    EXPECT_EQ(header.fieldByName("AuditName").asString(), "张三");
    EXPECT_EQ(m.actionState().auditCaption, "二审(&O)");
    EXPECT_FALSE(m.actionState().editable);

    // A failed audit is still called on the server, but the flag stays at 1.
    methods.auditResult = {false, QStringLiteral("单据已被其他用户修改"), 0, {}, 0};
    EXPECT_FALSE(m.audit());
    EXPECT_EQ(header.fieldByName("uFlag").asInteger(), 1);  // no success shown for a failure

    EXPECT_FALSE(m.deleteDocument());
    EXPECT_TRUE(prompts.texts().contains("本单据已经审核,不能删除。请反审后再删除单据"));

    methods.unauditResult = {true, {}, 0, {}, 0};
    EXPECT_TRUE(m.unaudit());
    EXPECT_EQ(header.fieldByName("uFlag").asInteger(), 0);
    EXPECT_TRUE(m.deleteDocument());
    // Each call records the flag the document had before it, so the failed second audit shows as
    // "5 1". After the delete the header is empty with no changes left.
    EXPECT_EQ(methods.calls, (QStringList{"audit CGSHZB 5 0", "audit CGSHZB 5 1", "unaudit CGSHZB 5 1", "delete CGSHZB 5"}));
    EXPECT_TRUE(header.isEmpty());
    EXPECT_EQ(header.changeCount(), 0);
}

// Lowering the company's levels below a document's flag leaves it audited, not stranded.
TEST_F(DocumentModelTest, DocumentAboveTheLevelsCountsAsAudited) {
    // Flag 2 is above the single level, so the document counts as audited: audit is refused and
    // unaudit stays available.
    context.auditLevels = 1;
    storeDocument(5, 2, {{"A001", 2, 2.5}});
    DocumentModel& m = makeModel(OpenMode::Modify);
    EXPECT_EQ(m.actionState().status, "已审核");
    EXPECT_FALSE(m.audit());
    EXPECT_TRUE(prompts.texts().contains("本单据已经审核"));
    EXPECT_TRUE(m.actionState().aUnAudit);
}

// In view mode both datasets are read-only, and save, delete and new are all refused. Closing
// clears the header's read-only flag.
TEST_F(DocumentModelTest, ViewModeMakesBothDatasetsReadOnlyAndSavesNothing) {
    storeDocument(5, 0, {{"A001", 2, 2.5}});
    DocumentModel& m = makeModel(OpenMode::View);
    EXPECT_TRUE(header.readOnly);
    EXPECT_TRUE(lines.readOnly);
    EXPECT_FALSE(m.save());
    EXPECT_FALSE(m.deleteDocument());
    EXPECT_FALSE(m.newDocument());
    m.close();
    EXPECT_FALSE(header.readOnly);  // given back as borrowed
}

// A copy takes business fields only: not the auditor, the operator, settled amounts or sources.
TEST_F(DocumentModelTest, CopyTakesBusinessFieldsOnly) {
    // The copy comes from an audited document (flag 1). It keeps the supplier and its key 7 but
    // gets flag 0, the current operator, no auditor, a YFJE of 0, and the new number and date.
    storeDocument(5, 1, {{"A001", 2, 2.5}, {"B002", 3, 0.5}, {"A001", 1, 2.4}});
    DocumentModel& m = makeModel(OpenMode::Modify);
    ASSERT_TRUE(m.copyDocument());
    EXPECT_TRUE(m.newHeader());
    EXPECT_EQ(header.fieldByName("GYSID").asInteger(), 7);
    EXPECT_EQ(header.fieldByName("aGYSMC").asString(), "华东五金");
    EXPECT_EQ(header.fieldByName("uFlag").asInteger(), 0);
    EXPECT_EQ(header.fieldByName("CZY").asString(), "张三");
    EXPECT_TRUE(header.fieldByName("AuditName").isNull());
    EXPECT_DOUBLE_EQ(header.fieldByName("YFJE").asFloat(), 0);
    EXPECT_EQ(header.fieldByName("DJBH").asString(), "CS2026120001");
    EXPECT_EQ(header.fieldByName("RQ").asDateTime().date(), QDate(2026, 12, 5));
    ASSERT_EQ(lines.recordCount(), 3);
    lines.setRecNo(3);
    // The line keeps 2.4 although the goods lookup would price A001 at 2.5. Its source fields and
    // RECID are cleared.
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 2.4);  // the copied price, not a new lookup
    EXPECT_TRUE(lines.fieldByName("SRCNO").isNull());
    EXPECT_EQ(lines.fieldByName("SRCSEQ").asInteger(), 0);
    EXPECT_TRUE(lines.fieldByName("RECID").isNull());
    // The three copied lines are sent under the new document's ID and numbered HH 1 to 3.
    ASSERT_TRUE(m.save()) << prompts.texts().join('|').toStdString();
    const auto& log = methods.saves.at(0).lines;
    ASSERT_EQ(log.rows.size(), 3u);
    EXPECT_EQ(logValue(log, 2, "ZBID")->asInteger(), 2026120001);
    EXPECT_EQ(logValue(log, 2, "HH")->asInteger(), 3);
}

// A document still being inserted cannot be copied, and the refusal is the only prompt shown.
TEST_F(DocumentModelTest, CopyOfANewDocumentIsRefused) {
    DocumentModel& m = makeModel(OpenMode::New);
    EXPECT_FALSE(m.copyDocument());
    EXPECT_EQ(prompts.texts(), QStringList{"单据处于插入状态，不能复制！"});
}

// A saved local file comes back as fresh lines of the shown document.
TEST_F(DocumentModelTest, LocalLineFileLoadsAsFreshInsertsUnderTheShownDocument) {
    // The file is named after the window (frmPurIn.cds). It is then loaded into document 6, whose
    // single stored line is replaced.
    storeDocument(5, 0, {{"A001", 2, 2.5}, {"B002", 3, 0.5}});
    storeDocument(6, 0, {{"A001", 9, 1.0}});
    header.first();
    DocumentModel& m = makeModel(OpenMode::Modify);
    ASSERT_TRUE(m.saveLocalFile());
    EXPECT_EQ(QFileInfo(m.localFilePath()).fileName(), "frmPurIn.cds");
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.headerId(), 6);
    ASSERT_TRUE(m.loadLocalFile(m.localFilePath()));
    EXPECT_TRUE(m.modified());
    ASSERT_EQ(lines.recordCount(), 2);
    header.fieldByName("aGYSMC").asString();
    ASSERT_TRUE(m.save()) << prompts.texts().join('|').toStdString();
    const auto& log = methods.saves.at(0).lines;
    int inserts = 0, deletes = 0;
    // Each loaded line is sent as an insert under header 6 with no RECID. The one delete is
    // document 6's own line.
    for (std::size_t i = 0; i < log.rows.size(); ++i) {
        if (log.rows[i].kind == wire::UpdateKind::Insert) {
            ++inserts;
            EXPECT_EQ(logValue(log, i, "ZBID")->asInteger(), 6);
            EXPECT_FALSE(logValue(log, i, "RECID"));  // the server draws the keys
        }
        if (log.rows[i].kind == wire::UpdateKind::Delete) ++deletes;
    }
    EXPECT_EQ(inserts, 2);
    EXPECT_EQ(deletes, 1);  // the line it replaced
}

// A file whose fields do not match the lines (here it has THSL) is refused with one prompt. The
// shown line stays as it was, with no change logged.
TEST_F(DocumentModelTest, LocalFileOfAnotherTypeIsRefused) {
    storeDocument(5, 0, {{"A001", 2, 2.5}});
    DocumentModel& m = makeModel(OpenMode::Modify);
    ClientDataSet other;
    other.addField("RECID", FieldKind::String, 25);
    other.addField("HPID", FieldKind::Integer);
    other.addField("THSL", FieldKind::Float);
    other.createDataSet();
    other.append();
    other.fieldByName("HPID").setValue(Value(11));
    other.post();
    const QString path = QString::fromStdString(folder.file("frmPurOut.cds"));
    other.saveToFile(path);
    EXPECT_FALSE(m.loadLocalFile(path));
    EXPECT_EQ(prompts.texts(), QStringList{"加载cds文件出错！"});
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.changeCount(), 0);
}

// At the first of two documents only Next is enabled. "Cancel" to the question about unsaved
// changes keeps document 5; "No" drops the change and moves on to 6, where Next turns off.
TEST_F(DocumentModelTest, MovingWithChangesAsksAndCancelKeepsThePlace) {
    storeDocument(5, 0, {{"A001", 2, 2.5}});
    storeDocument(6, 0, {{"B002", 1, 0.5}});
    header.first();
    DocumentModel& m = makeModel(OpenMode::Modify);
    EXPECT_FALSE(m.actionState().aPrior);
    EXPECT_TRUE(m.actionState().aNext);
    m.setLineText("SL", "7");
    prompts.answers = {A::Cancel};
    EXPECT_FALSE(m.next());
    EXPECT_EQ(m.headerId(), 5);
    prompts.answers = {A::No};
    EXPECT_TRUE(m.next());
    EXPECT_EQ(m.headerId(), 6);
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "B002");
    EXPECT_FALSE(m.actionState().aNext);
}

// The inserted row does not add to the header's count while it is being edited. Cancelling with
// "Yes" removes it and shows document 5 again with its lines.
TEST_F(DocumentModelTest, CancelOfANewDocumentRemovesItFromTheList) {
    storeDocument(5, 0, {{"A001", 2, 2.5}});
    DocumentModel& m = makeModel(OpenMode::NewFromList);
    EXPECT_EQ(header.recordCount(), 1);  // the inserted row is still being edited
    prompts.answers = {A::Yes};
    EXPECT_TRUE(m.cancelChanges());
    EXPECT_EQ(header.recordCount(), 1);
    EXPECT_EQ(m.headerId(), 5);
    EXPECT_FALSE(m.modified());
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "A001");
}

// When the line query fails, its error follows the fixed text in a single prompt.
TEST_F(DocumentModelTest, ALineQueryTheServerRefusesIsTold) {
    storeDocument(5, 0, {});
    services.failLoad = true;
    makeModel(OpenMode::Modify);
    EXPECT_EQ(prompts.texts(), QStringList{"打开明细表错误：no such table"});
}

}  // namespace
}  // namespace qz::client::testing
