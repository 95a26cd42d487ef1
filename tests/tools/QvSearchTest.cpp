/*
 * Tests the grid search component: the free function SearchGridColumn, which moves a dataset's
 * cursor to a matching record, and the modal dialog that TqvSearchDialog::Execute opens over a
 * grid. The fixture builds a five-record dataset with a data source, a form, a grid and a search
 * component bound to that grid. Each dialog test passes a lambda to RunDialog, which plays the
 * user inside the modal handler while Execute is running. DialogScript records every message box
 * so tests can check its type and text, and the user-intl object swaps in the captions, messages
 * and font.
 */
#include "tools/QvSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/classes/Messages.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Backend.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A grid over five records (CODE, NAME labelled "Name", a hidden NOTE), headless, with the search
// component of a form.
class QvSearchTest : public ::testing::Test {
  protected:
    // Field definitions must exist before CreateDataSet; the label and visibility are set
    // afterwards because only then do the fields exist. The hidden NOTE is the field the dialog
    // must leave out. First() puts every test on A1.
    void SetUp() override {
        SetUiBackend(nullptr);
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        ds->FieldDefs()->Add("CODE", ftString, 6);
        ds->FieldDefs()->Add("NAME", ftString, 20);
        ds->FieldDefs()->Add("NOTE", ftString, 10);
        ds->CreateDataSet();
        ds->FieldByName("NAME")->SetDisplayLabel("Name");
        ds->FieldByName("NOTE")->SetVisible(false);
        for (const char* const* r : {kRows[0], kRows[1], kRows[2], kRows[3], kRows[4]})
            ds->AppendRecord({Variant(r[0]), Variant(r[1]), Variant("x")});
        ds->First();
        src->SetDataSet(ds.get());
        form = new TForm(nullptr);
        grid = new TDBGrid(form);
        grid->SetParent(form);
        grid->SetDataSource(src.get());
        search = new TqvSearchDialog(form);
        search->SetSearchGrid(grid);
    }
    // The form owns the grid and the search component, so it is freed before the data source and
    // dataset the grid points to. Any messages the tests leave queued are cleared so they cannot
    // reach the next test.
    void TearDown() override {
        form->Free();
        src.reset();
        ds.reset();
        DialogScript().Reset();
        ClearMessageQueue();
    }

    // The code of the current record, which is how the tests see where a search left the cursor.
    AnsiString Current() const { return ds->FieldByName("CODE")->AsString(); }
    // An ASSERT inside a void helper returns only from the helper, so the test goes on from an
    // unknown record if Locate fails.
    void GoTo(const char* code) { ASSERT_TRUE(ds->Locate("CODE", Variant(code))); }
    // Runs Execute with the user's part played by `act` on the open dialog; the dialog is closed after.
    bool RunDialog(const std::function<void(TfrmSearchDlg*)>& act) {
        // If act has not ended the dialog, which happens when ModalResult is still mrNone, Close
        // is clicked so the modal loop ends and Execute can return.
        TScopedModalHandler handler([&](TCustomForm* f) {
            auto* dialog = dynamic_cast<TfrmSearchDlg*>(f);
            ASSERT_NE(dialog, nullptr);
            act(dialog);
            if (dialog->ModalResult() == mrNone) dialog->btnClose->Click();
        });
        return search->Execute();
    }
    // FieldNames() runs parallel to cbbFields' items: the same index gives the field name and its
    // label. The item is chosen by field name, not by the shown label.
    static void SelectField(TfrmSearchDlg* dialog, const char* name) {
        const int index = dialog->FieldNames()->IndexOf(name);
        ASSERT_GE(index, 0) << name;
        dialog->cbbFields->SelectItem(index);
    }

    // The banana variants drive the word and case cases. B2 has trailing blanks, C3 a leading
    // blank, and E5 is upper case and followed by another word.
    static constexpr const char* kRows[5][2] = {
        {"A1", "apple"}, {"B2", "Banana  "}, {"C3", " banana"}, {"D4", "cherry"}, {"E5", "BANANA split"},
    };
    std::unique_ptr<TDataSet> ds = std::make_unique<TDataSet>(nullptr);
    std::unique_ptr<TDataSource> src = std::make_unique<TDataSource>(nullptr);
    TForm* form = nullptr;
    TDBGrid* grid = nullptr;
    TqvSearchDialog* search = nullptr;
};

// Each case names a start record, the text, the options, whether a match is expected and the
// record afterwards. For example, from B2 searching forward for "banana" skips B2 itself, and C3's
// " banana" contains the text, so the search ends on C3. With whole words set, searching from B2
// rejects C3 for its leading blank and E5 for " split", so nothing is found and B2 stays current.
TEST_F(QvSearchTest, SearchStepsThroughTheColumnByDirectionOriginWordsAndCase) {
    struct Case {
        const char* start;
        const char* text;
        TSearchDirection direction;
        TSearchOrigin origin;
        bool wholeWords;
        bool caseSensitive;
        bool found;
        const char* end;
    };
    const Case cases[] = {
        // The current record itself is never compared from the cursor.
        {"B2", "banana", sdForward, soFromCursor, false, false, true, "C3"},
        {"A1", "banana", sdForward, soFromCursor, false, true, true, "C3"},
        // Forward from the last record: nothing is compared and the record stays.
        {"E5", "apple", sdForward, soFromCursor, false, false, false, "E5"},
        {"E5", "banana", sdBackward, soFromCursor, false, false, true, "C3"},
        {"A1", "banana", sdBackward, soFromCursor, false, false, false, "A1"},
        // Whole words: trailing blanks of the cell do not matter, leading blanks do.
        {"A1", "BANANA", sdForward, soFromCursor, true, false, true, "B2"},
        {"B2", "banana", sdForward, soFromCursor, true, false, false, "B2"},
        {"A1", "Banana", sdForward, soFromCursor, true, true, true, "B2"},
        {"A1", "BANANA", sdForward, soFromCursor, true, true, false, "A1"},
        // From the beginning (end, backward) even when the cursor is past the match.
        {"D4", "apple", sdForward, soFromBeginning, false, false, true, "A1"},
        {"A1", "BANANA", sdBackward, soFromBeginning, false, true, true, "E5"},
        {"C3", "kiwi", sdForward, soFromBeginning, false, false, false, "C3"},
    };
    // GoTo resets the cursor for every case, so the cases do not depend on each other. In every
    // not-found case the end record equals the start.
    for (const Case& c : cases) {
        GoTo(c.start);
        // The aggregate order is direction, origin, whole words, then case sensitivity.
        TSearchOptions options{c.direction, c.origin, c.wholeWords, c.caseSensitive};
        EXPECT_EQ(SearchGridColumn(grid, ds.get(), "NAME", c.text, options), c.found)
            << c.start << " " << c.text;
        EXPECT_EQ(Current(), c.end) << c.start << " " << c.text;
    }
}

// A1 is in edit mode with an unposted value when the search runs. The checks show the edit was
// posted: the state is browse, and A1 still holds "cherry pie" after the search moved to D4.
TEST_F(QvSearchTest, SearchPostsPendingEditsAndLeavesTheControlsEnabled) {
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("cherry pie");
    EXPECT_TRUE(SearchGridColumn(grid, ds.get(), "NAME", "cherry", {}));
    EXPECT_EQ(Current(), "D4");
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_FALSE(ds->ControlsDisabled());
    GoTo("A1");
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "cherry pie");
    // An unknown field raises, yet the controls come back enabled and the cursor stays on A1.
    EXPECT_THROW(SearchGridColumn(grid, ds.get(), "NOSUCH", "x", {}), Exception);
    EXPECT_FALSE(ds->ControlsDisabled());
    EXPECT_EQ(Current(), "A1");
}

// The component's caption, options and last text appear in the dialog, and the text typed there
// becomes LastSearchText after the dialog closes.
TEST_F(QvSearchTest, DialogOffersTheVisibleFieldsAndTakesTheComponentsSettings) {
    search->SetCaption("Quick find");
    search->SetWholeWordsOnly(true);
    search->SetDirection(sdBackward);
    search->SetOrigin(soFromBeginning);
    search->SetLastSearchText("prev");
    std::vector<AnsiString> labels, names;
    RunDialog([&](TfrmSearchDlg* d) {
        EXPECT_EQ(d->Caption(), "Quick find");
        EXPECT_EQ(d->cbbText->Text(), "prev");
        EXPECT_TRUE(d->chkWholeWords->Checked());
        EXPECT_FALSE(d->chkCase->Checked());
        EXPECT_TRUE(d->rbBackward->Checked());
        EXPECT_FALSE(d->rbForward->Checked());
        EXPECT_TRUE(d->rbBeginning->Checked());
        EXPECT_EQ(d->cbbFields->ItemIndex(), 0);
        for (int i = 0; i < d->cbbFields->Items()->Count(); ++i) {
            labels.push_back((*d->cbbFields->Items())[i]);
            names.push_back((*d->FieldNames())[i]);
        }
        d->cbbText->SetText("typed");
    });
    // Sorted by display label; the hidden field is not offered.
    EXPECT_EQ(labels, (std::vector<AnsiString>{"CODE", "Name"}));
    EXPECT_EQ(names, (std::vector<AnsiString>{"CODE", "NAME"}));
    EXPECT_EQ(search->LastSearchText(), "typed");

    // Sorting by field number keeps CODE first even though its new label "Zcode" would sort after
    // "Name".
    search->SetSortFields(sfSortByFieldNo);
    ds->FieldByName("CODE")->SetDisplayLabel("Zcode");
    labels.clear();
    RunDialog([&](TfrmSearchDlg* d) {
        for (int i = 0; i < d->cbbFields->Items()->Count(); ++i)
            labels.push_back((*d->cbbFields->Items())[i]);
    });
    EXPECT_EQ(labels, (std::vector<AnsiString>{"Zcode", "Name"}));
}

// Starting at D4, the first Next with "from beginning" finds B2. The origin then switches to the
// cursor, so the next two clicks go on to C3 and E5, and no message is shown.
TEST_F(QvSearchTest, NextFromTheBeginningSwitchesToTheCursorSoTheNextClickContinues) {
    GoTo("D4");
    std::vector<AnsiString> visited;
    RunDialog([&](TfrmSearchDlg* d) {
        SelectField(d, "NAME");
        d->cbbText->SetText("banana");
        d->rbBeginning->SetChecked(true);
        d->btnNext->Click();
        visited.push_back(Current());
        EXPECT_TRUE(d->rbCursor->Checked());
        d->btnNext->Click();
        visited.push_back(Current());
        d->btnNext->Click();
        visited.push_back(Current());
    });
    EXPECT_EQ(visited, (std::vector<AnsiString>{"B2", "C3", "E5"}));
    EXPECT_TRUE(DialogScript().Shown().empty());
}

// A blank text shows an error and fires only BeforeSearch, not AfterSearch. The not-found message
// is the intl format with %s replaced by the searched text.
TEST_F(QvSearchTest, MessagesAndEventsOfTheNextButton) {
    auto* intl = new TQvUserIntl(form);
    intl->UserMessages()->SearchedTextNotFound = "no \"%s\" here";
    search->SetUserIntl(intl);
    std::vector<AnsiString> events;
    search->BeforeSearch =
        TQvOnInitSearchDlgEvent::Closure([&](TObject*, TfrmSearchDlg*) { events.push_back("before"); });
    search->AfterSearch = TQvAfterExecuteEvent::Closure([&](TObject*, TfrmSearchDlg*, bool& found) {
        events.push_back(found ? "after found" : "after not found");
    });
    GoTo("B2");
    RunDialog([&](TfrmSearchDlg* d) {
        d->cbbText->SetText("");
        d->btnNext->Click();
        SelectField(d, "NAME");
        d->cbbText->SetText("kiwi");
        d->btnNext->Click();
        d->cbbText->SetText("cherry");
        d->btnNext->Click();
    });
    EXPECT_EQ(events,
              (std::vector<AnsiString>{"before", "before", "after not found", "before", "after found"}));
    EXPECT_EQ(Current(), "D4");
    const auto& shown = DialogScript().Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Type, mtError);
    EXPECT_EQ(shown[0].Text, "The search string cannot be blank.");
    EXPECT_EQ(shown[1].Type, mtInformation);
    EXPECT_EQ(shown[1].Text, "no \"kiwi\" here");

    // Without ShowMessages neither message is shown, and a blank text is searched for.
    DialogScript().Reset();
    // With messages off, a miss is silent, and a blank text is searched instead of being refused.
    search->SetShowMessages(false);
    RunDialog([&](TfrmSearchDlg* d) {
        d->cbbText->SetText("kiwi");
        d->btnNext->Click();
    });
    EXPECT_TRUE(DialogScript().Shown().empty());
}

// Enter runs Next and consumes the key. From A1 the first CODE after the cursor containing "C" is
// C3. Escape ends the dialog with mrCancel, so RunDialog does not click Close.
TEST_F(QvSearchTest, KeysOfTheTextBoxClickNextAndClose) {
    bool closed = false;
    RunDialog([&](TfrmSearchDlg* d) {
        SelectField(d, "CODE");
        d->cbbText->SetText("C");
        Word key = VK_RETURN;
        d->cbbTextKeyDown(d->cbbText, key, {});
        EXPECT_EQ(key, 0);
        EXPECT_EQ(Current(), "C3");
        key = VK_ESCAPE;
        d->cbbTextKeyDown(d->cbbText, key, {});
        EXPECT_EQ(key, 0);
        closed = d->ModalResult() == mrCancel;
    });
    EXPECT_TRUE(closed);
}

// Captions not given in the intl object keep their defaults, such as "Cl&ose". OnInitDialog
// receives the same dialog instance before act runs.
TEST_F(QvSearchTest, ShowTakesTheUserTextsAndFiresInitAndFieldSelection) {
    auto* intl = new TQvUserIntl(form);
    intl->UserDialogInfo()->BtnNext = "Find &next";
    intl->UserDialogInfo()->RbFromCursor = "Here";
    intl->DialogFont()->SetName("Courier");
    search->SetUserIntl(intl);
    TfrmSearchDlg* initialised = nullptr;
    search->OnInitDialog =
        TQvOnInitSearchDlgEvent::Closure([&](TObject*, TfrmSearchDlg* d) { initialised = d; });
    std::vector<AnsiString> selected;
    search->OnSelectField = TQvSelectFieldEvent::Closure(
        [&](TObject*, TfrmSearchDlg*, const AnsiString& name, const AnsiString& label) {
            selected.push_back(name + "/" + label);
        });
    RunDialog([&](TfrmSearchDlg* d) {
        EXPECT_EQ(initialised, d);
        EXPECT_EQ(d->btnNext->Caption(), "Find &next");
        EXPECT_EQ(d->rbCursor->Caption(), "Here");
        EXPECT_EQ(d->btnClose->Caption(), "Cl&ose");
        EXPECT_EQ(d->Font()->Name(), "Courier");
        SelectField(d, "NAME");
    });
    EXPECT_EQ(selected, (std::vector<AnsiString>{"NAME/Name"}));
}

// The default message appears for a closed dataset. After a custom intl is set and the grid
// detached, Execute still raises ESearchError, now carrying the intl InactiveDataSet text.
TEST_F(QvSearchTest, AnInactiveDatasetRaisesWithTheMessageInUse) {
    ds->Close();
    try {
        search->Execute();
        ADD_FAILURE() << "searched a closed dataset";
    } catch (const ESearchError& e) {
        EXPECT_STREQ(e.what(), "DataSource does not reference an active DataSet");
    }
    auto* intl = new TQvUserIntl(form);
    intl->UserMessages()->InactiveDataSet = "closed";
    search->SetUserIntl(intl);
    search->SetSearchGrid(nullptr);
    EXPECT_THROW(
        {
            try {
                search->Execute();
            } catch (const ESearchError& e) {
                EXPECT_STREQ(e.what(), "closed");
                throw;
            }
        },
        ESearchError);
}

// Assign copies the font size, captions and messages. A later change to the source does not reach
// the target, and a new object's default font is checked.
TEST_F(QvSearchTest, UserIntlAssignmentCopiesFontCaptionsAndMessages) {
    TQvUserIntl source(nullptr), target(nullptr);
    source.DialogFont()->SetSize(14);
    source.UserDialogInfo()->GrpOrigin = "From";
    source.UserMessages()->SearchedTextBlank = "empty";
    target.Assign(&source);
    EXPECT_EQ(target.DialogFont()->Size(), 14);
    EXPECT_EQ(target.UserDialogInfo()->GrpOrigin, "From");
    EXPECT_EQ(target.UserMessages()->SearchedTextBlank, "empty");
    // Copies, not shared objects.
    source.UserMessages()->SearchedTextBlank = "changed";
    EXPECT_EQ(target.UserMessages()->SearchedTextBlank, "empty");
    EXPECT_EQ(TQvUserIntl(nullptr).DialogFont()->Name(), "MS Sans Serif");
}

}  // namespace
