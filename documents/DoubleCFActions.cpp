// The header/body document form's virtual operations that document copy fills, with what this form
// gives them already (the transaction manager information, the copy filters, the print request); the
// flow and sign-off menus; and the guard that keeps a finished save from failing afterwards.
//
// An operation whose unit has not landed yet answers the clerk with I 200010 and a text naming the
// command ("sNotAvailable") and reports false; it raises nothing.
#include "documents/DoubleCF.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/Brokers.h"
#include "runtime/LibStrs.h"

// --- Guards ------------------------------------------------------------------------------------------------

void TfrmDouble::ShowNotAvailable(const AnsiString& command) {
    ShowMessageCode("I", "200010", {Format(FormText("sNotAvailable", "“%s”暂未提供。"), {command})});
}

void TfrmDouble::RunCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) return;
        ShowMessageCode("E", "000032", {AnsiString(e.what())});
    }
}

void TfrmDouble::RunAfterSave(const char* what, const std::function<void()>& step) {
    // The document is saved: what follows may fail on its own, but never undoes or hides the save.
    try {
        step();
    } catch (const std::exception& e) {
        LogAlert(AnsiString("DoubleCF-") + what + " after save:" + e.what());
        if (!IsSilentAbort(e)) ShowMessageCode("E", "000032", {AnsiString(e.what())});
    }
}

// --- Virtual operations ------------------------------------------------------------------------------------

void TfrmDouble::BuildTransactionManagerInfo(Variant& info) {
    info = VarArrayOf({Variant(TransactionManagerProgID()), Variant(TransactionProgramCode())});
    if (!Broker()) return;
    const AnsiString settings = Broker()->GetTxnSettings();
    const AnsiString object = Trim(GetTokenN(settings, ";", 1));
    const AnsiString program = Trim(GetTokenN(settings, ";", 2));
    if (!object.empty()) info[0] = Variant(object);
    if (!program.empty()) info[1] = Variant(program);
}

AnsiString TfrmDouble::TransactionProgramCode() {
    return Broker() ? Broker()->ProgramCode() : ProgramCode();
}

// --- Print -------------------------------------------------------------------------------------------------

void TfrmDouble::BuildKeyRequest(Variant& request, Variant& options) {
    TdmDouble* dm = DoubleModule();
    std::vector<Variant> keys;
    if (dm && dm->cdsMain->Active()) {
        const AnsiString list = dm->KeyFields();
        for (int n = 1; n <= CountTokens(list, ","); ++n)
            if (TField* field = dm->cdsMain->FindField(Trim(GetTokenN(list, ",", n))))
                keys.emplace_back(field->AsString());
    }
    // A new document printed right after its save carries the number the server gave it.
    if (!keys.empty() && FormMode() == 2 && dm->AutoNumber() && !FinalNumber.empty())
        keys.back() = Variant(FinalNumber);
    const int count = static_cast<int>(keys.size());
    request = VarArrayCreate({0, 3 + count});
    request[0] = Variant(Broker() ? Broker()->UserCode() : AnsiString());
    request[1] = Variant(Broker() ? Broker()->CompanyCode() : AnsiString());
    request[2] = Variant(PrintProgram());
    request[3] = Variant(static_cast<int>(WindowHandle()));
    options = VarArrayCreate({0, count});
    options[0] = Variant(PreviewMode);
    for (int i = 0; i < count; ++i) {
        request[4 + i] = keys[i];
        options[1 + i] = keys[i];
    }
}

bool TfrmDouble::PrintDocument() {
    if (!TfrmSingle::PrintDocument() || !Broker() || PrintProgram().empty()) return false;
    Variant request;
    Variant options;
    BuildKeyRequest(request, options);
    Broker()->ExecWorkPrint(request, options);
    return true;
}

// --- Commands ----------------------------------------------------------------------------------------------

void TfrmDouble::mnuCopyClick(TObject*) {
    RunCommand([this] { CopyDocument(); });
}

void TfrmDouble::btnFlowClick(TObject*) {
    if (btnFlow) btnFlow->CheckMenuDropdown();
}

void TfrmDouble::btnVellumorClick(TObject* Sender) {
    if (miGoConfirm && miGoConfirm->Enabled()) {
        miGoConfirmClick(Sender);
    } else if (btnVellumor) {
        btnVellumor->CheckMenuDropdown();
    }
}

void TfrmDouble::miGoConfirmClick(TObject*) {
    RunCommand([this] { SendForSignOff(false, 3, true); });
}

void TfrmDouble::miGoUnConfirmClick(TObject*) {
    RunCommand([this] { SendForSignOff(false, 2, true); });
}

void TfrmDouble::miGoInvalidClick(TObject*) {
    RunCommand([this] { SendForSignOff(false, 1, true); });
}
