// The header/body document form's electronic sign-off: the command states by the sign-off status, the
// sign-off flow settings, and sending a document for sign-off with its job (the field texts, the page
// images, the job array the broker's send-document call takes).
#include "documents/DoubleCF.h"
#include "documents/VarElements.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"
#include "tools/SetVLINFO.h"

namespace {

constexpr const char* kTransactionManager = "TronvaskC.Class1";

bool IsIn(const AnsiString& text, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (text == v) return true;
    return false;
}

int ItemCount(const Variant& array) {
    return VarIsArray(array) && VarArrayDimCount(array) == 1 ? VarArrayElementCount(array) : 0;
}

void Enable(TMenuItem* item, bool enabled) {
    if (item) item->SetEnabled(enabled);
}
void Enable(TControl* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
}
bool ItemEnabled(const TMenuItem* item) {
    return item && item->Enabled();
}

// "N" for whole and floating-point numbers, "C" for everything else.
AnsiString TypeLetter(const TField* field) {
    switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftFloat:
            return "N";
        default:
            return "C";
    }
}

}  // namespace

// --- Command states ----------------------------------------------------------------------------------------

void TfrmDouble::ApplySignOffStatus() {
    // However it ends, what the component-enable list refuses stays refused.
    struct TRefusalsLast {
        TfrmDouble* form;
        ~TRefusalsLast() { form->ApplyComponentEnableList(true); }
    } refusalsLast{this};
    if (btnVellumor && btnVellumor->Visible()) btnVellumor->SetEnabled(btnFirst && btnFirst->Enabled());
    if (signOffStatusFieldName_.empty()) return;
    TdmDouble* dm = DoubleModule();
    if (!dm || !dm->cdsMain->Active() || !dm->cdsMain->FindField(signOffStatusFieldName_)) return;
    Enable(miViewVellumor, true);
    // The send items follow their direct commands as the confirm code and the rights leave them.
    Enable(miGoConfirm, ItemEnabled(miConfirm));
    Enable(miGoUnConfirm, ItemEnabled(miUnConfirm));
    Enable(miGoInvalid, ItemEnabled(miInvalid) && !miInvalid->Checked());
    const AnsiString status = SignOffStatus();
    if (IsIn(status, {"0", "2", "3"})) {
        // A send item stays enabled only while its action goes to sign-off; the direct command then waits.
        const std::pair<TMenuItem*, int> sends[] = {{miGoConfirm, 3}, {miGoUnConfirm, 2}, {miGoInvalid, 1}};
        for (const auto& [item, action] : sends)
            Enable(item, ItemEnabled(item) && NeedsSignOff(action));
        Enable(miConfirm, ItemEnabled(miConfirm) && !ItemEnabled(miGoConfirm));
        Enable(btnConfirm, btnConfirm && btnConfirm->Enabled() && !ItemEnabled(miGoConfirm));
        Enable(miUnConfirm, ItemEnabled(miUnConfirm) && !ItemEnabled(miGoUnConfirm));
        Enable(btnUnConfirm, btnUnConfirm && btnUnConfirm->Enabled() && !ItemEnabled(miGoUnConfirm));
        Enable(miInvalid, ItemEnabled(miInvalid) && !ItemEnabled(miGoInvalid));
        Enable(btnInvalid, btnInvalid && btnInvalid->Enabled() && !ItemEnabled(miGoInvalid));
    } else if (IsIn(status, {"S", "1", "4", "5", "6"})) {
        // In approval, or queued for it ("S" lasts until the approver takes the job): the document is
        // the sign-off flow's, and the server refuses its changes and confirmations until it is decided.
        for (TMenuItem* item : {miEdit, miDelete, miConfirm, miUnConfirm, miInvalid, miGoConfirm,
                                miGoUnConfirm, miGoInvalid, mConfirmErp, mUpdateConfirm})
            Enable(item, false);
        for (TControl* button : {static_cast<TControl*>(btnEdit), static_cast<TControl*>(btnDelete),
                                 static_cast<TControl*>(btnConfirm), static_cast<TControl*>(btnUnConfirm),
                                 static_cast<TControl*>(btnInvalid)})
            Enable(button, false);
    } else {
        for (TMenuItem* item : {miGoConfirm, miGoUnConfirm, miGoInvalid, miViewVellumor})
            Enable(item, status == "N" && item == miViewVellumor);
    }
}

// --- Settings ----------------------------------------------------------------------------------------------

void TfrmDouble::LoadSignOffFlows() {
    DocTypes.Clear();
    DocTypeSettings.Clear();
    if (!Broker()) return;
    Variant rows;
    Broker()->SimpleSql(
        " SELECT MC002, MC006, '' AAA, '' MD003, '' MD005, '' MD004,'' BBB, MC007, MC008, 'N' CCC "
        " FROM $$VLSMC  WHERE MC001 = " +
            TBrokers::SqlQuote(ProgramCode()) + " ORDER BY MC002 ",
        "MC002,MC006,AAA,MD003,MD005,MD004,BBB,MC007,MC008,CCC", rows);
    for (int r = 0; r < ItemCount(rows); ++r) {
        const Variant row = VarElement(rows, r);
        AnsiString settings;
        for (int c = 1; c <= 9; ++c)
            settings += (c > 1 ? AnsiString(1, '\3') : AnsiString()) + VarToStr(VarElement(row, c));
        DocTypes.Add(Trim(VarToStr(VarElement(row, 0))));
        DocTypeSettings.Add(settings);
    }
}

// --- Sending -----------------------------------------------------------------------------------------------

std::vector<AnsiString> TfrmDouble::SignOffKeyTexts() const {
    std::vector<AnsiString> keys = HeadKeyTexts();
    TdmDouble* dm = DoubleModule();
    // A document sent right after its save carries the number the server gave it.
    if (!keys.empty() && FormMode() == 2 && dm && dm->AutoNumber() && !FinalNumber.empty())
        keys.back() = FinalNumber;
    return keys;
}

AnsiString TfrmDouble::SignOffKeyCondition() const {
    TdmDouble* dm = DoubleModule();
    const bool renumbered = FormMode() == 2 && dm && dm->AutoNumber() && !FinalNumber.empty();
    return KeyCondition(renumbered ? FinalNumber : AnsiString());
}

bool TfrmDouble::IsInSignOffQueue() {
    if (!Broker()) return false;
    AnsiString keys;
    for (const AnsiString& key : SignOffKeyTexts())
        keys += (keys.empty() ? "" : "||") + key;
    Variant row;
    return Broker()->CheckValue(
        "VLJOBQUE", "02", row,
        VarArrayOf({Variant(Broker()->CompanyCode()), Variant(ProgramCode()), Variant(keys)}));
}

bool TfrmDouble::BuildSignOffFieldTexts(const Variant& rows, AnsiString& values, AnsiString& descriptions) {
    values.clear();
    descriptions.clear();
    TdmDouble* dm = DoubleModule();
    if (!dm) return false;
    const AnsiString headTable = HeadTable();
    const AnsiString bodyTable = BodyTable();
    // The number key: the last of the head's keys.
    const AnsiString keyList = dm->KeyFields();
    const AnsiString numberKey = Trim(GetTokenN(keyList, ",", CountTokens(keyList, ",")));
    std::vector<Variant> names;
    std::vector<Variant> found;
    for (int r = 0; r < ItemCount(rows); ++r) {
        const Variant row = VarElement(rows, r);
        const AnsiString name = Trim(VarToStr(VarElement(row, 3)));
        const AnsiString table = Trim(VarToStr(VarElement(row, 4)));
        const AnsiString label = Trim(VarToStr(VarElement(row, 5)));
        if (name.empty()) continue;
        TField* field = nullptr;
        AnsiString prefix;
        if (SameText(table, headTable)) {
            field = dm->cdsMain->FindField(name);
            prefix = "M;";
        } else if (SameText(table, bodyTable)) {
            field = dm->cdsBody1->Active() ? dm->cdsBody1->FindField(name) : nullptr;
            prefix = "D;";
        }
        if (!field) continue;
        AnsiString value = field->AsString();
        // A new, automatically numbered document goes with the number the server gave it.
        if (prefix == "M;" && SameText(name, numberKey) && FormMode() == 2 && dm->AutoNumber() &&
            !FinalNumber.empty())
            value = FinalNumber;
        const AnsiString type = TypeLetter(field);
        values += label + "," + type + "," + value + ";";
        descriptions += (descriptions.empty() ? "" : "||") + prefix + name + "," + type + "," + label;
        names.emplace_back(name);
        found.emplace_back(value);
    }
    Variant result = VarArrayCreateDims({{0, 1}, {0, static_cast<int>(names.size()) - 1}});
    for (std::size_t i = 0; i < names.size(); ++i) {
        result.PutElement({0, static_cast<int>(i)}, names[i]);
        result.PutElement({1, static_cast<int>(i)}, found[i]);
    }
    SetReturnValue(result);
    return !names.empty();
}

Variant TfrmDouble::BuildSignOffJob(const Variant& signOffRow, int actionType, const Variant& sendInfo,
                                    const AnsiString& values, const AnsiString& descriptions,
                                    const TSignOffImages& images) {
    std::vector<AnsiString> keyTexts = SignOffKeyTexts();
    AnsiString keys;
    for (const AnsiString& key : keyTexts)
        keys += (keys.empty() ? "" : "||") + key;
    Variant info;
    BuildTransactionManagerInfo(info);
    // The voucher format chosen for the document, else the form's own print-format name.
    const AnsiString voucherFormat = ChosenVoucherFormat();
    std::vector<Variant> job{
        VarElement(signOffRow, 1), Variant(SignOffKeyCondition()), Variant(values),
        Variant(IntToStr(3 - actionType)), Variant(PrintProgram()), Variant(SignOffStatus()), Variant(keys),
        VarElement(info, 0), VarElement(info, 1), VarElement(sendInfo, 0), VarElement(sendInfo, 1),
        // The voucher format chosen for the document, else the form's own.
        Variant(!ChosenVoucherFormat().empty() ? ChosenVoucherFormat() : PrintFormatName)};
    if (!images.sizes.empty()) {
        job.push_back(images.bytes);
        job.emplace_back(images.sizes);
    }
    if constexpr (Edition::Is90) {
        const TStringList& session = Broker()->SessionList();
        job.emplace_back(session.Values("M11_TABLE") + ";" + session.Values("M11_KEY") + "||" +
                         session.Values("D11_TABLE") + ";" + session.Values("D11_KEY"));
        job.emplace_back(descriptions);
    }
    return VarArrayOf(job);
}

bool TfrmDouble::RunSignOffCheck(int actionType) {
    // Voiding and unvoiding are the form's own: the transaction manager checks confirmations only.
    if (actionType < 2) return true;
    Variant info;
    Variant request;
    if (!BuildTransactionRequest(actionType, true, info, request)) return false;
    Variant manager = CreateOleObject(kTransactionManager);
    bool passed = false;
    Variant result = VarArrayCreate({0, 2});
    try {
        passed =
            manager.Exec("DoCheck", {Variant::ByRef(request), VarArrayOf({info[0], info[1]})}).AsBoolean();
        if (passed) {
            result[2] = manager.Get("ReturnSeq");
        } else {
            result[0] = manager.Get("ErrorCode");
            result[1] = manager.Get("ResultDesc");
            result[2] = manager.Get("ErrorDescript");
        }
    } catch (...) {
        manager.Exec("CloseCOM");
        throw;
    }
    manager.Exec("CloseCOM");
    // A check that failed stops the send (its message says why).
    ShowTransactionResult(result, passed);
    return passed;
}

bool TfrmDouble::SendForSignOff(bool fromSave, int actionType, bool showErrors) {
    ActionType = static_cast<Byte>(actionType);
    TdmDouble* dm = DoubleModule();
    TBrokers* broker = Broker();
    if (!dm || !broker || !dm->cdsMain->Active() || dm->cdsMain->IsEmpty()) return false;
    // 1. A document waits in the queue once; the flow settings decide what goes to sign-off.
    if (broker->SysParam("SYS060") == "Y") {
        if (IsInSignOffQueue()) {
            ShowMessageCode("E", "200130");
            return false;
        }
        const bool flows = Edition::Is90 && broker->SysParam("SYS174") == "Y";
        const bool programSignsOff =
            !Trim(broker->ProgramFlags()).empty() && !Trim(broker->ProgramText6()).empty();
        if ((flows || programSignsOff) && (!NeedsSignOff(actionType) || !dm->CanModify())) return false;
    }
    // 2.
    if (!CanRunConfirmAction(actionType)) return false;
    dm->StoreKeyValues();
    // 3. The type's sign-off row and the fields the job shows.
    Variant rows;
    const Variant type = dm->KeyValues(1);
    broker->QueryData("ADMMQ", "02", rows, VarArrayOf({Variant(ProgramCode()), type}));
    AnsiString values;
    AnsiString descriptions;
    if (!BuildSignOffFieldTexts(rows, values, descriptions)) {
        if (showErrors) ShowMessageCode("E", "200132");
        return false;
    }
    // 4. From a menu the document shown is sent; while it is being edited it is not.
    if (!fromSave && FormMode() != 0) return false;
    // 5. The transaction the approval asks for must be able to run.
    if (!SignOffKeyCondition().empty() && !RunSignOffCheck(actionType)) return false;
    // 6. Urgency and related person.
    Variant sendInfo = VarArrayOf({Variant(1), Variant(broker->UserCode())});
    if (AllowsConfirmAction() && !ExecuteSetVLInfo(this, sendInfo)) return false;
    // 7. The page images of the document.
    TSignOffImages images;
    const bool imaged = SignOffImageSwitch != "N" && !(Edition::Is90 && broker->SysParam("SYS174") == "Y");
    if (imaged && !MakeSignOffImages(images)) return false;
    // 8. The job; once it is in the queue the server has the document "S" (being sent): show it so.
    const Variant job =
        BuildSignOffJob(VarElement(rows, 0), actionType, sendInfo, values, descriptions, images);
    if (!broker->SendDocument(1, job)) return false;
    if (Edition::Is90) {
        AnsiString keys;
        for (const AnsiString& key : SignOffKeyTexts())
            keys += (keys.empty() ? "" : "||") + key;
        const AnsiString where = "VL001=" + TBrokers::SqlQuote(broker->CompanyCode()) +
                                 " and VL002=" + TBrokers::SqlQuote(ProgramCode()) +
                                 " and VL003=" + TBrokers::SqlQuote(keys) + " ";
        Variant found;
        broker->SimpleSql(SqlType() == 0 ? "select TOP 1 1 AS REC from VLJOBQUE(nolock) where " + where
                                         : "select 1 AS REC from VLJOBQUE where " + where + "limit 1",
                          "REC", found);
        if (ItemCount(found) == 0) return true;
    }
    const AnsiString condition = SignOffKeyCondition();
    OpenDataSetWhere(dm->cdsMain, condition, MainOrder);
    UpdateCommandStates();
    return true;
}
