// The sales analyses hang under 销售管理 as the purchase ones hang under 采购管理: each item of the
// menu opens its window under the sales variant. They were built but only a caption passed by
// hand reached them.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <functional>

#include "ProgramFixture.h"
#include "client/business/reports/AnalysisSql.h"
#include "client/business/reports/RptModal_Tu_Unit.h"
#include "client/business/reports/RptStatic_Price.h"
#include "client/business/reports/RptStatic_Structure.h"
#include "client/business/reports/Rpt_Static_Month.h"

namespace qz::client::testing {
namespace {

class SalesAnalysesMenu : public ProgramFixture {};

// Returns the menu's first action whose text equals the caption exactly, or null when none does;
// only the menu's direct actions are searched, not its submenus.
QAction* itemOf(QMenu& menu, const QString& caption) {
    for (QAction* a : menu.actions())
        if (a->text() == caption) return a;
    return nullptr;
}

TEST_F(SalesAnalysesMenu, EachItemOpensItsWindowUnderTheSalesVariant) {
    auto* sales = main_->findChild<QMenu*>(QStringLiteral("Sale_mnu"));
    ASSERT_NE(sales, nullptr);
    const struct {
        const char* caption;
        // Given the widget in the active subwindow, this is true only when it is the expected
        // window class and its variant points at the sales data; a null or other-typed widget
        // gives false.
        std::function<bool(QWidget*)> salesVariant;
    } items[] = {
        {"年销售量分析",
         [](QWidget* w) {
             auto* y = dynamic_cast<TFrm_Static_Month*>(w);
             // A window with no variant fails too, so one opened without a variant is caught.
             return y && y->Variant() && y->Variant()->source == YearlySource::Sales;
         }},
        {"销售图形分析",
         [](QWidget* w) {
             auto* c = dynamic_cast<TFrmRptModal_Tu*>(w);
             return c && c->Variant() && c->Variant()->header == QLatin1String("XSKDZB");
         }},
        {"销售价格分析",
         [](QWidget* w) {
             auto* p = dynamic_cast<TFrmRptStatic_Price*>(w);
             return p && p->Side() == 0;
         }},
        {"销售结构分析",
         [](QWidget* w) {
             auto* s = dynamic_cast<TFrmStatic_Structure*>(w);
             return s && s->Side() == 0;
         }},
    };
    for (const auto& item : items) {
        const QString caption = QString::fromUtf8(item.caption);
        SCOPED_TRACE(item.caption);
        // Each item starts with no child windows, so the active subwindow found below can only be
        // the one this item opened.
        closeChildren(true);
        QAction* action = itemOf(*sales, caption);
        ASSERT_NE(action, nullptr) << "an item of 销售管理";
        EXPECT_TRUE(action->isEnabled() && action->isVisible());
        messages.shown.clear();
        action->trigger();
        QApplication::processEvents();
        // Any message box shown while opening counts as a failure, reported with its texts.
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        // This relies on the triggered item making its window the active subwindow.
        QMdiSubWindow* frame = main_->MdiArea()->activeSubWindow();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->widget()->windowTitle(), caption);
        // A matching title alone does not show which data the window runs over; this checks its
        // variant.
        EXPECT_TRUE(item.salesVariant(frame->widget())) << "the window runs over sales";
    }
}

}  // namespace
}  // namespace qz::client::testing
