// TdmZtrq31: work over all lines: taking the lines of a shipping instruction into an empty body, spreading
// the bill-of-lading cost over the body lines, and the header's key in the fee lines before a save.
#include "documents/KnlDouble.h"
#include "framework/KnlRadical.h"
#include "module/Ztrq31CD.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/Brokers.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"

namespace {

// Body fields and the element of a shipping-instruction row each one takes, in the order they are written,
// or what they take instead of an element: nothing (cleared), zero or "N".
constexpr int kClear = -1;
constexpr int kZero = -2;
constexpr int kNo = -3;
// The duty rate's element, a fraction that the percent text takes as a percentage.
constexpr int kDutyRate = 12;
struct TImportColumn {
    const char* field;
    int element;
};
constexpr TImportColumn kImportColumns[] = {
    {"TI004", 0},      {"TI005", 1},     {"TI006", 2},      {"TI007", kClear}, {"TI008", kClear},
    {"TI009", kClear}, {"TI010", 3},     {"TI011", 4},      {"TI012", 5},      {"TI013", 6},
    {"TI014", 7},      {"TI015", 8},     {"TI016", 9},      {"TI017", 10},     {"TI018", 11},
    {"TI027", 12},     {"TI028", 13},    {"TI019", kClear}, {"TI020", kZero},  {"TI021", kClear},
    {"TI022", kZero},  {"TI023", kZero}, {"TI024", kNo},    {"TI025", kNo},    {"TI026", kClear},
    {"TI029", 14},     {"TI030", 15},    {"TI031", 16},     {"TI032", 17},     {"TI033", 18},
};

AnsiString ElementText(const Variant& row, int k) {
    const int index = VarArrayLowBound(row, 1) + k;
    if (index > VarArrayHighBound(row, 1)) return AnsiString();
    return VarToStr(row[index]);
}

}  // namespace

void TdmZtrq31::ImportShippingInstructionRow(const Variant& row, int i) {
    cdsBody1->Insert();
    TBrokers* broker = Broker();
    const AnsiString today = ServerToday().empty() ? FormatDateTime("yyyymmdd", Date()) : ServerToday();
    if (broker)
        StampAuditFieldsSettled(cdsBody1, broker->CompanyCode(), broker->UserCode(), broker->UserGroup(),
                                today);
    SetText(Body("TI001"), Head("TG001")->AsString());
    SetText(Body("TI002"), Head("TG002")->AsString());
    SetText(Body("TI003"), ZeroPadInt(4, i + 1));
    auto take = [&](const TImportColumn& column) {
        TField* field = Body(column.field);
        switch (column.element) {
            case kClear:
                SetText(field, "");
                break;
            case kZero:
                AssignFieldText(field, "0", true);
                break;
            case kNo:
                SetText(field, "N");
                break;
            default: {
                const AnsiString text = ElementText(row, column.element);
                if (column.element == kDutyRate) {
                    SetNumber(field, StrToFloatDef(text, 0.0) * 100);
                } else {
                    // Numbers go in as edit text, texts cut to the field's size.
                    AssignFieldText(field, text, true);
                }
            }
        }
    };
    // The purchase-order line's rule checks the line and fills what the instruction does not carry
    // (names, price); from then on the instruction's own quantities and amount stand, so the quantity
    // and package rules, which would price them again from the order, stay off for the rest of the row.
    constexpr std::size_t kOrderKeyColumns = 3;  // TI004, TI005, TI006
    for (std::size_t c = 0; c < kOrderKeyColumns; ++c)
        take(kImportColumns[c]);
    const bool rulesOn = LineRulesOn();
    SetLineRulesOn(false);
    try {
        for (std::size_t c = kOrderKeyColumns; c < std::size(kImportColumns); ++c)
            take(kImportColumns[c]);
    } catch (...) {
        SetLineRulesOn(rulesOn);
        throw;
    }
    SetLineRulesOn(rulesOn);
    cdsBody1->Post();
}

void TdmZtrq31::ImportShippingInstructionLines() {
    if (!cdsBody1->Active() || !cdsBody1->IsEmpty()) return;
    const AnsiString instruction = Head("TG028")->AsString();
    if (Trim(instruction).empty()) return;
    const Variant rows = Counter(
        "ZTRQ31",
        VarArrayOf({Variant(instruction), Variant(Head("TG017")->AsString()), Variant(Num(Head("TG018")))}));
    if (!VarIsArray(rows)) return;
    cdsBody1->DisableControls();
    try {
        const int low = VarArrayLowBound(rows, 1);
        for (int i = low; i <= VarArrayHighBound(rows, 1); ++i) {
            try {
                ImportShippingInstructionRow(rows[i], i - low);
            } catch (const std::exception&) {
                // A line that cannot be taken ends the import; the lines taken so far stay, and the rule
                // that refused the line has told the user why.
                if (cdsBody1->State() == dsInsert || cdsBody1->State() == dsEdit) cdsBody1->Cancel();
                break;
            }
        }
        // An empty body is not put in edit state: that would add a blank line.
        if (!cdsBody1->IsEmpty()) {
            cdsBody1->First();
            cdsBody1->Edit();
        }
    } catch (...) {
        cdsBody1->EnableControls();
        throw;
    }
    cdsBody1->EnableControls();
}

void TdmZtrq31::AllocateBillOfLadingCost() {
    if (cdsMain->State() == dsEdit || cdsMain->State() == dsInsert) cdsMain->Post();
    // The allocation runs only when the cost total and the allocated total differ at all.
    if (Num(Head("TG032")) == Num(Head("TG033"))) return;
    const int count = cdsBody1->RecordCount();
    cdsBody1->DisableControls();
    try {
        cdsBody1->First();
        for (int i = 1; i <= count && !cdsBody1->Eof(); ++i) {
            cdsBody1->Edit();
            TField* share = Body("TI022");
            const double cost = Num(Head("TG032"));
            if (i < count) {
                const double amount = Num(Head("TG019"));
                if (amount != 0) SetNumber(share, Num(Body("TI017")) / amount * cost);
            } else {
                // The last line takes what the others left, so the shares add up to the cost total.
                SetNumber(share, Num(share) + cost - Num(Head("TG033")));
            }
            cdsBody1->Post();
            cdsBody1->Next();
        }
    } catch (...) {
        cdsBody1->EnableControls();
        throw;
    }
    cdsBody1->EnableControls();
}

void TdmZtrq31::CopyHeadKeysToFeeLines() {
    if (!cdsHand->Active()) return;
    if (cdsHand->State() == dsEdit || cdsHand->State() == dsInsert) cdsHand->Post();
    if (cdsHand->IsEmpty()) return;
    const std::pair<const char*, const char*> keys[] = {{"TG001", "TH001"}, {"TG002", "TH002"}};
    const TBookmark mark = cdsHand->GetBookmark();
    TDataSetEvents events;
    SaveDataSetEvents(cdsHand, events);
    cdsHand->DisableControls();
    try {
        for (cdsHand->First(); !cdsHand->Eof(); cdsHand->Next()) {
            for (const auto& [headField, lineField] : keys) {
                const AnsiString value = Head(headField)->AsString();
                if (Hand(lineField)->AsString() == value) continue;
                if (cdsHand->State() == dsBrowse) cdsHand->Edit();
                Hand(lineField)->SetAsString(value);
            }
            if (cdsHand->State() == dsEdit) cdsHand->Post();
        }
        if (!mark.empty() && cdsHand->BookmarkValid(mark)) cdsHand->GotoBookmark(mark);
    } catch (...) {
        if (cdsHand->State() == dsEdit) cdsHand->Cancel();
        RestoreDataSetEvents(cdsHand, events);
        cdsHand->EnableControls();
        throw;
    }
    RestoreDataSetEvents(cdsHand, events);
    cdsHand->EnableControls();
}

bool TdmZtrq31::SaveDataSet(TClientDataSet* dataSet) {
    if (dataSet == cdsMain) CopyHeadKeysToFeeLines();
    return TdmDouble::SaveDataSet(dataSet);
}
