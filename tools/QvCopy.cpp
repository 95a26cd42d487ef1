/*
 * Runs the two-page copy dialog. Its numbered controls are found by name (prefix plus 1 to 8).
 * SetupKeys binds them to the head dataset's key fields. On the source page OK collects the source
 * keys and has the owner form (ICopySourceForm) load the source document and start a new one; the
 * dialog then turns to the destination page and makes OK a closing button. FormCloseQuery checks
 * and stores the key texts on that close, and ExecuteCopyDialog builds, configures, runs and frees
 * the dialog. F2, pressed or requested by message, is passed to the owner form's HandleF2Key.
 */
#include "tools/QvCopy.h"

#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"

#include <memory>

#include "framework/RadicalCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/Messages.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keyboard.h"
#include "runtime/LibStrs.h"

ZTRQ_PUBLISHED(TfrmCopy) {
    c.Component("PageControl1", &TfrmCopy::PageControl1);
    c.Component("tbsSource", &TfrmCopy::tbsSource);
    c.Component("tbsDest", &TfrmCopy::tbsDest);
    c.Component("Panel1", &TfrmCopy::Panel1);
    c.Component("BBOK", &TfrmCopy::BBOK);
    c.Component("BBCancel", &TfrmCopy::BBCancel);
    c.Component("BBPrior", &TfrmCopy::BBPrior);
    c.Method("BBOKClick", &TfrmCopy::BBOKClick);
    c.Method("FormCloseQuery", &TfrmCopy::FormCloseQuery);
    c.Method("FormKeyDown", &TfrmCopy::FormKeyDown);
    c.Method("FormKeyPress", &TfrmCopy::FormKeyPress);
    // Only the F2 lookup request (WM_USER + 10) is handled; WMLookupF2 checks that the control it
    // names belongs to this dialog.
    c.Message(WM_USER + 10, &TfrmCopy::WMLookupF2);
}

namespace {

Variant ArrayOf(const std::vector<Variant>& values) {
    // Builds a zero-based array of bounds 0..n-1, in which element i is values[i].
    Variant array = VarArrayCreate({0, static_cast<int>(values.size()) - 1});
    for (std::size_t i = 0; i < values.size(); ++i)
        array[static_cast<int>(i)] = values[i];
    return array;
}

bool InMemoOrGrid(TWinControl* control) {
    // Only a memo counts; Enter in any other control moves to the next one.
    return dynamic_cast<TCustomMemo*>(control) != nullptr;
}

}  // namespace

TfrmCopy::TfrmCopy(TComponent* owner) : TQVForm(owner) {
    // The layout is read from the resource named after TfrmCopy only when such a resource exists.
    if (FindResource(TfrmCopy::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
}

template <class T>
T* TfrmCopy::Numbered(const char* prefix, int i) const {
    // Indices outside 1..MaxKeys give nullptr, as does a component that has the built name
    // ("edDest" and 3 give "edDest3") but a different type, or no component with that name.
    if (i < 1 || i > MaxKeys) return nullptr;
    return dynamic_cast<T*>(FindComponent(AnsiString(prefix) + IntToStr(i)));
}

TLabel* TfrmCopy::SourceLabel(int i) const {
    return Numbered<TLabel>("lblSource", i);
}
TEdit* TfrmCopy::SourceEdit(int i) const {
    return Numbered<TEdit>("edSource", i);
}
TLabel* TfrmCopy::DestLabel(int i) const {
    return Numbered<TLabel>("lblDest", i);
}
TDBEdit* TfrmCopy::DestEdit(int i) const {
    return Numbered<TDBEdit>("edDest", i);
}
TF2Button* TfrmCopy::DestButton(int i) const {
    return Numbered<TF2Button>("btnDest", i);
}

// --- Set-up ------------------------------------------------------------------------------------------------

bool TfrmCopy::SetupKeys(TDataSet* head, TDataSource* source, const AnsiString& keyList) {
    // Keys past the eighth are ignored: "TA001, TA002, TA003" gives count 3 and fills rows 1 to 3.
    const std::vector<AnsiString> keys = SplitTrimmedList(keyList);
    const int count = std::min(static_cast<int>(keys.size()), MaxKeys);
    for (int i = 1; i <= count; ++i) {
        // A null dataset, or a key that names no field, stops setup at that row, after the error
        // box. Rows set up before it stay shown.
        TField* field = head ? head->FindField(keys[static_cast<std::size_t>(i - 1)]) : nullptr;
        if (!field) {
            ShowMessageDialog("Error happend in QvCopy.pas", mtError, {mbOK});
            return false;
        }
        // Binding to the head's data source makes whatever is typed on the destination page go
        // straight into the new head record's key field.
        DestEdit(i)->SetDataSource(source);
        DestEdit(i)->SetDataField(field->FieldName());
        SourceLabel(i)->SetCaption(field->DisplayLabel());
        DestLabel(i)->SetCaption(field->DisplayLabel());
        // The source edit starts with the current record's key value, converted for display, so by
        // default the copy starts from the document on screen.
        SourceEdit(i)->SetText(QvConverter->ConvertTextUI(field->AsString()));
        SourceLabel(i)->Show();
        SourceEdit(i)->Show();
        DestLabel(i)->Show();
        DestEdit(i)->Show();
        // The last key (as a rule the document number) is typed, not looked up, unless it is the only one.
        DestButton(i)->SetVisible(i < count || count == 1);
    }
    return true;
}

// --- Pages -------------------------------------------------------------------------------------------------

void TfrmCopy::ReportBlank(TLabel* label, TWinControl* control) {
    // The suffix is built from UTF-8 text in code page 936 and then converted for display, like
    // the label's caption.
    const AnsiString text = (label ? label->Caption() : AnsiString()) + Utf8ToAnsi(" 不可空白 !", 936);
    ShowMessageDialog(QvConverter->ConvertTextUI(text), mtError, {mbOK});
    if (control && control->CanFocus()) control->SetFocus();
}

void TfrmCopy::BBOKClick(TObject*) {
    // Only the source page acts here. On the destination page the click goes through the modal
    // result set below, and FormCloseQuery then checks the keys.
    if (PageControl1->ActivePage() != tbsSource) return;
    std::vector<Variant> values;
    // Hidden source edits are skipped. The first visible blank one stops the step; its message
    // names the destination label of the same row.
    for (int i = 1; i <= MaxKeys; ++i) {
        TEdit* edit = SourceEdit(i);
        if (!edit || !edit->Visible()) continue;
        if (edit->Text().empty()) {
            ReportBlank(DestLabel(i), edit);
            return;
        }
        // Keys are converted to the database mode before they go to the owner form, in key-list
        // order.
        values.emplace_back(QvConverter->ConvertText(QvConverter->DBMode(), edit->Text()));
    }
    auto* owner = dynamic_cast<ICopySourceForm*>(Owner());
    if (!owner)
        throw Exception(
            "CopyFromSourceDocument is not available: the copy dialog's owner is no document form");
    // The owner fills the three results. On false the dialog stays on the source page so the keys
    // can be changed.
    if (!owner->CopyFromSourceDocument(ArrayOf(values), headValues_, lineExtras_, bodyRows_)) return;
    PageControl1->SetActivePage(tbsDest);
    // OK gets its modal result only once the new document exists, so a later click on it closes
    // the dialog with mrOk.
    BBOK->SetModalResult(mrOk);
    if (TDBEdit* first = DestEdit(1); first && first->CanFocus()) first->SetFocus();
}

void TfrmCopy::FormCloseQuery(TObject*, bool& CanClose) {
    // The keys are checked only on a close with OK; Cancel and other closes pass unchecked.
    if (ModalResult() != mrOk) return;
    std::vector<Variant> sources;
    std::vector<Variant> dests;
    for (int i = 1; i <= MaxKeys; ++i) {
        TEdit* source = SourceEdit(i);
        TDBEdit* dest = DestEdit(i);
        // A row counts only when both its source and destination edits exist and are shown.
        if (!source || !dest || !source->Visible() || !dest->Visible()) continue;
        const AnsiString sourceText = QvConverter->ConvertText(QvConverter->DBMode(), source->Text());
        const AnsiString destText = QvConverter->ConvertText(QvConverter->DBMode(), dest->Text());
        // When BlankAllowed is off, a key that is blank after trimming (on either page) keeps the
        // dialog open and sends the focus to the destination edit.
        if (!BlankAllowed && (Trim(sourceText).empty() || Trim(destText).empty())) {
            ReportBlank(DestLabel(i), dest);
            CanClose = false;
            return;
        }
        sources.emplace_back(sourceText);
        dests.emplace_back(destText);
    }
    // Both arrays hold the rows in key order and are zero-based, so source element i pairs with
    // destination element i.
    sourceValues_ = ArrayOf(sources);
    destValues_ = ArrayOf(dests);
}

// --- Keys --------------------------------------------------------------------------------------------------

void TfrmCopy::LookupOnOwner(TWinControl* control) {
    auto* owner = dynamic_cast<TfrmRadical*>(Owner());
    if (!owner || !control) return;
    // The owner works on its own copy of the key, so anything it does to the key never reaches
    // this dialog's key event.
    Word key = VK_F2;
    owner->HandleF2Key(key, control);
}

void TfrmCopy::FormKeyDown(TObject*, Word& Key, TShiftState) {
    switch (Key) {
        case VK_UP:
        case VK_DOWN:
            // Up and Down move the focus backward and forward through the controls; clearing Key
            // keeps edits from seeing the arrow.
            SelectNext(ActiveControl(), Key == VK_DOWN, true);
            Key = 0;
            return;
        case VK_F2:
            // F2 is not cleared, so after the owner's lookup the key still goes on to the active
            // control.
            LookupOnOwner(ActiveControl());
            return;
        default:
            return;
    }
}

void TfrmCopy::FormKeyPress(TObject*, char& Key) {
    // Enter is swallowed outside memos and moves the focus to the next control.
    if (Key != '\r' || InMemoOrGrid(ActiveControl())) return;
    Key = 0;
    SendMessage(WindowHandle(), WM_NEXTDLGCTL);
}

void TfrmCopy::WMLookupF2(TMessage& message) {
    // lParam is only a number: it is taken as a control only when it is one of this dialog's.
    auto* candidate = reinterpret_cast<TComponent*>(message.LParam);
    // A null lParam, or a component owned by another form, is ignored; a component that is not a
    // windowed control reaches LookupOnOwner as null and is ignored there.
    if (!candidate || candidate->Owner() != this) return;
    LookupOnOwner(dynamic_cast<TWinControl*>(candidate));
}

// --- Running -----------------------------------------------------------------------------------------------

bool ExecuteCopyDialog(TfrmRadical* owner, TDataSet* head, TDataSource* source, bool blankAllowed,
                       Variant& headValues, Variant& bodyRows, Variant& lineExtras,
                       const AnsiString& keyList) {
    auto* dialog = static_cast<TfrmCopy*>(TfrmCopy::StaticClass()->CreateComponent(owner));
    // The guard frees the dialog on every way out, including early false returns and exceptions;
    // the results are copied out before it runs.
    const std::unique_ptr<TfrmCopy, void (*)(TfrmCopy*)> guard(dialog, [](TfrmCopy* d) { d->Free(); });
    dialog->SetWindowState(wsNormal);
    dialog->SetBorderStyle(bsDialog);
    // The owner's converter settings are copied before ConvertTextsOnce, so the dialog's texts are
    // converted in the owner's mode.
    if (owner && owner->QvConverter) dialog->QvConverter->Configure(owner->QvConverter->Settings());
    dialog->ConvertTextsOnce();
    dialog->BlankAllowed = blankAllowed;
    // A key that names no field ends the run with false before the dialog is shown.
    if (!dialog->SetupKeys(head, source, keyList)) return false;
    // Only a close with OK hands out the results the owner form gave on the source page.
    if (dialog->ShowModal() != mrOk) return false;
    headValues = dialog->HeadValues();
    bodyRows = dialog->BodyRows();
    lineExtras = dialog->LineExtras();
    return true;
}
