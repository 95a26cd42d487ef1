// The header/body document form's body grid dressing: the body columns that link to other programs, the
// link hint and following a link with Ctrl+click, how body cells and titles are painted (link columns,
// the body's colour rules, key titles, the sorted column's image), and what showing the form adds.
#include <algorithm>

#include "controls/FDBGrid.h"
#include "documents/DoubleCF.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/IdentMaps.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCombos.h"
#include "platform/ui/Graphics.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"
#include "tools/libColormanage.h"

namespace {

constexpr TColor kLinkColor = TColor(0xFF0000);          // blue
constexpr TColor kBodyKeyTitleColor = TColor(0xC8C800);  // RGB(0, 200, 200)

}  // namespace

void TfrmDouble::AfterFormShow() {
    const int mode = OpenMode();
    TfrmSingle::AfterFormShow();
    // Open mode 1 added through the single-table form: the body side of the add follows.
    if (mode == 1 && DoubleModule() && FormMode() == 2) AfterEnterEditing();
}

void TfrmDouble::FormShow(TObject* Sender) {
    TfrmSingle::FormShow(Sender);
    TdmDouble* dm = DoubleModule();
    if (!dm) return;
    // Date editors of the grid clear their field when left blank.
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* editor = dynamic_cast<TDBComboDlg*>(Components(i));
        if (!editor || editor->DataSource() != dm->dsBody1 || !IsBodyControl(editor)) continue;
        TField* field = dm->cdsBody1->Active() ? dm->cdsBody1->FindField(editor->DataField()) : nullptr;
        if (field && !field->EditMask().empty() && field->EditMask() == dm->DateEditMask())
            editor->OnExit = TNotifyEvent(this, &TfrmDouble::DateFieldDBComboDlgExit);
    }
    ShowConfirmState();
    ApplySignOffStatus();
    ShowCounters();
    if (OpenMode() != 10) CreateBodyUDFEditors();
    LoadLinkColumns();
}

void TfrmDouble::LoadLinkColumns() {
    // The same link definitions as the head's: one list serves the head grid and the body grid.
    LoadLinkFields();
    LinkColumns = LinkFields;
}

bool TfrmDouble::IsLinkColumn(const AnsiString& fieldName) const {
    const int count = CountTokens(LinkColumns, "\x03");
    for (int n = 1; n <= count; ++n)
        if (SameText(GetTokenN(LinkColumns, "\x03", n), fieldName)) return true;
    return false;
}

void TfrmDouble::gdBody1CalcCellColors(TObject*, TField* Field, TGridDrawState, bool, TFont* AFont,
                                       TBrush* ABrush) {
    if (!AFont) return;
    if constexpr (Edition::Is90) {
        AFont->SetColor(clBlack);
        AFont->SetStyle(TFontStyles());
    }
    if (FormMode() == 0 && Field && IsLinkColumn(Field->FieldName())) {
        AFont->SetColor(kLinkColor);
        TFontStyles style = AFont->Style();
        style << fsUnderline;
        AFont->SetStyle(style);
    }
    if constexpr (Edition::Is90) PaintBodyColorCell(Field, AFont, ABrush);
}

void TfrmDouble::PaintBodyColorCell(TField* field, TFont* font, TBrush* brush) {
    TdmDouble* dm = DoubleModule();
    if (!dm || !bodyColorRules_ || !ColorManage || !HasColorRules() || !dm->cdsBodyColor ||
        !dm->cdsBodyColor->Active() || !gdBody1)
        return;
    // The line being drawn is the current one: its keys find its colour row.
    const AnsiString keys = dm->BodyKeyFields();
    Variant values = VarArrayCreate({0, std::max(0, CountTokens(keys, ",") - 1)});
    for (int n = 1; n <= CountTokens(keys, ","); ++n) {
        TField* key = dm->cdsBody1->FindField(Trim(GetTokenN(keys, ",", n)));
        if (!key) return;
        values[n - 1] = key->Value();
    }
    bodyColorRules_->ApplyGridCellColors(gdBody1, field, brush, font, dm->cdsBodyColor, values, keys);
}

void TfrmDouble::gdBody1CalcTitleImage(TObject*, TField* Field, int& ImageIndex) {
    TdmDouble* dm = DoubleModule();
    if (!dm || !Field || dm->BodySortField().empty() || !SameText(dm->BodySortField(), Field->FieldName()))
        return;
    ImageIndex = TdmBase::IsIndexAscending(dm->cdsBody1) ? 0 : 1;
}

// --- Links -------------------------------------------------------------------------------------------------

TField* TfrmDouble::BodyFieldAt(int x, int y) const {
    if (!gdBody1) return nullptr;
    const TGridCoord cell = gdBody1->MouseCoord(x, y);
    if (cell.Y < gdBody1->TitleOffset() || cell.X < gdBody1->IndicatorOffset()) return nullptr;
    const int column = gdBody1->ColumnIndexOf(cell.X);
    if (column < 0 || column >= gdBody1->VisibleColumnCount()) return nullptr;
    return gdBody1->VisibleColumn(column)->Field();
}

void TfrmDouble::gdBody1MouseMove(TObject*, TShiftState Shift, int X, int Y) {
    if (!gdBody1 || FormMode() != 0) return;
    TField* field = BodyFieldAt(X, Y);
    const bool link = field && !field->DisplayText().empty() && IsLinkColumn(field->FieldName());
    gdBody1->SetHint(link ? FormText("sGridHint", "按住CTRL并单击鼠标以跟踪链接") : AnsiString());
    if (link) gdBody1->SetShowHint(true);
    linkPendingBody_ = link && Shift.Contains(ssCtrl);
    gdBody1->SetCursor(linkPendingBody_ ? crHandPoint : crDefault);
}

void TfrmDouble::gdBody1MouseDown(TObject*, TMouseButton Button, TShiftState Shift, int, int) {
    if (!linkPendingBody_ || Button != mbLeft || !Shift.Contains(ssCtrl) || !gdBody1) return;
    linkPendingBody_ = false;
    if (TdmDouble* dm = DoubleModule()) RunCommand([this, dm] { FollowLink(gdBody1, dm->cdsBody1); });
}

void TfrmDouble::gdBody1KeyUp(TObject*, Word&, TShiftState Shift) {
    if (Shift.Contains(ssCtrl) || !gdBody1) return;
    linkPendingBody_ = false;
    gdBody1->SetCursor(crDefault);
}

void TfrmDouble::gdBody1CalcTitleAttributes(TObject*, TField* Field, TFont* AFont, TBrush*) {
    TdmDouble* dm = DoubleModule();
    if (!dm || !Field || !AFont) return;
    const AnsiString keys = dm->BodyKeyFields();
    const int count = CountTokens(keys, ",");
    for (int n = 1; n <= count; ++n)
        if (SameText(Trim(GetTokenN(keys, ",", n)), Field->FieldName())) AFont->SetColor(kBodyKeyTitleColor);
}
