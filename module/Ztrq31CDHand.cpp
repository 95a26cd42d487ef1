// TdmZtrq31: the rules of the fee lines (fee code, amount, supplier, account, payment terms and invoice
// number).
#include "module/Ztrq31CD.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/EditMask.h"
#include "platform/data/Fields.h"
#include "runtime/LibSys.h"

// Every time a fee line enters edit state, StampAuditFields stamps its audit fields, so they are
// set before any change to the line is posted.
void TdmZtrq31::cdsHandAfterEdit(TDataSet* DataSet) {
    StampAuditFields(DataSet);
}

// A masked field passes when it is null or its text is empty. Any other text that does not fit the
// mask aborts the post with an EDatabaseError that gives the label, the text and the mask; only
// the first such field is reported.
void TdmZtrq31::cdsHandBeforePost(TDataSet* DataSet) {
    for (TField* field : *DataSet->Fields()) {
        const AnsiString& mask = field->EditMask();
        if (mask.empty() || field->IsNull()) continue;
        const AnsiString text = field->AsString();
        if (text.empty() || MaskAcceptsText(mask, text)) continue;
        throw EDatabaseError(field->DisplayLabel() + ": '" + text + "' does not fit the edit mask '" + mask +
                             "'");
    }
}

// An unknown fee code only warns and stays on the line. The name is cleared first so an old name
// never stays next to a new code. A found row fills the name, TH009 and TH010 from elements 1, 2
// and 3.
void TdmZtrq31::cdsHandTH004Validate(TField* Sender) {
    Variant row;
    if (!LookupCodeRow(Sender, "IPSMA", row, Variant(), "01"))
        ShowCode("W", "000004", Sender->DisplayLabel());
    SetText(Hand("TH004C1"), "");
    if (!RowFound(row)) return;
    SetText(Hand("TH004C1"), RowText(row, 1));
    SetText(Hand("TH009"), RowText(row, 2));
    SetText(Hand("TH010"), RowText(row, 3));
}

void TdmZtrq31::cdsHandTH005Validate(TField* Sender) {
    // Only a negative amount is refused; zero passes.
    if (Num(Sender) < 0) Refuse("100012");
}

// An unknown supplier only warns. A found row gives its state from element 13, checked as a fee
// line, then the name, TH007 from element 18 and TH016 from element 3.
void TdmZtrq31::cdsHandTH006Validate(TField* Sender) {
    Variant row;
    if (!LookupCodeRow(Sender, "PURMA", row, Variant(), "01"))
        ShowCode("W", "000004", Sender->DisplayLabel());
    // A supplier that is refused changes nothing on the line: its checks come before the name.
    if (RowFound(row)) RefuseSupplierState(RowText(row, 13), true);
    SetText(Hand("TH006C1"), "");
    if (!RowFound(row)) return;
    SetText(Hand("TH006C1"), RowText(row, 1));
    SetText(Hand("TH007"), RowText(row, 18));
    SetText(Hand("TH016"), RowText(row, 3));
}

void TdmZtrq31::cdsHandTH006SetText(TField* Sender, const AnsiString& Text) {
    // The same call, with SYS055 and PURMA, as the header's TG006.
    fieldrules::CodeSetText(*this, Sender, Text, "SYS055", "PURMA", "61");
}

void TdmZtrq31::cdsHandTH009Validate(TField* Sender) {
    Variant row;
    // The lookup's result is not checked, so an unknown account neither warns nor refuses; it only
    // leaves the name empty.
    LookupCodeRow(Sender, "ACTMA", row, Variant(), "01");
    SetText(Hand("TH009C1"), "");
    if (RowFound(row)) SetText(Hand("TH009C1"), RowText(row, 1));
}

void TdmZtrq31::cdsHandTH009SetText(TField* Sender, const AnsiString& Text) {
    fieldrules::CodeSetText(*this, Sender, Text, "SYS056", "ACTMA", "68");
}

void TdmZtrq31::cdsHandTH016Validate(TField* Sender) {
    // The same check the header applies to TG043, keyed by "1" and the value, and filling TH016C.
    CheckCodeExistsAndFill(Sender, "CMSNA", "E", VarArrayOf({Variant("1"), Sender->Value()}), "TH016C", "01");
}

void TdmZtrq31::cdsHandTH008Validate(TField* Sender) {
    const AnsiString invoice = Sender->AsString();
    // The check runs only for a non-empty number while the first character of SYS026 is "1".
    if (invoice.empty() || SysParamText("SYS026").substr(0, 1) != "1") return;
    // An invoice number already used in payables or in a fee line is only a warning.
    if (CheckCodeAndFill(Sender, "ACPTA", "", "", "04")) ShowCode("W", "100020");
    if (CheckCodeAndFill(Sender, "IPSTH", "", "", "01")) ShowCode("W", "100020");
    // Only the results "N" and "E" refuse, each with its own code; any other result passes.
    const AnsiString form = CheckLetterDigitCode(invoice);
    if (form == "N") Refuse("100068");
    if (form == "E") Refuse("100044");
}
