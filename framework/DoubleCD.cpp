/*
 * Extends the single-table data module to a head with nested body rows. cdsBody1 is bound to the
 * head's nested dataset field, cdsBodyColor follows the head's colour dataset, and a private clone
 * of the body cursor lets code read other rows without moving the user's row. A new body row gets
 * its keys from the head, or placeholders while the head is being inserted. It also gets a serial
 * from the clone, mapped head values and values from the last row. Before a save the placeholders
 * are replaced by the head keys, and any row that still holds one stops the save. OpenMain must
 * run first: only after it does each later reopening of the head rebind the body, while the event
 * handlers keep audit stamps, counters, duplicates and head totals in step.
 */
#include "framework/DoubleCD.h"

#include <algorithm>

#include "documents/KnlDouble.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "runtime/AlertLog.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LangCommon.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/LibSys.h"
#include "runtime/LibVCLs.h"
#include "runtime/MessageBox.h"

// The names under which the resource loader binds the body components and event handlers to this
// class's members.
ZTRQ_PUBLISHED(TdmDouble) {
    c.Component("cdsBody1", &TdmDouble::cdsBody1);
    c.Component("dsBody1", &TdmDouble::dsBody1);
    c.Component("cdsBodyColor", &TdmDouble::cdsBodyColor);
    c.Component("dsBodyColor", &TdmDouble::dsBodyColor);
    c.Method("cdsBody1AfterOpen", &TdmDouble::cdsBody1AfterOpen);
    c.Method("cdsBody1AfterEdit", &TdmDouble::cdsBody1AfterEdit);
    c.Method("cdsBody1BeforePost", &TdmDouble::cdsBody1BeforePost);
    c.Method("cdsBody1AfterPost", &TdmDouble::cdsBody1AfterPost);
    c.Method("cdsBody1AfterDelete", &TdmDouble::cdsBody1AfterDelete);
    c.Method("cdsBody1AfterScroll", &TdmDouble::cdsBody1AfterScroll);
    c.Method("cdsBody1NewRecord", &TdmDouble::cdsBody1NewRecord);
    c.Method("cdsBody1ReconcileError", &TdmDouble::cdsBody1ReconcileError);
    c.Method("dsBody1DataChange", &TdmDouble::dsBody1DataChange);
    c.Method("cdsMainAfterOpen", &TdmDouble::cdsMainAfterOpen);
    c.Method("cdsMainAfterPost", &TdmDouble::cdsMainAfterPost);
    c.Method("cdsMainAfterScroll", &TdmDouble::cdsMainAfterScroll);
}

namespace {

// Prefix of the alert-log entry written when a body sort fails.
constexpr const char* kSortFault = "DoubleCD-1025:";
// "保存失败" (save failed) in UTF-8: the name of the alert log of refused body rows.
constexpr const char* kFailedSaveLog = "\xE4\xBF\x9D\xE5\xAD\x98\xE5\xA4\xB1\xE8\xB4\xA5";

// A text of the source (UTF-8) in code page 936, the code page of the built-in defaults.
AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// The data module's own text in the user's language.
AnsiString ModuleText(const char* key, const char* defaultUtf8) {
    AnsiString text;
    // Looks the key up in the client messages under the section "TdmDouble", falling back to the
    // converted UTF-8 default.
    GetLanguageMessage(dtClient, "TdmDouble", key, text, Chs(defaultUtf8));
    return text;
}

// Token n of a "," list, trimmed, only its part before the first blank and without a "table." prefix.
AnsiString KeyToken(const AnsiString& list, int n) {
    // In "A.HNO, B.BSEQ desc", token 2 is trimmed to "B.BSEQ desc", cut at the blank to "B.BSEQ",
    // and then reduced to the part after the last dot, "BSEQ".
    AnsiString token = Trim(GetTokenN(list, ",", n));
    const std::size_t blank = token.find(' ');
    if (blank != AnsiString::npos) token.resize(blank);
    const std::size_t dot = token.rfind('.');
    return dot == AnsiString::npos ? token : token.substr(dot + 1);
}

// Only fields of these text types receive the placeholder key in FillBodyKeyPlaceholders.
bool IsStringField(const TField* field) {
    switch (field->DataType()) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
            return true;
        default:
            return false;
    }
}

void EnsureEditing(TDataSet* dataSet) {
    if (dataSet->State() == dsBrowse) dataSet->Edit();
}

// Sets the index of the dataset back as "IndexName=" or "IndexFieldNames=" text describes it.
void RestoreIndexText(TClientDataSet* dataSet, const AnsiString& text) {
    // Any text that does not start with "IndexName=" is read as the field-names form:
    // "IndexFieldNames=FLAG" sets the index field names to "FLAG".
    const AnsiString name = "IndexName=";
    const AnsiString fields = "IndexFieldNames=";
    if (text.compare(0, name.size(), name) == 0)
        dataSet->SetIndexName(text.substr(name.size()));
    else
        dataSet->SetIndexFieldNames(text.substr(fields.size()));
}

AnsiString IndexText(const TClientDataSet* dataSet) {
    // An index name takes precedence over index field names; with neither set, the text is empty.
    if (!dataSet->IndexName().empty()) return "IndexName=" + dataSet->IndexName();
    if (!dataSet->IndexFieldNames().empty()) return "IndexFieldNames=" + dataSet->IndexFieldNames();
    return AnsiString();
}

// The body's controls and events off for bulk work, back on when the scope ends (also on a fault).
class TQuietBody {
  public:
    // Controls are disabled first and the events saved next, and the destructor undoes both. The
    // data source's events are saved when there is a source; otherwise the dataset's are.
    TQuietBody(TClientDataSet* body, TDataSource* source) : body_(body), source_(source) {
        body_->DisableControls();
        if (source_)
            SaveDataSourceEvents(source_, events_);
        else
            SaveDataSetEvents(body_, events_.DataSet);
    }
    ~TQuietBody() {
        if (source_)
            RestoreDataSourceEvents(source_, events_);
        else
            RestoreDataSetEvents(body_, events_.DataSet);
        body_->EnableControls();
    }
    // Copying is deleted so that the saved events are restored exactly once.
    TQuietBody(const TQuietBody&) = delete;
    TQuietBody& operator=(const TQuietBody&) = delete;

  private:
    TClientDataSet* body_;
    TDataSource* source_;
    TDataSourceEvents events_;
};

}  // namespace

// --- Creation
// ------------------------------------------------------------------------------------------------

TdmDouble::TdmDouble(TComponent* owner) : TdmSingle(owner) {
    // The resource is loaded only when one exists for this class; in either case, construction
    // fails unless all four body components are present afterwards.
    if (FindResource(TdmDouble::StaticClass()->ClassName()))
        InitInheritedComponent(this, TDataModule::StaticClass());
    if (!cdsBody1 || !dsBody1 || !cdsBodyColor || !dsBodyColor)
        throw EResNotFound(
            "The resource of TdmDouble does not hold cdsBody1, dsBody1, cdsBodyColor and dsBodyColor");
    // The body's index as first loaded is kept so that RestoreBodyIndex can return to it after a
    // sort.
    initialBodyIndex_ = IndexText(cdsBody1);
    bodyClone_ = new TClientDataSet(this);
}

TdmDouble::~TdmDouble() = default;

bool TdmDouble::IsBodyKeyPlaceholder(const AnsiString& text) {
    // An empty text is never a placeholder; "~~~" is one, while "~a~" is not.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '~'; });
}

IDoubleModuleOwner* TdmDouble::DoubleOwner() const {
    return dynamic_cast<IDoubleModuleOwner*>(Owner());
}

int TdmDouble::FormModeOfOwner() const {
    IBaseModuleOwner* owner = ModuleOwner();
    // Without an owner the mode counts as 0.
    return owner ? owner->FormMode() : 0;
}

// --- Opening
// -------------------------------------------------------------------------------------------------

void TdmDouble::BindBody() {
    auto* field = dynamic_cast<TDataSetField*>(cdsMain->FindField(kBodyFieldName));
    // Nothing happens when the head has no nested body field, or when the body is already open on
    // that same field; otherwise the body is closed before it is moved.
    if (!field || (cdsBody1->Active() && cdsBody1->DataSetField() == field)) return;
    cdsBody1->Close();
    cdsBody1->SetDataSetField(field);
}

void TdmDouble::OpenBody() {
    BindBody();
    cdsBody1->Open();
    SetAuditFieldLabels(cdsBody1);
    // From now on, every later opening of the head reopens the body in cdsMainAfterOpen.
    bodyOpened_ = true;
}

void TdmDouble::cdsMainAfterOpen(TDataSet* DataSet) {
    TdmSingle::cdsMainAfterOpen(DataSet);
    // A head opened again (a new query) has made its fields anew, the nested body field among them: the
    // body follows it once OpenMain has opened it the first time.
    if (bodyOpened_) OpenBody();
}

void TdmDouble::OpenBodyColor() {
    try {
        auto* field = cdsMainColor->Active()
                          ? dynamic_cast<TDataSetField*>(cdsMainColor->FindField(kBodyColorFieldName))
                          : nullptr;
        // The colour body is rebound only while the colour head is open and has the nested colour
        // field, and never while it is already open on that field.
        if (!field || (cdsBodyColor->Active() && cdsBodyColor->DataSetField() == field)) return;
        cdsBodyColor->Close();
        cdsBodyColor->SetDataSetField(field);
        cdsBodyColor->Open();
    } catch (const std::exception& e) {
        // Colour rules are an extra: body rows without their colours are still shown.
        if (IsSilentAbort(e)) throw;
    }
}

bool TdmDouble::OpenMain() {
    if (!TdmSingle::OpenMain()) return false;
    // The body keys come from the session's D11_KEY before the body opens, so serials and
    // placeholders use them from the first row on.
    SetBodyKeyFields(SessionValue("D11_KEY"));
    OpenBody();
    // Edition 7.0.10 has no colour rules.
    if constexpr (Edition::Is7010) return cdsBody1->Active();
    OpenBodyColor();
    // True only when both head and body are open; the colour dataset's state does not count.
    return cdsMain->Active() && cdsBody1->Active();
}

void TdmDouble::ShowAuditFields(bool flag) {
    TdmRadical::ShowAuditFields(cdsMain, flag);
    TdmRadical::ShowAuditFields(cdsBody1, flag);
}

bool TdmDouble::CloneBodyCursor() {
    if (!cdsBody1->Active()) return false;
    // Every lookup through bodyClone_ goes through here; a closed body gives false, and callers
    // then skip their work.
    return CloneDataSetCursor(cdsBody1, bodyClone_);
}

// --- Body keys
// -----------------------------------------------------------------------------------------------

void TdmDouble::SetBodyKeyFields(const AnsiString& list) {
    if (list == bodyKeyFields_) return;
    bodyKeyFields_ = list;
    if (autoBodySerial_ && bodySerialField_.empty() && !Trim(list).empty())
        bodySerialField_ = KeyToken(list, CountTokens(list, ","));
}

void TdmDouble::SetAutoBodySerial(bool on) {
    if (on == autoBodySerial_) return;
    autoBodySerial_ = on;
    if (on && !Trim(bodyKeyFields_).empty())
        bodySerialField_ = KeyToken(bodyKeyFields_, CountTokens(bodyKeyFields_, ","));
}

void TdmDouble::CopyHeadKeysToBody() {
    // Keys pair by position, up to the count of the shorter list: head "HTYPE,HNO" with body
    // "BTYPE,BNO,BSEQ" copies HTYPE to BTYPE and HNO to BNO, and leaves BSEQ alone.
    const int count = std::min(CountTokens(KeyFields(), ","), CountTokens(bodyKeyFields_, ","));
    for (int n = 1; n <= count; ++n) {
        TField* head = cdsMain->FindField(KeyToken(KeyFields(), n));
        TField* body = cdsBody1->FindField(KeyToken(bodyKeyFields_, n));
        if (!head || !body) continue;
        EnsureEditing(cdsBody1);
        body->SetValue(head->Value());
    }
}

void TdmDouble::FillBodyKeyPlaceholders() {
    const int count = CountTokens(bodyKeyFields_, ",");
    // The loop stops before the last body key; key fields that are not text get nothing.
    for (int n = 1; n < count; ++n) {
        TField* field = cdsBody1->FindField(KeyToken(bodyKeyFields_, n));
        if (field && IsStringField(field)) AssignFieldText(field, kBodyKeyPlaceholder, false);
    }
}

void TdmDouble::CopyMappedHeadFields() {
    const int count = CountTokens(HeadToBodyFields, ",");
    for (int n = 1; n <= count; ++n) {
        const AnsiString pair = GetTokenN(HeadToBodyFields, ",", n);
        const std::size_t arrow = pair.find("->");
        // Each entry has the form "HDATE -> BDATE"; entries without "->" are skipped, and a body
        // field whose text already matches is left alone, so no edit starts for it.
        if (arrow == AnsiString::npos) continue;
        TField* head = cdsMain->FindField(Trim(pair.substr(0, arrow)));
        TField* body = cdsBody1->FindField(Trim(pair.substr(arrow + 2)));
        if (!head || !body || body->AsString() == head->AsString()) continue;
        EnsureEditing(cdsBody1);
        AssignFieldText(body, head->AsString(), true);
    }
}

void TdmDouble::CopyFromLastBodyRow() {
    IDoubleModuleOwner* owner = DoubleOwner();
    const AnsiString list = owner ? owner->BodyCopyFields() : AnsiString();
    // Only fields still null on the new row are filled, and only from non-null values of the last
    // row in the clone's order.
    if (Trim(list).empty() || !CloneBodyCursor() || bodyClone_->IsEmpty()) return;
    bodyClone_->Last();
    const int count = CountTokens(list, ",");
    for (int n = 1; n <= count; ++n) {
        const AnsiString name = Trim(GetTokenN(list, ",", n));
        TField* target = cdsBody1->FindField(name);
        TField* source = bodyClone_->FindField(name);
        if (!target || !source || !target->IsNull() || source->IsNull()) continue;
        AssignFieldText(target, source->AsString(), true);
    }
}

void TdmDouble::RenumberBeforeInsert() {
    if (!cdsBody1->Active() || cdsBody1->IsEmpty()) return;
    // The walk goes in FLAG order, which copying keys does not change, so no row is skipped or met twice.
    const AnsiString index = IndexText(cdsBody1);
    {
        TQuietBody quiet(cdsBody1, dsBody1);
        // Without a FLAG field the walk keeps the current index.
        if (cdsBody1->FindField("FLAG")) cdsBody1->SetIndexFieldNames("FLAG");
        for (cdsBody1->First(); !cdsBody1->Eof(); cdsBody1->Next()) {
            try {
                cdsBody1->Edit();
                CopyHeadKeysToBody();
                cdsBody1->Post();
            } catch (const std::exception&) {
                // A row that cannot take the keys is left as it was; the next rows still take theirs
                // (a row left with a placeholder is refused by the save).
                cdsBody1->Cancel();
            }
        }
        // The index the body had, a descending sort index included.
        if (index.empty())
            cdsBody1->SetIndexFieldNames("");
        else
            RestoreIndexText(cdsBody1, index);
    }
}

// Rows are counted from 1 in the clone's order, and 0 means none was found; fieldName is cleared
// first, so it is empty whenever 0 comes back.
int TdmDouble::FindPlaceholderRow(AnsiString& fieldName) {
    fieldName.clear();
    if (!cdsBody1->Active() || cdsBody1->IsEmpty() || !CloneBodyCursor()) return 0;
    const int count = CountTokens(bodyKeyFields_, ",");
    int row = 0;
    for (bodyClone_->First(); !bodyClone_->Eof(); bodyClone_->Next()) {
        ++row;
        for (int n = 1; n <= count; ++n) {
            TField* field = bodyClone_->FindField(KeyToken(bodyKeyFields_, n));
            if (field && IsBodyKeyPlaceholder(field->AsString())) {
                fieldName = field->FieldName();
                return row;
            }
        }
    }
    return 0;
}

bool TdmDouble::SaveDataSet(TClientDataSet* dataSet) {
    if (dataSet == cdsMain || dataSet == cdsBody1) {
        // A row being edited is part of the save: it is posted before the rows are looked at.
        if (cdsBody1->Active() && (cdsBody1->State() == dsEdit || cdsBody1->State() == dsInsert))
            cdsBody1->Post();
        AnsiString field;
        // Renumbering runs only when a placeholder exists, and the search is repeated afterwards.
        // If row 2 still holds the placeholder in BNO, the save stops with an error naming row 2
        // and BNO.
        if (FindPlaceholderRow(field) > 0) {
            RenumberBeforeInsert();
            if (const int row = FindPlaceholderRow(field); row > 0)
                throw EDatabaseError(
                    Format("The document is not saved: body row %d still holds the placeholder key in %s",
                           {row, field}));
        }
    }
    // Every other dataset goes straight to the single-table save, and these two reach it once
    // their checks pass.
    return TdmSingle::SaveDataSet(dataSet);
}

// --- New body rows
// -------------------------------------------------------------------------------------------

void TdmDouble::cdsBody1NewRecord(TDataSet* DataSet) {
    // Body rows belong to a head being edited or inserted. Adding a row to a head that is only browsed
    // (the head goes into edit state by itself when a nested row is added, so the form's mode tells)
    // is refused without a message.
    const TDataSetState head = cdsMain->State();
    if ((head != dsEdit && head != dsInsert) || (ModuleOwner() && FormModeOfOwner() == 0)) Abort();
    // The order is fixed: audit stamps, then keys, serial and copied values, then FillNullFields
    // for whatever is still empty, and finally the focus move.
    StampAuditFields(DataSet);
    InitNewBodyRecord();
    FillNullFields(DataSet);
    if (IDoubleModuleOwner* owner = DoubleOwner()) owner->FocusBodyFirstColumn();
}

void TdmDouble::NextBodySerial(TDataSet* dataSet, const AnsiString& fieldName, AnsiString& text) {
    GetNextSerialValue(dataSet, fieldName, text);
}

void TdmDouble::InitNewBodyRecord() {
    // While the head is being inserted, the text key fields take the placeholder instead of the
    // head's keys; SaveDataSet replaces them before the save.
    if (cdsMain->State() == dsInsert)
        FillBodyKeyPlaceholders();
    else
        CopyHeadKeysToBody();
    if (autoBodySerial_ && !bodySerialField_.empty() && CloneBodyCursor()) {
        AnsiString serial;
        try {
            NextBodySerial(bodyClone_, bodySerialField_, serial);
        } catch (const ESerialsUsedUp& e) {
            // The new line cannot be numbered: the clerk is told (by the body field's own label, the
            // clone's fields have none), and the line is not made.
            TField* field = cdsBody1->FindField(bodySerialField_);
            const AnsiString label = field ? field->DisplayLabel() : e.Label();
            if (Broker()) Broker()->ShowMessageByCode("E", "200140", {label, e.Last()});
            Abort();
        }
        // An empty serial leaves the field unchanged.
        if (!serial.empty()) AssignFieldText(cdsBody1->FindField(bodySerialField_), serial, false);
    }
    CopyMappedHeadFields();
    CopyFromLastBodyRow();
    // Edition 7.0.10 has neither customisation defaults nor user-defined fields.
    if constexpr (Edition::Is90) {
        if (IDoubleModuleOwner* owner = DoubleOwner()) owner->ApplyBodyDefaults(cdsBody1);
        AssignUDFValues(cdsBody1, "Z01D", "ALL");
    }
}

// --- Body events
// ---------------------------------------------------------------------------------------------

void TdmDouble::cdsBody1AfterOpen(TDataSet*) {
    // The clone is made as soon as the body opens, so the first new row already has a cursor to
    // number from.
    CloneBodyCursor();
}

void TdmDouble::cdsBody1AfterEdit(TDataSet* DataSet) {
    StampAuditFields(DataSet);
}

void TdmDouble::cdsBody1BeforePost(TDataSet* DataSet) {
    IBaseModuleOwner* owner = ModuleOwner();
    // Required fields are checked first, then BeforeBodyPost runs, then the duplicate test; any
    // failure ends the post through Abort.
    if (owner && !owner->CheckRequiredFields(DataSet)) Abort();
    BeforeBodyPost();
    if (IsBodyRowDuplicate()) Abort();
}

void TdmDouble::cdsBody1AfterPost(TDataSet*) {
    // Posting or deleting a body row puts a browsing head into edit, so the body change can be
    // saved with the document.
    if (UpdateHeadOnBodyChange) UpdateHeadFromBody();
}

void TdmDouble::cdsBody1AfterDelete(TDataSet*) {
    if (UpdateHeadOnBodyChange) UpdateHeadFromBody();
}

void TdmDouble::UpdateHeadFromBody() {
    if (cdsMain->State() == dsBrowse) cdsMain->Edit();
}

void TdmDouble::dsBody1DataChange(TObject*, TField*) {
    if (IDoubleModuleOwner* owner = DoubleOwner()) owner->BodyDataChanged();
}

void TdmDouble::cdsMainAfterPost(TDataSet*) {
    if (IDoubleModuleOwner* owner = DoubleOwner()) owner->RefreshBodyUDFValues();
}

// --- Record counters
// -----------------------------------------------------------------------------------------

void TdmDouble::SetCounterPanels(const char* key, const char* defaultUtf8, const AnsiString& counter) {
    IDoubleModuleOwner* owner = DoubleOwner();
    if (!owner) return;
    // Panel 2 takes the label and panel 3 the counter, each passed through the owner's text
    // conversion.
    owner->SetStatusPanelText(2, owner->ConvertUIText(ModuleText(key, defaultUtf8)));
    owner->SetStatusPanelText(3, owner->ConvertUIText(counter));
}

void TdmDouble::ShowHeadCounter() {
    // The server's row count of the query, or the rows held when more were added since.
    const int count = cdsMain->Active() ? std::max(RecordCount(), cdsMain->RecordCount()) : 0;
    // "单头笔数" (head records)
    SetCounterPanels("sHeadRecCount", "\xE5\x8D\x95\xE5\xA4\xB4\xE7\xAC\x94\xE6\x95\xB0",
                     RecordCounterText(cdsMain, count));
}

void TdmDouble::ShowBodyCounter() {
    // "单身笔数" (body records)
    SetCounterPanels("sBodyRecCount", "\xE5\x8D\x95\xE8\xBA\xAB\xE7\xAC\x94\xE6\x95\xB0",
                     RecordCounterText(cdsBody1));
}

void TdmDouble::cdsMainAfterScroll(TDataSet* DataSet) {
    TdmSingle::cdsMainAfterScroll(DataSet);
    IDoubleModuleOwner* owner = DoubleOwner();
    if (!owner) return;
    // The head page takes precedence: as in cdsBody1AfterScroll, the body counter shows only while
    // the head page is hidden and the body grid has focus.
    if (owner->HeadPageShown())
        ShowHeadCounter();
    else if (owner->BodyGridFocused())
        ShowBodyCounter();
}

void TdmDouble::cdsBody1AfterScroll(TDataSet*) {
    IDoubleModuleOwner* owner = DoubleOwner();
    if (owner && owner->BodyGridFocused() && !owner->HeadPageShown()) ShowBodyCounter();
}

// --- Numbers, duplicates, index
// ------------------------------------------------------------------------------

AnsiString TdmDouble::GetNumberField() const {
    // Head keys "HTYPE,HNO", body keys "BTYPE,BNO,BSEQ" and number field HNO give "HNO,BNO"; a
    // number not found among the head keys comes back alone.
    const AnsiString number = TdmSingle::GetNumberField();
    if (number.empty()) return number;
    // The number field's place in the head key gives the body key field at the same place.
    const int count = CountTokens(KeyFields(), ",");
    for (int n = 1; n <= count; ++n) {
        if (!SameText(KeyToken(KeyFields(), n), number)) continue;
        const AnsiString body = KeyToken(bodyKeyFields_, n);
        return body.empty() ? number : number + "," + body;
    }
    return number;
}

bool TdmDouble::IsBodyValueDuplicate(TField* field, const AnsiString& fieldNames) {
    // The test runs on the clone, so the user's row does not move; a closed body counts as no
    // duplicate.
    if (!CloneBodyCursor()) return false;
    return IsValueDuplicate(bodyClone_, field, fieldNames);
}

bool TdmDouble::RestoreBodyIndex() {
    // With no index at creation, the body is sorted by the body key that follows the head's keys:
    // with two head keys, that is BSEQ in "BTYPE,BNO,BSEQ".
    if (initialBodyIndex_.empty()) {
        cdsBody1->SetIndexName("");
        cdsBody1->SetIndexFieldNames(KeyToken(bodyKeyFields_, KeyFieldCount() + 1));
    } else {
        RestoreIndexText(cdsBody1, initialBodyIndex_);
    }
    bodySortField_.clear();
    return true;
}

// --- Sorting
// -------------------------------------------------------------------------------------------------

void TdmDouble::SortBodyByField(const AnsiString& fieldName) {
    IDoubleModuleOwner* owner = DoubleOwner();
    // Sorting needs the owner's permission, an open body and form mode 0.
    if (owner && !owner->AllowBodySort()) return;
    if (!cdsBody1->Active() || FormModeOfOwner() != 0) return;
    try {
        const int recNo = cdsBody1->RecNo();
        if (Trim(fieldName).empty()) {
            // A blank field name undoes the sort, but only when a sort is in force.
            if (bodySortField_.empty()) return;
            RestoreBodyIndex();
        } else if (!ApplyFieldSort(cdsBody1, fieldName, bodySortField_)) {
            return;
        }
        // If the current row keeps its record number after the sort, nothing more is done.
        if (cdsBody1->RecNo() == recNo) return;
        // Head and body step away and back so that everything bound to them follows the new order.
        StepHeadQuietly([this] {
            cdsMain->Next();
            if (cdsMain->Eof()) {
                cdsMain->Prior();
                cdsMain->Next();
            } else {
                cdsMain->Prior();
            }
        });
        if (owner) owner->BodyDataChanged();
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        // A title click that cannot sort leaves the rows in the order they had.
        LogAlert(AnsiString(kSortFault) + e.what());
    }
}

// --- Totals
// --------------------------------------------------------------------------------------------------

void TdmDouble::BodyColumnFlags(const std::vector<AnsiString>&, std::vector<int>& flags,
                                std::vector<double>&) {
    // As written here, every flag is set to 0, so SumBodyColumns sums every column under its
    // condition.
    std::fill(flags.begin(), flags.end(), 0);
}

std::vector<double> TdmDouble::SumBodyColumns(const AnsiString& bodyFields,
                                              const std::vector<AnsiString>& conditions, int digits) {
    std::vector<AnsiString> names;
    for (int n = 1; n <= CountTokens(bodyFields, ","); ++n)
        names.push_back(Trim(GetTokenN(bodyFields, ",", n)));
    // One total per listed body field; all totals are 0 when the body is closed or empty.
    std::vector<double> totals(names.size(), 0.0);
    if (!cdsBody1->Active() || cdsBody1->IsEmpty()) return totals;
    // Walking the body would post a row being edited without its checks (the events are off).
    if (cdsBody1->State() != dsBrowse)
        throw EDatabaseError("cdsBody1: the body totals are taken while the body is browsing");

    // Per column: the field summed, and the condition's field and value (no field: every row counts).
    std::vector<TField*> fields(names.size(), nullptr);
    std::vector<TField*> conditionFields(names.size(), nullptr);
    std::vector<AnsiString> conditionValues(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        fields[i] = cdsBody1->FindField(names[i]);
        // A condition such as "TYPE=1" makes its column count a row only when TYPE's text is
        // exactly "1". Columns with no condition, no "=", or an unknown field count every row.
        if (i >= conditions.size()) continue;
        const std::size_t eq = conditions[i].find('=');
        if (eq == AnsiString::npos) continue;
        conditionFields[i] = cdsBody1->FindField(Trim(conditions[i].substr(0, eq)));
        conditionValues[i] = Trim(conditions[i].substr(eq + 1));
    }

    // The bookmark returns the user to their row afterwards, and TQuietBody keeps bound controls
    // still during the walk.
    const TBookmark mark = cdsBody1->GetBookmark();
    TQuietBody quiet(cdsBody1, nullptr);
    std::vector<int> flags(names.size(), 0);
    std::vector<double> values(names.size(), 0.0);
    for (cdsBody1->First(); !cdsBody1->Eof(); cdsBody1->Next()) {
        std::fill(flags.begin(), flags.end(), 0);
        std::fill(values.begin(), values.end(), 0.0);
        BodyColumnFlags(names, flags, values);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Flag 1 skips the column for this row; flag 2 replaces the total with the given
            // value.
            if (flags[i] == 1) continue;
            if (flags[i] == 2) {
                totals[i] = values[i];
                continue;
            }
            if (conditionFields[i] && conditionFields[i]->AsString() != conditionValues[i]) continue;
            // Each value is rounded to the given number of digits before it is added.
            totals[i] += GetFieldFloatByDigits(fields[i], digits);
        }
    }
    if (!mark.empty() && cdsBody1->BookmarkValid(mark)) cdsBody1->GotoBookmark(mark);
    return totals;
}

void TdmDouble::SumBodyToHead(const AnsiString& headFields, const AnsiString& bodyFields,
                              const std::vector<AnsiString>& conditions, int digits) {
    const std::vector<double> totals = SumBodyColumns(bodyFields, conditions, digits);
    for (std::size_t i = 0; i < totals.size(); ++i) {
        // Head fields pair with the totals by position; a field that is missing, or whose dataset
        // is not editing or inserting, is skipped.
        TField* field = cdsMain->FindField(Trim(GetTokenN(headFields, ",", static_cast<int>(i) + 1)));
        if (!field || !field->DataSet()) continue;
        const TDataSetState state = field->DataSet()->State();
        if (state != dsEdit && state != dsInsert) continue;
        const double current = field->IsNull() ? 0.0 : field->AsFloat();
        // A null counts as 0, and the field is written only when it differs from the total, so an
        // unchanged total leaves the head untouched.
        if (CompareFloat(current, totals[i]) != 0) SetFieldFloatByDigits(field, digits, totals[i]);
    }
}

// --- Rights
// --------------------------------------------------------------------------------------------------

TDataSet* TdmDouble::SubBodyDataSet() const {
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* cds = dynamic_cast<TClientDataSet*>(Components(i));
        // The first other client dataset tied to the body through a master source or a nested
        // field becomes the sub-body; the body and its clone are excluded.
        if (!cds || cds == cdsBody1 || cds == bodyClone_) continue;
        TDataSource* master = cds->MasterSource();
        const bool linked = (master && master->DataSet() == cdsBody1) ||
                            (cds->DataSetField() && cds->DataSetField()->DataSet() == cdsBody1);
        if (linked) return cds;
    }
    return nullptr;
}

bool TdmDouble::CheckSubBodyRights(TDataSet* subBody) {
    bool allowed = true;
    const TBookmark mark = cdsBody1->GetBookmark();
    cdsBody1->DisableControls();
    try {
        for (cdsBody1->First(); !cdsBody1->Eof(); cdsBody1->Next()) {
            AnsiString list;
            // The rights are checked on the sub-body once per body row; the first refused row
            // shows its message and ends the walk.
            if (GetBaseLimitedRecs(subBody, "F11", list)) continue;
            allowed = false;
            if (Broker()) {
                // "ALL" gets the general message; any other value shows its ";" list one entry per
                // line after a blank line.
                if (list == "ALL")
                    Broker()->ShowMessageByCode("E", "200574", {AnsiString()});
                else
                    Broker()->ShowMessageByCode(
                        "E", "200575", {"\r\n\r\n" + StringReplace(list, ";", "\r\n", {rfReplaceAll})});
            }
            break;
        }
        if (!mark.empty() && cdsBody1->BookmarkValid(mark)) cdsBody1->GotoBookmark(mark);
    } catch (...) {
        // Controls are enabled again on both paths, and the exception then propagates.
        cdsBody1->EnableControls();
        throw;
    }
    cdsBody1->EnableControls();
    return allowed;
}

bool TdmDouble::CanModify() {
    // A refusal stands: a later check that passes never turns it into a permission.
    if (!TdmSingle::CanModify()) return false;
    AnsiString list;
    // The body's "D11" rights are checked only after the head's own check has passed; a refusal
    // shows one of the same two kinds of message used by the sub-body check.
    if (!GetBaseLimitedRecs(cdsBody1, "D11", list)) {
        if (Broker()) {
            if (list == "ALL")
                Broker()->ShowMessageByCode("E", "200572", {AnsiString()});
            else
                Broker()->ShowMessageByCode("E", "200573",
                                            {"\r\n\r\n" + StringReplace(list, ";", "\r\n", {rfReplaceAll})});
        }
        return false;
    }
    // Without F11_KEY in the session, or without a sub-body and body rows, the sub-body rights are
    // not checked.
    if (SessionValue("F11_KEY").empty()) return true;
    TDataSet* subBody = SubBodyDataSet();
    if (!subBody || !cdsBody1->Active() || cdsBody1->IsEmpty()) return true;
    return CheckSubBodyRights(subBody);
}

// --- Reconcile errors
// ----------------------------------------------------------------------------------------

void TdmDouble::cdsBody1ReconcileError(TClientDataSet*, EReconcileError* E, TUpdateKind, TReconcileAction&) {
    if (!E) return;
    // "保存错误" (save error)
    ShowErrorBox(E->Message(), ModuleText("sSaveError", "\xE4\xBF\x9D\xE5\xAD\x98\xE9\x94\x99\xE8\xAF\xAF"));
    try {
        const AnsiString log = Chs(kFailedSaveLog);
        // Two entries go to the log named by kFailedSaveLog: the error's context and its previous
        // error code.
        WriteAlertLog(log, "Context :" + E->Context(), "D");
        WriteAlertLog(log, "PreviousError :" + IntToStr(E->PreviousError()), "D");
    } catch (const std::exception& e) {
        // The user has seen the error; a log that cannot be written must not hide it behind another.
        if (IsSilentAbort(e)) throw;
    }
}
