/*
 * Implements the dialog that asks for urgency and the related person when a document is sent for
 * sign-off. The published table binds the resource's component and handler names to members, and
 * the constructor loads the form resource when one exists. FormShow selects the first urgency and
 * fills in the current user, F2 on the person's edit opens the person lookup, and FormCloseQuery
 * checks the person only when the dialog closes with OK and then stores result_. ExecuteSetVLInfo
 * creates the dialog, shows it modally, copies the result and always frees the dialog.
 */
#include "tools/SetVLINFO.h"

#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"

#include <memory>

#include "framework/RadicalCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "runtime/Brokers.h"

// The resource loader links controls and events by these names, so each name must match the form
// resource.
ZTRQ_PUBLISHED(TfrmSetVLINFO) {
    c.Component("lbl01", &TfrmSetVLINFO::lbl01);
    c.Component("cbo01", &TfrmSetVLINFO::cbo01);
    c.Component("lbl02", &TfrmSetVLINFO::lbl02);
    c.Component("ed02", &TfrmSetVLINFO::ed02);
    c.Component("F2Button1", &TfrmSetVLINFO::F2Button1);
    c.Component("btnOK", &TfrmSetVLINFO::btnOK);
    c.Component("btnCancel", &TfrmSetVLINFO::btnCancel);
    c.Method("FormShow", &TfrmSetVLINFO::FormShow);
    c.Method("FormCloseQuery", &TfrmSetVLINFO::FormCloseQuery);
}

TfrmSetVLINFO::TfrmSetVLINFO(TComponent* owner) : TfrmQVDialog(owner) {
    if (FindResource(TfrmSetVLINFO::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
}

void TfrmSetVLINFO::FormShow(TObject* Sender) {
    TfrmQVDialog::FormShow(Sender);
    // Index 0 becomes urgency 1 in the result.
    cbo01->SetItemIndex(0);
    ed02->SetText(Broker() ? Broker()->UserCode() : AnsiString());
}

void TfrmSetVLINFO::HandleF2Key(Word& key, TWinControl* control) {
    if (control && control == ed02) {
        LookupIntoControls("QVRMA", "01", {ed02});
        return;
    }
    TfrmQVDialog::HandleF2Key(key, control);
}

void TfrmSetVLINFO::FormCloseQuery(TObject*, bool& CanClose) {
    // Closing any way other than OK skips the checks and leaves result_ Empty.
    if (ModalResult() != mrOk) return;
    if (Trim(ed02->Text()).empty()) {
        ShowMessageCode("E", "000003", {Utf8ToAnsi("表单关系人", 936)});
        if (ed02->CanFocus()) ed02->SetFocus();
        CanClose = false;
        return;
    }
    // The person must pass check "QVRMA" "01". On failure the dialog stays open with focus on the
    // person's edit.
    if (!ValidateEdit("QVRMA", "01", {ed02}, Variant(), "E")) {
        if (ed02->CanFocus()) ed02->SetFocus();
        CanClose = false;
        return;
    }
    // The combo index is shifted by one: index 2 gives urgency 3.
    result_ = VarArrayOf({Variant(cbo01->ItemIndex() + 1), Variant(ed02->Text())});
}

bool ExecuteSetVLInfo(TfrmRadical* owner, Variant& result) {
    auto* dialog = static_cast<TfrmSetVLINFO*>(TfrmSetVLINFO::StaticClass()->CreateComponent(owner));
    // The guard frees the dialog on every return, including when ShowModal throws.
    const std::unique_ptr<TfrmSetVLINFO, void (*)(TfrmSetVLINFO*)> guard(dialog,
                                                                         [](TfrmSetVLINFO* d) { d->Free(); });
    if (dialog->ShowModal() != mrOk) return false;
    result = dialog->Result();
    return true;
}
