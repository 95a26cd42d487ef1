// The control library's texts in the whole-form conversion (GB2312 to Big5) and in the language readers:
// labelled edits, page-control tabs, check-list items, the cell grid's cells and the selection panel.
#include <gtest/gtest.h>

#include "controls/CellGrid.h"
#include "controls/ChkList.h"
#include "controls/ExtPage.h"
#include "controls/QvrEdit.h"
#include "controls/SelectPnl.h"
#include "runtime/CodeConverter.h"
#include "runtime/LanguageController.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/runtime/LanguageTestSupport.h"

using langtest::Big5;
using langtest::Gb;

namespace {

class ControlTexts : public controls_test::ControlsTest {
  protected:
    // Swaps the converter's language library for the test one and keeps the old name so TearDown
    // can restore it. It then installs a settings reader that answers every design type with code
    // page 950 (Big5) and UIMode 2, so every conversion in these tests targets Big5. Finally it
    // builds one control of each kind with GB2312 texts.
    void SetUp() override {
        ControlsTest::SetUp();
        oldLibrary_ = TCodeConverter::SetLanguageLibraryName(langtest::LanguageLibraryFile());
        TCodeConverterSettings big5;
        big5.UICodePage = "950";
        big5.UIMode = 2;
        // The lambda captures the settings by value, so the reader stays valid after SetUp
        // returns.
        TCodeConverter::SetSettingsReader([big5](TDesignType) { return big5; });

        edit = Add<TQvDBEdit>("edtCode");
        edit->SetLabelCaption(Gb("单据编号"));
        pages = Add<TExtPageControl>("pgcMain");
        // The two sheets differ only in owner: this one belongs to the form, tabLoose to the page
        // control. Checking both tab captions shows whether the pass reaches a tab the form does
        // not own.
        tabHead = new TTabSheet(form);
        tabHead->SetName("tabHead");
        tabHead->SetPageControl(pages);
        tabHead->SetCaption(Gb("表头"));
        tabLoose = new TTabSheet(pages);  // made by code, owned by the page control
        tabLoose->SetName("tabLoose");
        tabLoose->SetPageControl(pages);
        tabLoose->SetCaption(Gb("表身"));
        checks = Add<TFCheckListBox>("lstKinds");
        checks->Items()->Add(Gb("进口"));
        checks->Items()->Add(Gb("出口"));
        // Item 1 is checked so the tests can see that rewriting item texts keeps the check states.
        checks->SetItemChecked(1, true);
        grid = Add<TCellGrid>("grdFees");
        grid->SetColCount(2);
        grid->SetRowCount(2);
        grid->SetCells(0, 0, Gb("费用"));
        // A numeric cell, which the conversion must leave exactly as it is.
        grid->SetCells(1, 1, "12.50");
        grid->SetCellHint(1, 0, Gb("金额"));
        // The panel gets no texts here, so its expected Big5 texts are its own built-in ones after
        // conversion.
        panel = Add<TSelectPanel>("pnlDate");
    }
    // Undoes SetUp's converter settings before the base fixture frees the form and every control
    // owned by it.
    void TearDown() override {
        TCodeConverter::SetSettingsReader(nullptr);
        TCodeConverter::SetLanguageLibraryName(oldLibrary_);
        ControlsTest::TearDown();
    }
    // Each control is owned by and parented on the form, so freeing the form in the base TearDown
    // frees it too.
    template <class T>
    T* Add(const char* name) {
        auto* control = new T(form);
        control->SetName(name);
        control->SetParent(form);
        return control;
    }
    TCodeConverter* Converter() {
        auto* converter = new TCodeConverter(form);
        converter->SetName("QvConverter");
        return converter;
    }

    TQvDBEdit* edit = nullptr;
    TExtPageControl* pages = nullptr;
    TTabSheet* tabHead = nullptr;
    TTabSheet* tabLoose = nullptr;
    TFCheckListBox* checks = nullptr;
    TCellGrid* grid = nullptr;
    TSelectPanel* panel = nullptr;

  private:
    AnsiString oldLibrary_;
};

}  // namespace

TEST_F(ControlTexts, TheFormPassConvertsEveryControlsTextsOnce) {
    TCodeConverter* converter = Converter();
    ASSERT_TRUE(converter->HasTranslator());
    // Two passes: the second must leave the texts of the first alone.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        // The empty filter and false make this the unfiltered pass; compare the filtered call
        // below.
        converter->ConvertFormTexts(form, "", false);

        EXPECT_EQ(edit->EditLabel()->Caption(), Big5("單據編號"));
        EXPECT_EQ(edit->EditLabel()->Font()->Charset(), 136);
        EXPECT_EQ(pages->TabCaption(0), Big5("表頭"));
        EXPECT_EQ(pages->TabCaption(1), Big5("表身"));
        EXPECT_EQ(checks->Items()->Strings(0), Big5("進口"));
        EXPECT_EQ(checks->Items()->Strings(1), Big5("出口"));
        // Conversion rewrites the item strings but must keep item 1 checked and item 0 unchecked.
        EXPECT_TRUE(checks->ItemChecked(1));
        EXPECT_FALSE(checks->ItemChecked(0));
        EXPECT_EQ(grid->Cells(0, 0), Big5("費用"));
        EXPECT_EQ(grid->CellFont(0, 0).Charset(), 136) << "the title is drawn in Big5";
        EXPECT_EQ(grid->Cells(1, 1), "12.50");
        EXPECT_EQ(grid->CellHintText(1, 0), Big5("金額"));
        // None of the panel's texts were set, so these are its defaults converted from GB to Big5.
        EXPECT_EQ(panel->HintWord(), Big5("區間選擇"));
        EXPECT_EQ(panel->chkChoice->Caption(), Big5("區間選擇"));
        EXPECT_EQ(panel->lblFrom->Caption(), Big5("起"));
        EXPECT_EQ(panel->lblTo->Caption(), Big5("止"));
        EXPECT_EQ(panel->edtFrom->Hint(), Big5("區間選擇-起始信息"));
        EXPECT_EQ(panel->btnClear->Hint(), Big5("多選-刪除己選信息"));
    }
}

// The name list entry is upper case while the grid is named grdFees, yet the grid still converts.
// The panel and the edit are not listed, so they keep their GB texts.
TEST_F(ControlTexts, AFilteredPassConvertsOnlyTheNamedControls) {
    TCodeConverter* converter = Converter();
    converter->NameList().Add("GRDFEES");
    converter->ConvertFormTexts(form, "DO", false);
    EXPECT_EQ(grid->Cells(0, 0), Big5("費用"));
    EXPECT_EQ(panel->HintWord(), Gb("区间选择"));
    EXPECT_EQ(edit->EditLabel()->Caption(), Gb("单据编号"));
}

TEST_F(ControlTexts, TheLanguageReaderReachesTheControlsTexts) {
    TLanguageController controller(nullptr);
    // Elements are named after the controls and attributes after their texts. A suffix _N
    // addresses entry N: Items_1 replaces check-list item 1, and BeginWords_0, FinalWords_0 and
    // ChildHints_1 reach the panel's lblFrom, lblTo and edtFrom as the expectations below show.
    controller.XML()->SetText(
        "<frmSample>"
        "<edtCode Caption=\"Declaration No.\"/>"
        "<tabHead Caption=\"Header\"/>"
        "<lstKinds Items_1=\"Export\"/>"
        "<pnlDate HintWord=\"Range\" BeginWords_0=\"From\" FinalWords_0=\"To\" ChildHints_1=\"First value\"/>"
        "</frmSample>");
    controller.Open();
    controller.ReadComponent(form);
    EXPECT_EQ(edit->EditLabel()->Caption(), "Declaration No.");
    EXPECT_EQ(pages->TabCaption(0), "Header");
    EXPECT_EQ(checks->Items()->Strings(1), "Export");
    // Replacing the text of item 1 keeps its checked state.
    EXPECT_TRUE(checks->ItemChecked(1));
    EXPECT_EQ(panel->chkChoice->Caption(), "Range");
    EXPECT_EQ(panel->lblFrom->Caption(), "From");
    EXPECT_EQ(panel->lblTo->Caption(), "To");
    EXPECT_EQ(panel->edtFrom->Hint(), "First value");
}
