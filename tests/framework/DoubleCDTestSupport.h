// The header/body data module's test fixture: a TdmDouble (with scripted hooks) over a local head table of
// declarations whose nested "qryBody" holds the body lines, owned by a form stand-in that answers the
// data module's questions and records what it was told.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "framework/DoubleCD.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "tests/framework/BaseCDTestSupport.h"

namespace doubletest {

// Plays the owning form. The data module's questions are answered from the public fields, and what
// the form is told goes into panels by index, into trace as named steps and into the change
// counter.
class TDoubleTestOwner : public basetest::TBaseTestOwner,
                         public ISingleModuleOwner,
                         public IDoubleModuleOwner {
  public:
    // ISingleModuleOwner
    AnsiString NewDocumentNumber() const override { return AnsiString(); }
    bool AllowTitleSort() const override { return true; }
    // IDoubleModuleOwner
    bool BodyGridFocused() const override { return bodyFocused; }
    bool HeadPageShown() const override { return headPage; }
    void SetStatusPanelText(int panel, const AnsiString& text) override { panels[panel] = text; }
    AnsiString BodyCopyFields() const override { return copyFields; }
    void FocusBodyFirstColumn() override { trace.push_back("firstColumn"); }
    void BodyDataChanged() override { ++bodyDataChanges; }
    void RefreshBodyUDFValues() override { trace.push_back("bodyUDF"); }
    bool AllowBodySort() const override { return bodySort; }
    void ApplyBodyDefaults(TDataSet* body) override { trace.push_back("bodyDefaults:" + body->Name()); }

    bool bodyFocused = false;
    bool headPage = false;
    bool bodySort = true;
    AnsiString copyFields;
    int bodyDataChanges = 0;
    std::map<int, AnsiString> panels;
};

// Hooks scripted by the tests; the rights answers by prefix (an empty answer permits).
class TTestDouble : public TdmDouble {
  public:
    using TdmDouble::TdmDouble;
    bool IsBodyRowDuplicate() override { return duplicate; }
    void BodyColumnFlags(const std::vector<AnsiString>& fields, std::vector<int>& flags,
                         std::vector<double>& values) override {
        // Without a hook the flags and values stay as the module passed them.
        if (flagHook) flagHook(fields, flags, values);
    }
    // Records "name:prefix" for each call and answers rights[prefix]. A prefix never set reads as
    // empty through operator[] and so permits.
    bool GetBaseLimitedRecs(TDataSet* dataSet, const AnsiString& prefix, AnsiString& list) override {
        rightsCalls.push_back(dataSet->Name() + ":" + prefix);
        list = rights[prefix];
        return list.empty();
    }

    bool duplicate = false;
    std::function<void(const std::vector<AnsiString>&, std::vector<int>&, std::vector<double>&)> flagHook;
    std::map<AnsiString, AnsiString> rights;
    std::vector<AnsiString> rightsCalls;
};

class DoubleFixture : public radicaltest::RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        // The session's D11_KEY gives the body key TI001,TI002,TI003 and the rights prefix D11
        // that the tests expect; M11_KEY lists the head's type and number.
        broker->SessionList().SetText("M11_KEY=TG001,TG002\r\nD11_KEY=TI001,TI002,TI003");
        dbl = new TTestDouble(&form);
        dbl->SetBroker(broker);
        head = dbl->cdsMain;
        body = dbl->cdsBody1;
        // With no remote server and no provider, CreateDataSet builds the head in memory from the
        // field defs.
        head->SetRemoteServer(nullptr);
        head->SetProviderName("");
        TFieldDefs* defs = head->FieldDefs();
        defs->Add("TG001", ftString, 4);
        defs->Add("TG002", ftString, 11);
        defs->Add("TG005", ftString, 20);
        defs->Add("TG019", ftFloat);
        AddAudit(defs);
        // The body is a nested dataset field of the head. Field sizes matter, because a new row's
        // placeholder is cut to them: 4 for TI001 and 11 for TI002.
        TFieldDefs* lines = defs->Add(TdmDouble::kBodyFieldName, ftDataSet)->ChildDefs();
        lines->Add("TI001", ftString, 4);
        lines->Add("TI002", ftString, 11);
        lines->Add("TI003", ftString, 4);
        lines->Add("TI004", ftString, 4);
        lines->Add("TI005", ftString, 11);
        lines->Add("TI017", ftFloat);
        lines->Add("TI026", ftString, 20);
        AddAudit(lines);
        head->CreateDataSet();
        if (!dbl->OpenMain()) throw Exception("the fixture's data module did not open");
        // The rows are loaded as a server would send them: without the new-row handlers.
        const TDataSetNotifyEvent headNew = head->OnNewRecord;
        const TDataSetNotifyEvent bodyNew = body->OnNewRecord;
        head->OnNewRecord = nullptr;
        body->OnNewRecord = nullptr;
        AddHead("3301", "20261201001", "S-77",
                {{"0001", "P01", "PO1", 10, "x"}, {"0002", "P02", "PO2", 20, ""}});
        AddHead("3301", "20261201002", "", {{"0001", "P01", "PO9", 5, ""}});
        head->OnNewRecord = headNew;
        body->OnNewRecord = bodyNew;
        // Merging the change log marks the seeded rows as unchanged, so ChangeCount starts at 0
        // and a save sends only a test's own edits.
        head->MergeChangeLog();
        head->First();
        // The trace is cleared so each test sees only the steps its own calls cause.
        form.trace.clear();
    }

    // One seeded body line: serial TI003, order TI004, number TI005, amount TI017 and the TI026
    // text.
    struct Line {
        const char* serial;
        const char* order;
        const char* number;
        double amount;
        const char* remark;
    };
    // Lines are appended while the head is still inserting and are posted before it, so they nest
    // under that head.
    void AddHead(const char* type, const char* number, const char* supplier, const std::vector<Line>& lines) {
        head->Append();
        head->FieldByName("TG001")->SetAsString(type);
        head->FieldByName("TG002")->SetAsString(number);
        head->FieldByName("TG005")->SetAsString(supplier);
        head->FieldByName("FLAG")->SetAsInteger(0);
        for (const Line& line : lines) {
            body->Append();
            body->FieldByName("TI001")->SetAsString(type);
            body->FieldByName("TI002")->SetAsString(number);
            body->FieldByName("TI003")->SetAsString(line.serial);
            body->FieldByName("TI004")->SetAsString(line.order);
            body->FieldByName("TI005")->SetAsString(line.number);
            body->FieldByName("TI017")->SetAsFloat(line.amount);
            body->FieldByName("TI026")->SetAsString(line.remark);
            body->FieldByName("FLAG")->SetAsInteger(0);
            body->Post();
        }
        head->Post();
    }
    // The texts of a body field, in the body's order, joined by ",".
    AnsiString BodyTexts(const char* field) {
        AnsiString text;
        // The bookmark brings the cursor back so callers keep their position. An empty body gives
        // an empty bookmark and nothing to return to.
        const TBookmark mark = body->GetBookmark();
        for (body->First(); !body->Eof(); body->Next())
            text += (text.empty() ? "" : ",") + body->FieldByName(field)->AsString();
        if (!mark.empty()) body->GotoBookmark(mark);
        return text;
    }

    TDoubleTestOwner form;
    TTestDouble* dbl = nullptr;
    TClientDataSet* head = nullptr;
    TClientDataSet* body = nullptr;

  private:
    // Head and body get the same six audit strings of size 10 and an integer FLAG.
    static void AddAudit(TFieldDefs* defs) {
        for (const char* f : {"COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "MODIFIER", "MODI_DATE"})
            defs->Add(f, ftString, 10);
        defs->Add("FLAG", ftInteger);
    }
};

}  // namespace doubletest
