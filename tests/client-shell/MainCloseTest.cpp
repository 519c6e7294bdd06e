// The close query of the main window: the exit dialog for users who may back up, the question
// for everyone else, and the answer that lets the client end.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "client/core/MessageSink.h"
#include "client/shell/MainClose.h"

namespace qz::client {
namespace {

// How the exit dialog callback answers: NotBuilt gives nullopt, Stays gives 0 and Leaves gives 1.
enum class Dialog { NotBuilt, Stays, Leaves };

struct Case {
    const char* what;
    bool mayBackUp;
    Dialog dialog;
    MsgAnswer answer;  // to the question, when it is asked
    bool canClose;
    bool asked;
    bool dialogShown;
};

// When backing up is not allowed, the dialog is never called and the question decides; when it is,
// a built dialog decides without a question, and an unbuilt one falls back to the question; Cancel
// counts as no.
const Case kCases[] = {
    {"question, yes", false, Dialog::Leaves, MsgAnswer::Yes, true, true, false},
    {"question, no", false, Dialog::Leaves, MsgAnswer::No, false, true, false},
    {"question closed", false, Dialog::NotBuilt, MsgAnswer::Cancel, false, true, false},
    {"exit dialog, leave", true, Dialog::Leaves, MsgAnswer::No, true, false, true},
    {"exit dialog, stay", true, Dialog::Stays, MsgAnswer::Yes, false, false, true},
    {"no exit dialog built, yes", true, Dialog::NotBuilt, MsgAnswer::Yes, true, true, false},
    {"no exit dialog built, no", true, Dialog::NotBuilt, MsgAnswer::No, false, true, false},
};

TEST(MainCloseQuery, ExitDialogOrQuestion) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<MessageBoxRequest> asked;
        // The previous sink is restored after each case, so the capture does not outlive it.
        const MessageBoxSink previous = SetMessageBoxSink([&](const MessageBoxRequest& r) {
            asked.push_back(r);
            return c.answer;
        });
        bool shown = false;
        const bool canClose = MainCloseQuery(c.mayBackUp, [&]() -> std::optional<int> {
            if (c.dialog == Dialog::NotBuilt) return std::nullopt;
            shown = true;
            return c.dialog == Dialog::Leaves ? 1 : 0;
        });
        SetMessageBoxSink(previous);

        EXPECT_EQ(canClose, c.canClose);
        EXPECT_EQ(shown, c.dialogShown);
        ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(asked[0].text, QString::fromUtf8("确实要退出系统吗？"));
            EXPECT_EQ(asked[0].caption, QString::fromUtf8("退出系统"));
            EXPECT_EQ(asked[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(asked[0].icon, MsgIcon::Question);
        }
    }
}

// Only flag 1 lets the client close; 0, 2 and -1 all keep it open.
TEST(MainCloseQuery, AnExitFlagOtherThanOneStays) {
    for (int flag : {0, 2, -1}) {
        EXPECT_FALSE(MainCloseQuery(true, [flag]() -> std::optional<int> { return flag; })) << flag;
    }
}

}  // namespace
}  // namespace qz::client
