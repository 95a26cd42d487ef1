// The header/body document form's body grid dressing: the body columns that link to other programs and
// how body cells and titles are painted.
#include "controls/FDBGrid.h"
#include "documents/DoubleCF.h"
#include "platform/base/SysUtils.h"
#include "platform/data/Fields.h"
#include "platform/ui/Graphics.h"
#include "runtime/Brokers.h"
#include "runtime/LibStrs.h"

namespace {

constexpr TColor kLinkColor = TColor(0xFF0000);          // blue
constexpr TColor kBodyKeyTitleColor = TColor(0xC8C800);  // RGB(0, 200, 200)

}  // namespace

void TfrmDouble::AfterFormShow() {
    TfrmSingle::AfterFormShow();
    LoadLinkColumns();
}

bool TfrmDouble::QueryRecords() {
    const bool result = TfrmSingle::QueryRecords();
    ShowCounters();
    return result;
}

void TfrmDouble::LoadLinkColumns() {
    LinkColumns.clear();
    if (!Broker()) return;
    Variant rows;
    Broker()->SimpleSql(
        "SELECT MR004,MR005 FROM ADMMR WHERE MR001= " + TBrokers::SqlQuote(Broker()->ProgramCode()),
        "MR004,MR005", rows);
    if (!VarIsArray(rows)) return;
    for (int r = VarArrayLowBound(rows, 1); r <= VarArrayHighBound(rows, 1); ++r) {
        const Variant row = rows[r];
        if (!VarIsArray(row)) continue;
        for (int c = VarArrayLowBound(row, 1); c <= VarArrayHighBound(row, 1); ++c) {
            const AnsiString name = Trim(VarToStr(row[c]));
            if (!name.empty() && !IsLinkColumn(name)) LinkColumns += name + "\x03";
        }
    }
    if (!LinkColumns.empty()) LinkColumns.pop_back();
}

bool TfrmDouble::IsLinkColumn(const AnsiString& fieldName) const {
    const int count = CountTokens(LinkColumns, "\x03");
    for (int n = 1; n <= count; ++n)
        if (SameText(GetTokenN(LinkColumns, "\x03", n), fieldName)) return true;
    return false;
}

void TfrmDouble::gdBody1CalcCellColors(TObject*, TField* Field, TGridDrawState, bool, TFont* AFont, TBrush*) {
    if (!AFont) return;
    AFont->SetColor(clBlack);
    AFont->SetStyle(TFontStyles());
    if (FormMode() == 0 && Field && IsLinkColumn(Field->FieldName())) {
        AFont->SetColor(kLinkColor);
        TFontStyles style;
        style << fsUnderline;
        AFont->SetStyle(style);
    }
}

void TfrmDouble::gdBody1CalcTitleAttributes(TObject*, TField* Field, TFont* AFont, TBrush*) {
    TdmDouble* dm = DoubleModule();
    if (!dm || !Field || !AFont) return;
    const AnsiString keys = dm->BodyKeyFields();
    const int count = CountTokens(keys, ",");
    for (int n = 1; n <= count; ++n)
        if (SameText(Trim(GetTokenN(keys, ",", n)), Field->FieldName())) AFont->SetColor(kBodyKeyTitleColor);
}
