// The base dialog: creation from the owner form, keys and lookup requests, and the date, lookup and
// validation helpers.
#include "tools/QVDialogCF.h"

#include "runtime/LibRTTI.h"

#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"

#include "framework/RadicalCF.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/Messages.h"
#include "platform/classes/PropAccess.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keyboard.h"
#include "runtime/Brokers.h"
#include "runtime/LibStrs.h"
#include "runtime/LibSys.h"

// Handlers are published by name so the form resource can bind them; the three lookup requests all
// go to WMLookupRequest, which works out the key from the message number.
ZTRQ_PUBLISHED(TfrmQVDialog) {
    c.Method("FormCreate", &TfrmQVDialog::FormCreate);
    c.Method("FormShow", &TfrmQVDialog::FormShow);
    c.Method("FormKeyDown", &TfrmQVDialog::FormKeyDown);
    c.Method("FormKeyPress", &TfrmQVDialog::FormKeyPress);
    for (UINT request : {WM_LOOKUP_F2, WM_LOOKUP_F3, WM_LOOKUP_F4})
        c.Message(request, &TfrmQVDialog::WMLookupRequest);
}

namespace {

// Walks up from the control through its parents, so an editor inside a grid counts as in the grid;
// a memo counts only when it is the control itself. A null control gives false.
bool InGridOrMemo(TControl* control) {
    for (TControl* c = control; c; c = c->Parent()) {
        if (dynamic_cast<TCustomGrid*>(c)) return true;
        if (c == control && dynamic_cast<TCustomMemo*>(c)) return true;
    }
    return false;
}

// Element i of a one-dimensional array counted from its low bound (Empty past its end).
Variant Element(const Variant& array, int i) {
    // A value that is not an array, or one with more than one dimension, gives Empty.
    if (!VarIsArray(array) || VarArrayDimCount(array) != 1) return Variant();
    // i counts from the low bound: with bounds 1..3, i = 0 reads element 1 and i = 3 passes the
    // high bound and gives Empty.
    const int index = VarArrayLowBound(array, 1) + i;
    return index <= VarArrayHighBound(array, 1) ? array[index] : Variant();
}

int ElementCount(const Variant& array) {
    if (!VarIsArray(array) || VarArrayDimCount(array) != 1) return 0;
    // Bounds 0..2 give 3; a non-array or multi-dimensional value counts as 0.
    return VarArrayHighBound(array, 1) - VarArrayLowBound(array, 1) + 1;
}

// Writes a value into an edit or a label (other controls are left alone).
void PutText(TControl* control, const Variant& value) {
    if (!control) return;
    // Any control that is neither an edit nor a label is skipped without notice, so that column of
    // a row is lost.
    if (dynamic_cast<TCustomEdit*>(control) || dynamic_cast<TLabel*>(control))
        control->SetText(VarToStr(value));
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------------------

TfrmQVDialog::TfrmQVDialog(TComponent* owner) : TQVForm(owner) {
    // The layout is read from the resource named after TfrmQVDialog only when such a resource
    // exists; otherwise the form keeps what the base constructor built.
    if (FindResource(TfrmQVDialog::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
}

TfrmRadical* TfrmQVDialog::OwnerForm() const {
    // Gives nullptr for any owner that is not a TfrmRadical, and callers then keep the default
    // date format.
    return dynamic_cast<TfrmRadical*>(Owner());
}

void TfrmQVDialog::SetDateFormat(int kind, const AnsiString& separator) {
    dateKind_ = kind;
    dateSeparator_ = separator;
}

void TfrmQVDialog::FormCreate(TObject* Sender) {
    // Order matters: broker and date format come from the owner before the texts are converted,
    // and the owner's caption is copied after ConvertTextsOnce, so the conversion does not touch
    // it.
    TQVForm::FormCreate(Sender);
    if (auto* owner = dynamic_cast<TDLLForm*>(Owner()); owner && owner->Broker()) SetBroker(owner->Broker());
    if (TfrmRadical* owner = OwnerForm()) SetDateFormat(owner->DateKind(), owner->DateSeparator());
    ConvertTextsOnce();
    if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) SetCaption(owner->Caption());
}

void TfrmQVDialog::FormShow(TObject* Sender) {
    TQVForm::FormShow(Sender);
    // Without a converter, or with UI and DB modes both 0, combo boxes keep the text they already
    // show.
    if (!QvConverter || (QvConverter->UIMode() == 0 && QvConverter->DBMode() == 0)) return;
    // A data combo box bound to a field shows only the code part of its item ("code<Tab>name").
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* combo = dynamic_cast<TwwDBComboBox*>(Components(i));
        if (!combo || !combo->Field() || combo->ItemIndex() < 0) continue;
        try {
            const AnsiString item = combo->Items()->Strings(combo->ItemIndex());
            const std::size_t tab = item.find('\t');
            // "A01<Tab>Raw material" shows as "A01"; an item without a tab is shown whole.
            combo->SetText(tab == AnsiString::npos ? item : item.substr(0, tab));
        } catch (const Exception&) {
            // The code part is cosmetic: a combo box that cannot show it keeps its text.
        }
    }
}

// --- Keys --------------------------------------------------------------------------------------------------

void TfrmQVDialog::FocusIfPossible(TWinControl* control) {
    if (control && control->CanFocus()) control->SetFocus();
}

void TfrmQVDialog::HandleF2Key(Word&, TWinControl* control) {
    // The base operations only move the focus; descendants override them to open a lookup.
    FocusIfPossible(control);
}

void TfrmQVDialog::HandleF3Key(Word&, TWinControl* control) {
    FocusIfPossible(control);
}

void TfrmQVDialog::HandleF4Key(Word&, TWinControl* control) {
    FocusIfPossible(control);
}

void TfrmQVDialog::FormKeyDown(TObject*, Word& Key, TShiftState) {
    RunLookupKey(*this, Key, ActiveControl());
}

void TfrmQVDialog::FormKeyPress(TObject*, char& Key) {
    // Enter is swallowed (Key = 0) and the focus moves to the next control. In grids and memos
    // Enter keeps its own meaning.
    if (Key != '\r' || InGridOrMemo(ActiveControl())) return;
    Key = 0;
    SendMessage(WindowHandle(), WM_NEXTDLGCTL);
}

TWinControl* TfrmQVDialog::RequestControl(const TMessage& message) const {
    return OwnedControlOfMessage(this, message);
}

void TfrmQVDialog::WMLookupRequest(TMessage& message) {
    // The key comes from the message number and the control from the message; the request then
    // takes the same path as a pressed F2 to F4.
    Word key = LookupRequestKey(message.Msg);
    RunLookupKey(*this, key, RequestControl(message));
}

// --- Helpers -----------------------------------------------------------------------------------------------

int TfrmQVDialog::ShowMessageCode(const AnsiString& kind, const AnsiString& code,
                                  std::initializer_list<FormatArg> args) {
    // Messages are shown with code page 936. Without a broker nothing is shown and the result is
    // OK, so callers go on as if the user had confirmed.
    return Broker() ? Broker()->ShowMessageByCode(kind, code, args, 936) : MsgBoxResult::OK;
}

AnsiString TfrmQVDialog::BlankDateText() const {
    // Only the separator's first character is used, and an empty separator leaves no separator at
    // all.
    const AnsiString sep = dateSeparator_.empty() ? AnsiString() : dateSeparator_.substr(0, 1);
    AnsiString year = "    ";
    if (dateKind_ == 4) year = "  ";
    if (dateKind_ == 5) year = "   ";
    // Kinds 2 and 3 put the year last; kind 4 uses a 2-blank year and kind 5 a 3-blank year. Kind
    // 2 with "-" gives "  -  -    ".
    if (dateKind_ == 2 || dateKind_ == 3) return "  " + sep + "  " + sep + year;
    return year + sep + "  " + sep + "  ";
}

void TfrmQVDialog::PickDate(TCustomEdit* edit) {
    if (!edit || !Broker()) return;
    // The edit's text is turned into YYYYMMDD for the window; when the result is not a valid date,
    // the window opens on today.
    AnsiString start = ReformatDateStr(Trim(edit->Text()), dateKind_, dateSeparator_);
    if (!IsValidYmd(start)) start = FormatDateTime("yyyymmdd", Date());
    AnsiString answer;
    // The flag is true for date kinds above 3.
    Broker()->ShowInputDay(dateKind_ > 3, start, answer);
    // A zero date from the answer counts as no choice, and the edit keeps its text.
    if (const TDateTime picked = YmdToDate(Trim(answer)); picked != 0)
        edit->SetText(FormatDateByType(dateKind_, dateSeparator_, picked));
    // Brings the dialog back in front after the broker's window has closed.
    BringToTop();
}

void TfrmQVDialog::LookupIntoControls(const AnsiString& kind, const AnsiString& subKind,
                                      const std::vector<TControl*>& controls, const Variant& condition) {
    if (!Broker() || controls.empty()) return;
    // The lookup is seeded with the first control's text, or with an empty seed when that control
    // is null.
    const AnsiString seed = controls.front() ? controls.front()->Text() : AnsiString();
    Variant rows;
    Broker()->F2GetData(kind, Variant(subKind), rows, "", "", "", WindowHandle(), 0, 0, seed, condition);
    // The rows are converted for display before the array check, so the check applies to the
    // converted value.
    if (QvConverter) rows = QvConverter->ConvertVariantUI(rows);
    if (!VarIsArray(rows)) return;
    const Variant row = Element(rows, 0);
    // Stops at the shorter of the controls and the row: with 3 controls and a 2-element row, only
    // controls 0 and 1 are written. Only the first row is used.
    for (std::size_t i = 0; i < controls.size() && static_cast<int>(i) < ElementCount(row); ++i)
        PutText(controls[i], Element(row, static_cast<int>(i)));
    BringToTop();
}

AnsiString TfrmQVDialog::ControlCaption(TWinControl* control) const {
    if (!control) return AnsiString();
    // Every control here publishes Caption, which for an edit is its text: an edit is named by its label.
    if (!dynamic_cast<TCustomEdit*>(control) && IsPublishedProp(control, "Caption"))
        return control->Caption();
    // The first label whose FocusControl is the control gives the name; with no such label the
    // caption is empty.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(Components(i)); label && label->FocusControl() == control)
            return label->Caption();
    return AnsiString();
}

bool TfrmQVDialog::ValidateEdit(const AnsiString& kind, const AnsiString& code,
                                const std::vector<TControl*>& controls, const Variant& condition,
                                const AnsiString& reportKind) {
    auto* edit = controls.empty() ? nullptr : dynamic_cast<TCustomEdit*>(controls.front());
    // An empty edit, a first control that is not an edit, or no broker lets the check pass with
    // true, and no call is made.
    if (!edit || edit->Text().empty() || !Broker()) return true;
    Variant arguments;
    // A blank condition, or one holding only spaces, is replaced by [the edit's text]; a scalar is
    // wrapped into a one-element array; an array is passed as it is.
    if (VarIsBlank(condition) || (VarIsStr(condition) && Trim(VarToStr(condition)).empty())) {
        arguments = VarArrayOf({Variant(edit->Text())});
    } else if (!VarIsArray(condition)) {
        arguments = VarArrayOf({condition});
    } else {
        arguments = condition;
    }
    Variant row;
    const bool found = Broker()->CheckValue(kind, code, row, arguments);
    if (QvConverter) row = QvConverter->ConvertVariantUI(row);
    if (!found) {
        const AnsiString caption = ControlCaption(edit);
        // Any other report kind shows nothing, but the result is still false.
        if (reportKind == "E") {
            ShowMessageCode("E", "000001", {caption});
            FocusIfPossible(edit);
        } else if (reportKind == "W") {
            ShowMessageCode("W", "000004", {caption});
        }
        return false;
    }
    // Control 0 is the edit being checked, so the row fills the controls after it: element 0 goes
    // to control 1, element 1 to control 2.
    for (std::size_t i = 1; i < controls.size(); ++i)
        PutText(controls[i], Element(row, static_cast<int>(i) - 1));
    return true;
}
