// The print-template editor: a new row's defaults after the inherited ones, the template file
// chosen (full path, edit state; cancel changes nothing), the dialog's filters and documents, and
// the dataset's own new-record handler back when the editor goes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/PubPrintModalEdit.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;

namespace {

// Builds a dataset with the fields the editor binds to. It also replaces the open-file dialog with
// a lambda that records the folder and filters it was asked for and returns chosen_. TearDown puts
// the earlier hook back, so no later test sees this stub.
class PrintModalEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        ds_.addField("ID", FieldKind::Integer);
        ds_.addField("ObjectName", FieldKind::String, 50);
        ds_.addField("FileName", FieldKind::String, 255);
        ds_.addField("MasterBegin", FieldKind::Integer);
        ds_.addField("DetailRowBegin", FieldKind::Integer);
        ds_.addField("IsParam", FieldKind::Boolean);
        ds_.addField("AllRows", FieldKind::Integer);
        ds_.createDataSet();
        // setOpenFileDialog returns the hook it replaces, and that hook is kept in previous_ for
        // TearDown.
        previous_ = PubPrintModal::setOpenFileDialog([this](QWidget*, const QString& folder, const QStringList& filters) {
            askedFolder_ = folder;
            askedFilters_ = filters;
            // An empty chosen_ acts as a cancelled dialog.
            return chosen_;
        });
    }
    void TearDown() override { PubPrintModal::setOpenFileDialog(previous_); }

    ClientDataSet ds_{QStringLiteral("Pub_PrintModal")};
    PubPrintModal::OpenFileDialog previous_;
    QString chosen_, askedFolder_;
    QStringList askedFilters_;
};

// The dataset's own onNewRecord runs first, once, and then the editor's defaults overwrite it. ID
// keeps the 7 it set, AllRows goes from 1 to 10000, and IsParam goes from true to false.
TEST_F(PrintModalEdit, NewRowTakesTheInheritedDefaultsThenItsOwn) {
    int inherited = 0;
    ds_.events.onNewRecord = [&](ClientDataSet& ds) {
        ++inherited;
        ds.fieldByName("ID").setAsInteger(7);
        ds.fieldByName("AllRows").setAsInteger(1);
        ds.fieldByName("IsParam").setAsBoolean(true);
    };
    {
        // The editor lives in an inner block so that its destructor runs before the second append.
        TfrmPub_PrintModalEdit editor(&ds_);
        ds_.append();
        EXPECT_EQ(inherited, 1);
        EXPECT_EQ(ds_.fieldByName("ID").asInteger(), 7);
        EXPECT_EQ(ds_.fieldByName("AllRows").asInteger(), 10000);
        EXPECT_FALSE(ds_.fieldByName("IsParam").asBoolean());
        ds_.cancel();
    }
    // With the editor gone, AllRows is 1 again, which shows that only the dataset's own handler
    // ran.
    ds_.append();
    EXPECT_EQ(ds_.fieldByName("AllRows").asInteger(), 1) << "the dataset's own handler is back";
    ds_.cancel();
}

TEST_F(PrintModalEdit, ChosenTemplateFileGoesIntoTheRecordWithItsFullPath) {
    ds_.append();
    ds_.fieldByName("FileName").setAsString(QStringLiteral("/old/模板.xls"));
    ds_.post();
    TfrmPub_PrintModalEdit editor(&ds_);

    // The cancel path: the record must stay in Browse and FileName keeps its earlier value.
    chosen_.clear();
    editor.RzDBButtonEdit1ButtonClick();
    EXPECT_EQ(ds_.state(), DataSetState::Browse) << "cancel changes nothing";
    EXPECT_EQ(ds_.fieldByName("FileName").asString(), QStringLiteral("/old/模板.xls"));
    EXPECT_EQ(askedFilters_, QStringList({QStringLiteral("所有文件 (*.*)"), QStringLiteral("Excel 2000 模板 (*.xls)"),
                                          QStringLiteral("Excel 2007 模板 (*.xlsx)")}));
    EXPECT_FALSE(askedFolder_.isEmpty()) << "the dialog starts in the program's folder";

    // The "/tmp/../tmp" path is expected back in its cleaned absolute form, and choosing a file
    // puts the dataset into Edit.
    chosen_ = QStringLiteral("/tmp/../tmp/采购入库单.xlsx");
    editor.RzDBButtonEdit1ButtonClick();
    EXPECT_EQ(ds_.state(), DataSetState::Edit);
    EXPECT_EQ(ds_.fieldByName("FileName").asString(), QStringLiteral("/tmp/采购入库单.xlsx"));
    ds_.cancel();
}

// The combo must list documentCaptions in the same order, and its current text must follow the
// record's ObjectName.
TEST_F(PrintModalEdit, EditorOffersTheDocumentsAndShowsTheRecord) {
    ds_.append();
    ds_.fieldByName("ObjectName").setAsString(QStringLiteral("销售出库单"));
    ds_.fieldByName("MasterBegin").setAsInteger(2);
    ds_.post();
    TfrmPub_PrintModalEdit editor(&ds_);
    auto* documents = editor.findChild<QComboBox*>("RzDBComboBox_ObjectName");
    ASSERT_TRUE(documents);
    QStringList offered;
    for (int i = 0; i < documents->count(); ++i) offered << documents->itemText(i);
    EXPECT_EQ(offered, PubPrintModal::documentCaptions());
    EXPECT_EQ(documents->currentText(), QStringLiteral("销售出库单"));
    EXPECT_EQ(editor.findChild<QLineEdit*>("DBEdit_MasterBegin")->text(), QStringLiteral("2"));
    EXPECT_EQ(editor.findChild<QCheckBox*>("DBCheckBox_IsParam")->text(), QStringLiteral("套打方式打印"));
    editor.resize(editor.sizeHint());
    // Writes a picture of the editor to a file; no assertion reads it.
    editor.grab().save(QStringLiteral("/tmp/qz-print-template.png"));
}

}  // namespace
