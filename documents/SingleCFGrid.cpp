// The single-table document form's browse grid: row selection for batch printing, sorting by titles,
// title and cell colours, and the way into the detail pages.
#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "documents/SingleCF.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/IdentMaps.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"

namespace {

// Title background of the columns whose fields are key fields.
constexpr TColor kKeyTitleColor = RGB(0, 200, 200);
// Blue text of linked cells.
constexpr TColor kLinkColor = TColor(0xFF0000);

// True when the names list (upper-case names separated by character 3) holds the field's name.
bool InLinkList(const AnsiString& list, const TField* field) {
    if (!field || list.empty()) return false;
    const AnsiString name = UpperCase(field->FieldName());
    std::size_t start = 0;
    // Walks the segments between separators. The "<=" lets the segment after the last separator be
    // checked. A segment must equal the upper-case name exactly: "CODE\x03NAME" matches field
    // "name" but not "nam".
    while (start <= list.size()) {
        std::size_t end = list.find('\x03', start);
        if (end == AnsiString::npos) end = list.size();
        if (list.compare(start, end - start, name) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool InKeyList(const AnsiString& keys, const TField* field) {
    if (!field) return false;
    // Names are trimmed and compared without case: " Code, No" matches field "NO".
    const int count = CountTokens(keys, ",");
    for (int i = 1; i <= count; ++i)
        if (SameText(Trim(GetTokenN(keys, ",", i)), field->FieldName())) return true;
    return false;
}

}  // namespace

void TfrmSingle::gdHeadDblClick(TObject*) {
    if (!gdHead || !pgHead) return;
    // Outside the multi-select column a double click opens page 0, the first detail page. Inside
    // it, the double click toggles the current row's selection.
    if (!IsMultiSelectColumn(gdHead->SelectedField())) {
        if (pgHead->PageCount() > 0) pgHead->SetActivePageIndex(0);
        return;
    }
    if (gdHead->Row() > 0) {
        TBookmarkList& rows = gdHead->SelectedRows();
        rows.SetCurrentRowSelected(!rows.CurrentRowSelected());
        // Repaints so the selection column shows the toggled state.
        gdHead->Invalidate();
    }
}

void TfrmSingle::gdHeadKeyDown(TObject*, Word& Key, TShiftState Shift) {
    // With Ctrl held in browse mode, the hand cursor shows only if gdHeadMouseMove has marked a
    // linked cell.
    if (FormMode() == 0 && Shift.Contains(ssCtrl) && gdHead)
        gdHead->SetCursor(LinkPending ? crHandPoint : crDefault);
    if (Key == VK_SPACE && gdHead && IsMultiSelectColumn(gdHead->SelectedField())) {
        TBookmarkList& rows = gdHead->SelectedRows();
        rows.SetCurrentRowSelected(!rows.CurrentRowSelected());
        gdHead->Invalidate();
        // Key is zeroed so the grid itself does not also act on the space.
        Key = 0;
    }
    // Command states are refreshed after every key, whether or not a row was toggled.
    UpdateCommandStates();
}

void TfrmSingle::gdHeadKeyUp(TObject*, Word&, TShiftState Shift) {
    // Any key released without Ctrl held ends a pending link.
    if (!Shift.Contains(ssCtrl)) {
        LinkPending = false;
        if (gdHead) gdHead->SetCursor(crDefault);
    }
}

void TfrmSingle::gdHeadMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    // A Ctrl+click on a linked cell follows the link.
    if (!LinkPending || Button != mbLeft || !gdHead) return;
    // Cleared before following, so one click follows the link once.
    LinkPending = false;
    if (TdmSingle* dm = SingleModule()) FollowLink(gdHead, dm->cdsMain);
}

void TfrmSingle::gdHeadMouseMove(TObject*, TShiftState Shift, int X, int Y) {
    // Link hints and cursors only work in browse mode.
    if (!gdHead || FormMode() != 0) return;
    if (!Shift.Contains(ssCtrl)) gdHead->SetCursor(crDefault);
    const TGridCoord cell = gdHead->MouseCoord(X, Y);
    TField* field = nullptr;
    // A cell maps to a field only past the title rows and the indicator column, and only inside
    // the visible columns. Otherwise field stays nullptr.
    if (cell.Y >= gdHead->TitleOffset() && cell.X >= gdHead->IndicatorOffset()) {
        const int column = gdHead->ColumnIndexOf(cell.X);
        if (column >= 0 && column < gdHead->VisibleColumnCount())
            field = gdHead->VisibleColumn(column)->Field();
    }
    // Empty linked cells show no hint and cannot be followed.
    if (field && !field->DisplayText().empty() && InLinkList(LinkFields, field)) {
        gdHead->SetHint(SingleText("sGridHint", "按住CTRL并单击鼠标以跟踪链接"));
        gdHead->SetShowHint(true);
        LinkPending = Shift.Contains(ssCtrl);
        gdHead->SetCursor(LinkPending ? crHandPoint : crDefault);
    } else {
        gdHead->SetHint(AnsiString());
        gdHead->SetCursor(crDefault);
        LinkPending = false;
    }
    // In edition 9.0 this runs on every move, even when no field is under the mouse.
    if constexpr (Edition::Is90) ShowHeadCellHint(field);
}

void TfrmSingle::gdHeadColEnter(TObject*) {
    if (!gdHead || ComponentState().Contains(csLoading)) return;
    // Only the multi-select column can be edited. It is skipped while the form is still loading.
    gdHead->SetReadOnly(!IsMultiSelectColumn(gdHead->SelectedField()));
}

void TfrmSingle::gdHeadTitleButtonClick(TObject*, AnsiString FieldName) {
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    TField* field = dm->cdsMain->FindField(FieldName);
    // Clicking the multi-select column's title does not sort.
    if (IsMultiSelectColumn(field)) return;
    dm->SortMainByField(FieldName);
    if (gdHead) gdHead->Invalidate();
}

void TfrmSingle::gdHeadCalcTitleImage(TObject*, TField* Field, int& ImageIndex) {
    TdmSingle* dm = SingleModule();
    // Only the sorted column gets an image: 0 when its index is ascending, 1 when descending.
    if (!dm || !Field || dm->SortField().empty() || !SameText(dm->SortField(), Field->FieldName())) return;
    ImageIndex = TdmBase::IsIndexAscending(dm->cdsMain) ? 0 : 1;
}

void TfrmSingle::gdHeadCalcTitleAttributes(TObject*, TField* Field, TFont*, TBrush* ABrush) {
    TdmSingle* dm = SingleModule();
    if (dm && ABrush && InKeyList(dm->KeyFields(), Field)) ABrush->SetColor(kKeyTitleColor);
}

void TfrmSingle::gdHeadCalcCellColors(TObject*, TField* Field, TGridDrawState, bool, TFont* AFont,
                                      TBrush* ABrush) {
    if (!AFont) return;
    // Edition 9.0 starts every cell from black, plain text. Link styling is laid over that, and
    // the colour rule is painted last.
    if constexpr (Edition::Is90) {
        AFont->SetColor(clBlack);
        AFont->SetStyle(TFontStyles());
    }
    const bool browsing = FormMode() == 0;
    if (browsing && InLinkList(LinkFields, Field)) {
        AFont->SetColor(kLinkColor);
        TFontStyles style = AFont->Style();
        style << fsUnderline;
        AFont->SetStyle(style);
    }
    if constexpr (Edition::Is90) {
        TdmSingle* dm = SingleModule();
        // Colour rules paint only while browsing, with rules in use and the colour dataset open.
        if (browsing && UsesColorRules() && dm && dm->cdsMainColor && dm->cdsMainColor->Active())
            PaintColorRuleCell(Field, AFont, ABrush);
    }
}
