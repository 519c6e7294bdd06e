// Failed updates of the data module's datasets answered through the reconcile-error dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include "client-core/DmServerFixture.h"
#include "client/ui/RecError.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using testing::DmServer;

// Changes MC of the walk-in customer while another user deletes the row; the dialog answers as
// `drive` makes it.
class DmReconcile : public DmServer {
protected:
    // The reconcile dialog is installed after the server fixture is up, so applyUpdates can show
    // it.
    void SetUp() override {
        DmServer::SetUp();
        installReconcileErrorDialog();
    }
    void TearDown() override {
        // Clears the static dialog hook so later tests do not keep the installed dialog.
        TData::reconcileDialog() = nullptr;
        DmServer::TearDown();
    }

    // Posts a cached edit to customer 1, then deletes that row through a second login, so
    // applyUpdates meets a conflict. A zero-delay timer runs inside the modal dialog's event loop
    // and drives the form. The function returns applyUpdates' result.
    int applyConflict(const std::function<void(TReconcileErrorForm&)>& drive) {
        ensureApplication();
        ClientDataSet& kh = ds("Kh");
        kh.open();
        EXPECT_TRUE(kh.locate(QStringLiteral("ID"), {Value(1)}));
        kh.edit();
        kh.fieldByName(QStringLiteral("MC")).setAsString(QStringLiteral("甲"));
        kh.post();
        auto other = login();
        exec(*other, "delete from KH where ID=1");
        // drive is captured by value. The timer finds the dialog through activeModalWidget, and
        // records a failure and returns if none is shown.
        QTimer::singleShot(0, [&, drive] {
            auto* form = qobject_cast<TReconcileErrorForm*>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "no reconcile dialog";
                return;
            }
            title_ = form->windowTitle();
            drive(*form);
        });
        return kh.applyUpdates(-1);
    }

    // Clicks every radio button whose text equals the action label.
    static void choose(TReconcileErrorForm& form, const QString& action) {
        for (QRadioButton* b : form.findChildren<QRadioButton*>())
            if (b->text() == action) b->click();
    }

    QString title_;
};

// Choosing 纠正 and typing 丙 into the MC row of UpdateData leaves the corrected value in the record
// with one change still pending, and applyUpdates counts one failure.
TEST_F(DmReconcile, CorrectWritesTheEditedValueIntoTheRecord) {
    const int failed = applyConflict([](TReconcileErrorForm& form) {
        choose(form, QStringLiteral("纠正"));
        auto* grid = form.findChild<QTableWidget*>(QStringLiteral("UpdateData"));
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == QLatin1String("MC")) grid->item(r, 1)->setText(QStringLiteral("丙"));
        form.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(title_, QStringLiteral("更新错误 - Kh"));
    ClientDataSet& kh = ds("Kh");
    EXPECT_EQ(kh.fieldByName(QStringLiteral("MC")).asString(), QStringLiteral("丙"));
    EXPECT_EQ(kh.changeCount(), 1);
}

// Cancel leaves the local 甲 and its pending change in place, with at least one failure counted.
TEST_F(DmReconcile, CancelAnswersAbortAndKeepsTheChange) {
    const int failed = applyConflict([](TReconcileErrorForm& form) {
        form.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    });
    EXPECT_GE(failed, 1);
    ClientDataSet& kh = ds("Kh");
    EXPECT_EQ(kh.fieldByName(QStringLiteral("MC")).asString(), QStringLiteral("甲"));
    EXPECT_EQ(kh.changeCount(), 1);
}

}  // namespace
}  // namespace qz::client
