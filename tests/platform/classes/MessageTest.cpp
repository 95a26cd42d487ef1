// Window messages: send, post and the queue, class handlers, handles, registered messages, copy data
// and the top-level window lookup.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/classes/Messages.h"
#include "tests/platform/classes/TestClasses.h"

namespace {
// The message queue is shared, so it is emptied before and after each test. That keeps posts left
// by one test from running in another.
class MessageTest : public ::testing::Test {
  protected:
    void SetUp() override { ClearMessageQueue(); }
    void TearDown() override { ClearMessageQueue(); }
};
}  // namespace

TEST_F(MessageTest, SendIsImmediatePostWaitsForTheQueueInOrder) {
    TTestForm form(nullptr);
    HWND h = form.WindowHandle();
    EXPECT_TRUE(PostMessage(h, WM_TEST_RUN, 1));
    EXPECT_TRUE(PostMessage(h, WM_TEST_POST_MORE, 10));
    EXPECT_TRUE(PostMessage(h, WM_TEST_RUN, 2));
    // Sending bypasses the queue: the handler runs at once and returns 42 for 21, while the three
    // posts stay pending.
    EXPECT_EQ(SendMessage(h, WM_TEST_RUN, 21), 42);
    EXPECT_EQ(form.trace, "run(21);");
    EXPECT_EQ(PendingMessageCount(), 3);
    // Processing runs run(1), then the "more" message. That handler posts run(11) and run(12)
    // behind run(2), and the same call drains them too.
    ProcessMessages();
    // The two posted by the handler come after those queued before them, in the same call.
    EXPECT_EQ(form.trace, "run(21);run(1);more;run(2);run(11);run(12);");
    EXPECT_EQ(PendingMessageCount(), 0);
    // ProcessMessage returns false when nothing is queued.
    EXPECT_FALSE(ProcessMessage());
}

TEST_F(MessageTest, HandlersAreInheritedAndOverriddenPerClass) {
    TTestChildForm child(nullptr);
    // TTestChildForm has its own WM_TEST_RUN handler, which gives 8 for 4. It keeps the inherited
    // WM_TEST_POST_MORE handler.
    EXPECT_EQ(child.Perform(WM_TEST_RUN, 4), 8);
    EXPECT_EQ(SendMessage(child.WindowHandle(), WM_TEST_POST_MORE, 0), 0);
    EXPECT_EQ(child.trace, "childrun(4);more;");
    // No handler: the default handler, result 0.
    EXPECT_EQ(child.Perform(WM_USER + 99), 0);
}

TEST_F(MessageTest, MessagesToADeadHandleAreDropped) {
    auto* form = new TTestForm(nullptr);
    HWND h = form->WindowHandle();
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(FindHandleObject(h), form);
    PostMessage(h, WM_TEST_RUN, 1);
    // Deleting the form releases its handle. Sending then returns 0, posting returns false, and
    // the message already queued is dropped when processed.
    delete form;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(SendMessage(h, WM_TEST_RUN, 1), 0);
    EXPECT_FALSE(PostMessage(h, WM_TEST_RUN, 1));
    ProcessMessages();  // the queued message finds no one and is dropped
    EXPECT_EQ(PendingMessageCount(), 0);

    // A handle of a plain object dies with it too.
    auto* plain = new TTestFont;
    // AllocateHWnd gives a handle to an object that is not a component, and deleting the object
    // releases it.
    HWND p = AllocateHWnd(plain);
    EXPECT_TRUE(IsWindow(p));
    delete plain;
    EXPECT_FALSE(IsWindow(p));
    // Numbers are never given out again.
    TTestForm again(nullptr);
    // A freed handle number is not handed out again, so the new form gets a different one.
    EXPECT_NE(again.WindowHandle(), h);
}

TEST_F(MessageTest, RegisteredMessagesAreStableByName) {
    // Names are matched without case, so a and b are one number. Registered numbers are at least
    // 0xC000, and an empty name raises.
    UINT a = RegisterWindowMessage("ZTRQ_Refresh");
    UINT b = RegisterWindowMessage("ztrq_refresh");
    UINT c = RegisterWindowMessage("ZTRQ_Other");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(a, 0xC000u);
    EXPECT_GE(c, 0xC000u);
    EXPECT_THROW(RegisterWindowMessage(""), EInvalidOperation);
}

TEST_F(MessageTest, CopyDataIsSentWithItsPayloadAndCannotBePosted) {
    TTestForm receiver(nullptr), sender(nullptr);
    // Recording a class name and caption for the handle lets FindWindow look it up.
    RegisterTopLevelWindow(receiver.WindowHandle(), "QVR_Trivane_MainMenu", "Main menu");
    HWND target = FindWindow("QVR_Trivane_MainMenu", nullptr);
    ASSERT_EQ(target, receiver.WindowHandle());
    const char text[] = "link";
    COPYDATASTRUCT data;
    data.dwData = 0;
    // cbData counts the terminating zero, so the trace holds "link" followed by '\0'.
    data.cbData = static_cast<DWORD>(std::strlen(text) + 1);
    data.lpData = const_cast<char*>(text);
    // The sender's handle goes in wParam and the descriptor's address in lParam. The receiver
    // answers 1.
    LRESULT r = SendMessage(target, WM_COPYDATA, sender.WindowHandle(), reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(receiver.trace, AnsiString("copy(0,link") + '\0' + ");");
    // WM_COPYDATA can only be sent; posting it raises EInvalidOperation.
    EXPECT_THROW(PostMessage(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), EInvalidOperation);
}

TEST_F(MessageTest, FindWindowByClassNameOrCaption) {
    auto* main = new TTestForm(nullptr);
    TTestForm other(nullptr);
    RegisterTopLevelWindow(main->WindowHandle(), "QVR_Trivane_MainMenu", "Trivane");
    RegisterTopLevelWindow(other.WindowHandle(), "TfrmOther", "Other");
    // Class names match without case. With both a class and a caption given, both must match, so
    // the mixed query finds nothing.
    EXPECT_EQ(FindWindow("qvr_trivane_mainmenu", nullptr), main->WindowHandle());
    EXPECT_EQ(FindWindow(nullptr, "Other"), other.WindowHandle());
    EXPECT_EQ(FindWindow("TfrmOther", "Trivane"), 0u);
    SetTopLevelWindowCaption(other.WindowHandle(), "Renamed");
    EXPECT_EQ(FindWindow(nullptr, "Renamed"), other.WindowHandle());
    HWND h = main->WindowHandle();
    // Deleting a registered form also removes it from the top-level lookup, and its stale handle
    // answers 0.
    delete main;
    EXPECT_EQ(FindWindow("QVR_Trivane_MainMenu", nullptr), 0u);
    EXPECT_EQ(SendMessage(h, WM_COPYDATA, 0, 0), 0);
    UnregisterTopLevelWindow(other.WindowHandle());
    EXPECT_EQ(FindWindow("TfrmOther", nullptr), 0u);
}
