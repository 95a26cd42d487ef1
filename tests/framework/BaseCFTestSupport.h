// The base document form's test form and fixture: a TfrmBase over the single-table data module (head
// table IPSTG through the program definition), opened by the controller as the host opens it against
// the in-process application server over a temporary SQLite database migrated and seeded at
// registration; the host's services answered by a signed-in server object of the same database.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/BaseCF.h"
#include "framework/SingleCD.h"
#include "host/core/HostAutomation.h"
#include "platform/base/CodePage.h"
#include "platform/base/OleAuto.h"
#include "platform/classes/Messages.h"
#include "platform/data/ClientDataSet.h"
#include "runtime/DLLMTCtrller.h"
#include "runtime/EditionTraits.h"
#include "runtime/MessageBox.h"
#include "server/app/RegisterServerObjects.h"
#include "server/app/host/ServerHostServices.h"
#include "server/db/Database.h"
#include "tests/framework/RadicalCDTestSupport.h"

// Saves through the data module: a refused save keeps the edits and sets SaveFailed.
class TBaseTestForm : public TfrmBase {
    ZTRQ_CLASS(TBaseTestForm, TfrmBase)
  public:
    explicit TBaseTestForm(TComponent* owner) : TfrmBase(owner) { CreateDataModule(); }

    TClass DataModuleClass() const override { return TdmSingle::StaticClass(); }
    void SetModuleFileName(const AnsiString&) override {
        TfrmBase::SetModuleFileName("/opt/trivane/client/C_PKG/libZTRQ31C.so");
    }
    bool SaveRecord() override {
        TdmBase* dm = BaseModule();
        bool saved = false;
        try {
            saved = dm->SaveDataSet(dm->cdsMain);
        } catch (const std::exception& e) {
            if (!IsSilentAbort(e)) throw;
        }
        if (!saved) {
            SaveFailed = true;
            return false;
        }
        SetMode(0);
        return true;
    }
    TdmSingle* Module() const { return dynamic_cast<TdmSingle*>(DataModule()); }
    TClientDataSet* Main() const { return Module()->cdsMain; }
};

namespace baseformtest {

// The host's services from the server, with the special-character window answered by the test.
class TTestHostServices : public TServerHostServices {
  public:
    using TServerHostServices::TServerHostServices;
    Variant ShowCharaters(const AnsiString&, const AnsiString&, int&, bool, const AnsiString&) override {
        ++characterRequests;
        return characters;
    }
    // The phrase window answers phrase when it is set.
    int GetPhrase2(const AnsiString& user, const AnsiString& company, HWND owner, AnsiString& text) override {
        if (phrase.empty()) return TServerHostServices::GetPhrase2(user, company, owner, text);
        text = phrase;
        return 1;
    }
    bool QueryMaxSeq(const THostValidatorContext& context, const THostMaxSeqRequest& request,
                     AnsiString& result) override {
        if (refuseNumbers) return false;
        return TServerHostServices::QueryMaxSeq(context, request, result);
    }
    // Programs the form asked the host to run: the caller array, the parameters and the options.
    int ExecWork(const Variant& caller, const Variant& parameters, const Variant& options, int,
                 Variant&) override {
        programsRun.push_back({caller, parameters, options});
        return execWorkStatus;
    }
    struct TProgramRun {
        Variant caller;
        Variant parameters;
        Variant options;
    };
    std::vector<TProgramRun> programsRun;
    int execWorkStatus = 0;
    Variant characters;
    int characterRequests = 0;
    AnsiString phrase;
    // The numbering answers that it has no number.
    bool refuseNumbers = false;
};

inline AnsiString Cp936(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

class BaseFormSession : public radicaltest::RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        ClearMessageQueue();
        config_.database = TestDatabase();
        RegisterServerObjects(config_);
        hostServer_ = CreateOleObject(kAppServerProgId);
        hostServer_.Exec("Connect", {VarArrayOf({Variant("ZTRQ31"), Variant("CHEN"), Variant("DEMO"),
                                                 Variant("DEMO"), Variant(true), Variant(false)})});
        THostAutomationOptions options;
        options.dependencyVersion = Edition::MinHostVersion;
        services = std::make_shared<TTestHostServices>(hostServer_);
        host_ = CreateHostAutomation(services, options);
        savedFormClass_ = frmRadicalClass;
        frmRadicalClass = TBaseTestForm::StaticClass();
    }
    void TearDown() override {
        for (TDLLMTCtrller* c : controllers_)
            c->Free();
        controllers_.clear();
        frmRadicalClass = savedFormClass_;
        ClearMessageQueue();
        hostServer_ = Variant();
        host_ = Variant();
        UnregisterServerObjects();
        RadicalFixture::TearDown();
    }

    // The database the server objects run on: an SQLite file of the test's folder unless a fixture
    // chooses another.
    virtual DbConfig TestDatabase() {
        DbConfig database;
        database.backend = DbBackend::SQLite;
        database.target = folder / "appserver.db";
        return database;
    }
    // A form opened by its own controller for the user.
    TBaseTestForm* OpenForm(const char* user = "CHEN") {
        auto* controller = dynamic_cast<TDLLMTCtrller*>(CreateController());
        if (!controller) return nullptr;
        controllers_.push_back(controller);
        controller->SetHostObject(host_);
        Variant session = VarArrayCreate({0, 4});
        session[0] = Variant(user);
        session[1] = Variant("DEMO");
        session[2] = Variant("DEMO");
        session[3] = Variant(4242);
        session[4] = Variant("extra");
        if (controller->Open(session) != 0) return nullptr;
        return dynamic_cast<TBaseTestForm*>(controller->Form());
    }
    // Runs SQL on the server's database (settings the server reads, not the client's data).
    void ExecuteSql(const std::string& sql) { OpenDatabase(config_.database)->Execute(sql); }
    // The texts of the message dialogs shown so far, then forgets them.
    std::vector<AnsiString> TakeShown() {
        std::vector<AnsiString> texts;
        for (const TMsgBoxDialog& d : dialogs.shown)
            texts.push_back(d.Text);
        dialogs.shown.clear();
        dialogs.answers.clear();
        return texts;
    }

    ServerConfig config_;
    std::shared_ptr<TTestHostServices> services;

  private:
    Variant hostServer_;
    Variant host_;
    TClass savedFormClass_ = nullptr;
    std::vector<TDLLMTCtrller*> controllers_;
};

}  // namespace baseformtest
