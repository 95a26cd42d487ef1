// The customs declaration form's test fixture: the form opened by its controller, as the host opens it,
// against the in-process application server over a temporary database migrated and seeded (the data
// module's fixture); the host's services answered by a signed-in server object of the same database.
// Catalogue messages carry their reference in front ("E000002|..."); the pick windows answer from queues
// and keep what they were asked; programs the form starts are recorded instead of run.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/core/HostOleServers.h"
#include "module/Ztrq31CF.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/DLLMTCtrller.h"
#include "tests/module/Ztrq31CDTestSupport.h"

// The declaration form as the controller makes it, with the module file of the real library.
class TDeclarationTestForm : public TfrmZtrq31 {
    ZTRQ_CLASS(TDeclarationTestForm, TfrmZtrq31)
  public:
    explicit TDeclarationTestForm(TComponent* owner) : TfrmZtrq31(owner) { LastCreated() = this; }
    void SetModuleFileName(const AnsiString&) override {
        TfrmZtrq31::SetModuleFileName("/opt/trivane/client/C_PKG/libZTRQ31C.so");
    }
    static TDeclarationTestForm*& LastCreated() {
        static TDeclarationTestForm* form = nullptr;
        return form;
    }
};

namespace declarationformtest {

using declarationtest::Cp936;

// A program the form asked the host to start: its code and the key filter text.
struct TStartedProgram {
    AnsiString program;
    AnsiString filter;
    bool operator==(const TStartedProgram&) const = default;
};

class TFormHostServices : public declarationtest::TCodedHostServices {
  public:
    using TCodedHostServices::TCodedHostServices;
    Variant F2GetData(const Variant& request) override {
        lookups.push_back(request);
        return Next(lookupAnswers);
    }
    AnsiString ShowInputDay(bool, const AnsiString& date, const AnsiString&) override {
        dates.push_back(date);
        return VarToStr(Next(dateAnswers));
    }
    int GetPhrase2(const AnsiString&, const AnsiString&, HWND, AnsiString& text) override {
        ++phrases;
        text = VarToStr(Next(phraseAnswers));
        return 0;
    }
    bool QueryMaxSeq(const THostValidatorContext& context, const THostMaxSeqRequest& request,
                     AnsiString& result) override {
        ++numbersProposed;
        return TCodedHostServices::QueryMaxSeq(context, request, result);
    }
    int ExecWork(const Variant& caller, const Variant& parameters, const Variant&, int, Variant&) override {
        started.push_back({VarToStr(caller[2]), VarToStr(parameters[0])});
        return 0;
    }

    // Each window answers the next queued value (Unassigned, "" when none is queued).
    std::deque<Variant> lookupAnswers, dateAnswers, phraseAnswers;
    std::vector<Variant> lookups;
    std::vector<AnsiString> dates;
    int phrases = 0;
    int numbersProposed = 0;  // document numbers asked of the validator
    std::vector<TStartedProgram> started;

  private:
    static Variant Next(std::deque<Variant>& queue) {
        if (queue.empty()) return Variant();
        Variant value = queue.front();
        queue.pop_front();
        return value;
    }
};

// On top of the data module's fixture (its server, helpers and message references): the form opened by
// a controller of its own; dm, head, body and hand are the form's.
class DeclarationFormSession : public declarationtest::DeclarationFixture {
  protected:
    void SetUp() override {
        DeclarationFixture::SetUp();
        standIn_ = dm;
        hostServer_ = CreateOleObject(kAppServerProgId);
        hostServer_.Exec("Connect", {VarArrayOf({Variant("ZTRQ31"), Variant("CHEN"), Variant("DEMO"),
                                                 Variant("DEMO"), Variant(true), Variant(false)})});
        services = std::make_shared<TFormHostServices>(hostServer_);
        // The transaction manager confirms on the server through the host's session.
        RegisterHostOleServers(services);
        THostAutomationOptions options;
        options.dependencyVersion = Edition::MinHostVersion;
        host_ = CreateHostAutomation(services, options);
        savedFormClass_ = frmRadicalClass;
        frmRadicalClass = TDeclarationTestForm::StaticClass();
        frm = OpenDeclarationForm();
        ASSERT_NE(frm, nullptr);
        dm = frm->Declaration();
        ASSERT_NE(dm, nullptr);
        head = dm->cdsMain;
        body = dm->cdsBody1;
        hand = dm->cdsHand;
        ASSERT_TRUE(head->Active());
        dialogs.shown.clear();
    }
    void TearDown() override {
        for (TDLLMTCtrller* c : controllers_)
            c->Free();
        controllers_.clear();
        dm = standIn_;
        frmRadicalClass = savedFormClass_;
        hostServer_ = Variant();
        host_ = Variant();
        UnregisterHostOleServers();
        DeclarationFixture::TearDown();
    }

    // A declaration form opened by a controller of its own (another client of the same server).
    TDeclarationTestForm* OpenDeclarationForm() {
        TDeclarationTestForm::LastCreated() = nullptr;
        auto* controller = dynamic_cast<TDLLMTCtrller*>(CreateController());
        if (!controller) return nullptr;
        controllers_.push_back(controller);
        controller->SetHostObject(host_);
        const Variant session =
            VarArrayOf({Variant("CHEN"), Variant("DEMO"), Variant("DEMO"), Variant(4242), Variant("extra")});
        return controller->Open(session) == 0 ? TDeclarationTestForm::LastCreated() : nullptr;
    }

    // The whole text of the last message shown.
    AnsiString LastMessage() const {
        return dialogs.shown.empty() ? AnsiString() : dialogs.shown.back().Text;
    }
    void SetSysParam(const char* code, const char* value) { frm->Broker()->SetSysParam(code, value); }
    // Shows the declaration (browse mode), as a query for it would.
    void Locate(const char* type, const char* number) {
        frm->OpenDataSetWhere(head, AnsiString("IPSTG.TG001='") + type + "' and IPSTG.TG002='" + number + "'",
                              "");
        ASSERT_FALSE(head->IsEmpty()) << type << "-" << number;
    }
    // A new declaration of supplier S001 for factory F01, started by the form (insert mode).
    void NewDeclaration() {
        ASSERT_TRUE(frm->AddRecord());
        Type(H("TG001"), "3301");
        Type(H("TG005"), "F01");
        Type(H("TG006"), "S001");
        Shown();
    }
    // A body line taken from the line of purchase order 3101-20261100001, posted.
    void TakeOrderLine(const char* line) {
        DeclarationFixture::TakeOrderLine("3101", "20261100001", line);
        body->Post();
    }

    std::shared_ptr<TFormHostServices> services;
    TDeclarationTestForm* frm = nullptr;

  private:
    TdmZtrq31* standIn_ = nullptr;
    Variant hostServer_;
    Variant host_;
    TClass savedFormClass_ = nullptr;
    std::vector<TDLLMTCtrller*> controllers_;
};

}  // namespace declarationformtest
