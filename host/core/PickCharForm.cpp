/*
 * A dialog that shows fixed pages of special characters in a ten-column grid and answers the
 * characters the user picks. SetPage converts one page from UTF-8 to the ANSI code page, one
 * character per cell. A double click, Enter or Space on a cell goes to PickCell, which either
 * answers at once with mrOk or, when collecting, appends the character to the edit. Confirm,
 * behind OK, answers the edit's text or else the current cell. SetLanguage refills the page list,
 * so it has to select the shown page again.
 */
#include "host/core/PickCharForm.h"

#include "host/core/PickGridCell.h"
#include "host/core/PickTexts.h"
#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TPickCharForm) {}

namespace {

// The pages, in UTF-8: every character is in the simplified Chinese code page.
const char* const kPages[] = {
    "、。·ˉˇ¨〃々—～‖…‘’“”〔〕〈〉《》「」『』〖〗【】",
    "±×÷∶∧∨∑∏∪∩∈∷√⊥∥∠⌒⊙∫∮≡≌≈∽∝≠≮≯≤≥∞∵∴",
    "°′″℃＄¤￠￡‰§№☆★○●◎◇◆□■△▲※→←↑↓〓",
    "ⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹ①②③④⑤⑥⑦⑧⑨⑩⑴⑵⑶⑷⑸⑹⑺⑻⑼⑽ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ",
    "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψω",
    "─━│┃┄┅┆┇┈┉┊┋┌┍┎┏┐┑┒┓└┕┖┗┘┙┚┛├┝┞┟┠┡┢┣┤┥┦┧┨┩┪┫",
};
constexpr int kPageCount = static_cast<int>(sizeof kPages / sizeof kPages[0]);

// The characters of a page, each as ANSI text.
std::vector<AnsiString> PageChars(int page) {
    std::vector<AnsiString> chars;
    const WideString wide = Utf8ToWide(kPages[page]);
    for (char16_t c : wide)
        chars.push_back(WideToMultiByte(CP_ACP, WideString(1, c)));
    return chars;
}

}  // namespace

TPickCharForm::TPickCharForm(TComponent* owner) : TForm(owner) {
    SetName("frmPickChar");
    SetBounds(0, 0, 360, 300);
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    SetKeyPreview(true);
    cboPage_ = new TComboBox(this);
    cboPage_->SetName("cboPage");
    cboPage_->SetParent(this);
    cboPage_->SetStyle(csDropDownList);
    cboPage_->SetBounds(8, 8, 200, 22);
    // Choosing a page in the list redraws the grid through SetPage.
    cboPage_->OnChange = TNotifyEvent::Closure([this](TObject*) { SetPage(cboPage_->ItemIndex()); });
    grdChars_ = new TStringGrid(this);
    grdChars_->SetName("grdChars");
    grdChars_->SetParent(this);
    grdChars_->SetBounds(8, 38, 338, 170);
    grdChars_->SetFixedCols(0);
    grdChars_->SetFixedRows(0);
    grdChars_->SetColCount(kColumns);
    grdChars_->SetDefaultColWidth(32);
    grdChars_->SetDefaultRowHeight(28);
    grdChars_->SetOptions({goVertLine, goHorzLine});
    // A double click picks the current cell through the same PickCell path as Enter and Space.
    grdChars_->OnDblClick =
        TNotifyEvent::Closure([this](TObject*) { PickCell(grdChars_->Col(), grdChars_->Row()); });
    grdChars_->OnKeyDown = TKeyEvent(this, &TPickCharForm::GridKeyDown);
    edPicked_ = new TEdit(this);
    edPicked_->SetName("edPicked");
    edPicked_->SetParent(this);
    edPicked_->SetBounds(8, 218, 180, 22);
    btnOK_ = new TButton(this);
    btnOK_->SetName("btnOK");
    btnOK_->SetParent(this);
    btnOK_->SetBounds(196, 248, 72, 25);
    btnOK_->OnClick = TNotifyEvent::Closure([this](TObject*) { Confirm(); });
    btnCancel_ = new TButton(this);
    btnCancel_->SetName("btnCancel");
    btnCancel_->SetParent(this);
    btnCancel_->SetBounds(274, 248, 72, 25);
    btnCancel_->SetCancel(true);
    btnCancel_->SetModalResult(mrCancel);
    // SetLanguage runs before SetPage so that the page list is filled when SetPage sets its index;
    // the captions start in CHS.
    SetLanguage("CHS");
    SetPage(0);
}

void TPickCharForm::SetLanguage(const AnsiString& language) {
    SetCaption(PickText("Special", language));
    btnOK_->SetCaption(PickText("OK", language));
    btnCancel_->SetCaption(PickText("Cancel", language));
    cboPage_->Items()->Clear();
    for (const auto& name : PickTextList("Pages", language))
        cboPage_->Items()->Add(name);
    // Clearing the items drops the selection, so the page shown is selected again.
    cboPage_->SetItemIndex(page_);
}

int TPickCharForm::PageCount() const {
    return kPageCount;
}

void TPickCharForm::SetPage(int page) {
    // An index out of range, such as -1 from a list with no selection, falls back to the first
    // page.
    page_ = page >= 0 && page < kPageCount ? page : 0;
    cboPage_->SetItemIndex(page_);
    const auto chars = PageChars(page_);
    // Rows round up: a page of 31 characters needs (31 + 9) / 10 = 4 rows, the last holding one
    // character and nine empty cells; an empty page still keeps one row.
    const int rows = (static_cast<int>(chars.size()) + kColumns - 1) / kColumns;
    grdChars_->SetRowCount(std::max(1, rows));
    for (int r = 0; r < grdChars_->RowCount(); ++r)
        for (int c = 0; c < kColumns; ++c) {
            const std::size_t at = static_cast<std::size_t>(r * kColumns + c);
            // Cells past the page's end are cleared, so nothing from a longer page shown before
            // stays behind.
            grdChars_->SetCells(c, r, at < chars.size() ? chars[at] : AnsiString());
        }
    grdChars_->FocusCell(0, 0);
    // Neither rows nor columns are fixed: start the view at the first of each.
    grdChars_->SetLeftCol(0);
    grdChars_->SetTopRow(0);
}

AnsiString TPickCharForm::CharAt(int col, int row) const {
    return grdChars_->Cells(col, row);
}

void TPickCharForm::PickCell(int col, int row) {
    const AnsiString c = CharAt(col, row);
    // Empty padding cells pick nothing.
    if (c.empty()) return;
    if (collect_) {
        edPicked_->SetText(edPicked_->Text() + c);
        return;
    }
    picked_ = c;
    SetModalResult(mrOk);
}

void TPickCharForm::Confirm() {
    picked_ = edPicked_->Text();
    // With nothing typed or collected, OK takes the focused cell; when that is empty too, the
    // dialog stays open.
    if (picked_.empty()) picked_ = CharAt(grdChars_->Col(), grdChars_->Row());
    if (!picked_.empty()) SetModalResult(mrOk);
}

void TPickCharForm::GridKeyDown(TObject*, Word& key, TShiftState) {
    if (key == VK_RETURN || key == VK_SPACE) {
        // Clearing key stops the grid from also acting on Enter or Space.
        key = 0;
        PickCell(grdChars_->Col(), grdChars_->Row());
    }
}
