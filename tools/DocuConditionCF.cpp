/*
 * Runs a modal dialog that asks for a scheme name. The published table binds the resource's
 * controls and handlers to the class. btnOkClick checks the typed name and stores it with a
 * replace flag. Run clears that state, shows the form and packs the result into a variant array.
 * NameExists and CheckName are both optional: when CheckName is unset, the trimmed name goes to
 * NameExists unchanged, and when NameExists is unset, every name counts as new.
 */
#include "tools/DocuConditionCF.h"

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "runtime/EditionTraits.h"

// Maps resource names to members and handlers; the constructor's check below relies on edtName and
// btnOk being bound through it.
ZTRQ_PUBLISHED(TfrmDocuCondition) {
    c.Component("lblName", &TfrmDocuCondition::lblName);
    c.Component("edtName", &TfrmDocuCondition::edtName);
    c.Component("btnOk", &TfrmDocuCondition::btnOk);
    c.Component("btnCancel", &TfrmDocuCondition::btnCancel);
    c.Method("FormCreate", &TfrmDocuCondition::FormCreate);
    c.Method("FormKeyPress", &TfrmDocuCondition::FormKeyPress);
    c.Method("btnOkClick", &TfrmDocuCondition::btnOkClick);
}

TfrmDocuCondition::TfrmDocuCondition(TComponent* owner) : TQVForm(owner) {
    if (FindResource(TfrmDocuCondition::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
    // btnOkClick and Run use edtName without checking it, so construction fails when the resource
    // did not supply it.
    if (!edtName || !btnOk) throw Exception("The scheme name dialog's resource is missing its controls");
}

void TfrmDocuCondition::FormCreate(TObject* Sender) {
    TQVForm::FormCreate(Sender);
}

void TfrmDocuCondition::FormKeyPress(TObject*, char& Key) {
    // Enter moves on to the next control, as Tab does.
    if (Key == '\r') {
        // Clearing Key keeps the carriage return from reaching the focused control.
        Key = 0;
        SelectNext(ActiveControl(), true, true);
    }
}

void TfrmDocuCondition::btnOkClick(TObject*) {
    const AnsiString name = Trim(edtName->Text());
    if (name.empty()) {
        AnsiString text;
        GetTranslatedText("TfrmDocuCondition", "sProjNameEmpty", text, false,
                          Utf8ToAnsi("方案名不可空白!", 936));
        ShowMessageDialog(text, mtError, {mbOK});
        if (edtName->CanFocus()) edtName->SetFocus();
        return;
    }
    // The existence check sees the converted name, but name_ keeps the trimmed typed text; e.g. "
    // A " is stored as "A" whatever CheckName returns.
    const AnsiString checked = CheckName ? CheckName(name) : name;
    if (NameExists && NameExists(checked)) {
        AnsiString text;
        GetTranslatedText("TfrmDocuCondition", "sReplaceProj", text, false,
                          Utf8ToAnsi("此方案名已存在！是否将原来的方案替换为此方案?", 936));
        // Declining leaves the dialog open, so the user can type another name.
        if (ShowMessageDialog(text, mtConfirmation, {mbOK, mbCancel}) != mrOk) {
            if (edtName->CanFocus()) edtName->SetFocus();
            return;
        }
        replace_ = true;
    } else {
        replace_ = false;
    }
    name_ = name;
    SetModalResult(mrOk);
}

Variant TfrmDocuCondition::Run(const AnsiString& caption) {
    SetCaption(caption);
    ConvertTextsOnce();
    // Resetting first keeps a result from an earlier showing out of a cancelled run.
    name_.clear();
    replace_ = false;
    // A cancel or close gives a one-element array holding an empty string; a confirmed name gives
    // two elements.
    if (ShowModal() != mrOk || name_.empty()) return VarArrayOf({Variant(AnsiString())});
    return VarArrayOf({Variant(name_), Variant(replace_)});
}
