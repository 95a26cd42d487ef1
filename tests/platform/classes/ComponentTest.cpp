// The owner tree: destruction order, names, component fields, free notification, Assign.
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Component.h"
#include "tests/platform/classes/TestClasses.h"

namespace {

// Each line gets a ";" after it, so an empty log joins to an empty string and every entry can be
// matched exactly.
std::string Join(const std::vector<AnsiString>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + ";";
    return text;
}

// The widget is inserted into owner when owner is non-null, then named, then given the log.
// Callers clear the log once their widgets exist, so only the step under test is traced.
TTestWidget* NewWidget(TComponent* owner, const char* name, std::vector<AnsiString>* log) {
    auto* w = new TTestWidget(owner);
    w->SetName(name);
    w->log = log;
    return w;
}

}  // namespace

TEST(Component, OwnerFreesItsComponentsLastFirstAndSiblingsHearEachRemoval) {
    std::vector<AnsiString> log;
    auto* owner = new TTestForm(nullptr);
    NewWidget(owner, "a", &log);
    NewWidget(owner, "b", &log);
    NewWidget(owner, "c", &log);
    log.clear();
    // The owner frees its components from the last inserted to the first. Before each one goes,
    // every component still in the list, the leaving one included, hears "-name". With a, b, c
    // this gives three "-c" lines, then "destroy c", then the same for b and then a.
    delete owner;
    // c goes first; a and b (still there) hear of c's removal, then of b's, and so on.
    EXPECT_EQ(Join(log), "a -c;b -c;c -c;destroy c;a -b;b -b;destroy b;a -a;destroy a;");
}

TEST(Component, FreeAndDeleteOfAnOwnedComponentLeaveTheOwnersList) {
    std::vector<AnsiString> log;
    TTestForm owner(nullptr);
    auto* a = NewWidget(&owner, "a", &log);
    auto* b = NewWidget(&owner, "b", &log);
    auto* c = NewWidget(&owner, "c", &log);
    ASSERT_EQ(owner.ComponentCount(), 3);
    EXPECT_EQ(b->ComponentIndex(), 1);
    // Deleting an owned component takes it out of the owner's list and later indices shift down.
    // Here c moves from index 2 to 1, and after a is freed it moves to 0.
    delete b;
    ASSERT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.Components(0), a);
    EXPECT_EQ(owner.Components(1), c);
    a->Free();
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), c);
    EXPECT_EQ(owner.FindComponent("a"), nullptr);
    // Components checks the index and raises EListError past the end, here at index 1 with a count
    // of 1.
    EXPECT_THROW(owner.Components(1), EListError);
}

TEST(Component, NestedOwnersAreFreedDepthFirst) {
    std::vector<AnsiString> log;
    auto* root = NewWidget(nullptr, "root", &log);
    auto* mid = NewWidget(root, "mid", &log);
    NewWidget(mid, "leaf", &log);
    NewWidget(root, "last", &log);
    log.clear();
    // root owns mid and last, and mid owns leaf. Freeing root frees last first because it was
    // added last. Freeing mid then frees leaf before mid itself, and root goes at the end.
    root->Free();
    std::vector<AnsiString> destroyed;
    for (const auto& l : log) {
        // rfind with position 0 tests only for the "destroy" prefix, which drops the notification
        // lines from the trace.
        if (l.rfind("destroy", 0) == 0) destroyed.push_back(l);
    }
    EXPECT_EQ(Join(destroyed), "destroy last;destroy leaf;destroy mid;destroy root;");
}

TEST(Component, NamesAreIdentifiersUniqueWithoutCase) {
    TTestForm owner(nullptr);
    auto* a = new TTestWidget(&owner);
    a->SetName("btnOK");
    auto* b = new TTestWidget(&owner);
    try {
        // The check compares names without case against the owner's other components, so "BTNok"
        // clashes with "btnOK". The refused name is not kept, leaving b with an empty name.
        b->SetName("BTNok");
        FAIL() << "duplicate name accepted";
    } catch (const EComponentError& e) {
        EXPECT_STREQ(e.what(), "A component named BTNok already exists");
    }
    EXPECT_EQ(b->Name(), "");
    // Each of these breaks identifier rules: a leading digit, a hyphen, a space, and letters
    // outside ASCII.
    for (const char* bad : {"1abc", "a-b", "a b", "名字"}) {
        try {
            b->SetName(bad);
            FAIL() << bad;
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message(), "'" + AnsiString(bad) + "' is not a valid component name");
        }
    }
    // A component does not clash with itself, so a change of case alone is accepted.
    a->SetName("BtnOk");  // a new case of its own name is fine
    b->SetName("_b2");
    EXPECT_EQ(owner.FindComponent("BTNOK"), a);
    EXPECT_EQ(owner.FindComponent("_B2"), b);
    // An empty name never matches, even though components with no name are present.
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    // Components without an owner may share names.
    TTestWidget free1(nullptr), free2(nullptr);
    free1.SetName("same");
    free2.SetName("same");
}

TEST(Component, PublishedFieldFollowsTheComponentOfThatName) {
    TTestForm form(nullptr);
    auto* w = new TTestWidget(&form);
    EXPECT_EQ(form.btnSave, nullptr);
    // The form's btnSave field follows whichever owned component carries that name in any case.
    // Renaming away or deleting the component sets the field back to nullptr.
    w->SetName("BTNSAVE");
    EXPECT_EQ(form.btnSave, w);
    w->SetName("other");
    EXPECT_EQ(form.btnSave, nullptr);
    w->SetName("btnSave");
    delete w;
    EXPECT_EQ(form.btnSave, nullptr);
    // A component of the wrong class for the field is refused and keeps its name.
    auto* plain = new TComponent(&form);
    plain->SetName("x");
    // A plain TComponent is not of the field's class, so the rename raises and "x" stays the name.
    EXPECT_THROW(plain->SetName("btnSave"), EPropertyConvertError);
    EXPECT_EQ(plain->Name(), "x");
}

TEST(Component, InsertAndRemoveMoveComponentsBetweenOwners) {
    std::vector<AnsiString> log;
    TTestForm first(nullptr), second(nullptr);
    auto* w = NewWidget(&first, "w", &log);
    auto* watcher = NewWidget(&second, "watcher", &log);
    log.clear();
    // InsertComponent first takes w out of first, and w hears "-w". Then each component in second
    // hears "+w": watcher, then w itself.
    second.InsertComponent(w);
    EXPECT_EQ(w->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.ComponentCount(), 2);
    EXPECT_EQ(Join(log), "w -w;watcher +w;w +w;");
    second.RemoveComponent(w);
    EXPECT_EQ(w->Owner(), nullptr);
    // A name taken in the new owner is refused.
    auto* twin = NewWidget(nullptr, "watcher", nullptr);
    // twin could take the name "watcher" because it has no owner. Inserting it where watcher
    // exists raises and leaves it ownerless.
    EXPECT_THROW(second.InsertComponent(twin), EComponentError);
    EXPECT_EQ(twin->Owner(), nullptr);
    delete twin;
    delete w;
    (void)watcher;
}

TEST(Component, FreeNotificationReachesComponentsOfOtherOwnersBothWays) {
    std::vector<AnsiString> log;
    TTestForm formA(nullptr), formB(nullptr);
    auto* user = NewWidget(&formA, "user", &log);
    auto* buddy = NewWidget(&formB, "buddy", &log);
    // The buddy link crosses owners. Deleting buddy notifies user, which clears its Buddy.
    user->SetBuddy(buddy);
    log.clear();
    delete buddy;
    EXPECT_EQ(user->Buddy(), nullptr);
    EXPECT_NE(Join(log).find("user -buddy"), std::string::npos);

    // The other way: the watcher goes first and the watched one no longer knows it.
    auto* buddy2 = NewWidget(&formB, "buddy2", &log);
    user->SetBuddy(buddy2);
    delete user;
    log.clear();
    // user was deleted first, so buddy2 no longer notifies it. Its only log line is its own
    // destruction.
    delete buddy2;
    EXPECT_EQ(Join(log), "destroy buddy2;");
}

TEST(Component, StateFlagsAndLoaded) {
    std::vector<AnsiString> log;
    TTestForm form(nullptr);
    auto* w = NewWidget(&form, "w", &log);
    // SetLoading adds csLoading. Loaded clears it and logs "loaded w".
    w->SetLoading();
    EXPECT_TRUE(w->ComponentState().Contains(csLoading));
    w->Loaded();
    EXPECT_FALSE(w->ComponentState().Contains(csLoading));
    EXPECT_EQ(log.back(), "loaded w");

    // While the owner is freed, its components see csDestroying.
    struct Probe : TComponent {
        explicit Probe(TComponent* o) : TComponent(o) {}
        // The destructor records whether csDestroying is set at that moment. Since owner owns the
        // Probe, deleting owner runs this.
        ~Probe() override { *seen = ComponentState().Contains(csDestroying); }
        bool* seen = nullptr;
    };
    bool seen = false;
    auto* owner = new TComponent(nullptr);
    (new Probe(owner))->seen = &seen;
    delete owner;
    EXPECT_TRUE(seen);
}

TEST(Component, AssignWithoutSupportRaisesConvertError) {
    TTestFont font;
    TTestWidget widget(nullptr);
    try {
        // Assign from an unsupported source names the source class in the error, or "nil" for
        // nullptr. Only another TTestFont is copied.
        font.Assign(&widget);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TTestWidget to a TTestFont");
    }
    try {
        font.Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TTestFont");
    }
    TTestFont other;
    other.Name = "SimSun";
    font.Assign(&other);
    EXPECT_EQ(font.Name, "SimSun");
}

TEST(Collection, ItemsJoinLeaveAndCopy) {
    TCollection columns(TTestColumn::StaticClass());
    // Add creates an item of the collection's item class and appends it. SetIndex moves an item,
    // and deleting an item removes it from the list.
    auto* first = static_cast<TTestColumn*>(columns.Add());
    auto* second = static_cast<TTestColumn*>(columns.Add());
    EXPECT_EQ(columns.Count(), 2);
    EXPECT_EQ(second->Index(), 1);
    second->SetIndex(0);
    EXPECT_EQ(columns.Items(0), second);
    EXPECT_EQ(columns.FindItemID(first->ID()), first);
    delete first;
    EXPECT_EQ(columns.Count(), 1);
    // IndexedItem answers nullptr out of range, while Items raises EListError.
    EXPECT_EQ(columns.IndexedItem(5), nullptr);
    EXPECT_THROW(columns.Items(3), EListError);
    // A collection refuses an item class that is not a collection item.
    EXPECT_THROW(TCollection(TTestWidget::StaticClass()), EClassError);
}
