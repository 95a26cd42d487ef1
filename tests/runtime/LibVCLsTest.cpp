/*
 * Tests the grid-layout, record-deletion and client-dataset helpers from LibVCLs.h against
 * in-memory datasets and a temporary client folder. The GridLayouts fixture points ZTRQ_REGISTRY
 * at an INI file in a test folder. That file's machine key names a client path, so layout files
 * land under its c_Data folder. TearDown puts the variable back as it was. The layout tests save
 * with SaveViewFormat, look at the .ugs INI text, and reload with LoadViewFormat into fresh
 * datasets built the same way. DeleteRecordsTest builds a three-level nested dataset, and the
 * client-dataset tests drive ReopenDataSet and the packet fetchers through fake providers.
 */
#include "runtime/LibVCLs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/IniFiles.h"
#include "platform/base/Strings.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Application.h"
#include "runtime/AlertLog.h"
#include "tests/platform/base/FileUtilsTestSupport.h"
#include "tests/platform/data/ClientDataSetTestSupport.h"

namespace {

// A client installation (registry stand-in) and a body dataset cdsBody1 as designed: TI000..TI011,
// TI005 a number, TI011 an integer, every width 10.
class GridLayouts : public ::testing::Test {
  protected:
    // Remembers whether ZTRQ_REGISTRY was set and its old value before overriding it, so TearDown
    // can either restore it or unset it. The registry file and the client folder exist before any
    // test body runs.
    void SetUp() override {
        const char* old = std::getenv("ZTRQ_REGISTRY");
        hadRegistry_ = old != nullptr;
        if (old) oldRegistry_ = old;
        ::setenv("ZTRQ_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
        // GridViewDataFolder is expected to build on the ClientPath stored here;
        // SectionsAreNamedByDatasetAndBodyIndex checks the result.
        folder_.Write("registry.ini",
                      "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" + ClientPath() + "\n");
        ForceDirectories(ClientPath());
        data_ = MakeDataSet("cdsBody1");
    }
    void TearDown() override {
        if (hadRegistry_) {
            ::setenv("ZTRQ_REGISTRY", oldRegistry_.c_str(), 1);
        } else {
            ::unsetenv("ZTRQ_REGISTRY");
        }
    }
    AnsiString ClientPath() const { return folder_ / "client/"; }
    AnsiString LayoutFolder() const { return ClientPath() + "c_Data\\"; }

    // Display widths can only be set after CreateDataSet has made the fields. Numeric defs pass
    // size 0 because only string fields take a length. Every test that compares against the design
    // builds its dataset here, so both sides start from the same layout.
    std::unique_ptr<TDataSet> MakeDataSet(const AnsiString& name) const {
        auto data = std::make_unique<TDataSet>(nullptr);
        data->SetName(name);
        for (int i = 0; i < 12; ++i) {
            TFieldType type = i == 5 ? ftFloat : i == 11 ? ftInteger : ftString;
            data->FieldDefs()->Add(FieldName(i), type, type == ftString ? 10 : 0);
        }
        data->CreateDataSet();
        for (int i = 0; i < 12; ++i)
            data->Fields()->Fields(i)->SetDisplayWidth(10);
        return data;
    }
    // Pads to three digits, so 5 gives TI005 and 11 gives TI011.
    static AnsiString FieldName(int i) { return i < 10 ? "TI00" + IntToStr(i) : "TI0" + IntToStr(i); }
    // The fields in order with their widths (and formats of numeric fields).
    static AnsiString Layout(const TDataSet* data) {
        AnsiString text;
        for (int i = 0; i < data->FieldCount(); ++i) {
            TField* f = data->Fields()->Fields(i);
            text += (i ? " " : "") + f->FieldName() + ":" + IntToStr(f->DisplayWidth());
            // Only numeric fields with a non-empty format add a third part. The design dataset
            // therefore yields plain pairs such as TI005:10, and a formatted field yields
            // TI005:10:#,##0.00.
            if (auto* n = dynamic_cast<TNumericField*>(f); n && !n->DisplayFormat().empty()) {
                text += ":" + n->DisplayFormat();
            }
        }
        return text;
    }

    TestFolder folder_;
    std::unique_ptr<TDataSet> data_;

  private:
    // Tells a variable that was set to an empty string apart from one that was not set at all.
    bool hadRegistry_ = false;
    std::string oldRegistry_;
};

}  // namespace

// Sections join the dataset name and the body index with an underscore, and index -1 drops the
// suffix. The dataset named cdsHead gets no suffix for index 0, while CdsBodyLines keeps its
// suffix. User folders nest under the layout folder with a trailing backslash.
TEST_F(GridLayouts, SectionsAreNamedByDatasetAndBodyIndex) {
    auto head = MakeDataSet("cdsHead");
    auto body = MakeDataSet("CdsBodyLines");
    EXPECT_EQ(ViewFormatSection(data_.get(), 0), "cdsBody1_0");
    EXPECT_EQ(ViewFormatSection(data_.get(), 2), "cdsBody1_2");
    EXPECT_EQ(ViewFormatSection(data_.get(), -1), "cdsBody1");
    EXPECT_EQ(ViewFormatSection(head.get(), 0), "cdsHead");
    EXPECT_EQ(ViewFormatSection(body.get(), 1), "CdsBodyLines_1");
    EXPECT_EQ(GridViewDataFolder(), LayoutFolder());
    EXPECT_EQ(ViewFormatFolder("u001"), LayoutFolder() + "u001\\");
}

TEST_F(GridLayouts, ALayoutIsWrittenAndReadBack) {
    // The user's layout: TI010 moved to the front, TI005 formatted, two widths changed.
    data_->FieldByName("TI010")->SetIndex(0);
    data_->FieldByName("TI002")->SetDisplayWidth(25);
    static_cast<TNumericField*>(data_->FieldByName("TI005"))->SetDisplayFormat("#,##0.00;-#,##0.00");
    data_->FieldByName("TI011")->SetDisplayWidth(4);
    // Snapshot of order, widths and format, taken before saving so the reload can be compared as a
    // whole.
    const AnsiString saved = Layout(data_.get());
    // An empty user name writes to the shared layout folder, in a file named after the program id
    // with the .ugs extension.
    SaveViewFormat("", "ZTRQ31", data_.get(), 0);

    AnsiString file = LayoutFolder() + "ZTRQ31.ugs";
    ASSERT_TRUE(FileExists(file));
    AnsiString text = ReadFileBytes(file);
    EXPECT_NE(text.find("[cdsBody1_0]"), AnsiString::npos) << text;
    // Entries read field=index;width. Numeric fields always add a third slot for the format, so
    // TI011 with no format still ends in a semicolon, while the string field TI010 has none.
    EXPECT_NE(text.find("TI010=0;10"), AnsiString::npos) << text;
    EXPECT_NE(text.find("TI005=6;10;#,##0.00;-#,##0.00"), AnsiString::npos) << text;
    EXPECT_NE(text.find("TI011=11;4;"), AnsiString::npos) << text;

    // A dataset in design order must come back identical to the saved one, which covers the moved
    // field, both widths and the format.
    auto fresh = MakeDataSet("cdsBody1");
    LoadViewFormat("", "ZTRQ31", fresh.get(), 0);
    EXPECT_EQ(Layout(fresh.get()), saved);
    // Another body index has its own section: nothing stored there.
    auto other = MakeDataSet("cdsBody1");
    const AnsiString design = Layout(other.get());
    // Body index 1 looks up the section cdsBody1_1, which the save never wrote.
    LoadViewFormat("", "ZTRQ31", other.get(), 1);
    EXPECT_EQ(Layout(other.get()), design);

    // Saving again replaces the section rather than adding to it.
    fresh->FieldByName("TI010")->SetIndex(11);
    SaveViewFormat("", "ZTRQ31", fresh.get(), 0);
    TIniFile ini(file);
    TStringList keys;
    // Twelve keys, one per field, shows that the second save rewrote the section instead of
    // keeping keys from the first.
    ini.ReadSection("cdsBody1_0", keys);
    EXPECT_EQ(keys.Count(), 12);
    EXPECT_EQ(ini.ReadString("cdsBody1_0", "TI010", ""), "11;10");
}

// The lines run 10, 9, 2, 0, so the checks pass only if indexes are compared as numbers and each
// field still ends at its own index after the later moves.
TEST_F(GridLayouts, IndexesFromTheFileAreNumbersInAnyLineOrder) {
    ForceDirectories(LayoutFolder());
    WriteFileBytes(LayoutFolder() + "L.ugs", "[cdsBody1]\nTI000=10;10\nTI001=9;10\nTI009=2;10\nTI002=0;10\n");
    LoadViewFormat("", "L", data_.get(), -1);
    EXPECT_EQ(data_->FieldByName("TI000")->Index(), 10);
    EXPECT_EQ(data_->FieldByName("TI001")->Index(), 9);
    EXPECT_EQ(data_->FieldByName("TI009")->Index(), 2);
    EXPECT_EQ(data_->FieldByName("TI002")->Index(), 0);
}

TEST_F(GridLayouts, TheUsersOwnLayoutWinsOverTheSharedOne) {
    ForceDirectories(LayoutFolder() + "u001\\");
    WriteFileBytes(LayoutFolder() + "ZTRQ31.ugs", "[cdsBody1_0]\nTI003=3;30\n");
    WriteFileBytes(LayoutFolder() + "u001\\ZTRQ31.ugs", "[cdsBody1_0]\nTI003=3;31\n");
    // u001 has its own file, so its width 31 wins. u002 has none and falls back to the shared
    // width 30.
    LoadViewFormat("u001", "ZTRQ31", data_.get(), 0);
    EXPECT_EQ(data_->FieldByName("TI003")->DisplayWidth(), 31);
    auto shared = MakeDataSet("cdsBody1");
    LoadViewFormat("u002", "ZTRQ31", shared.get(), 0);
    EXPECT_EQ(shared->FieldByName("TI003")->DisplayWidth(), 30);

    // Saving for a user creates the user's folder.
    SaveViewFormat("u003", "ZTRQ31", data_.get(), 0);
    EXPECT_TRUE(FileExists(LayoutFolder() + "u003\\ZTRQ31.ugs"));
    // An unnamed dataset has no layout.
    auto unnamed = MakeDataSet("");
    SaveViewFormat("", "Unnamed", unnamed.get(), 0);
    EXPECT_FALSE(FileExists(LayoutFolder() + "Unnamed.ugs"));
}

TEST_F(GridLayouts, MissingOrDamagedLayoutsFallBackToTheDesign) {
    const AnsiString design = Layout(data_.get());
    LoadViewFormat("", "NoSuchLayout", data_.get(), 0);
    EXPECT_EQ(Layout(data_.get()), design);

    ForceDirectories(LayoutFolder());
    // The explicit length of 14 keeps the embedded zero byte from cutting the string short.
    WriteFileBytes(LayoutFolder() + "Garbage.ugs", AnsiString("\x00\xFF\x01[[[\n=;;\n\x89PNG", 14));
    LoadViewFormat("", "Garbage", data_.get(), 0);
    EXPECT_EQ(Layout(data_.get()), design);

    // Damaged lines are skipped one by one; the sound ones apply.
    WriteFileBytes(LayoutFolder() + "Damaged.ugs",
                   "[cdsBody1_0]\n"
                   "TI000=x;20\n"          // index not a number
                   "TI001=1\n"             // no width
                   "TI002=2;-5\n"          // negative width
                   "TI003=99;20\n"         // index out of range
                   "TI004=\n"              // empty
                   "NOFIELD=0;20\n"        // no such field
                   "garbage line\n"        // not an entry
                   "TI006=6;44\n"          // sound
                   "TI005=5;12;0.000\n");  // sound, numeric with a format
    // Only the two sound lines change anything. Their indexes 6 and 5 equal the design places, so
    // the order stays the same, and only the widths 44 and 12 and the format 0.000 differ.
    LoadViewFormat("", "Damaged", data_.get(), 0);
    EXPECT_EQ(
        Layout(data_.get()),
        "TI000:10 TI001:10 TI002:10 TI003:10 TI004:10 TI005:12:0.000 TI006:44 TI007:10 TI008:10 TI009:10 "
        "TI010:10 TI011:10");
}

TEST_F(GridLayouts, FindFirstBlankFieldSkipsReadOnlyHiddenAndFilledFields) {
    // Appending makes every field blank. After that, TI001 is filled, TI002 is read-only and TI003
    // is hidden, so each one falls under a different skip rule.
    data_->Append();
    data_->FieldByName("TI001")->SetAsString("filled");
    data_->FieldByName("TI002")->SetReadOnly(true);
    data_->FieldByName("TI003")->SetVisible(false);
    struct Case {
        const char* list;
        const char* expected;  // "" for none
    };
    // Lists are dataset:field,field groups separated by semicolons. Dataset names match regardless
    // of case, spaces around names are trimmed, unknown fields are passed over, and groups for
    // other datasets are ignored.
    const Case cases[] = {
        {"cdsHead:TG001;CDSBODY1:TI001,TI002,TI003,TI004,TI006", "TI004"},
        {"cdsBody1: TI001 , NOFIELD,TI006", "TI006"},
        {"cdsBody1:TI001,TI002,TI003", ""},
        {"cdsHead:TI004", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A non-null preset. The check below dereferences field whenever it is non-null, so a miss
        // must reset it to null.
        TField* field = reinterpret_cast<TField*>(1);
        bool found = FindFirstBlankField(data_.get(), c.list, field);
        EXPECT_EQ(found, *c.expected != 0) << c.list;
        EXPECT_EQ(field ? field->FieldName() : AnsiString(), c.expected) << c.list;
    }
    TField* field = nullptr;
    // A null dataset gives false instead of failing.
    EXPECT_FALSE(FindFirstBlankField(nullptr, "cdsBody1:TI004", field));
}

namespace {

// Records which dataset events ran.
class TMtDocDeleteTrace : public TComponent {
    ZTRQ_CLASS(TMtDocDeleteTrace, TComponent)
  public:
    using TComponent::TComponent;
    // Appends the dataset name and a semicolon, so the trace shows both which events ran and in
    // what order, for example Sub;Sub;Body;.
    void Event(TDataSet* dataSet) { trace += dataSet->Name() + ";"; }
    AnsiString trace;
};

// A head with nested body lines, each line with nested sub-lines: Head(ID, BODY(LINE, SUB(NO))).
struct DeleteRecordsTest : ::testing::Test {
    // Declared before the datasets so that it already exists when their initialisers take its
    // address.
    TComponent owner{nullptr};
    TDataSet* head = new TDataSet(&owner);
    TDataSet* body = new TDataSet(&owner);
    TDataSet* sub = new TDataSet(&owner);

    void SetUp() override {
        head->SetName("Head");
        body->SetName("Body");
        sub->SetName("Sub");
        head->FieldDefs()->Add("ID", ftInteger);
        TFieldDef* lines = head->FieldDefs()->Add("BODY", ftDataSet);
        lines->ChildDefs()->Add("LINE", ftInteger);
        lines->ChildDefs()->Add("SUB", ftDataSet)->ChildDefs()->Add("NO", ftInteger);
        head->CreateDataSet();
        // Each nested dataset is bound to its parent's dataset field and opened only after the
        // parent has been created.
        body->SetDataSetField(static_cast<TDataSetField*>(head->FieldByName("BODY")));
        body->Open();
        sub->SetDataSetField(static_cast<TDataSetField*>(body->FieldByName("SUB")));
        sub->Open();
        for (int id = 1; id <= 2; ++id) {
            head->AppendRecord({Variant(id)});
            for (int line = 1; line <= 3; ++line) {
                body->AppendRecord({Variant(line)});
                sub->AppendRecord({Variant(line * 10)});
                sub->AppendRecord({Variant(line * 10 + 1)});
            }
            head->CheckBrowseMode();
        }
    }
};

}  // namespace

ZTRQ_PUBLISHED(TMtDocDeleteTrace) {}

// With both flags true on the first head's lines, every line goes without firing BeforeDelete. The
// handler is put back afterwards and controls are enabled again.
TEST_F(DeleteRecordsTest, ANestedDatasetIsEmptiedWithItsDetails) {
    head->First();
    body->First();
    TMtDocDeleteTrace trace(nullptr);
    body->BeforeDelete = TDataSetNotifyEvent(&trace, &TMtDocDeleteTrace::Event);
    EXPECT_TRUE(DeleteRecords(body, true, true));
    EXPECT_TRUE(body->IsEmpty());
    EXPECT_EQ(trace.trace, "");                  // suppressed ...
    EXPECT_TRUE(body->BeforeDelete.Assigned());  // ... and restored
    EXPECT_FALSE(body->ControlsDisabled());
    head->Last();
    // Only the current head's lines were removed; the second head still has its three.
    EXPECT_EQ(body->RecordCount(), 3);  // the other head keeps its lines
}

TEST_F(DeleteRecordsTest, WithoutNestedOnlyTheCurrentRecordGoesWithItsDetails) {
    head->First();
    body->First();
    body->Next();
    TMtDocDeleteTrace trace(nullptr);
    body->BeforeDelete = TDataSetNotifyEvent(&trace, &TMtDocDeleteTrace::Event);
    sub->BeforeDelete = TDataSetNotifyEvent(&trace, &TMtDocDeleteTrace::Event);
    EXPECT_TRUE(DeleteRecords(body, false, false));
    EXPECT_EQ(trace.trace, "Sub;Sub;Body;");
    EXPECT_EQ(body->RecordCount(), 2);
    body->First();
    EXPECT_EQ(body->FieldByName("LINE")->AsInteger(), 1);
    EXPECT_EQ(sub->RecordCount(), 2);
    // The head: one record, its lines with it.
    head->First();
    // On the head with true then false, only the first head goes. The body then shows the three
    // lines of the remaining head.
    EXPECT_TRUE(DeleteRecords(head, true, false));
    EXPECT_EQ(head->RecordCount(), 1);
    EXPECT_EQ(body->RecordCount(), 3);
}

// --- Client datasets ---------------------------------------------------------------------------------

namespace {

// A provider that refuses every request.
class TFailingProvider : public TFakeProvider {
  public:
    // Built over a one-record source, but every record request throws before any data is sent.
    TFailingProvider() : TFakeProvider(GoodsSource(1)) {}
    TDataPacket AS_GetRecords(const AnsiString&, int, int&, int, const AnsiString&, const Variant&,
                              Variant&) override {
        throw EDatabaseError("provider pvdMain is not available");
    }
};

// Records a data source's events.
class TMtDocSourceTrace : public TObject {
  public:
    void DataChange(TObject*, TField*) { trace += "DataChange;"; }
    void StateChange(TObject*) { trace += "StateChange;"; }
    AnsiString trace;
};

}  // namespace

// The same client dataset is reopened for each condition. "all" in any case and the empty
// condition both send an empty wide string. Page-936 text arrives as the same characters in
// UTF-16, and the extra value travels as the second owner-data element. The cursor is back to
// default after every call.
TEST_F(GridLayouts, ReopenSendsTheConditionAsWideTextAndAllAsNone) {
    auto provider = std::make_shared<TFakeProvider>(GoodsSource(5));
    TClientDataSet cds(nullptr);
    cds.SetProviderName("pvdMain");
    cds.SetAppServer(provider);
    struct Case {
        AnsiString condition;
        WideString sent;
    };
    const Case cases[] = {
        {"all", u""}, {"ALL", u""}, {"TG001='" + Utf8ToAnsi("进口", 936) + "'", u"TG001='进口'"}, {"", u""}};
    for (const Case& c : cases) {
        ReopenDataSet(&cds, c.condition, Variant("extra"));
        ASSERT_TRUE(cds.Active()) << c.condition;
        EXPECT_EQ(cds.RecordCount(), 5);
        ASSERT_TRUE(VarIsArray(provider->lastOwnerData));
        EXPECT_EQ(provider->lastOwnerData[0].AsWideString(), c.sent) << c.condition;
        EXPECT_EQ(provider->lastOwnerData[1].AsString(), "extra");
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
}

TEST_F(GridLayouts, AFailedReopenIsLoggedAndLeavesTheDatasetClosed) {
    TClientDataSet cds(nullptr);
    cds.SetProviderName("pvdMain");
    cds.SetAppServer(std::make_shared<TFailingProvider>());
    AnsiString log = AlertLogFileName("knlBase-103", "D");
    // The provider's exception does not reach the caller. It is written to the alert log file that
    // AlertLogFileName names for these arguments.
    EXPECT_NO_THROW(ReopenDataSet(&cds, "All", Variant()));
    EXPECT_FALSE(cds.Active());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    ASSERT_TRUE(FileExists(log)) << log;
    EXPECT_NE(ReadFileBytes(log).find("provider pvdMain is not available"), AnsiString::npos);
}

// With packets of 2 from 7 records and fetch-on-demand off, the dataset grows only when one of the
// helpers fetches.
TEST_F(GridLayouts, PacketsAreFetchedAtTheEndOfTheDataOnly) {
    auto provider = std::make_shared<TFakeProvider>(GoodsSource(7));
    TClientDataSet cds(nullptr);
    cds.SetProviderName("pvdMain");
    cds.SetAppServer(provider);
    cds.SetPacketRecords(2);
    cds.SetFetchOnDemand(false);
    cds.Open();
    ASSERT_EQ(cds.RecordCount(), 2);
    MoveLastOrFetch(&cds);  // not at the end: to the last record
    EXPECT_EQ(cds.RecordCount(), 2);
    EXPECT_EQ(cds.RecNo(), 2);
    MoveLastOrFetch(&cds);  // at the end: the next packet
    EXPECT_EQ(cds.RecordCount(), 4);

    TDataSource source(nullptr);
    source.SetDataSet(&cds);
    TMtDocSourceTrace trace;
    source.OnDataChange = TDataChangeEvent(&trace, &TMtDocSourceTrace::DataChange);
    source.OnStateChange = TNotifyEvent(&trace, &TMtDocSourceTrace::StateChange);
    cds.First();
    trace.trace.clear();
    FetchNextPacketQuiet(&cds, &source);  // not at the end: nothing
    EXPECT_EQ(cds.RecordCount(), 4);
    cds.Last();
    trace.trace.clear();
    // At the last record one packet arrives, going from 4 to 6 records. No data-source event
    // fires, yet both handlers are attached again afterwards and controls are enabled.
    FetchNextPacketQuiet(&cds, &source);
    EXPECT_EQ(cds.RecordCount(), 6);
    EXPECT_EQ(trace.trace, "");
    EXPECT_FALSE(cds.ControlsDisabled());
    EXPECT_TRUE(source.OnDataChange.Assigned());
    EXPECT_TRUE(source.OnStateChange.Assigned());
    cds.Edit();  // not in browse state: nothing
    trace.trace.clear();
    FetchNextPacketQuiet(&cds, &source);
    EXPECT_EQ(cds.RecordCount(), 6);
}
