// Run-time type and component utilities: properties by name, event save and restore, the controls
// bound to data fields, the first controls of pages and AssignFieldText.
#include "runtime/LibRTTI.h"

#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/data/Fields.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"

// A data-aware control of the tests: a windowed control with a DataField.
class TRttiBoundEdit : public TWinControl {
    // The published block below lists DataField as a property, so the by-name helpers can read and
    // write it: WriteStrProp sets it and SetDataFieldControlsColor finds the control by its value.
    ZTRQ_CLASS(TRttiBoundEdit, TWinControl)
  public:
    using TWinControl::TWinControl;
    AnsiString DataField;
};
ZTRQ_PUBLISHED(TRttiBoundEdit) {
    c.Property("DataField", &TRttiBoundEdit::DataField);
}

// A combo box bound to a field.
class TRttiDBComboBox : public TRttiBoundEdit {
    ZTRQ_CLASS(TRttiDBComboBox, TRttiBoundEdit)
  public:
    using TRttiBoundEdit::TRttiBoundEdit;
};
// Nothing is published here, yet the combo box is still matched by DataField through its base
// class, and it is the only control that takes kComboOnlyColor.
ZTRQ_PUBLISHED(TRttiDBComboBox) {}

// A data grid of the tests: a draw grid with a DataSource.
class TRttiDBGrid : public TDrawGrid {
    ZTRQ_CLASS(TRttiDBGrid, TDrawGrid)
  public:
    using TDrawGrid::TDrawGrid;
    TDataSource* DataSource = nullptr;
};
// DataSource is published so the grid's data can be found by name; FitGridColumns changes nothing
// once the dataset behind it is closed.
ZTRQ_PUBLISHED(TRttiDBGrid) {
    c.Property("DataSource", &TRttiDBGrid::DataSource);
}

namespace {

// Records the handlers that run.
class TRttiTrace : public TObject {
  public:
    // Each handler appends its own tag, so the log shows both which handlers ran and in what
    // order.
    AnsiString log;
    void AfterPost(TDataSet*) { log += "AfterPost;"; }
    void BeforePost(TDataSet*) { log += "BeforePost;"; }
    void AfterScroll(TDataSet*) { log += "AfterScroll;"; }
    void NewRecord(TDataSet*) { log += "OnNewRecord;"; }
    void DataChange(TObject*, TField*) { log += "OnDataChange;"; }
    void StateChange(TObject*) { log += "OnStateChange;"; }
};

// "进口" in the ANSI page (GBK).
AnsiString Jinkou() {
    // With no code page given, the conversion goes to the ANSI page. The result is two double-byte
    // characters, four bytes in all, which the cutting cases below place around the field size.
    return Utf8ToAnsi("\xE8\xBF\x9B\xE5\x8F\xA3");
}

// Every test gets a fresh open dataset owned by the form. CODE has size 5, which the cutting cases
// rely on. QTY, RATE and NOTE are the fields that are never cut.
class LibRTTITest : public ::testing::Test {
  protected:
    void SetUp() override {
        ds = new TDataSet(&form);
        ds->FieldDefs()->Add("CODE", ftString, 5);
        ds->FieldDefs()->Add("QTY", ftInteger);
        ds->FieldDefs()->Add("RATE", ftFloat);
        ds->FieldDefs()->Add("NOTE", ftMemo);
        ds->CreateDataSet();
    }
    TForm form{nullptr};
    TDataSet* ds = nullptr;
    TRttiTrace trace;
};

// --- Properties by name -------------------------------------------------------------------------------

TEST_F(LibRTTITest, PropertiesByNameAreNilSafeAndAbsentOnesReadEmpty) {
    auto* edit = new TRttiBoundEdit(&form);
    edit->SetCaption("Hello");
    AnsiString text = "kept";
    // For a missing property, ReadStrProp leaves the target as it was, while GetStrPropByName
    // below clears it to empty.
    ReadStrProp(edit, "NoSuchProp", text);
    EXPECT_EQ(text, "kept");
    GetStrPropByName(edit, "NoSuchProp", text);
    EXPECT_EQ(text, "");
    // Property names are matched without regard to case.
    ReadStrProp(edit, "caption", text);
    EXPECT_EQ(text, "Hello");
    // A nil object is ignored: the text read before stays.
    ReadStrProp(nullptr, "Caption", text);
    EXPECT_EQ(text, "Hello");

    WriteStrProp(edit, "DataField", "CODE");
    SetStrPropByName(edit, "NoSuchProp", "x");  // not written, no failure
    EXPECT_EQ(edit->DataField, "CODE");
    SetOrdPropByName(edit, "Width", 120);
    WriteOrdProp(edit, "NoSuchProp", 1);
    EXPECT_EQ(ReadOrdProp(edit, "Width"), 120);
    // A missing property, or a nil object on the next line, reads as 0.
    EXPECT_EQ(GetOrdPropByName(edit, "NoSuchProp"), 0);
    EXPECT_EQ(GetOrdPropByName(nullptr, "Width"), 0);

    EXPECT_TRUE(PropExists(edit, "DataField"));
    EXPECT_FALSE(HasPropByName(edit, "NoSuchProp"));
    EXPECT_FALSE(HasPropByName(nullptr, "Width"));
    EXPECT_EQ(GetPropKindByName(edit, "OnClick"), tkMethod);
    EXPECT_EQ(GetPropKindByName(edit, "NoSuchProp"), tkUnknown);
    EXPECT_TRUE(DataSetHasProp(ds, "AfterPost"));
    EXPECT_FALSE(DataSetHasProp(ds, "DataField"));
    // The type name is also compared without regard to case.
    EXPECT_TRUE(PropTypeIs(edit, "Color", "tcolor"));
    EXPECT_FALSE(PropTypeIs(edit, "Width", "TColor"));
    // A property that does not exist never matches, even against an empty type name.
    EXPECT_FALSE(PropTypeIs(edit, "NoSuchProp", ""));

    // A closure made from a lambda stands in for a handler; the test only checks that the same
    // method value comes back out.
    const TNotifyEvent click = TNotifyEvent::Closure([](TObject*) {});
    SetMethodPropByName(edit, "OnClick", click.Method());
    SetMethodPropByName(edit, "NoSuchEvent", click.Method());
    EXPECT_TRUE(GetMethodPropByName(edit, "OnClick") == click.Method());
    EXPECT_FALSE(GetMethodPropByName(edit, "NoSuchEvent").Assigned());
}

// --- Events ---------------------------------------------------------------------------------------------

TEST_F(LibRTTITest, DataSetEventsAreSwitchedOffAndBackOn) {
    ds->AfterPost = TDataSetNotifyEvent(&trace, &TRttiTrace::AfterPost);
    ds->BeforePost = TDataSetNotifyEvent(&trace, &TRttiTrace::BeforePost);
    ds->AfterScroll = TDataSetNotifyEvent(&trace, &TRttiTrace::AfterScroll);
    ds->OnNewRecord = TDataSetNotifyEvent(&trace, &TRttiTrace::NewRecord);  // not one of the ten

    TDataSetEvents saved;
    // Saving also clears the events on the dataset, so during Append and Post only the unsaved
    // OnNewRecord writes to the log.
    SaveDataSetEvents(ds, saved);
    ds->Append();
    ds->FieldByName("CODE")->SetAsString("A");
    ds->Post();
    EXPECT_EQ(trace.log, "OnNewRecord;");
    EXPECT_FALSE(ds->AfterPost.Assigned());

    RestoreDataSetEvents(ds, saved);
    trace.log.clear();
    // After the restore, Edit and Post fire BeforePost and then AfterPost; AfterScroll does not
    // fire here.
    ds->Edit();
    ds->Post();
    EXPECT_EQ(trace.log, "BeforePost;AfterPost;");

    SaveDataSetEvents(nullptr, saved);  // nil: all nil
    EXPECT_FALSE(saved.AfterPost.Assigned());
    // A nil dataset on restore does nothing and does not fail.
    RestoreDataSetEvents(nullptr, saved);
}

TEST_F(LibRTTITest, DataSourceEventsIncludeTheSourcesOwnTwo) {
    TDataSource source(nullptr);
    source.SetDataSet(ds);
    ds->AfterPost = TDataSetNotifyEvent(&trace, &TRttiTrace::AfterPost);
    source.OnDataChange = TDataChangeEvent(&trace, &TRttiTrace::DataChange);
    source.OnStateChange = TNotifyEvent(&trace, &TRttiTrace::StateChange);

    TDataSourceEvents saved;
    // Saving a data source covers its dataset's events and also the source's own OnDataChange and
    // OnStateChange, so the Append and Post below log nothing.
    SaveDataSourceEvents(&source, saved);
    ds->Append();
    ds->Post();
    EXPECT_EQ(trace.log, "");

    RestoreDataSourceEvents(&source, saved);
    ds->Edit();
    ds->FieldByName("CODE")->SetAsString("B");
    ds->Post();
    // Only presence is checked, because the test does not fix the order in which these three
    // handlers fire.
    EXPECT_NE(trace.log.find("OnStateChange;"), AnsiString::npos);
    EXPECT_NE(trace.log.find("OnDataChange;"), AnsiString::npos);
    EXPECT_NE(trace.log.find("AfterPost;"), AnsiString::npos);
    // The source lives on the stack but ds lives until the form goes, so the link is cut before
    // the source's destructor runs.
    source.SetDataSet(nullptr);
}

TEST_F(LibRTTITest, NamedEventsSaveOnlyTheEventPropertiesThatExist) {
    ds->AfterPost = TDataSetNotifyEvent(&trace, &TRttiTrace::AfterPost);
    ds->BeforePost = TDataSetNotifyEvent(&trace, &TRttiTrace::BeforePost);
    TNamedEvents saved;
    // Entries that do not name an event property of the dataset, here NoSuchEvent and Filter, are
    // skipped. The entries that are kept stay in list order and are cleared on the dataset.
    SaveNamedEvents(ds, {"AfterPost", "NoSuchEvent", "Filter", "BeforePost"}, saved);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].Name, "AfterPost");
    EXPECT_EQ(saved[1].Name, "BeforePost");
    EXPECT_FALSE(ds->AfterPost.Assigned());
    EXPECT_FALSE(ds->BeforePost.Assigned());
    RestoreNamedEvents(ds, saved);
    ds->Append();
    ds->Post();
    EXPECT_EQ(trace.log, "BeforePost;AfterPost;");
}

// --- Components -------------------------------------------------------------------------------------------

TEST_F(LibRTTITest, DataFieldControlsTakeColourAndEnabled) {
    auto* code = new TRttiBoundEdit(&form);
    code->DataField = "code";
    auto* qty = new TRttiBoundEdit(&form);
    qty->DataField = "QTY";
    auto* kind = new TRttiDBComboBox(&form);
    kind->DataField = "KIND";
    auto* other = new TRttiBoundEdit(&form);
    other->DataField = "RATE";
    const TColor before = other->Color();

    // Entries are trimmed and matched without regard to case, so " CODE " reaches the edit bound
    // to "code". The empty entry ends the walk, so RATE after it is never reached.
    SetDataFieldControlsColor(&form, " CODE ;QTY;KIND;;RATE", ';', RGB(255, 0, 0));
    EXPECT_EQ(code->Color(), RGB(255, 0, 0));
    EXPECT_EQ(qty->Color(), RGB(255, 0, 0));
    EXPECT_EQ(kind->Color(), RGB(255, 0, 0));
    EXPECT_EQ(other->Color(), before);  // after the empty entry

    // The combo-only colour: only the combo box takes it.
    SetDataFieldControlsColor(&form, "CODE;KIND", ';', kComboOnlyColor);
    EXPECT_EQ(code->Color(), RGB(255, 0, 0));
    EXPECT_EQ(kind->Color(), kComboOnlyColor);

    // Each entry is matched by its leading field name and the words after it are ignored, which is
    // how QTY and RATE are found here.
    SetDataFieldControlsEnabled(&form, "QTY must be given,RATE from the rate table", ',', false);
    EXPECT_FALSE(qty->Enabled());
    EXPECT_FALSE(other->Enabled());
    EXPECT_TRUE(code->Enabled());
    // A nil form is ignored.
    SetDataFieldControlsEnabled(nullptr, "QTY", ',', true);
}

TEST_F(LibRTTITest, FirstControlsOfPagesLeaveOutTheBrowseAndUserFieldPages) {
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    auto page = [&](const char* name) {
        auto* sheet = new TTabSheet(&form);
        sheet->SetName(name);
        sheet->SetPageControl(pages);
        return sheet;
    };
    auto edit = [&](TTabSheet* sheet, const char* name) {
        auto* e = new TRttiBoundEdit(&form);
        e->SetName(name);
        e->SetParent(sheet);
        e->SetTabStop(true);
        return e;
    };
    TTabSheet* main = page("TbsMain");
    edit(main, "edtA");
    edit(main, "edtB");  // the later one has the higher tab order
    edit(main, "edtHidden")->SetVisible(false);
    edit(main, "edtPassedOver")->SetTabStop(false);  // a read-only amount: Tab never reaches it
    TTabSheet* more = page("TbsMore");
    edit(more, "edtC")->SetEnabled(false);
    TTabSheet* udf = page("TbsUDF");
    edit(udf, "edtUdf");
    TTabSheet* browse = page("TbsBrowse");
    edit(browse, "edtBrowse");

    TStringList list;
    TComponent* control = nullptr;
    // Each counted page adds one entry. TbsMain gives edtB because edtHidden is not visible and
    // edtPassedOver is not a tab stop. TbsMore gives an empty entry because its only edit is
    // disabled. With the browse page last, the user-field and browse pages are left out, so the
    // text is "edtB,".
    GetFirstControls(pages, &list, control);
    EXPECT_EQ(list.CommaText(), "edtB,");
    EXPECT_EQ(control, nullptr);  // the last page added had no control

    // Without the trailing browse page the user-field page counts.
    browse->SetPageControl(nullptr);
    list.Clear();
    GetFirstControls(pages, &list, control);
    // With TbsUDF now last, it adds edtUdf as a third entry. The output control is the last page's
    // control.
    EXPECT_EQ(list.CommaText(), "edtB,,edtUdf");
    EXPECT_EQ(control, form.FindComponent("edtUdf"));
}

TEST_F(LibRTTITest, FitGridColumnsSharesTheSpareWidthOrWidensTheParent) {
    auto* panel = new TWinControl(&form);
    panel->SetParent(&form);
    auto* grid = new TRttiDBGrid(&form);
    grid->SetParent(panel);
    TDataSource source(nullptr);
    source.SetDataSet(ds);
    grid->DataSource = &source;
    // Column 0 is the indicator column, which keeps its width of 11. Only the four field columns
    // are resized.
    grid->SetColCount(5);  // indicator and four fields
    for (int col = 0; col < 5; ++col)
        grid->SetColWidths(col, col == 0 ? 11 : 50);
    // 11 + 4 * 50 + 5 pixels + 16 + 2 = 234; rows of the default height fit (no scroll bar takes width).
    grid->SetHeight(200);
    // The client width is 274 against the 234 needed, so the 40 spare pixels are shared across
    // four columns: 50 + 10 = 60 each.
    grid->SetWidth(274);
    ASSERT_EQ(grid->ClientWidth(), 274);
    FitGridColumns(grid);
    EXPECT_EQ(grid->ColWidths(0), 11);
    EXPECT_EQ(grid->ColWidths(1), 60);
    EXPECT_EQ(grid->ColWidths(4), 60);
    EXPECT_TRUE(grid->Enabled());

    // When the grid is narrower than its columns, the widths stay at 60 and the parent panel is
    // widened to the columns' total plus the fixed extras instead.
    grid->SetWidth(200);
    FitGridColumns(grid);
    EXPECT_EQ(grid->ColWidths(1), 60);
    EXPECT_EQ(panel->ClientWidth(), 11 + 4 * 60 + 5 + kHScrollBarHeight + 2);

    // The wide grid below would offer spare width, but with the dataset closed the widths stay at
    // 60.
    ds->Close();  // a closed dataset: nothing
    grid->SetWidth(1000);
    FitGridColumns(grid);
    EXPECT_EQ(grid->ColWidths(1), 60);
    FitGridColumns(nullptr);
    source.SetDataSet(nullptr);
}

TEST_F(LibRTTITest, CopySelectedItemsAddsOnlyThoseMissing) {
    auto* source = new TCheckListBox(&form);
    auto* target = new TCheckListBox(&form);
    source->SetParent(&form);
    target->SetParent(&form);
    source->SetMultiSelect(true);
    source->Items()->SetCommaText("USD,EUR,JPY");
    target->Items()->SetCommaText("EUR");
    source->SetSelected(1, true);
    source->SetSelected(2, true);
    // USD is not selected, and EUR is selected but already in the target. So only JPY is added,
    // after the existing EUR.
    CopySelectedCheckListItems(target, source);
    EXPECT_EQ(target->Items()->CommaText(), "EUR,JPY");
    CopySelectedCheckListItems(nullptr, source);
}

TEST_F(LibRTTITest, IsDataSetBrowsing) {
    EXPECT_FALSE(IsDataSetBrowsing(nullptr));
    // Browsing needs an open dataset with a record in browse state. An empty dataset, edit state
    // and a closed dataset all give false.
    EXPECT_FALSE(IsDataSetBrowsing(ds));  // open but empty
    ds->AppendRecord({"A", 1, 1.5, ""});
    EXPECT_TRUE(IsDataSetBrowsing(ds));
    ds->Edit();
    EXPECT_FALSE(IsDataSetBrowsing(ds));
    ds->Cancel();
    ds->Close();
    EXPECT_FALSE(IsDataSetBrowsing(ds));
    EXPECT_EQ(ComponentName(nullptr), "");
}

// --- AssignFieldText ---------------------------------------------------------------------------------------

TEST_F(LibRTTITest, AssignFieldTextCutsAtACharacterBoundaryFoundFromTheStart) {
    ds->Append();
    TField* code = ds->FieldByName("CODE");  // size 5
    // Marking the field read-only checks that AssignFieldText still writes it and leaves the flag
    // set afterwards.
    code->SetReadOnly(true);
    const struct {
        const char* name;
        AnsiString text;
        AnsiString stored;
    } cases[] = {
        {"fits", "ABC", "ABC"},
        {"ASCII cut", "ABCDEFG", "ABCDE"},
        // The fifth byte starts a double-byte character: four bytes are stored.
        {"lead byte at the size", "ABCD" + Jinkou(), "ABCD"},
        // The fifth byte has a lead byte's value but ends a character that fits.
        {"trail byte at the size", "A" + Jinkou() + "X", "A" + Jinkou()},
    };
    // Case 3: the text is 8 bytes and byte 5 is a lead byte whose pair would be byte 6, so only 4
    // bytes fit. Case 4: the characters sit at bytes 2–3 and 4–5; a scan from the start knows byte
    // 5 ends a character, so 5 bytes are kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(AssignFieldText(code, c.text, false));
        EXPECT_EQ(code->AsString(), c.stored);
        EXPECT_TRUE(code->ReadOnly());
    }
    // A nil field is refused with false.
    EXPECT_FALSE(AssignFieldText(nullptr, "x", false));
}

TEST_F(LibRTTITest, AssignFieldTextTakesNumbersAsEditTextAndNeverCutsThem) {
    ds->Append();
    TField* qty = ds->FieldByName("QTY");
    qty->OnSetText =
        TFieldSetTextEvent::Closure([](TField* f, const AnsiString& t) { f->SetAsString(t + "0"); });
    // With true, the text goes through the field's OnSetText handler, which here appends "0", so
    // "12" is stored as 120.
    EXPECT_TRUE(AssignFieldText(qty, "12", true));
    EXPECT_EQ(qty->AsInteger(), 120);  // through the edit text
    // With false, the text is set directly. Number and memo fields have no size limit to cut to,
    // so the 300-character note is kept whole.
    EXPECT_TRUE(AssignFieldText(qty, "345", false));
    EXPECT_EQ(qty->AsInteger(), 345);  // a field of size 0 takes the whole text
    EXPECT_TRUE(AssignFieldText(ds->FieldByName("RATE"), "1.25", false));
    EXPECT_DOUBLE_EQ(ds->FieldByName("RATE")->AsFloat(), 1.25);
    const AnsiString longNote(300, 'n');
    EXPECT_TRUE(AssignFieldText(ds->FieldByName("NOTE"), longNote, false));
    EXPECT_EQ(ds->FieldByName("NOTE")->AsString(), longNote);
}

}  // namespace
