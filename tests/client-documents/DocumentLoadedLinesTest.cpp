// Lines read back from the server get the amounts the client keeps (cJE): the server's rows carry
// none, so without this a saved or reopened document shows an empty 金额 and a total of 0.00.
#include "DocumentFixture.h"

namespace qz::client::testing {
namespace {

class DocumentLoadedLinesTest : public DocumentFixture {
protected:
    // The stored lines of document 5: 4 x 2.5 at discount 1 and 2 x 1.0 at discount 0.9.
    void storeTwoLines() {
        storeDocument(5, 0, {{"A001", 4, 2.5}, {"B002", 2, 1.0}});
        services.storedLines[5][1].push_back({"NZK", Value(0.9)});
    }
    std::vector<double> amounts() {
        std::vector<double> out;
        for (lines.first(); !lines.eof(); lines.next()) out.push_back(lines.fieldByName("cJE").asFloat());
        return out;
    }
};

// Opening a stored document (edit and view): every line shows its amount, the footer's sum adds
// them, and the load leaves the document unchanged (no save question, nothing to send).
TEST_F(DocumentLoadedLinesTest, OpenedDocumentShowsEveryLineAmountAndTheirSum) {
    storeTwoLines();
    for (OpenMode mode : {OpenMode::Modify, OpenMode::View}) {
        SCOPED_TRACE(int(mode));
        DocumentModel& m = makeModel(mode);
        EXPECT_EQ(amounts(), (std::vector<double>{10.0, 1.8}));
        EXPECT_DOUBLE_EQ(lines.sum("cJE"), 11.8);
        EXPECT_EQ(lines.changeCount(), 0);
        EXPECT_FALSE(m.modified());
        EXPECT_EQ(lines.readOnly, mode == OpenMode::View);  // a view stays read-only
        model.reset();
    }
}

// After a save the lines are read back (with their server keys): the amounts stay, and moving to
// another stored document shows that document's amounts.
TEST_F(DocumentLoadedLinesTest, SavedAndNavigatedDocumentsKeepTheirAmounts) {
    storeTwoLines();
    storeDocument(6, 0, {{"A001", 3, 4.0}});
    header.first();
    DocumentModel& m = makeModel(OpenMode::Modify);
    lines.first();
    m.setLineText("SL", "8");
    methods.saveResult = DocumentResult{true, {}, 5, QStringLiteral("CS5"), 0};
    services.storedLines[5][0][6] = {"SL", Value(8.0)};  // what the server now holds
    ASSERT_TRUE(m.save()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(amounts(), (std::vector<double>{20.0, 1.8}));
    EXPECT_DOUBLE_EQ(lines.sum("cJE"), 21.8);
    ASSERT_TRUE(m.next());
    EXPECT_EQ(amounts(), std::vector<double>{12.0});
    EXPECT_EQ(lines.changeCount(), 0);
}

}  // namespace
}  // namespace qz::client::testing
