// The dialogs' test fixture: an owner document form (a TfrmBase without data module) whose broker talks
// to the recording host, with the date kind and separator taken from SYS001/SYS002, scripted message
// dialogs and the clock fixed at 2026-12-05. User settings ("GetUserDefine"/"SetUserDefine" through the
// counter) are answered from a map the tests fill and read.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/BaseCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/classes/Messages.h"
#include "platform/ui/Dialogs.h"
#include "tests/runtime/RecordingHost.h"

// A document form with nothing to save.
class TDialogOwnerForm : public TfrmBase {
    ZTRQ_CLASS(TDialogOwnerForm, TfrmBase)
  public:
    using TfrmBase::TfrmBase;
    bool SaveRecord() override { return true; }
    std::vector<AnsiString> f2Keys;
    void HandleF2Key(Word& key, TWinControl* control) override {
        f2Keys.push_back(control ? control->Name() : AnsiString("-"));
        TfrmBase::HandleF2Key(key, control);
    }
};

namespace dialogtest {

inline AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

class DialogFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearMessageQueue();
        DialogScript().Reset();
        SetClock([] { return EncodeDate(2026, 12, 5) + EncodeTime(10, 30, 0, 0); });
        (*rec.catalogue)["E000001"] = "E000001 %s";
        (*rec.catalogue)["W000004"] = "W000004 %s";
        (*rec.catalogue)["E000003"] = "E000003 %s";
        (*rec.catalogue)["E000005"] = "E000005";
        auto settings = settings_;
        auto writes = writes_;
        rec.counter->Script("GETCOUNTER", [settings, writes](TAutoObject::Args& a) -> Variant {
            const AnsiString name = a.at(0).AsString();
            const Variant params = a.at(1);
            if (name == "GetUserDefine") {
                const auto it = settings->find(params[3].AsString());
                return Variant(it == settings->end() ? AnsiString() : it->second);
            }
            if (name == "SetUserDefine") {
                writes->push_back(brokertest::Show(params));
                return Variant(AnsiString());
            }
            return Variant();
        });
        owner = static_cast<TDialogOwnerForm*>(TDialogOwnerForm::StaticClass()->CreateComponent(nullptr));
        owner->SetModuleFileName("/opt/trivane/client/C_PKG/libZTRQ31C.so");
        owner->SetHostObject(rec.hostVar);
        TBrokers* broker = owner->Broker();
        broker->AttachServices();
        broker->SetProgramCode("ZTRQ31");
        broker->SetUserCode("CHEN");
        broker->SetCompanyCode("DEMO");
        broker->SetDatabaseName("DEMO");
        SetDateFormat("1", "/");
        owner->SetCaption("Customs[DEMO]");
        rec.Clear();
    }
    void TearDown() override {
        owner->Free();
        ClearMessageQueue();
        DialogScript().Reset();
        ResetClock();
    }

    // The owner's date kind and separator (SYS001, SYS002); dialogs created after take them.
    void SetDateFormat(const char* kind, const char* separator) {
        owner->Broker()->SetSysParam("SYS001", kind);
        owner->Broker()->SetSysParam("SYS002", separator);
        owner->TfrmRadical::LoadSystemParameters();
    }
    // A dialog of the class owned by the owner form (its FormCreate has run).
    template <class T>
    T* Create() {
        return static_cast<T*>(T::StaticClass()->CreateComponent(owner));
    }
    // The catalogue codes of the messages shown so far ("E000005", ...), then forgets them.
    std::vector<std::string> TakeMessages() {
        std::vector<std::string> codes;
        for (const brokertest::RecordedCall& c : rec.Calls("GetMessage"))
            codes.push_back(c.args.at(0).AsString() + c.args.at(1).AsString());
        rec.Clear();
        dialogs.shown.clear();
        return codes;
    }

    brokertest::RecordingHost rec;
    brokertest::ScriptedDialogs dialogs;
    // User settings by section, and the "SetUserDefine" requests as shown by brokertest::Show.
    std::shared_ptr<std::map<AnsiString, AnsiString>> settings_ =
        std::make_shared<std::map<AnsiString, AnsiString>>();
    std::shared_ptr<std::vector<std::string>> writes_ = std::make_shared<std::vector<std::string>>();
    TDialogOwnerForm* owner = nullptr;
};

}  // namespace dialogtest
