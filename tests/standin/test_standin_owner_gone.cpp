// The stand-in's menu loop when its owner is destroyed inside a notification, as under Wine 8
// (conformance family "menu loop"): it returns only once a message comes after the destruction,
// and a thread timer is one.
#include <gtest/gtest.h>

#include <stdexcept>

#include "standin.h"

namespace {

// Selects what OwnerProc does while the menu is idle. SetUp does not reset the choice, so each
// test assigns it before calling Track.
enum class Close { DestroyOnly, DestroyAndPost, EndMenuAndDestroy };
Close how = Close::DestroyOnly;
int timerCalls = 0;

// Destroys the owner from inside WM_ENTERIDLE, so the window is already gone when control returns
// to the menu loop that sent the message.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE) {
        if (how == Close::EndMenuAndDestroy) {
            EndMenu();
        }
        DestroyWindow(window);
        if (how == Close::DestroyAndPost) {
            // A null window makes this a thread message, so it does not depend on the window just
            // destroyed.
            PostMessageA(nullptr, WM_NULL, 0, 0);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CALLBACK CountTimer(HWND, UINT, UINT_PTR id, DWORD) {
    ++timerCalls;
    // Thread timers repeat until killed; stopping at the first tick keeps timerCalls at 1.
    KillTimer(nullptr, id);
}

class OwnerGoneTest : public ::testing::Test {
   protected:
    // Tests also call this directly to get a new owner after Track has destroyed the last one.
    // Reset comes first because registering the same class name again must succeed.
    void SetUp() override {
        standin::Reset();
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.lpszClassName = "OwnerGone";
        ASSERT_NE(0, RegisterClassA(&windowClass));
        owner = CreateWindowExA(WS_EX_TOOLWINDOW, "OwnerGone", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
        menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 0x8601, "First");
        timerCalls = 0;
    }
    void TearDown() override { standin::Reset(); }
    BOOL Track() { return TrackPopupMenu(menu, 0, 100, 100, 0, owner, nullptr); }
    HWND owner = nullptr;
    HMENU menu = nullptr;
};

TEST_F(OwnerGoneTest, WithNothingToComeTheLoopWouldNeverReturn) {
    for (Close close : {Close::DestroyOnly, Close::EndMenuAndDestroy}) {
        SetUp();
        how = close;
        // The exception takes the place of a hang, so the endless wait can be tested.
        EXPECT_THROW(Track(), std::logic_error) << "EndMenu does not end it either";
    }
}

TEST_F(OwnerGoneTest, AThreadMessagePostedAfterTheDestructionEndsIt) {
    how = Close::DestroyAndPost;
    EXPECT_TRUE(Track());
    EXPECT_FALSE(IsWindow(owner));
    const auto& sent = standin::MenuNotifications();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(static_cast<UINT>(WM_EXITMENULOOP), sent.back().message);
    // The exit notification is still recorded, but its owner no longer exists to receive it.
    EXPECT_FALSE(sent.back().delivered);
}

TEST_F(OwnerGoneTest, TheNextInputStepOrAThreadTimerEndsIt) {
    how = Close::DestroyOnly;
    standin::ScriptMenu({standin::Wait(1000), standin::KeyDown(VK_DOWN, 500)});
    EXPECT_TRUE(Track());
    // 1000 for the wait plus 500 for the key gives 1500; a return at the wait would leave 1000.
    EXPECT_EQ(1500u, standin::Now()) << "woken by the key down, the wait passing by";

    SetUp();
    how = Close::DestroyOnly;
    // With no window the timer belongs to the thread, so it outlives the owner and fires at 300.
    SetTimer(nullptr, 0, 300, CountTimer);
    EXPECT_TRUE(Track());
    EXPECT_EQ(1, timerCalls);
    EXPECT_EQ(300u, standin::Now());
}

}  // namespace
