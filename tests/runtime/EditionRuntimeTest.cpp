// What the module runtime does in each edition: the controller's version test and open modes, the
// broker's sign-off job, task message and lookup capture, the configuration readers' sections, and the
// customisation document's rules. One row per operation that differs between the editions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/FileUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "runtime/DLLMTCtrller.h"
#include "runtime/MT_Doc.h"
#include "runtime/TrivaneINI.h"
#include "tests/platform/base/FileUtilsTestSupport.h"
#include "tests/runtime/BrokersFixture.h"
#include "tests/runtime/DLLMTCtrllerTestForm.h"
#include "tests/runtime/EditionRows.h"
#include "tests/runtime/VersionHost.h"

using namespace brokertest;
using editiontest::ExpectEditionRows;

namespace {

// The sign-off data of n elements "d0", "d1", ...
Variant SignOffData(int n) {
    // The array is bounded 0 to n-1; for example, n = 3 gives "d0", "d1" and "d2".
    Variant data = VarArrayCreate({0, n - 1});
    for (int i = 0; i < n; ++i)
        data[i] = AnsiString("d") + std::to_string(i);
    return data;
}

// Creates the test form as the controller tests do. ZTRQ_REGISTRY points at a registry.ini in the
// test folder, which names a client and a server folder under it. TearDown puts back the form
// class and the variable's earlier state.
class EditionRuntime : public BrokersFixture {
  protected:
    void SetUp() override {
        TDLLTestForm::ResetScript();
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        savedFormClass_ = frmRadicalClass;
        frmRadicalClass = TDLLTestForm::StaticClass();
        const char* old = std::getenv("ZTRQ_REGISTRY");
        if (old) oldRegistry_ = old;
        // Whether the variable existed is saved, so TearDown can unset it instead of leaving it
        // set to an empty value.
        hadRegistry_ = old != nullptr;
        ::setenv("ZTRQ_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
        ForceDirectories(folder_ / "client/");
        ForceDirectories(folder_ / "server/");
        // The configuration rows below write their ini files into these client and server folders.
        folder_.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" +
                                          folder_ / "client/" + "\nServerPath=" + folder_ / "server/" + "\n");
    }
    void TearDown() override {
        frmRadicalClass = savedFormClass_;
        DialogScript().Reset();
        if (hadRegistry_)
            ::setenv("ZTRQ_REGISTRY", oldRegistry_.c_str(), 1);
        else
            ::unsetenv("ZTRQ_REGISTRY");
    }

    // A controller with the test form, its host answering the version.
    struct TOpened {
        // The deleter calls Free, so the controller is released that way when the TOpened goes out
        // of scope.
        std::unique_ptr<TDLLMTCtrller, void (*)(TDLLMTCtrller*)> controller{
            nullptr, [](TDLLMTCtrller* c) { c->Free(); }};
        TVersionHost* host = nullptr;
        AnsiString failure;
    };
    // Open never lets an exception out; a failing Open leaves its message in failure.
    static TOpened Open(const Variant& version) {
        TOpened opened;
        opened.controller.reset(dynamic_cast<TDLLMTCtrller*>(CreateController()));
        opened.host = new TVersionHost(version);
        opened.controller->SetHostObject(Variant(static_cast<TAutoObject*>(opened.host)));
        try {
            opened.controller->Open(VarArrayOf({"DS", "DEMO", "DEMO", 0, ""}));
        } catch (const Exception& e) {
            opened.failure = e.Message();
        }
        return opened;
    }

    // The versions of the list that the edition accepts, each with the number of questions it asked.
    static std::string AcceptedVersions(std::initializer_list<Variant> versions) {
        std::string accepted;
        for (const Variant& v : versions) {
            TOpened opened = Open(v);
            // A version counts as accepted when the controller kept its form. It is listed as
            // "version:calls", for example "7000:1".
            if (!opened.controller->IsEmpty())
                accepted +=
                    (accepted.empty() ? "" : ",") + VarToStr(v) + ":" + std::to_string(opened.host->calls);
        }
        return accepted;
    }

    // The counter's sign-off request for data of n elements: the job record's size and the last
    // parameter, or "not sent", or what was raised.
    std::string SignOffJob(int n) {
        // The answers are set before connecting, and the clear afterwards keeps only the calls
        // SendDocument makes.
        rec.counter->Answer("GETCOUNTER", 0);
        (*rec.catalogue)["I200007"] = "sent";
        Connect();
        rec.Clear();
        bool sent = false;
        try {
            sent = broker->SendDocument(1, SignOffData(n));
        } catch (const Exception& e) {
            return "raises: " + e.Message();
        }
        const auto calls = rec.Calls("GETCOUNTER");
        // No GETCOUNTER call means nothing was requested.
        if (calls.empty()) return sent ? "sent without a request" : "not sent";
        // Edition 9.0 wraps the request in a one-element array.
        Variant request = calls[0].args[1];
        // A high bound of 0 marks the one-element wrapper, so its only element is taken as the
        // request.
        if (VarArrayHighBound(request, 1) == 0) request = request[0];
        const int high = VarArrayHighBound(request, 1);
        // Element 4 of the request is the job record. The report gives its element count and the
        // request's last parameter.
        return "job of " + std::to_string(VarArrayElementCount(request[4])) + ", ends " + Show(request[high]);
    }

    TestFolder folder_;

  private:
    TClass savedFormClass_ = nullptr;
    bool hadRegistry_ = false;
    std::string oldRegistry_;
};

TEST_F(EditionRuntime, OperationsThatDifferByEdition) {
    ExpectEditionRows({
        {"Open: the host versions accepted (and how often the host is asked)", "8000:2", "7000:1,7099:1",
         [] {
             // Each version is tried with a new controller and host, so every call count starts at
             // zero.
             return AcceptedVersions({6999, 7000, 7099, 7100, 8000, 8000.4, 7050.5});
         }},
        {"Open: what a host of version 8001 is told",
         "QuorvelWorkCenter version too old,please update!This program's version is too old, please update.",
         "QuorvelWorkCenter version too old,please update!QuorvelWorkCenter version too old,please update.",
         [] { return std::string(Open(8001).failure); }},
        {"SetMode: host mode 13 gives the form's open mode", "11", "0",
         [] {
             // The minimum host version opens, so SetMode acts on a form.
             TOpened opened = Open(Edition::MinHostVersion);
             opened.controller->SetMode(13, 0xFF, Variant());
             return std::to_string(opened.controller->Form()->OpenMode());
         }},
        {"SendDocument kind 1 with 14 elements", "job of 17, ends \"SP7\"", "job of 15, ends \"d13\"",
         [this] { return SignOffJob(14); }},
        {"SendDocument kind 1 with 12 elements", "not sent", "job of 15, ends \"936\"",
         [this] { return SignOffJob(12); }},
        {"SendDocument kind 1 with 5 elements", "not sent",
         "raises: A sign-off job needs the document's data as a list of at least 12 elements from 0; it has "
         "5",
         [this] { return SignOffJob(5); }},
        {"SendDocument kind 3 (task message)", "true, ExecWork WOSQ45", "false, nothing asked",
         [this] {
             rec.host->Answer("ExecWork", 0);
             Connect();
             const bool sent = broker->SendDocument(3, "TG001='A'");
             const auto calls = rec.Calls("ExecWork");
             return std::string(sent ? "true" : "false") +
                    (calls.empty() ? ", nothing asked" : ", ExecWork " + VarToStr(calls[0].args[0][2]));
         }},
        {"F2GetData while a pick window asks for the request", "captured", "asked the lookup window",
         [this] {
             rec.lookup->Answer("F2GetData", "from window");
             Connect();
             // The pick phase is set only for this one call and put back at once, so it does not
             // affect other rows.
             owner.pickPhase = 1;
             Variant result;
             broker->F2GetData("CMSMQ", "02", result);
             owner.pickPhase = 0;
             return std::string(rec.Calls("F2GetData").empty() ? "captured" : "asked the lookup window");
         }},
        {"TTrivaneIniC: [TaskMessageCenter Setting]", "0,5,0,1", ",,,",
         [this] {
             folder_.Write("client/TrivaneC.ini",
                           "[TaskMessageCenter Setting]\nAutoCheckNewMsg=0\nCheckInterval=5\nPopupMsg=0\n"
                           "LoginCheck=1\n");
             const TTrivaneIniC ini;
             return ini.AutoCheckNewMsg() + "," + ini.CheckInterval() + "," + ini.PopupMsg() + "," +
                    ini.LoginCheck();
         }},
        {"TTrivaneIniS: SystemControlAddress and OtherSystemControlAddress", "ctrl1,dbhost", ",",
         [this] {
             folder_.Write("server/TrivaneS.ini",
                           "[DBE Setting]\nMainServerName=dbhost\nSystemControlAddress=ctrl1\n");
             const TTrivaneIniS ini;
             return ini.SystemControlAddress() + "," + ini.OtherSystemControlAddress();
         }},
        {"TMT_Doc.ApplyComponentProperty: Items of a UDF combo box", "A\tB", "",
         [] {
             // Components created with this owner go with it when the row returns.
             TComponent owner(nullptr);
             auto* combo = new TwwDBComboBox(&owner);
             combo->SetName("cboUDF01");
             TMT_Doc().ApplyComponentProperty(combo, "Items", "A\r\nB");
             // TrimRight removes the line break that Text leaves after the last item.
             return std::string(TrimRight(combo->Items()->Text()));
         }},
        {"TMT_Doc.ApplyToGrid: a memo field", "NOTE", "note",
         [] {
             TComponent owner(nullptr);
             auto* data = new TClientDataSet(&owner);
             data->FieldDefs()->Add("NOTE", ftMemo);
             data->CreateDataSet();
             auto* source = new TDataSource(&owner);
             source->SetDataSet(data);
             auto* grid = new TDBGrid(&owner);
             grid->SetDataSource(source);
             // The document sets a DisplayLabel for the memo field NOTE in the gdBody1 section.
             // The row shows whether that label reaches the field.
             const std::unique_ptr<TMT_Doc> doc = TMT_Doc::CreateFromXML(
                 "<MT_User><Components/><gdBody1><Field ID=\"NOTE\"><DisplayLabel>note</DisplayLabel></Field>"
                 "</gdBody1></MT_User>");
             doc->ApplyToGrid(grid, "gdBody1");
             return std::string(data->FieldByName("NOTE")->DisplayLabel());
         }},
    });
}

}  // namespace
