// The menu commands' form keys of the cash master data each make their own list window.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "client/ui/WindowRegistry.h"
#include "support/TestApplication.h"

using namespace qz::client;

// Each form key from the cash menu must give a window whose object name is the key without its
// leading T and whose title is the list's caption.
TEST(CashWindowKeys, EachKeyMakesItsWindow) {
    // The registry builds widgets, and widgets need an application object to exist first.
    ASSERT_TRUE(qz::testing::ensureApplication());
    struct Case {
        const char* key;
        const char* objectName;
        const char* title;
    };
    for (const Case& c : {Case{"TfrmArapZh", "frmArapZh", "帐户资料"},
                          Case{"TfrmArapType", "frmArapType", "收付款方式资料"},
                          Case{"TfrmArapZcLb", "frmArapZcLb", "收入支出类别资料"},
                          Case{"TfrmQtkcbdlx", "frmQtkcbdlx", "其它库存变动类型资料"},
                          Case{"TfrmArapYhck", "frmArapYhck", "银行存款/取款单总表"},
                          Case{"TfrmSrzclbHelp", "frmSrzclbHelp", "选择收支类别"},
                          Case{"TfrmEemployee", "frmEemployee", "员工资料"}}) {
        // The unique_ptr deletes each window at the end of its loop pass, so no window outlives
        // its case.
        std::unique_ptr<QWidget> w(WindowRegistry::global().create(c.key));
        ASSERT_NE(w, nullptr) << c.key << " opens nothing from its menu command";
        EXPECT_EQ(w->objectName(), QString::fromUtf8(c.objectName));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
    }
}
