// Method pointers: assignment, identity, save/clear/restore, chaining, binding and calling by name.
#include <gtest/gtest.h>

#include "platform/classes/PropAccess.h"
#include "tests/platform/classes/TestClasses.h"

namespace {

// Hooks a form's OnShow the way a controller does, keeping the handler it replaces.
class THook : public TComponent {
    ZTRQ_CLASS(THook, TComponent)
  public:
    explicit THook(TComponent* owner) : TComponent(owner) {}
    // The widget's current handler is saved before the hook replaces it. Reversing the two steps
    // would make previous_ the hook itself, and Click would call itself without end.
    void Attach(TTestForm* form, TTestWidget* widget) {
        form_ = form;
        previous_ = widget->OnClick;
        widget->OnClick = TNotifyEvent(this, &THook::Click);
    }
    void Click(TObject* sender) {
        form_->trace += "hook;";
        // previous_ is empty when the widget had no handler. Calling an empty event raises
        // EInvalidOperation, hence the check.
        if (previous_) previous_(sender);
    }

  private:
    TTestForm* form_ = nullptr;
    TNotifyEvent previous_;
};

}  // namespace

#include "platform/classes/ClassBuilder.h"
ZTRQ_PUBLISHED(THook) {
    // Publishing Click by name lets MethodByName and MethodAddress find it on a THook.
    c.Method("Click", &THook::Click);
}

TEST(Events, IdentityIsTheSameObjectAndTheSameMethod) {
    TTestForm a(nullptr), b(nullptr);
    TNotifyEvent e1(&a, &TTestForm::btnSaveClick);
    TNotifyEvent e2(&a, &TTestForm::btnSaveClick);
    TNotifyEvent other(&b, &TTestForm::btnSaveClick);
    TNotifyEvent show(&a, &TTestForm::FormShow);
    TNotifyEvent none;
    // Two events are equal only when both the object and the method match. An empty event equals
    // both a default one and nullptr.
    EXPECT_TRUE(e1 == e2);
    EXPECT_FALSE(e1 == other);
    EXPECT_FALSE(e1 == show);
    EXPECT_FALSE(e1 == none);
    EXPECT_TRUE(none == TNotifyEvent(nullptr));
    EXPECT_TRUE(none == nullptr);
    // Found by its published name it is the same method.
    TNotifyEvent byName = MethodByName<TNotifyEvent>(&a, "BTNSAVECLICK");
    EXPECT_TRUE(byName == e1);
    EXPECT_EQ(byName.Method().MethodName(), "btnSaveClick");
    // The class maps a code pointer back to its published method name.
    EXPECT_EQ(a.ClassType()->MethodName(*e1.Method().Code), "btnSaveClick");
    EXPECT_FALSE(MethodAddress(&a, "NoSuchMethod").Assigned());
}

TEST(Events, SaveClearRestoreThroughTheEventProperty) {
    TTestForm form(nullptr);
    auto* w = new TTestWidget(&form);
    w->SetName("btnSave");
    w->OnClick = TNotifyEvent(&form, &TTestForm::btnSaveClick);

    // GetMethodProp returns the raw TMethod, whose Data is the form. That lets the handler be
    // cleared and later restored as the same event.
    TMethod saved = GetMethodProp(w, "OnClick");
    EXPECT_EQ(saved.Data, &form);
    SetMethodProp(w, "OnClick", nullptr);
    EXPECT_FALSE(Assigned(w->OnClick));
    // Calling a cleared event raises rather than doing nothing.
    EXPECT_THROW(w->OnClick(w), EInvalidOperation);
    SetMethodProp(w, "OnClick", saved);
    EXPECT_TRUE(w->OnClick == TNotifyEvent(&form, &TTestForm::btnSaveClick));
    w->OnClick(w);
    EXPECT_EQ(form.trace, "save(btnSave);");

    // A handler of another signature does not fit the event.
    EXPECT_THROW(SetMethodProp(w, "OnClick", MethodAddress(&form, "FormKeyDown")), EPropertyConvertError);
    EXPECT_TRUE(w->OnClick == TNotifyEvent(&form, &TTestForm::btnSaveClick));
}

TEST(Events, ChainedHandlerCallsTheOneItReplaced) {
    TTestForm form(nullptr);
    auto* w = new TTestWidget(&form);
    w->SetName("w");
    w->OnClick = TNotifyEvent(&form, &TTestForm::btnSaveClick);
    THook hook(nullptr);
    hook.Attach(&form, w);
    w->OnClick(w);
    // The hook runs first and then calls the handler it replaced, giving "hook;" before
    // "save(w);".
    EXPECT_EQ(form.trace, "hook;save(w);");
}

TEST(Events, TypedSignaturesPassArgumentsByReference) {
    TTestChildForm form(nullptr);
    TTestWidget w(nullptr);
    w.OnKeyDown = MethodByName<TKeyEvent>(&form, "FormKeyDown");
    Word key = 13;
    // key is passed by reference. FormKeyDown records it and then sets it to 0, so 13 comes back
    // as 0.
    w.OnKeyDown(&w, key, TShiftState{ssCtrl});
    EXPECT_EQ(key, 0);
    // A virtual published method calls the override of the object's class.
    TNotifyEvent show = MethodByName<TNotifyEvent>(&form, "FormShow");
    show(&form);
    EXPECT_EQ(form.trace, "key(13,ctrl);child-show;");
    // FormShow has the notify signature, so asking for it as a key-press event raises.
    EXPECT_THROW(MethodByName<TKeyPressEvent>(&form, "FormShow"), EPropertyConvertError);

    struct Closer : TObject {
        void Query(TObject*, bool& canClose) { canClose = false; }
        void Close(TObject*, TCloseAction& action) { action = caFree; }
    } closer;
    TCloseQueryEvent query(&closer, &Closer::Query);
    bool canClose = true;
    query(nullptr, canClose);
    EXPECT_FALSE(canClose);
    TCloseEvent close(&closer, &Closer::Close);
    TCloseAction action = caHide;
    close(nullptr, action);
    EXPECT_EQ(action, caFree);
}

TEST(Events, ClosuresStandInForMethodsAndEqualOnlyTheirCopies) {
    std::string trace;
    // A closure equals only itself and its copies. Two lambdas with the same shape still compare
    // unequal.
    TNotifyEvent first = TNotifyEvent::Closure([&](TObject*) { trace += "first;"; });
    TNotifyEvent copy = first;
    TNotifyEvent second = TNotifyEvent::Closure([&](TObject*) { trace += "second;"; });
    EXPECT_TRUE(first == copy);
    EXPECT_FALSE(first == second);
    TTestWidget w(nullptr);
    SetMethodProp(&w, "OnClick", first.Method());
    w.OnClick(&w);
    second(nullptr);
    EXPECT_EQ(trace, "first;second;");
    TKeyPressEvent press = TKeyPressEvent::Closure([](TObject*, char& key) { key = 'X'; });
    char key = 'a';
    press(nullptr, key);
    EXPECT_EQ(key, 'X');
    // The key-press closure has another signature, so OnClick refuses it.
    EXPECT_THROW(SetMethodProp(&w, "OnClick", press.Method()), EPropertyConvertError);
}
