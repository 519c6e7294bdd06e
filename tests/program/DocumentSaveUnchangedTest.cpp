// A stored document opened from its list and left as it was: saving it (asked by 新增) is no
// failure, and the new document follows.
#include <gtest/gtest.h>

#include <QAction>

#include "ProgramFixture.h"
#include "client/business/documents/ComDczb.h"
#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentModel.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client::testing {
namespace {

class DocumentSaveUnchanged : public ProgramFixture {};

// Caught: a double click into a cell of a stored requisition, then Ctrl+A and 是 to save it, was
// refused with "单据不存在，可能已被其他用户删除！": nothing had changed, so nothing named the document.
TEST_F(DocumentSaveUnchanged, SavingAStoredDocumentWithNothingChangedIsNoFailure) {
    run("insert into HP (ID, BH, PM, DW, JJ) values (11, 'A001', '螺丝', '个', 2.5)");
    run("insert into YG (ID, BH, XM) values (21, 'E01', '赵六')");
    run("insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CBDJ, JE, CKID) values "
        "(#2000-01-01#, 'CS', 1, 'CS1', 11, 1, 100, 2.5, 2.5, 250, 1)");
    auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QStringLiteral("mnuLl")).window);
    ASSERT_NE(list, nullptr);
    messages.answer = MsgAnswer::Yes;

    // The requisition as the clerk saved it.
    QString number;
    modalStep = [&](QDialog& d) {
        auto* w = dynamic_cast<TfrmComDj*>(&d);
        if (!w) return int(QDialog::Rejected);
        DocumentModel& m = *w->model();
        ClientDataSet& h = m.header();
        if (h.state() == DataSetState::Browse) h.edit();
        h.fieldByName(QStringLiteral("YGID")).setValue(Value(21));
        h.fieldByName(QStringLiteral("JSR")).setAsString(QStringLiteral("赵六"));
        h.fieldByName(QStringLiteral("CKID")).setValue(Value(1));
        m.goodsCodeEntered(QStringLiteral("A001"));
        m.setLineText(QStringLiteral("SL"), QStringLiteral("3"));
        messages.shown.clear();
        w->aSave->trigger();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        number = h.fieldByName(QStringLiteral("DJBH")).asString();
        return int(QDialog::Rejected);
    };
    list->aNew->trigger();
    ASSERT_FALSE(number.isEmpty());
    const std::string id = number.mid(2).toStdString();
    ASSERT_EQ(scalar("select SL from LL where ZBID=" + id), 3);

    // Opened again from the list, a cell edited without a change, then 新增 (Ctrl+A) and 是.
    list->OpenDataSet();
    ClientDataSet& rows = *list->FDataSet;
    for (rows.first(); !rows.eof(); rows.next())
        if (rows.fieldByName(QStringLiteral("DJBH")).asString() == number) break;
    ASSERT_FALSE(rows.eof()) << "the requisition is listed";
    bool shown = false;
    QString next;
    modalStep = [&](QDialog& d) {
        auto* w = dynamic_cast<TfrmComDj*>(&d);
        if (!w) return int(QDialog::Rejected);
        shown = true;
        DBGrid& grid = *w->DBGrid1;
        int quantity = -1;
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.column(c).fieldName() == QLatin1String("SL")) quantity = c;
        EXPECT_GE(quantity, 0);
        if (quantity < 0) return int(QDialog::Rejected);
        const QModelIndex index = grid.model()->index(0, quantity);
        grid.setCurrentIndex(index);
        grid.edit(index);  // what a double click on the cell does
        QApplication::processEvents();
        messages.shown.clear();
        w->aNew->trigger();
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("保存单据吗?")}) << "asked, answered 是, nothing refused";
        next = w->model()->header().fieldByName(QStringLiteral("DJBH")).asString();
        return int(QDialog::Rejected);
    };
    list->LoadEditForm(QStringLiteral("M"));
    EXPECT_TRUE(shown) << "the requisition opens";
    EXPECT_NE(next, number) << "新增 went on to a new requisition";
    EXPECT_EQ(scalar("select SL from LL where ZBID=" + id), 3) << "the stored requisition is as it was";
}

}  // namespace
}  // namespace qz::client::testing
