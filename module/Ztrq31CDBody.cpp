// TdmZtrq31: the rules of the body lines: the purchase-order line a line is taken from, quantities and
// packages with their unit conversions, the prepaid purchase offset, the amount and the duty.
#include "module/Ztrq31CD.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibSys.h"

namespace {

// The first element of a server function's answer (an array or a single value) as a number.
double FirstNumber(const Variant& answer) {
    // An array gives its element at the lower bound; null, empty or text that does not parse gives
    // 0, so a failed or absent server answer reads as 0.
    const Variant value = VarIsArray(answer) ? answer[VarArrayLowBound(answer, 1)] : answer;
    return value.IsNull() || value.IsEmpty() ? 0.0 : StrToFloatDef(VarToStr(value), 0.0);
}

// A numeric value of a row, 0 for an empty text.
double RowNumber(const AnsiString& text) {
    // Empty or unparseable text gives 0.
    return text.empty() ? 0.0 : StrToFloatDef(text, 0.0);
}

}  // namespace

// Runs the rule only while the switch is on. Writes made inside the rule trigger other quantity or
// package rules, which find the switch off and skip, so TI014 -> TI029 does not come back round to
// TI014.
template <class Rule>
void TdmZtrq31::WithLineRulesOff(Rule rule) {
    if (!LineRulesOn()) return;
    SetLineRulesOn(false);
    // The switch is turned back on before the exception is passed on, so a refusal or Abort inside
    // the rule does not leave the quantity rules disabled.
    try {
        rule();
    } catch (...) {
        SetLineRulesOn(true);
        throw;
    }
    SetLineRulesOn(true);
}

// --- Purchase-order line
// -------------------------------------------------------------------------------------

void TdmZtrq31::cdsBody1TI004Validate(TField*) {
    // Clearing TI005 runs its own rule, which clears TI006; changing the order type therefore
    // empties the whole line key.
    SetText(Body("TI005"), "");
}

void TdmZtrq31::cdsBody1TI005Validate(TField*) {
    SetText(Body("TI006"), "");
}

void TdmZtrq31::cdsBody1TI006Validate(TField* Sender) {
    // Turned off before any write below, so the quantity and package rules triggered by filling
    // TI014, TI015, TI029 and TI030 do not recompute or warn.
    SetLineRulesOn(false);
    const AnsiString order = Body("TI004")->AsString();
    const AnsiString number = Body("TI005")->AsString();
    const AnsiString line = Sender->AsString();
    // An incomplete key leaves the quantity rules off until a complete line is taken.
    if (order.empty() || number.empty() || line.empty()) return;
    const AnsiString supplier = Head("TG006")->AsString();
    const AnsiString currency = Head("TG017")->AsString();
    Variant row;
    const Variant keys = VarArrayOf({Variant(order), Variant(number), Variant(line), Variant(supplier),
                                     Variant(Head("TG005")->AsString()), Variant(currency)});
    // A failed lookup shows 100061, empties the line number without its own rule, and aborts. The
    // handler is put back even when the clearing write raises.
    if (!LookupCodeRow(Sender, "PURTD", row, keys, "07")) {
        ShowCode("E", "100061");
        // The line number is cleared once: its own rule has nothing to check in an empty key.
        const TFieldNotifyEvent rule = Sender->OnValidate;
        Sender->OnValidate = nullptr;
        try {
            SetText(Sender, "");
        } catch (...) {
            Sender->OnValidate = rule;
            throw;
        }
        Sender->OnValidate = rule;
        Abort();
    }
    // A lookup that succeeds but finds no record takes nothing and turns the quantity rules back
    // on.
    if (!RowFound(row)) {
        SetLineRulesOn(true);
        return;
    }
    // The purchase-order line must match the header's currency (row value 11) and supplier (row
    // value 12). Refuse aborts with the switch still off.
    if (RowText(row, 11) != currency) Refuse("100156");
    if (RowText(row, 12) != supplier) Refuse("100157");
    SetText(Body("TI010"), RowText(row, 1));
    SetText(Body("TI010C1"), RowText(row, 2));
    SetText(Body("TI010C2"), RowText(row, 3));
    // Set from the row before TI014 is written, so later edits of TI014 and TI015 are compared
    // with the line's open quantity.
    PoLineQuantity = RowNumber(RowText(row, 4));
    AssignFieldText(Body("TI014"), RowText(row, 4), true);
    AssignFieldText(Body("TI015"), RowText(row, 4), true);
    AssignFieldText(Body("TI006C1"), RowText(row, 5), true);
    SetText(Body("TI016"), RowText(row, 6));
    SetText(Body("TI011"), RowText(row, 8));
    SetText(Body("TI012"), RowText(row, 9));
    SetText(Body("TI013"), RowText(row, 10));
    // The duty rate comes as a fraction; the percent text takes it as a percentage.
    SetNumber(Body("TI027"), RowNumber(RowText(row, 13)) * 100);
    SetNumber(Body("TI029"), RowNumber(RowText(row, 14)));
    SetNumber(Body("TI030"), RowNumber(RowText(row, 15)));
    SetText(Body("TI031"), RowText(row, 16));
    SetText(Body("MB091C"), RowText(row, 17));
    SetText(Body("TI033"), RowText(row, 19));
    const double ordered = RowNumber(RowText(row, 18));
    // The ordered quantity in row value 18 and its pricing-unit counterpart in row value 20 give
    // the ratio. With TI014 100, ordered 200 and value 20 at 50, TI032 is 25; an ordered quantity
    // of 0 gives 0.
    const double pricing =
        CompareFloat(ordered, 0) != 0 ? Num(Body("TI014")) / ordered * RowNumber(RowText(row, 20)) : 0.0;
    SetNumber(Body("TI032"), pricing);
    // TI017's rule is not switched off, so this write also fills TI018, TI028C and TI028.
    SetNumber(Body("TI017"), Num(Body("TI032")) * Num(Body("TI006C1")));
    SetLineRulesOn(true);
}

// --- Quantities and packages
// ---------------------------------------------------------------------------------

bool TdmZtrq31::PackagesConvert() {
    // The server may send the item's flag in either case; both directions follow the same flag.
    return SysParamText("SYS024") == "3" && !Body("TI031")->AsString().empty() &&
           UpperCase(Body("MB091C")->AsString()) == "Y";
}

// Asks the server to convert the quantity from the line's unit TI016 to the package unit TI031 for
// item TI010, then writes the answer to the package field.
void TdmZtrq31::ConvertToPackages(TField* quantity, const char* packageField) {
    if (!PackagesConvert()) return;
    const Variant answer =
        Counter("UnitConvert", VarArrayOf({Variant(Body("TI010")->AsString()), Variant(Num(quantity)),
                                           Variant(Body("TI016")->AsString()),
                                           Variant(Body("TI031")->AsString()), Variant(AnsiString())}));
    TField* package = Body(packageField);
    SetNumber(package, FirstNumber(answer));
    RepaintField(package);
}

// The reverse conversion: the units are swapped, package unit TI031 to the line's unit TI016.
void TdmZtrq31::ConvertToQuantity(TField* package, const char* quantityField) {
    if (!PackagesConvert()) return;
    const Variant answer =
        Counter("UnitConvert", VarArrayOf({Variant(Body("TI010")->AsString()), Variant(Num(package)),
                                           Variant(Body("TI031")->AsString()),
                                           Variant(Body("TI016")->AsString()), Variant(AnsiString())}));
    TField* quantity = Body(quantityField);
    SetNumber(quantity, FirstNumber(answer));
    RepaintField(quantity);
}

double TdmZtrq31::PricingQuantityOf(double quantity) {
    const AnsiString pricingUnit = Body("TI033")->AsString();
    const AnsiString unit = Body("TI016")->AsString();
    // A zero quantity, or a pricing unit equal to the line's unit, is returned unchanged without
    // asking the server. Otherwise, with no broker, the answer reads as 0.
    if (CompareFloat(quantity, 0) == 0 || pricingUnit == unit) return quantity;
    return FirstNumber(
        Counter("UnitConvert", VarArrayOf({Variant(Body("TI010")->AsString()), Variant(quantity),
                                           Variant(unit), Variant(pricingUnit)})));
}

void TdmZtrq31::SetPricingQuantity() {
    // The pricing quantity comes from TI015, not TI014; the amount then follows it.
    SetNumber(Body("TI032"), PricingQuantityOf(Num(Body("TI015"))));
    SetNumber(Body("TI017"), Num(Body("TI032")) * Num(Body("TI006C1")));
}

void TdmZtrq31::cdsBody1TI014Validate(TField* Sender) {
    WithLineRulesOff([&] {
        // Only a warning: the new quantity stays even when it exceeds PoLineQuantity.
        if (Num(Sender) > PoLineQuantity) ShowCode("W", "100046", Sender->DisplayLabel());
        ConvertToPackages(Sender, "TI029");
    });
}

void TdmZtrq31::cdsBody1TI015Validate(TField* Sender) {
    WithLineRulesOff([&] {
        if (Num(Sender) > PoLineQuantity) ShowCode("W", "100046", Sender->DisplayLabel());
        ConvertToPackages(Sender, "TI030");
        SetPricingQuantity();
    });
}

void TdmZtrq31::cdsBody1TI029Validate(TField* Sender) {
    WithLineRulesOff([&] {
        ConvertToQuantity(Sender, "TI014");
        // The price is per pricing unit: the amount comes from the quantity in that unit.
        SetNumber(Body("TI017"), PricingQuantityOf(Num(Body("TI014"))) * Num(Body("TI006C1")));
    });
}

void TdmZtrq31::cdsBody1TI030Validate(TField* Sender) {
    WithLineRulesOff([&] { ConvertToQuantity(Sender, "TI015"); });
}

void TdmZtrq31::cdsBody1TI031Validate(TField* Sender) {
    const TDataSetState state = cdsBody1->State();
    // Outside edit or insert, for example while records are loaded, the package fields are left as
    // they are.
    if (state != dsEdit && state != dsInsert) return;
    const bool none = Sender->AsString().empty();
    for (const char* name : {"TI029", "TI030"}) {
        TField* package = Body(name);
        // Removing the package unit empties both package quantities and makes them read-only;
        // setting one makes them editable again.
        if (none) AssignFieldText(package, "", false);
        package->SetReadOnly(none);
    }
}

void TdmZtrq31::SyncPackageFields() {
    // Guards against the dataset being closed. Unlike the TI031 rule, this only sets read-only and
    // never clears values.
    if (!cdsBody1->Active()) return;
    const bool none = Body("TI031")->AsString().empty();
    for (const char* name : {"TI029", "TI030"})
        Body(name)->SetReadOnly(none);
}

void TdmZtrq31::cdsBody1TI032Validate(TField* Sender) {
    // Checked directly rather than through WithLineRulesOff, so writes to TI032 from the other
    // quantity rules, made with the switch off, do not recompute TI017 here.
    if (!LineRulesOn()) return;
    if (Num(Sender) < 0) Refuse("100012");
    SetNumber(Body("TI017"), Num(Sender) * Num(Body("TI006C1")));
}

// --- Prepaid purchase, amount and duty
// -----------------------------------------------------------------------

void TdmZtrq31::cdsBody1TI011Validate(TField*) {
    SetText(Body("TI012"), "");
}

bool TdmZtrq31::LookupPrepaidRatio(TField* field) {
    Variant row;
    const Variant keys = VarArrayOf({Variant(Head("TG006")->AsString()), Variant(Head("TG017")->AsString()),
                                     Variant(Head("TG005")->AsString()), Variant(Body("TI011")->AsString()),
                                     Variant(Body("TI012")->AsString())});
    // The result is the lookup's success, which can be true when no record is found. PrepaidRatio
    // is reset to 0 in that case, so a stale ratio is never used.
    const bool found = LookupCodeRow(field, "IPSTA", row, keys, "04");
    PrepaidRatio = RowFound(row) ? StrToFloatDef(RowText(row, 1), 0.0) : 0.0;
    return found;
}

void TdmZtrq31::cdsBody1TI012Validate(TField* Sender) {
    if (Sender->AsString().empty()) return;
    if (!LookupPrepaidRatio(Sender)) Refuse("100061");
    TField* offset = Body("TI018");
    // With TI017 1000 and a ratio of 0.3, TI018 becomes 300.
    SetNumber(offset, Num(Body("TI017")) * PrepaidRatio);
    RepaintField(offset);
}

void TdmZtrq31::cdsBody1TI017Validate(TField* Sender) {
    const double amount = Num(Sender);
    if (amount < 0) Refuse("100012");
    // The prepaid purchase of the line, looked up silently: none found offsets nothing.
    LookupPrepaidRatio(Body("TI012"));
    SetNumber(Body("TI018"), amount * PrepaidRatio);
    // With TI017 100, rate TG018 7 and TI027 0.1, TI028C is 700 and TI028 is 70.
    SetNumber(Body("TI028C"), amount * Num(Head("TG018")));
    SetNumber(Body("TI028"), Num(Body("TI028C")) * Num(Body("TI027")));
}

void TdmZtrq31::cdsBody1TI027Validate(TField* Sender) {
    if (Num(Sender) < 0) Refuse("100012");
    SetNumber(Body("TI028"), Num(Body("TI028C")) * Num(Sender));
}

void TdmZtrq31::cdsBody1TI028Validate(TField* Sender) {
    if (Num(Sender) < 0) Refuse("100012");
}

void TdmZtrq31::RevalueLines(double rate) {
    if (!cdsBody1->Active()) return;
    // The line being entered is settled first, as moving to another line would settle it.
    cdsBody1->CheckBrowseMode();
    if (cdsBody1->IsEmpty()) return;
    const TBookmark mark = cdsBody1->GetBookmark();
    cdsBody1->DisableControls();
    try {
        for (cdsBody1->First(); !cdsBody1->Eof(); cdsBody1->Next()) {
            const double value = Num(Body("TI017")) * rate;
            const double duty = value * Num(Body("TI027"));
            // Lines whose values already match are left unedited, so an unchanged rate edits no
            // line.
            if (CompareFloat(Num(Body("TI028C")), value) == 0 && CompareFloat(Num(Body("TI028")), duty) == 0)
                continue;
            // Each changed line is edited and posted on its own, so the field rules and post
            // checks run for every line rewritten.
            cdsBody1->Edit();
            SetNumber(Body("TI028C"), value);
            SetNumber(Body("TI028"), duty);
            cdsBody1->Post();
        }
        // The cursor returns to the line it stood on, when that line still exists.
        if (!mark.empty() && cdsBody1->BookmarkValid(mark)) cdsBody1->GotoBookmark(mark);
    } catch (...) {
        // On failure the half-edited line is cancelled and the controls are re-enabled. Lines
        // already posted keep their new values, and the cursor stays where the failure left it.
        if (cdsBody1->State() == dsEdit) cdsBody1->Cancel();
        cdsBody1->EnableControls();
        throw;
    }
    cdsBody1->EnableControls();
}
