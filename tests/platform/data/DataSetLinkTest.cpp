/*
 * Tests the links between a dataset and what reads it: TDataSource notices, DisableControls
 * counting, a field data link that shows one field and writes it back, the record window of a
 * TDataLink, and unlinking when a dataset or field is freed. The DataSetLink fixture attaches
 * logging handlers to the source before binding it to the fixture's dataset, so the binding itself
 * logs the browse state.
 */
#include "tests/platform/data/DataSetTestSupport.h"

namespace {

class TSourceEvents : public TObject {
  public:
    AnsiString log;
    TDataSource* source = nullptr;
    // The state is read from the source at the moment of the notice, so source must be assigned
    // before any handler fires.
    void StateChange(TObject*) { log += "State(" + IntToStateName(source->State()) + ");"; }
    void DataChange(TObject*, TField* field) {
        // A null field means the whole record changed, and it logs as *.
        log += "Data(" + (field ? field->FieldName() : AnsiString("*")) + ");";
    }
    void UpdateData(TObject*) { log += "Update;"; }
    static AnsiString IntToStateName(TDataSetState s) {
        switch (s) {
            case dsInactive:
                return "inactive";
            case dsBrowse:
                return "browse";
            case dsEdit:
                return "edit";
            case dsInsert:
                return "insert";
            default:
                return "other";
        }
    }
    AnsiString Take() {
        AnsiString s = log;
        log.clear();
        return s;
    }
};

struct DataSetLink : GoodsFixture {
    TDataSource source{nullptr};
    TSourceEvents events;
    void SetUp() override {
        GoodsFixture::SetUp();
        // source is set before SetDataSet, because the binding already sends a state notice.
        events.source = &source;
        source.OnStateChange = TNotifyEvent(&events, &TSourceEvents::StateChange);
        source.OnDataChange = TDataChangeEvent(&events, &TSourceEvents::DataChange);
        source.OnUpdateData = TNotifyEvent(&events, &TSourceEvents::UpdateData);
        source.SetDataSet(ds.get());
    }
};

TEST_F(DataSetLink, DataSourceReportsStateDataAndUpdates) {
    EXPECT_EQ(events.Take(), "State(browse);");
    ds->Next();
    EXPECT_EQ(events.Take(), "Data(*);");
    ds->Edit();
    EXPECT_EQ(events.Take(), "State(edit);Data(*);");
    F("NAME")->SetAsString("Bun");
    EXPECT_EQ(events.Take(), "Data(NAME);");
    ds->Post();
    // Post first asks the links for pending data (Update), then returns to browse and refreshes.
    EXPECT_EQ(events.Take(), "Update;State(browse);Data(*);");
    source.SetEnabled(false);
    // A disabled source reports inactive, and after that the scrolls go unreported.
    EXPECT_EQ(events.Take(), "State(inactive);");
    ds->Next();
    EXPECT_EQ(events.Take(), "");
    source.SetEnabled(true);
    ds->Close();
    // Enabling the source again reports browse, and Close then reports inactive.
    EXPECT_EQ(events.Take(), "State(browse);State(inactive);");
}

// DisableControls nests. Notices stay held until the count drops back to zero, and then one
// whole-record Data notice stands in for all that were held.
TEST_F(DataSetLink, DisableControlsHoldsNoticesUntilEnabled) {
    events.Take();
    ds->DisableControls();
    ds->DisableControls();
    ds->Next();
    ds->Edit();
    F("QTY")->SetAsInteger(5);
    ds->Post();
    ds->EnableControls();
    EXPECT_EQ(events.Take(), "");
    EXPECT_TRUE(ds->ControlsDisabled());
    ds->EnableControls();
    EXPECT_EQ(events.Take(), "Data(*);");
    EXPECT_FALSE(ds->ControlsDisabled());
}

// A control stand-in bound through a field data link.
struct EditControl {
    TFieldDataLink link;
    AnsiString shown;
    AnsiString typed;
    AnsiString log;
    EditControl(TDataSource* source, const char* field) {
        // On each data change the control shows the field's current display text, or nothing when
        // no field is bound.
        link.OnDataChange = [this] {
            shown = link.Field() ? link.Field()->DisplayText() : AnsiString();
            log += "show;";
        };
        link.OnEditingChange = [this] { log += link.Editing() ? "editing;" : "browsing;"; };
        // When the dataset asks for pending data, the typed text is written into the field.
        link.OnUpdateData = [this] { link.Field()->SetText(typed); };
        link.SetDataSource(source);
        link.SetFieldName(field);
    }
    // The user types into the control.
    bool Type(const AnsiString& text) {
        // link.Edit returns false when editing is not allowed, for example on a read-only link or
        // a source with AutoEdit off, so Type fails there.
        if (!link.Edit()) return false;
        typed = text;
        link.SetModified();
        return true;
    }
};

TEST_F(DataSetLink, FieldLinkShowsEditsAndWritesBack) {
    EditControl edit(&source, "NAME");
    EXPECT_EQ(edit.shown, "Apple");
    edit.log.clear();
    F("CODE")->DataSet()->Next();
    EXPECT_EQ(edit.shown, "Bean");
    edit.log.clear();
    ASSERT_TRUE(edit.Type("Bread"));
    EXPECT_EQ(ds->State(), dsEdit);
    // The first keystroke switches the dataset to edit; the link reports editing and then
    // refreshes.
    EXPECT_EQ(edit.log, "editing;show;");
    edit.log.clear();
    ds->Edit();
    F("QTY")->SetAsInteger(8);  // another field: the control does not refresh
    EXPECT_EQ(edit.log, "");
    ds->Post();  // the typed text reaches the field before the post
    EXPECT_EQ(F("NAME")->AsString(), "Bread");
    // After the post, the link reports browsing, refreshes, and clears its modified flag.
    EXPECT_EQ(edit.log, "browsing;show;");
    EXPECT_FALSE(edit.link.Modified());
}

TEST_F(DataSetLink, AutoEditAndReadOnlyDecideWhetherALinkMayEdit) {
    EditControl edit(&source, "NAME");
    source.SetAutoEdit(false);
    EXPECT_FALSE(edit.Type("x"));
    EXPECT_EQ(ds->State(), dsBrowse);
    source.SetAutoEdit(true);
    edit.link.SetReadOnly(true);
    EXPECT_FALSE(edit.Type("x"));
    EXPECT_FALSE(edit.link.CanModify());
    edit.link.SetReadOnly(false);
    EXPECT_TRUE(edit.link.CanModify());
}

TEST_F(DataSetLink, AFieldLinkToAMissingFieldIsRefused) {
    TFieldDataLink link;
    link.SetDataSource(&source);
    EXPECT_THROW(link.SetFieldName("NOPE"), EDatabaseError);
}

TEST_F(DataSetLink, LinkWindowFollowsTheCursor) {
    AddGoods(*ds, "D", "Date", 4, 4);
    AddGoods(*ds, "E", "Egg", 5, 5);
    ds->First();
    TDataLink grid;
    grid.SetDataSource(&source);
    grid.SetBufferCount(3);
    EXPECT_EQ(grid.RecordCount(), 3);
    EXPECT_EQ(grid.ActiveRecord(), 0);
    // With three buffers over five records, the window first covers A to C. Moving to D scrolls it
    // by one row, so D is the last row, index 2.
    ds->MoveBy(3);  // D: the window scrolls to B..D
    EXPECT_EQ(grid.ActiveRecord(), 2);
    AnsiString rows;
    for (int r = 0; r < grid.RecordCount(); ++r) {
        // SetActiveRecord moves the dataset to that row of the window, so CODE reads each row in
        // turn; the call after the loop puts the cursor back on D.
        grid.SetActiveRecord(r);
        rows += F("CODE")->AsString();
    }
    grid.SetActiveRecord(grid.ActiveRecord());
    EXPECT_EQ(rows, "BCD");
    EXPECT_EQ(F("CODE")->AsString(), "D");
    ds->First();
    EXPECT_EQ(grid.ActiveRecord(), 0);
    grid.SetDataSource(nullptr);
    // Removing the source makes the link inactive.
    EXPECT_FALSE(grid.Active());
}

TEST_F(DataSetLink, FreeingTheDataSetUnlinksTheSource) {
    ds.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(source.State(), dsInactive);
}

}  // namespace

namespace {

// The dataset has an owner but is freed first. The source and the field link both clear their
// references, so neither keeps pointing at the freed dataset.
TEST(DataSetLinkLifetime, FreeingAnOpenDataSetUnderABoundControlIsSafe) {
    TComponent owner(nullptr);
    auto* ds = new TDataSet(&owner);
    DefineGoods(*ds);
    ds->CreateDataSet();
    TDataSource source(nullptr);
    source.SetDataSet(ds);
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName("NAME");
    ds->Free();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(link.Field(), nullptr);
    EXPECT_FALSE(link.Active());
}

TEST(DataSetLinkLifetime, AFreedPersistentFieldLeavesTheLinkWithoutAField) {
    TComponent owner(nullptr);
    TDataSet ds(nullptr);
    auto* code = new TStringField(&owner);
    code->SetFieldName("CODE");
    code->SetDataSet(&ds);
    auto* name = new TStringField(&owner);
    name->SetFieldName("NAME");
    name->SetDataSet(&ds);
    ds.CreateDataSet();
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName("NAME");
    // Deleting a persistent field takes it out of the dataset's fields and clears the link bound
    // to it.
    delete name;
    EXPECT_EQ(ds.FieldCount(), 1);
    EXPECT_EQ(link.Field(), nullptr);
}

}  // namespace
