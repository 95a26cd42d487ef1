// Driving a module through the host contract: the operations, the notifications and their log, results.
#include "host/core/HostModule.h"

#include <gtest/gtest.h>

#include "host/core/HostAutomation.h"
#include "host/core/HostErrors.h"
#include "platform/base/DateUtils.h"
#include "tests/host/HostTestSupport.h"

using host_test::kGoodModule;

namespace {

// The last field is an empty ticket; the SessionParams test fills it.
const THostSession kSession{"DS", "FSWmrq43", "FSWmrq43", 0x77, AnsiString()};

// Each test loads the good module again and uses a host with no services.
class HostModuleTest : public ::testing::Test {
  protected:
    Variant host = CreateHostAutomation();
    std::shared_ptr<TModuleLibrary> library = TModuleLibrary::Load(kGoodModule);
};

using Codes = std::vector<int>;

TEST_F(HostModuleTest, OpenSetModeGetInfoAndCloseNotifyInContractOrder) {
    THostModule module(library, host);
    // Before Open there is no form: GetInfo is Empty and SetMode answers false.
    EXPECT_TRUE(module.IsEmpty());
    EXPECT_TRUE(VarIsEmpty(module.GetInfo()));
    EXPECT_FALSE(module.SetMode(1, 0xFF));

    ASSERT_TRUE(module.Open(kSession));
    // Open notifies only CREATED; showing the form is a separate step.
    EXPECT_EQ(module.NotificationCodes(), Codes{HOST_NOTIFY_CREATED});
    EXPECT_FALSE(module.IsEmpty());
    EXPECT_TRUE(module.SetMode(1, 0xFF));
    EXPECT_TRUE(module.SetParams(VarArrayOf({"", "TG001='3301'"})));

    const Variant info = module.GetInfo();
    ASSERT_TRUE(VarIsArray(info));
    // High bound 3 means four elements, of which only the first three are checked.
    EXPECT_EQ(VarArrayHighBound(info, 1), 3);
    EXPECT_EQ(info[0].AsString(), "DS");
    EXPECT_EQ(info[1].AsString(), "FSWmrq43");
    EXPECT_EQ(info[2].AsString(), "ZTST01");

    // SetVisible(true) notifies SHOWN and SetVisible(false) notifies HIDDEN, which is why both
    // appear in the log.
    module.SetVisible(true);
    EXPECT_TRUE(module.GetVisible());
    EXPECT_EQ(module.GetCaption(), u"Test module");
    EXPECT_NE(module.GetHandle(), 0u);
    module.SetVisible(false);
    // Close(0) adds CLOSED and DESTROYED. Afterwards the handle is 0, the caption is empty and
    // SetMode fails, as before Open.
    module.Close(0);
    EXPECT_EQ(module.NotificationCodes(), (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN, HOST_NOTIFY_HIDDEN,
                                                 HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    EXPECT_TRUE(module.IsEmpty());
    EXPECT_EQ(module.GetHandle(), 0u);
    EXPECT_EQ(module.GetCaption(), u"");
    EXPECT_FALSE(module.SetMode(1, 0xFF));
}

TEST_F(HostModuleTest, CloseFlagDecidesWhetherTheCloseIsNotified) {
    struct Case {
        int flag;
        Codes codes;
    };
    // Flag 0 notifies CLOSED then DESTROYED; flag 1 notifies only DESTROYED.
    for (const Case& c :
         {Case{0, {HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}}, Case{1, {HOST_NOTIFY_DESTROYED}}}) {
        THostModule module(library, host);
        ASSERT_TRUE(module.Open(kSession));
        // Dropping CREATED leaves only the close's codes to compare.
        module.ClearNotifications();
        module.Close(c.flag);
        EXPECT_EQ(module.NotificationCodes(), c.codes) << "Close(" << c.flag << ")";
        // A second Close on an empty module adds no notification.
        module.Close(c.flag);  // nothing left to close
        EXPECT_EQ(module.NotificationCodes(), c.codes);
    }
}

TEST_F(HostModuleTest, RunModalReturnsTheFormsValueAndResultsOutliveTheController) {
    THostModule module(library, host);
    ASSERT_TRUE(module.Open(kSession));
    // RunModal shows the form and closes it when the form returns, so the log has SHOWN, CLOSED
    // and DESTROYED but no HIDDEN.
    EXPECT_EQ(module.RunModal().AsString(), "accepted");
    EXPECT_TRUE(module.IsEmpty());
    EXPECT_EQ(module.NotificationCodes(),
              (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN, HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    // After Destroy the result code 1 and the value are still readable, but a later Open throws
    // EHostModuleError.
    module.Destroy();
    EXPECT_TRUE(module.Destroyed());
    EXPECT_EQ(module.ResultCode(), 1);
    EXPECT_EQ(module.ResultValue().AsString(), "accepted");
    module.Destroy();  // twice is harmless
    EXPECT_THROW(module.Open(kSession), EHostModuleError);
}

TEST_F(HostModuleTest, DestroyClosesTheFormAndReleasesTheHostObject) {
    // Baseline reference count; an open module must add to it, and both Destroy and the destructor
    // must bring it back.
    const int before = host.AsDispatch()->RefCount();
    {
        THostModule module(library, host);
        ASSERT_TRUE(module.Open(kSession));
        EXPECT_GT(host.AsDispatch()->RefCount(), before);
        module.Destroy();
        // Destroy on a form that was never shown notifies CLOSED and DESTROYED with no SHOWN.
        EXPECT_EQ(module.NotificationCodes(),
                  (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    }
    {
        THostModule module(library, host);  // freed by the destructor
        ASSERT_TRUE(module.Open(kSession));
    }
    EXPECT_EQ(host.AsDispatch()->RefCount(), before);
}

TEST_F(HostModuleTest, NotificationsAreLoggedWithTheirTimeAndPassedToSubscribers) {
    // A fixed clock makes the logged time exact. It is reset before the assertions so a failing
    // check cannot leave it set.
    SetClock([] { return 46368.5; });
    THostModule module(library, host);
    Codes seen;
    const int id = module.Subscribe([&](const THostNotification& n) { seen.push_back(n.code); });
    ASSERT_TRUE(module.Open(kSession));
    module.SetVisible(true);
    // After unsubscribing, the subscriber misses DESTROYED. The log still holds 3 entries, because
    // Close(1) adds no CLOSED: CREATED, SHOWN, DESTROYED.
    module.Unsubscribe(id);
    module.Close(1);
    ResetClock();
    EXPECT_EQ(seen, (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN}));
    ASSERT_EQ(module.Notifications().size(), 3u);
    EXPECT_EQ(module.Notifications()[2].code, HOST_NOTIFY_DESTROYED);
    EXPECT_DOUBLE_EQ(module.Notifications()[2].time, 46368.5);
}

TEST_F(HostModuleTest, ASubscriberThatFailsIsReportedAfterTheModuleFinished) {
    THostModule module(library, host);
    ASSERT_TRUE(module.Open(kSession));
    // Throwing on CLOSED must not stop the close; Close finishes, then raises the subscriber's
    // exception.
    module.Subscribe([](const THostNotification& n) {
        if (n.code == HOST_NOTIFY_CLOSED) throw EOleError("status line is gone");
    });
    try {
        module.Close(0);
        FAIL() << "the subscriber's failure was lost";
    } catch (const EOleError& e) {
        EXPECT_EQ(e.Message(), "status line is gone");
    }
    // The module completed the close all the same.
    EXPECT_TRUE(module.IsEmpty());
    EXPECT_EQ(module.NotificationCodes().back(), HOST_NOTIFY_DESTROYED);
}

TEST_F(HostModuleTest, AHostOfAnotherVersionIsRefusedAndTheModuleStaysUsable) {
    auto* automation = static_cast<THostAutomation*>(host.AsDispatch());
    // A host version from edition 7010 is refused with EHostCallError and no notification.
    // Switching the same host to edition 90 lets the same module open.
    automation->SetDependencyVersion(HostVersionForEdition(7010));
    THostModule module(library, host);
    try {
        module.Open(kSession);
        FAIL() << "Open accepted a host of version 7010";
    } catch (const EHostCallError& e) {
        EXPECT_NE(e.Message().find("version too old"), AnsiString::npos) << e.Message();
    }
    EXPECT_TRUE(module.IsEmpty());
    EXPECT_TRUE(module.NotificationCodes().empty());
    automation->SetDependencyVersion(HostVersionForEdition(90));
    EXPECT_TRUE(module.Open(kSession));
}

TEST_F(HostModuleTest, AnOpenTheModuleDeclinesWithoutAFailureIsFalseNotAnError) {
    THostModule module(library, host);
    // A value that is not a session makes Open answer false after CREATED. The second Open reuses
    // that form, so no second CREATED is logged.
    EXPECT_FALSE(module.Open(Variant("not a session")));  // the form exists but did not initialise
    EXPECT_EQ(module.NotificationCodes(), Codes{HOST_NOTIFY_CREATED});
    EXPECT_TRUE(module.Open(kSession));  // a second Open initialises the same form
    EXPECT_EQ(module.NotificationCodes(), Codes{HOST_NOTIFY_CREATED});
}

TEST_F(HostModuleTest, SessionParamsIsTheFiveElementArrayAndTheTicket) {
    THostSession session = kSession;
    session.ticket = "0123abcd";
    const Variant p = SessionParams(session);
    // High bound 5 gives six elements: the ticket is element 5, and element 4 is checked only for
    // its string type.
    ASSERT_EQ(VarArrayHighBound(p, 1), 5);
    EXPECT_EQ(p[0].AsString(), "DS");
    EXPECT_EQ(p[2].AsString(), "FSWmrq43");
    EXPECT_EQ(p[3].AsInteger(), 0x77);
    EXPECT_EQ(VarType(p[4]), varString);
    EXPECT_EQ(p[5].AsString(), "0123abcd");
}

}  // namespace
