// Which way "打印" goes: the document's layout file, Excel when a template is set up, else the
// generated layout; the document's build hook sees the layout before the preview; a damaged
// layout file is reported and nothing prints.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include "DocumentPrintFixture.h"
#include "client/business/documents/print/DefaultPrintLayout.h"
#include "client/business/documents/print/DocumentExcelOutput.h"
#include "client/business/documents/print/DocumentPrinter.h"
#include "client/business/documents/print/PrintLayoutFile.h"
#include "support/MessageCapture.h"

using namespace qz::client::docprint;
using namespace qz::client::docprint::testing;

namespace {

class PrintRoute_ : public ::testing::Test {
protected:
    void SetUp() override {
        preparePrinting();
        previous_ = setDocumentPreviewHandler([this](const PrintLayout& l, const DocumentPrintData& d, const QString& file, QWidget*) {
            previewed_ = l;
            previewedCaption_ = d.caption;
            previewFile_ = file;
        });
        previousShow_ = setExcelShowHandler([this](const QString& path) {
            excelShown_ = path;
            return true;
        });
        request_.document = purchaseReceipt(2);
        // A caption of this test program alone, so that its layout file is its own.
        request_.document.caption = QStringLiteral("测试入库单%1").arg(QCoreApplication::applicationPid());
        layoutFile_ = layoutFilePath(request_.document.caption);
    }
    void TearDown() override {
        setDocumentPreviewHandler(std::move(previous_));
        setExcelShowHandler(std::move(previousShow_));
        QFile::remove(layoutFile_);
        if (excelShown_) QFile::remove(*excelShown_);
    }

    DocumentPrintRequest request_;
    QString layoutFile_;
    std::optional<PrintLayout> previewed_;
    QString previewedCaption_, previewFile_;
    std::optional<QString> excelShown_;
    DocumentPreviewHandler previous_;
    ExcelShowHandler previousShow_;
};

}  // namespace

TEST(ChoosePrintRoute, LayoutFileThenTemplateThenGenerated) {
    const TExcelPrintSetup none;
    const TExcelPrintSetup generic{QStringLiteral("采购入库单"), QString(), 0, 0, false};
    const TExcelPrintSetup templ{QStringLiteral("采购入库单"), QStringLiteral("/x/模板.xlsx"), 1, 8, true};
    EXPECT_EQ(ChoosePrintRoute(true, templ), PrintRoute::LayoutFile);
    EXPECT_EQ(ChoosePrintRoute(false, templ), PrintRoute::ExcelTemplate);
    EXPECT_EQ(ChoosePrintRoute(false, generic), PrintRoute::DefaultLayout);
    EXPECT_EQ(ChoosePrintRoute(false, none), PrintRoute::DefaultLayout);
}

// A new firm prints at once: the generated layout, offered to be saved as the document's file.
TEST_F(PrintRoute_, WithoutLayoutFileTheGeneratedLayoutIsPreviewed) {
    EXPECT_EQ(PrintDocument(request_), PrintRoute::DefaultLayout);
    ASSERT_TRUE(previewed_);
    EXPECT_EQ(*previewed_, defaultPrintLayout(request_.document));
    EXPECT_EQ(previewFile_, layoutFile_);
    EXPECT_FALSE(excelShown_);
}

// The administrator's layout file is the one printed, after the document's build hook.
TEST_F(PrintRoute_, TheLayoutFileIsPrintedThroughTheBuildHook) {
    PrintLayout own = defaultPrintLayout(request_.document);
    own.orientation = QPageLayout::Landscape;
    own.lines.columns.pop_back();
    savePrintLayout(own, layoutFile_);
    request_.excelSetup = {request_.document.caption, QStringLiteral("/x/模板.xlsx"), 1, 8, true};
    int hooked = 0;
    request_.buildParam = [&](PrintLayout& l) {
        ++hooked;
        EXPECT_EQ(l, own);
        l.pageFooter.items.clear();
    };
    EXPECT_EQ(PrintDocument(request_), PrintRoute::LayoutFile);
    EXPECT_EQ(hooked, 1);
    ASSERT_TRUE(previewed_);
    EXPECT_EQ(previewed_->orientation, QPageLayout::Landscape);
    EXPECT_EQ(previewed_->lines.columns.size(), request_.document.columns.size() - 1);
    EXPECT_TRUE(previewed_->pageFooter.items.empty());
}

TEST_F(PrintRoute_, ADamagedLayoutFileIsReported) {
    QDir().mkpath(QFileInfo(layoutFile_).absolutePath());
    QFile f(layoutFile_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"format\": 1, \"lines\": 7");
    f.close();
    qz::testing::MessageCapture messages;
    EXPECT_EQ(PrintDocument(request_), PrintRoute::LayoutFile);
    EXPECT_FALSE(previewed_);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(layoutFile_)) << messages.shown[0].toStdString();
}

// With an Excel template set up and no layout file the receipt goes through Excel.
TEST_F(PrintRoute_, ATemplateSendsPrintingToExcel) {
    request_.excelSetup = {request_.document.caption, QStringLiteral("/无此目录/模板.xlsx"), 1, 8, true};
    qz::testing::MessageCapture messages;
    EXPECT_EQ(PrintDocument(request_), PrintRoute::ExcelTemplate);
    EXPECT_FALSE(previewed_);
    ASSERT_TRUE(excelShown_);
    EXPECT_TRUE(QFileInfo::exists(*excelShown_));
    EXPECT_TRUE(messages.shown.isEmpty());
}

