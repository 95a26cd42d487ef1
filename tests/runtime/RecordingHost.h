// A recording stand-in for the host's automation object and its three services, for the broker's tests.
//
// Every call on any of the four objects (method, property get or put) is appended to one shared log with
// the arguments as they arrived, before the member runs. Members are scripted per test: Answer gives a
// fixed result, Script a function that may also write into its arguments (the by-reference ones reach
// the caller). A member that is not scripted is missing (EOleMemberNotFound), as on an older service.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/OleAuto.h"
#include "platform/base/Variant.h"
#include "platform/classes/Component.h"
#include "runtime/Brokers.h"
#include "runtime/MessageBox.h"

namespace brokertest {

struct RecordedCall {
    AnsiString object;
    AnsiString member;
    InvokeKind kind;
    std::vector<Variant> args;
};
using CallLog = std::vector<RecordedCall>;

class TRecordingObject : public TAutoObject {
  public:
    TRecordingObject(AnsiString name, std::shared_ptr<CallLog> log)
        : name_(std::move(name)), log_(std::move(log)) {}

    Variant Invoke(const AnsiString& member, InvokeKind kind, Args& args) override {
        log_->push_back({name_, member, kind, args});
        return TAutoObject::Invoke(member, kind, args);
    }
    void Answer(const AnsiString& member, const Variant& value) {
        DefineMethod(member, [value](Args&) { return value; });
    }
    void Script(const AnsiString& member, MemberFunc func) { DefineMethod(member, std::move(func)); }
    // A property that accepts puts (recorded) and reads back what was put.
    void WritableProperty(const AnsiString& member) {
        auto value = std::make_shared<Variant>();
        DefineProperty(
            member, [value](Args&) { return *value; }, [value](Args&, const Variant& v) { *value = v; });
    }

  private:
    AnsiString name_;
    std::shared_ptr<CallLog> log_;
};

// The host with its three services, all recording into one log.
struct RecordingHost {
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    TRecordingObject* host = new TRecordingObject("host", log);
    TRecordingObject* validator = new TRecordingObject("validator", log);
    TRecordingObject* lookup = new TRecordingObject("lookup", log);
    TRecordingObject* counter = new TRecordingObject("counter", log);
    Variant hostVar{static_cast<TAutoObject*>(host)};
    Variant validatorVar{static_cast<TAutoObject*>(validator)};
    Variant lookupVar{static_cast<TAutoObject*>(lookup)};
    Variant counterVar{static_cast<TAutoObject*>(counter)};

    RecordingHost() {
        Variant v = validatorVar, l = lookupVar, c = counterVar;
        host->DefineProperty("Com_Validator", [v](TAutoObject::Args&) { return v; });
        host->DefineProperty("Com_Kivrel", [l](TAutoObject::Args&) { return l; });
        host->DefineProperty("Com_Counter", [c](TAutoObject::Args&) { return c; });
        host->Answer("ProductID", 7);
        validator->WritableProperty("ProductID");
        validator->WritableProperty("BaseLimited");
        auto texts = catalogue;
        host->Script("GetMessage", [texts](TAutoObject::Args& a) {
            const auto it = texts->find(a.at(0).AsString() + a.at(1).AsString());
            return it == texts->end() ? Variant(AnsiString()) : Variant(it->second);
        });
    }

    // The host's message catalogue by kind and code ("E000032" -> text); a code not listed answers "".
    std::shared_ptr<std::map<AnsiString, AnsiString>> catalogue =
        std::make_shared<std::map<AnsiString, AnsiString>>();

    // The calls of one member (any object), in order.
    std::vector<RecordedCall> Calls(const AnsiString& member) const {
        std::vector<RecordedCall> found;
        for (const RecordedCall& c : *log)
            if (c.member == member) found.push_back(c);
        return found;
    }
    // The only call of a member; fails the test when there is not exactly one.
    RecordedCall Only(const AnsiString& member) const {
        const std::vector<RecordedCall> found = Calls(member);
        if (found.size() != 1) {
            ADD_FAILURE() << member << " called " << found.size() << " times";
            return {"", member, InvokeKind::Method, {}};
        }
        return found.front();
    }
    void Clear() { log->clear(); }
};

// Answers message dialogs from a script and keeps what they showed; restores the previous dialog when
// it goes. A dialog with no scripted answer left gets its default button's result (OK when none).
struct ScriptedDialogs {
    std::vector<TMsgBoxDialog> shown;
    std::vector<int> answers;
    TMessageDialogHook previous;

    ScriptedDialogs() {
        previous = SetMessageDialogHook([this](const TMsgBoxDialog& dialog) {
            shown.push_back(dialog);
            if (shown.size() <= answers.size()) return answers[shown.size() - 1];
            const TMsgBoxButtonView* b = dialog.DefaultButton();
            return b ? b->ModalResult : MsgBoxResult::OK;
        });
    }
    ~ScriptedDialogs() { SetMessageDialogHook(std::move(previous)); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
};

// A form that owns a broker and answers its questions.
class TTestOwner : public TComponent, public IBrokerOwner {
  public:
    TTestOwner() : TComponent(nullptr) {}

    bool BrokerProductID(int& id) const override {
        id = productId;
        return hasProductId;
    }
    HWND BrokerWindowHandle() override { return handle; }
    AnsiString BrokerCaption() const override { return caption; }
    AnsiString BrokerUICodePage() const override { return uiCodePage; }
    AnsiString BrokerSysCodePage() const override { return sysCodePage; }
    Byte BrokerUIMode() const override { return uiMode; }
    AnsiString BrokerConvertText(int direction, const AnsiString& text) const override {
        return convert ? convert(direction, text) : IBrokerOwner::BrokerConvertText(direction, text);
    }
    void BrokerAfterMessage() override { ++afterMessages; }
    Byte BrokerPickPhase() const override { return pickPhase; }
    void BrokerSetPickRequest(const Variant& request) override { pickRequest = request; }
    Variant BrokerPickedValue() const override { return pickedValue; }
    Byte BrokerProtectedListRights() const override { return protectedRights; }

    bool hasProductId = true;
    int productId = 5;
    HWND handle = 4242;
    AnsiString caption = "Customs";
    AnsiString uiCodePage = "936";
    AnsiString sysCodePage = "936";
    Byte uiMode = 0;
    std::function<AnsiString(int, const AnsiString&)> convert;  // empty: the mapping-file converter
    int afterMessages = 0;
    Byte pickPhase = 0;
    Variant pickRequest;
    Variant pickedValue;
    Byte protectedRights = 0;
};

// A value as a text that shows its type, for comparing whole argument arrays in one line: texts in
// double quotes, numbers and booleans bare, "~" for Empty, "null", "<obj>" for an automation object and
// "[a, b]" for arrays.
inline std::string Show(const Variant& v) {
    const int vt = VarType(v);
    if (vt == varEmpty) return "~";
    if (vt == varNull) return "null";
    if (vt == varDispatch) return "<obj>";
    if (VarIsArray(v)) {
        std::string text = "[";
        for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i)
            text += (i > VarArrayLowBound(v, 1) ? ", " : "") + Show(v[i]);
        return text + "]";
    }
    if (VarIsStr(v)) return "\"" + v.AsString() + "\"";
    return v.AsString();
}
inline std::string Show(const std::vector<Variant>& args) {
    return Show(VarArrayOf(args));
}

}  // namespace brokertest
