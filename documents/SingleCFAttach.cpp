// The single-table document form's attachments: the keys of the program's documents that have files
// attached (table ATTACH), the attachment window ("AttachC.Class1") for the current document, and the
// attachment rows of a deleted document.
//
// A document's attachment key is its head key values joined by "||" (A01 and 001 give "A01||001").
#include "documents/SingleCF.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"

namespace {

// The COM class of the attachment window. OpenAttachments calls it in order: Init, then
// ParentHandle, then ShowModal.
constexpr const char* kAttachmentObject = "AttachC.Class1";
// Separates the key values in the KeyValues text of ATTACH. It also turns the comma-separated key
// field names given to Init into the same shape.
constexpr const char* kKeySeparator = "||";

}  // namespace

AnsiString TfrmSingle::RecordKeyText(const AnsiString& separator) const {
    TdmSingle* dm = SingleModule();
    if (!dm || !dm->cdsMain->Active()) return AnsiString();
    // Only the first name of the numbering field list is compared with the key fields.
    const AnsiString numberField = Trim(GetTokenN(dm->GetNumberField(), ",", 1));
    // All three conditions must hold. An empty NewNumber keeps the field's own text, even while
    // inserting.
    const bool pendingNumber = FormMode() == 2 && dm->AutoNumber() && !NewNumber.empty();
    AnsiString text;
    const std::vector<AnsiString> keys = SplitTrimmedList(dm->KeyFields());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        TField* field = dm->cdsMain->FindField(keys[i]);
        // A key name with no field in cdsMain adds an empty value but keeps its separator: with
        // keys A,B and B missing, "A01" gives "A01||".
        AnsiString value = field ? field->AsString() : AnsiString();
        if (pendingNumber && SameText(keys[i], numberField)) value = NewNumber;
        text += (i > 0 ? separator : AnsiString()) + value;
    }
    return text;
}

void TfrmSingle::LoadAttachmentKeys() {
    // Cleared first, so without a broker the list stays empty and HasAttachment answers false.
    AttachmentKeys.Clear();
    if (!Broker()) return;
    Variant rows;
    Broker()->SimpleSql(" SELECT DISTINCT KeyValues FROM ATTACH WHERE Parent = " +
                            TBrokers::SqlQuote(Broker()->ProgramCode()) +
                            " AND CompanyID = " + TBrokers::SqlQuote(Broker()->CompanyCode()),
                        "KeyValues", rows);
    // No answer leaves the list empty. Each row is either an array, whose first column is taken,
    // or a single value.
    if (!VarIsArray(rows)) return;
    for (int r = VarArrayLowBound(rows, 1); r <= VarArrayHighBound(rows, 1); ++r) {
        const Variant& row = rows[r];
        AttachmentKeys.Add(VarToStr(VarIsArray(row) ? row[VarArrayLowBound(row, 1)] : row));
    }
    // HasAttachment and DeleteRecord find keys in this list by their exact text.
    if (AttachmentKeys.Count() > 0) AttachmentKeys.Sort();
}

bool TfrmSingle::HasAttachment() {
    return AttachmentKeys.IndexOf(RecordKeyText(kKeySeparator)) >= 0;
}

void TfrmSingle::OpenAttachments() {
    TdmSingle* dm = SingleModule();
    // Nothing opens while inserting (mode 2), or without attachments enabled, a data module or a
    // broker.
    if (!AttachmentsEnabled || !dm || !Broker() || FormMode() == 2) return;
    // In browse mode an empty head has no document to attach to. Edit mode opens regardless.
    if (FormMode() != 1 && dm->cdsMain->IsEmpty()) return;
    AttachmentKey = RecordKeyText(kKeySeparator);
    Variant attachments = CreateOleObject(kAttachmentObject);
    // Init takes one array: company, user, program, the key text, the key field names joined by
    // "||", and "1".
    attachments.Exec("Init",
                     {VarArrayOf({Variant(Broker()->CompanyCode()), Variant(Broker()->UserCode()),
                                  Variant(Broker()->ProgramCode()), Variant(AttachmentKey),
                                  Variant(StringReplace(dm->KeyFields(), ",", kKeySeparator, rfReplaceAll)),
                                  Variant("1")})});
    attachments.Set("ParentHandle", Variant(static_cast<Integer>(WindowHandle())));
    attachments.Exec("ShowModal");
}

bool TfrmSingle::DeleteRecord(bool confirm) {
    // Taken before the delete, while the deleted record is still current.
    const AnsiString key = RecordKeyText(kKeySeparator);
    const bool deleted = TfrmBase::DeleteRecord(confirm);
    // Only edition 9.0 removes the ATTACH rows, and only after the base delete succeeded.
    if (deleted && Broker() && Edition::Is90) {
        AttachmentKey.clear();
        try {
            Variant answer;
            // The statement goes through the broker's "TransactionSQL" counter as a one-element
            // array plus an empty text. Any non-empty answer is written to the alert log.
            Broker()->GetCounter(
                "TransactionSQL",
                VarArrayOf({VarArrayOf({Variant(
                                " DELETE FROM ATTACH  WHERE Parent = " +
                                TBrokers::SqlQuote(Broker()->ProgramCode()) + " " +
                                "       AND CompanyID = " + TBrokers::SqlQuote(Broker()->CompanyCode()) +
                                " " + "       AND KeyValues = " + TBrokers::SqlQuote(key) + " ")}),
                            Variant(AnsiString())}),
                answer);
            if (!VarToStr(answer).empty()) LogAlert("Single-attachments:" + VarToStr(answer));
        } catch (const std::exception& e) {
            // The document is deleted: files left behind are only written to the alert log.
            if (IsSilentAbort(e)) throw;
            LogAlert(AnsiString("Single-attachments:") + e.what());
        }
        // Drops the deleted key from the cached list, so HasAttachment stays in step without
        // LoadAttachmentKeys.
        const int index = AttachmentKeys.IndexOf(key);
        if (index >= 0) AttachmentKeys.Delete(index);
    }
    // Owner rights are applied to the head again after every delete attempt, whether or not it
    // succeeded.
    if (TdmSingle* dm = SingleModule()) ApplyOwnerRights(dm->cdsMain);
    return deleted;
}
