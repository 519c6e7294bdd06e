// Borrowing a shared dataset's handlers: each borrower puts back exactly what it found, in nested
// order, with the field handlers and the record filter.
#include <gtest/gtest.h>

#include <QStringList>

#include "client/core/DataSetEventSave.h"
#include "client/dataset/ClientDataSet.h"

using namespace qz;
using namespace qz::client;

namespace {

class EventSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds_.addField("ID", FieldKind::Integer);
        ds_.addField("MC", FieldKind::String, 20);
        ds_.createDataSet();
        for (int i = 1; i <= 3; ++i) {
            ds_.append();
            ds_.fieldByName("ID").setAsInteger(i);
            ds_.fieldByName("MC").setAsString(QString::number(i));
            ds_.post();
        }
        ds_.first();
    }

    // Installs handlers that write who answered into the log.
    void install(const QString& who) {
        ds_.events.afterScroll = [this, who](ClientDataSet&) { log_ << who + ":scroll"; };
        ds_.events.onNewRecord = [this, who](ClientDataSet&) { log_ << who + ":new"; };
        ds_.events.beforePost = [this, who](ClientDataSet&) { log_ << who + ":post"; };
        ds_.fieldByName("MC").onChange = [this, who](Field&) { log_ << who + ":change"; };
    }

    QStringList scrollAndEdit() {
        log_.clear();
        ds_.next();
        ds_.edit();
        ds_.fieldByName("MC").setAsString("x");
        ds_.post();
        return log_;
    }

    ClientDataSet ds_{"Ck"};
    QStringList log_;
};

}  // namespace

// A list, its editor and a picker borrow in turn; each close gives the one below its handlers back
// (a window whose handlers were lost would stop numbering new rows or checking required fields).
TEST_F(EventSaveTest, NestedBorrowersRestoreInReverseOrder) {
    install("module");
    TDataSetEventSave list, editor, picker;
    SaveDataSetEvents(ds_, list);
    install("list");
    SaveDataSetEvents(ds_, editor);
    install("editor");
    SaveDataSetEvents(ds_, picker);
    install("picker");
    EXPECT_EQ(scrollAndEdit(), QStringList({"picker:scroll", "picker:change", "picker:post"}));

    RestoreDataSetEvents(ds_, picker);
    EXPECT_EQ(scrollAndEdit(), QStringList({"editor:scroll", "editor:change", "editor:post"}));
    RestoreDataSetEvents(ds_, editor);
    EXPECT_EQ(scrollAndEdit(), QStringList({"list:scroll", "list:change", "list:post"}));
    RestoreDataSetEvents(ds_, list);
    ds_.first();
    EXPECT_EQ(scrollAndEdit(), QStringList({"module:scroll", "module:change", "module:post"}));
}

// Restoring twice (a window closed and then destroyed) does not put stale handlers back.
TEST_F(EventSaveTest, RecordIsUsedOnce) {
    install("module");
    TDataSetEventSave save;
    SaveDataSetEvents(ds_, save);
    install("list");
    RestoreDataSetEvents(ds_, save);
    EXPECT_FALSE(save.saved);
    install("later");
    RestoreDataSetEvents(ds_, save);
    EXPECT_EQ(scrollAndEdit(), QStringList({"later:scroll", "later:change", "later:post"}));
}

// The universal filter binds its record filter while a list shows the dataset; the list's close
// keeps it (rows stay filtered), while a plain restore puts the saved one back.
TEST_F(EventSaveTest, ListRestoreKeepsTheRecordFilter) {
    TDataSetEventSave save;
    SaveDataSetEvents(ds_, save);
    ds_.setOnFilterRecord([](ClientDataSet& d, bool& accept) { accept = d.fieldByName("ID").asInteger() != 2; });
    ds_.setFiltered(true);
    ASSERT_EQ(ds_.recordCount(), 2);
    TDataSetEventSave copy = save;
    RestoreDataSetEvents(ds_, save, RecordFilterOnRestore::KeepCurrent);
    EXPECT_EQ(ds_.recordCount(), 2);
    RestoreDataSetEvents(ds_, copy);
    EXPECT_EQ(ds_.recordCount(), 3);
}

TEST_F(EventSaveTest, ClearRemovesEveryHandler) {
    install("module");
    ClearDataSetEvents(ds_);
    EXPECT_TRUE(scrollAndEdit().isEmpty());
}
