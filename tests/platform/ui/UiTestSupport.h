// Helpers of the visual layer's tests: an event recorder whose methods are event handlers, and a
// fixture that starts every test headless with a clean dialog script and no modal handler.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/classes/Messages.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

// Records the events it handles as "Name:Event;" in one trace string.
class TEventTrace : public TObject {
  public:
    std::string trace;
    // Written into the action by Close, so a test chooses what closing does.
    TCloseAction closeAction = caHide;
    // Given back through CloseQuery's reference.
    bool canClose = true;
    // Called after the key is logged; it may change the key through the reference.
    std::function<void(TObject*, Word&, TShiftState)> onKeyDown;
    std::function<void(TObject*, char&)> onKeyPress;

    void Add(TObject* sender, const char* event) {
        // A sender that is not a component is logged as "?".
        auto* c = dynamic_cast<TComponent*>(sender);
        trace += (c ? c->Name() : std::string("?")) + ":" + event + ";";
    }
    void Click(TObject* s) { Add(s, "Click"); }
    void Enter(TObject* s) { Add(s, "Enter"); }
    void Exit(TObject* s) { Add(s, "Exit"); }
    void Show(TObject* s) { Add(s, "Show"); }
    void Hide(TObject* s) { Add(s, "Hide"); }
    void Activate(TObject* s) { Add(s, "Activate"); }
    void Deactivate(TObject* s) { Add(s, "Deactivate"); }
    void Create(TObject* s) { Add(s, "Create"); }
    void Destroy(TObject* s) { Add(s, "Destroy"); }
    void Close(TObject* s, TCloseAction& action) {
        Add(s, "Close");
        action = closeAction;
    }
    void CloseQuery(TObject* s, bool& can) {
        Add(s, "CloseQuery");
        can = canClose;
    }
    void KeyDown(TObject* s, Word& key, TShiftState shift) {
        Add(s, ("KeyDown(" + std::to_string(key) + ")").c_str());
        if (onKeyDown) onKeyDown(s, key, shift);
    }
    void KeyPress(TObject* s, char& key) {
        // The key is logged as its number.
        Add(s, ("KeyPress(" + std::to_string(static_cast<int>(key)) + ")").c_str());
        if (onKeyPress) onKeyPress(s, key);
    }
    void KeyUp(TObject* s, Word& key, TShiftState) { Add(s, ("KeyUp(" + std::to_string(key) + ")").c_str()); }
};

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A null backend runs headless; the modal handler and dialog script are cleared so nothing
        // set by an earlier test answers this one.
        SetUiBackend(nullptr);
        SetModalHandler(nullptr);
        DialogScript().Reset();
        ClearMessageQueue();
        // Clears a terminate request left by an earlier test.
        Application->ResetTerminated();
    }
    // Derived fixtures call this after freeing their forms, so pending messages are processed
    // last.
    void TearDown() override {
        SetModalHandler(nullptr);
        DialogScript().Reset();
        ::ProcessMessages();
    }
};
