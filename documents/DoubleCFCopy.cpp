// The header/body document form's copy of a document ("复制单据"): the copy dialog names the source by its
// key values; Next loads it, takes the values its fields hand over (FilterCopyHeadFields and
// FilterCopyBodyFields: neither keys nor audit columns) and starts the new document, whose keys the
// dialog's second page takes; on OK the head values and every body line are written into it.
#include "documents/DoubleCF.h"
#include "documents/VarElements.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/Dialogs.h"
#include "runtime/Brokers.h"
#include "runtime/LibStrs.h"

namespace {

// The values of the dataset's fields of the comma-separated list, in list order.
Variant KeyValues(TDataSet* dataSet, const AnsiString& keys) {
    std::vector<Variant> values;
    for (const AnsiString& name : SplitTrimmedList(keys))
        if (TField* field = dataSet->FindField(name)) values.push_back(field->Value());
    return VarArrayOf(values);
}

// Writes the copied values into the current record's fields (field order); Unassigned and null stay out.
// A read-only field takes its value all the same.
void AssignCopiedValues(TDataSet* dataSet, const Variant& values) {
    const std::vector<Variant> elements = VarElements(values);
    for (int i = 0; i < dataSet->FieldCount() && i < static_cast<int>(elements.size()); ++i) {
        const Variant& value = elements[static_cast<std::size_t>(i)];
        if (VarIsEmpty(value) || VarIsNull(value)) continue;
        TField* field = dataSet->Fields()->Fields(i);
        const bool readOnly = field->ReadOnly();
        field->SetReadOnly(false);
        try {
            field->SetValue(value);
        } catch (...) {
            field->SetReadOnly(readOnly);
            throw;
        }
        field->SetReadOnly(readOnly);
    }
}

const char* const kAuditColumns[] = {"COMPANY",  "CREATOR",   "USR_GROUP", "CREATE_DATE",
                                     "MODIFIER", "MODI_DATE", "FLAG"};

// The field's value for a copy: Unassigned for a key, an audit column or a field of the document's
// state (its confirm code, confirm date and sign-off status: a copy starts as a new, open document).
void CopyValue(TField* field, const AnsiString& keys, const std::vector<AnsiString>& state, Variant& value) {
    value = Variant();
    if (!field) return;
    const AnsiString name = field->FieldName();
    for (const AnsiString& key : SplitTrimmedList(keys))
        if (SameText(key, name)) return;
    for (const char* audit : kAuditColumns)
        if (SameText(name, audit)) return;
    for (const AnsiString& stateField : state)
        if (!stateField.empty() && SameText(stateField, name)) return;
    value = field->Value();
}

// Suspends the dataset's constraints for the life of the object.
class TConstraintsOff {
  public:
    explicit TConstraintsOff(TClientDataSet* dataSet) : dataSet_(dataSet) { dataSet_->DisableConstraints(); }
    ~TConstraintsOff() { dataSet_->EnableConstraints(); }
    TConstraintsOff(const TConstraintsOff&) = delete;
    TConstraintsOff& operator=(const TConstraintsOff&) = delete;

  private:
    TClientDataSet* dataSet_;
};

}  // namespace

void TfrmDouble::FilterCopyHeadFields(TField* field, Variant& value) {
    TdmDouble* dm = DoubleModule();
    CopyValue(field, dm ? dm->KeyFields() : AnsiString(),
              {ConfirmCodeFieldName(), ConfirmDateFieldName(), SignOffStatusFieldName()}, value);
}

void TfrmDouble::FilterCopyBodyFields(TField* field, Variant& value) {
    TdmDouble* dm = DoubleModule();
    CopyValue(field, dm ? dm->BodyKeyFields() : AnsiString(), {BodyConfirmCodeFieldName()}, value);
}

bool TfrmDouble::RunCopyDialog(Variant& headValues, Variant& bodyRows, Variant& lineExtras) {
    TdmDouble* dm = DoubleModule();
    if (!dm) return false;
    return ExecuteCopyDialog(this, dm->cdsMain, dm->dsMain, false, headValues, bodyRows, lineExtras,
                             dm->KeyFields());
}

bool TfrmDouble::CopyFromSourceDocument(const Variant& sourceKeys, Variant& headValues, Variant& lineExtras,
                                        Variant& bodyRows) {
    TdmDouble* dm = DoubleModule();
    const std::vector<Variant> values = VarElements(sourceKeys);
    if (!dm || values.empty()) return false;
    const std::vector<AnsiString> keys = SplitTrimmedList(dm->KeyFields());
    AnsiString condition;
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
        condition += (i > 0 ? " and " : "") + JoinFieldPrefix(HeadTable(), keys[i]) + "=" +
                     TBrokers::SqlQuote(VarToStr(values[i]));
    AnsiString order;
    if (auto* source = dynamic_cast<IQueryConditionSource*>(QBEForm())) order = source->QueryOrderText();
    TClientDataSet* head = dm->cdsMain;
    OpenDataSetWhere(head, condition, order);
    if (!head->Active() || head->IsEmpty()) {
        MessageDlg(ToUIText(FormText("sNoOriginInfo", "来源信息不存在!!")), mtError, TMsgDlgButtons{mbOK});
        return false;
    }
    TClientDataSet* body = dm->cdsBody1;
    if (!body->Active()) body->Open();

    BeforeCopyHead();
    std::vector<Variant> headCopy;
    for (int i = 0; i < head->FieldCount(); ++i) {
        Variant value;
        FilterCopyHeadFields(head->Fields()->Fields(i), value);
        headCopy.push_back(value);
    }
    copyHeadKeys_ = KeyValues(head, dm->KeyFields());

    std::vector<Variant> rows;
    std::vector<Variant> extras;
    copyLineKeys_.clear();
    body->DisableControls();
    try {
        for (body->First(); !body->Eof(); body->Next()) {
            std::vector<Variant> line;
            for (int i = 0; i < body->FieldCount(); ++i) {
                Variant value;
                FilterCopyBodyFields(body->Fields()->Fields(i), value);
                line.push_back(value);
            }
            rows.push_back(VarArrayOf(line));
            Variant extra;
            CollectCopyLineExtra(extra);
            extras.push_back(extra);
            copyLineKeys_.push_back(KeyValues(body, dm->BodyKeyFields()));
        }
    } catch (...) {
        body->EnableControls();
        throw;
    }
    body->EnableControls();

    headValues = VarArrayOf(headCopy);
    bodyRows = VarArrayOf(rows);
    lineExtras = VarArrayOf(extras);
    if (FormMode() == 2) return false;
    return AddRecord();
}

void TfrmDouble::CopyDocument() {
    TdmDouble* dm = DoubleModule();
    if (!dm) return;
    Variant headValues;
    Variant bodyRows;
    Variant lineExtras;
    if (!RunCopyDialog(headValues, bodyRows, lineExtras)) return;
    TClientDataSet* head = dm->cdsMain;
    if (head->State() != dsInsert) {
        MessageDlg(ToUIText(FormText("sCancelCopy", "cdsMain.State 不正常, 复制行动因此取消!! ")), mtError,
                   TMsgDlgButtons{mbOK});
        return;
    }
    const AnsiString program = Broker() ? Broker()->ProgramCode() : ProgramCode();
    {
        TConstraintsOff off(head);
        AssignCopiedValues(head, headValues);
        try {
            AssignCopiedUDFValues(program, PrintFormatName, head, copyHeadKeys_);
        } catch (const std::exception& e) {
            // The set's defaults are an extra of the copy: what the source gave stays.
            if (IsSilentAbort(e)) throw;
            LogAlert(AnsiString("DoubleCF-copy defaults:") + e.what());
        }
        AfterCopyHead();
    }

    TClientDataSet* body = dm->cdsBody1;
    TConstraintsOff off(body);
    const std::vector<Variant> rows = VarElements(bodyRows);
    const std::vector<Variant> extras = VarElements(lineExtras);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!VarIsArray(rows[i])) continue;
        if (body->State() != dsInsert) body->Append();
        AssignCopiedValues(body, rows[i]);
        AfterCopyBodyLine();
        try {
            AssignCopiedUDFValues(program, PrintFormatName + "D", body,
                                  i < copyLineKeys_.size() ? copyLineKeys_[i] : Variant());
        } catch (const std::exception& e) {
            if (IsSilentAbort(e)) throw;
            LogAlert(AnsiString("DoubleCF-copy defaults:") + e.what());
        }
        body->Post();
        if (i < extras.size() && VarIsArray(extras[i])) ApplyCopyLineExtra(extras[i]);
    }
}
