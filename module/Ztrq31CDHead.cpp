// TdmZtrq31: the rules of the declaration header (document type and number, dates, factory, suppliers,
// currency and rate, amounts, payment terms, customs broker and handbook).
#include <algorithm>

#include "documents/KnlDouble.h"
#include "module/Ztrq31CD.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibSys.h"

void TdmZtrq31::cdsMainTG001Validate(TField* Sender) {
    if (Sender->AsString().empty()) {
        SetText(Head("TG001C1"), "");
        return;
    }
    TBrokers* broker = Broker();
    const AnsiString user = broker ? broker->UserCode() : AnsiString();
    Variant row;
    if (!LookupCodeRow(Sender, "CMSMQ", row, VarArrayOf({Sender->AsString(), Variant("A2"), Variant(user)}),
                       "01"))
        Refuse("100007");
    IZtrq31ModuleOwner* owner = DeclarationOwner();
    if (RowFound(row)) {
        SetText(Head("TG001C1"), RowText(row, 1));
        // Numbering kind "4" is manual numbering.
        SetAutoNumber(RowText(row, 3) != "4");
        if (AutoNumber()) {
            if (owner) SetText(Head("TG002"), owner->GetNewDocumentNumber());
            RuleFocusField(Head("TG003"));
        }
        if (owner) {
            owner->SetAutoConfirm(RowText(row, 11) == "Y");
            owner->SetPrintAfterSave(RowText(row, 12) == "Y");
        }
    }
    // The document type's sign-off setting: a type that has one starts pending ("0"). Settings are kept
    // by program and document type, so the check is keyed by the program code as every other reader
    // of them is.
    const AnsiString program = broker ? broker->ProgramCode() : AnsiString();
    const bool signOff = CheckCodeExistsAndFill(Sender, "ADMMQ", "N",
                                                VarArrayOf({Variant(program), Sender->Value()}), "", "02");
    SetText(Head("TG047"), signOff ? "0" : "N");
}

void TdmZtrq31::cdsMainTG002Validate(TField* Sender) {
    CheckCodeUnique(Sender, "IPSTG", "E", "TG001,TG002", "01");
}

void TdmZtrq31::cdsMainTG003Validate(TField* Sender) {
    const AnsiString date = Sender->AsString();
    if (date.empty()) return;
    if (date.substr(0, 6) < SysParamText("SYS011")) Refuse("100013");
    DateFieldValidate(Sender);
    if (AutoNumber() && OwnerFormMode() == 2)
        if (IZtrq31ModuleOwner* owner = DeclarationOwner())
            SetText(Head("TG002"), owner->GetNewDocumentNumber());
    SetText(Head("TG016"), Sender->AsString());
    SetText(Head("TG041"), Sender->AsString());
}

void TdmZtrq31::cdsMainTG005Validate(TField* Sender) {
    Variant row;
    // An unknown factory is refused as every other unknown code is (E 000002 would claim a duplicate).
    if (!LookupCodeRow(Sender, "CMSMB", row, Variant(), "01")) Refuse("000001", Sender->DisplayLabel());
    SetText(Head("TG005C1"), "");
    if (RowFound(row)) SetText(Head("TG005C1"), RowText(row, 1));
}

void TdmZtrq31::cdsMainTG006Validate(TField* Sender) {
    Variant row;
    const bool found = LookupCodeRow(Sender, "PURMA", row, Variant(), "01");
    if constexpr (Edition::Is7010) {
        // Edition 7.0.10 warns of an unknown supplier, keeps it and does not look at its state.
        if (!found) ShowCode("W", "000004", Sender->DisplayLabel());
        SetText(Head("TG006C1"), "");
    } else {
        // A refused supplier leaves the name of the supplier that stays.
        if (!found) Refuse("000001", Sender->DisplayLabel());
        if (RowFound(row)) RefuseSupplierState(RowText(row, 13), false);
    }
    if (!RowFound(row)) return;
    SetText(Head("TG006C1"), RowText(row, 1));
    SetText(Head("TG017"), RowText(row, 2));
    SetText(Head("TG043"), RowText(row, 3));
}

void TdmZtrq31::cdsMainTG006SetText(TField* Sender, const AnsiString& Text) {
    fieldrules::CodeSetText(*this, Sender, Text, "SYS055", "PURMA", "61");
}

void TdmZtrq31::RefuseSupplierState(const AnsiString& state, bool feeLine) {
    if (state == "2") {
        // Edition 7.0.10 only warns of a suspended supplier on a fee line.
        if (Edition::Is7010 && feeLine) {
            ShowCode("W", "100053");
            return;
        }
        Refuse("200135");
    }
    if (state == "3") Refuse("100174");
}

void TdmZtrq31::cdsMainTG013Validate(TField* Sender) {
    Variant row;
    if (!LookupCodeRow(Sender, "PURMA", row, Variant(), "01"))
        ShowCode("W", "000004", Sender->DisplayLabel());
    SetText(Head("TG013C1"), "");
    if (RowFound(row)) SetText(Head("TG013C1"), RowText(row, 1));
}

void TdmZtrq31::cdsMainTG016Validate(TField* Sender) {
    DateFieldValidate(Sender);
    UpdateDueDate();
}

void TdmZtrq31::cdsMainTG025Validate(TField*) {
    UpdateDueDate();
}

void TdmZtrq31::UpdateDueDate() {
    const AnsiString start = Head("TG016")->AsString();
    // Without a negotiation date there is no due date to compute (the calendar needs a date).
    if (start.empty()) {
        SetText(Head("TG027"), "");
        return;
    }
    // The negotiation date counts as the first day; no usance days (0) also fall due on that date.
    const int days = static_cast<int>(Num(Head("TG025")));
    const AnsiString due = VarDateAdd(Variant(start), std::max(days - 1, 0), "D");
    SetText(Head("TG027"), due);
    if (due.empty()) return;
    const Variant moved = Counter(
        "Calendar", VarArrayOf({Variant("2"), Variant(due), Variant(1), Variant(Head("TG005")->AsString())}));
    SetText(Head("TG027"), VarToStr(moved));
}

void TdmZtrq31::cdsMainTG017Validate(TField* Sender) {
    if (Sender->AsString().empty()) return;
    CheckCodeAndFill(Sender, "CMSMF", "E", "", "01");
    const Variant rate =
        Counter("ExchangeRate",
                VarArrayOf({Variant(Sender->AsString()), Variant("W"), Variant(Head("TG016")->AsString())}));
    AssignFieldText(Head("TG018"), VarToStr(rate), true);
}

void TdmZtrq31::cdsMainTG018Validate(TField* Sender) {
    // Everything held in local currency follows the new rate: the header's amounts and every line's
    // duty-paid value and duty (the lines' totals then carry the duty to TG040).
    const double rate = Num(Sender);
    SetNumber(Head("TG020"), Num(Head("TG019")) * rate);
    SetNumber(Head("TG022"), Num(Head("TG021")) * rate);
    SetNumber(Head("TG024"), rate * (Num(Head("TG019")) - Num(Head("TG021"))));
    RevalueLines(rate);
}

void TdmZtrq31::cdsMainTG019Validate(TField* Sender) {
    const double rate = Num(Head("TG018"));
    const double amount = Num(Sender);
    SetNumber(Head("TG020"), amount * rate);
    const double due = amount - Num(Head("TG021"));
    SetNumber(Head("TG023"), due);
    SetNumber(Head("TG024"), rate * due);
}

void TdmZtrq31::cdsMainTG021Validate(TField* Sender) {
    const double rate = Num(Head("TG018"));
    const double offset = Num(Sender);
    SetNumber(Head("TG022"), offset * rate);
    const double due = Num(Head("TG019")) - offset;
    SetNumber(Head("TG023"), due);
    SetNumber(Head("TG024"), rate * due);
}

void TdmZtrq31::cdsMainTG043Validate(TField* Sender) {
    CheckCodeExistsAndFill(Sender, "CMSNA", "E", VarArrayOf({Variant("1"), Sender->Value()}), "TG043C", "01");
}

void TdmZtrq31::cdsMainTG044Validate(TField* Sender) {
    CheckCodeAndFill(Sender, "PURMA", "E", "TG044C", "01");
}

void TdmZtrq31::cdsMainTG048Validate(TField* Sender) {
    CheckCodeExistsAndFill(Sender, "CUSTA", "E", VarArrayOf({Sender->Value(), Sender->Value()}), "", "01");
}
