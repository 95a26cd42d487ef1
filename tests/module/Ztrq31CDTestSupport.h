// The declaration data module's test fixture: a TdmZtrq31 owned by a form stand-in, connected to the
// in-process application server over a temporary SQLite database (migrated and seeded), with the broker's
// host services answered by a signed-in server object of the same database, so that code checks, system
// parameters and named server functions are the real ones. Catalogue messages come back prefixed with
// their kind and code ("E100007|..."), so tests read which message was shown.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/HostAutomation.h"
#include "module/Ztrq31CD.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/data/ClientDataSet.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "server/app/RegisterServerObjects.h"
#include "server/app/host/ServerHostServices.h"
#include "server/db/Database.h"
#include "tests/framework/DoubleCDTestSupport.h"
#include "tests/server/db/PgTestSchema.h"

namespace declarationtest {

// The declaration form's part in the tests: numbers handed out in order, the flags it was given.
class TDeclarationTestOwner : public doubletest::TDoubleTestOwner, public IZtrq31ModuleOwner {
  public:
    AnsiString GetNewDocumentNumber() override { return "20261200" + std::to_string(++numbers + 100); }
    void SetAutoConfirm(bool on) override { autoConfirm = on; }
    void SetPrintAfterSave(bool on) override { printAfterSave = on; }
    bool LineRulesOn() const override { return lineRules; }
    void SetLineRulesOn(bool on) override { lineRules = on; }

    int numbers = 0;
    bool autoConfirm = false;
    bool printAfterSave = false;
    bool lineRules = false;
};

// Messages carry their reference in front of the catalogue text.
class TCodedHostServices : public TServerHostServices {
  public:
    using TServerHostServices::TServerHostServices;
    AnsiString GetMessage(const AnsiString& kind, const AnsiString& code) override {
        return kind + code + "|" + TServerHostServices::GetMessage(kind, code);
    }
};

inline AnsiString Cp936(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

class DeclarationFixture : public radicaltest::RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        ChooseDatabase();
        if (IsSkipped()) return;
        config_.maxRecord = 20;
        RegisterServerObjects(config_);
        hostServer_ = CreateOleObject(kAppServerProgId);
        hostServer_.Exec("Connect", {VarArrayOf({Variant("ZTRQ31"), Variant("CHEN"), Variant("DEMO"),
                                                 Variant("DEMO"), Variant(true), Variant(false)})});
        THostAutomationOptions options;
        options.dependencyVersion = Edition::MinHostVersion;
        host_ = CreateHostAutomation(std::make_shared<TCodedHostServices>(hostServer_), options);
        broker->SetHost(host_);
        ASSERT_TRUE(broker->AttachServices());
        ASSERT_TRUE(broker->LoadSysInfo());
        dm = new TdmZtrq31(&form);
        dm->SetBroker(broker);
        ASSERT_TRUE(dm->ConnectAppServer());
        head = dm->cdsMain;
        body = dm->cdsBody1;
        hand = dm->cdsHand;
        ASSERT_TRUE(hand->Active());
        dialogs.shown.clear();
    }
    void TearDown() override {
        if (dm) dm->DisconnectServers();
        hostServer_ = Variant();
        host_ = Variant();
        broker->SetHost(Variant());
        UnregisterServerObjects();
        pgSchema_.reset();
        RadicalFixture::TearDown();
    }

    // The database the server runs on: a file of the test's folder, or, for a test that sets backend to
    // PostgreSQL, a schema of its own in the cluster named by ZTRQ_PG_CONNINFO (skipped without one).
    void ChooseDatabase() {
        if (backend == DbBackend::SQLite) {
            config_.database.backend = backend;
            config_.database.target = folder / "appserver.db";
            return;
        }
        if (pgtest::Cluster().empty()) GTEST_SKIP() << pgtest::kNotConfigured;
        pgSchema_ = std::make_unique<pgtest::TPgTestSchema>("decl");
        config_.database = pgSchema_->Database();
    }

    // The references of the messages shown since the last call ("E100007", "W000004", ...).
    std::vector<std::string> Shown() {
        std::vector<std::string> codes;
        for (const TMsgBoxDialog& d : dialogs.shown)
            codes.push_back(d.Text.substr(0, d.Text.find('|')));
        dialogs.shown.clear();
        return codes;
    }
    // Runs SQL on the server's database.
    void ExecuteSql(const std::string& sql) { OpenDatabase(config_.database)->Execute(sql); }

    TField* H(const char* name) { return head->FieldByName(name); }
    TField* B(const char* name) { return body->FieldByName(name); }
    TField* Fee(const char* name) { return hand->FieldByName(name); }
    // Assigns as typed; a refusal (a silent abort) is swallowed, since the field keeping its value is what
    // the tests look at.
    static void Type(TField* field, const AnsiString& text) {
        try {
            field->SetText(text);
        } catch (const std::exception& e) {
            if (!IsSilentAbort(e)) throw;
        }
    }
    // A new declaration of the supplier in its currency, for the factory (a new document, form mode 2).
    void NewDeclaration(const char* supplier = "S001", const char* factory = "F01") {
        form.mode = 2;
        head->Append();
        Type(H("TG001"), "3301");
        Type(H("TG005"), factory);
        Type(H("TG006"), supplier);
        form.lineRules = true;
        Shown();
    }
    // A new body line taken from the purchase-order line.
    void TakeOrderLine(const char* order, const char* number, const char* line) {
        body->Append();
        Type(B("TI004"), order);
        Type(B("TI005"), number);
        Type(B("TI006"), line);
    }
    // The texts of a body field, in the body's order, joined by ",".
    AnsiString BodyTexts(const char* field) {
        AnsiString text;
        for (body->First(); !body->Eof(); body->Next())
            text += (text.empty() ? "" : ",") + body->FieldByName(field)->AsString();
        return text;
    }

    // SQLite unless a test suite over both backends says otherwise before SetUp.
    DbBackend backend = DbBackend::SQLite;
    ServerConfig config_;
    TDeclarationTestOwner form;
    TdmZtrq31* dm = nullptr;
    TClientDataSet* head = nullptr;
    TClientDataSet* body = nullptr;
    TClientDataSet* hand = nullptr;

  private:
    Variant hostServer_;
    Variant host_;
    std::unique_ptr<pgtest::TPgTestSchema> pgSchema_;
};

}  // namespace declarationtest
