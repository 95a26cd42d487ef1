/*
 * Asks the user for a confirmation date in a single fixed-layout edit. SetupConfirmDate, called
 * before the dialog is shown, fills the edit with today's or the given date, sets the label text
 * and lines up the edit and button behind the label. Typing in the edit overwrites digits in place
 * within a template and skips over separators, '$' puts today's date, and Delete is blocked.
 * Leaving the edit, or pressing Enter on an empty edit that follows it, checks any non-blank date
 * and aborts with a message. Closing with OK stores EditDate's result in confirmDate_ and refuses
 * to close while it is "0".
 */
#include "tools/QVConfirmDate.h"

#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"

#include "framework/RadicalCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Keyboard.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibSys.h"

ZTRQ_PUBLISHED(TQVConfirmDateForm) {
    c.Component("Panel1", &TQVConfirmDateForm::Panel1);
    c.Component("lbl01", &TQVConfirmDateForm::lbl01);
    c.Component("edDate01", &TQVConfirmDateForm::edDate01);
    c.Component("btn01", &TQVConfirmDateForm::btn01);
    c.Component("Panel2", &TQVConfirmDateForm::Panel2);
    c.Component("btnOK", &TQVConfirmDateForm::btnOK);
    c.Component("btnCancel", &TQVConfirmDateForm::btnCancel);
    c.Method("FormKeyDown", &TQVConfirmDateForm::FormKeyDown);
    c.Method("FormKeyPress", &TQVConfirmDateForm::FormKeyPress);
    c.Method("FormCloseQuery", &TQVConfirmDateForm::FormCloseQuery);
    c.Method("edDate01KeyPress", &TQVConfirmDateForm::edDate01KeyPress);
    c.Method("edDate01Exit", &TQVConfirmDateForm::edDate01Exit);
    c.Method("btnOKClick", &TQVConfirmDateForm::btnOKClick);
}

namespace {

// Turns the UTF-8 literal into code page 936 text, matching the ANSI strings the labels are
// compared with.
AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// ASCII digits only, whatever the locale.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

TQVConfirmDateForm::TQVConfirmDateForm(TComponent* owner) : TfrmQVDialog(owner) {
    if (FindResource(TQVConfirmDateForm::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
}

void TQVConfirmDateForm::SetupConfirmDate(const AnsiString& sys025, const AnsiString& dateText,
                                          const AnsiString& label) {
    // When sys025 is "1" the edit shows today's date; otherwise it shows dateText, trimmed and
    // read as year-month-day.
    const TDateTime date = sys025 == "1" ? Date() : YmdToDate(Trim(dateText));
    edDate01->SetText(FormatDateByType(DateKind(), DateSeparator(), date));
    AnsiString caption;
    const AnsiString section = TQVConfirmDateForm::StaticClass()->ClassName();
    // A label containing the first Chs text gets the "sConfirmDate" translation alone; any other
    // label is appended to the "sConfirm" translation.
    if (label.find(Chs("审核")) != AnsiString::npos) {
        GetTranslatedText(section, "sConfirmDate", caption, true, Chs("审核日期"));
    } else {
        GetTranslatedText(section, "sConfirm", caption, true, Chs("审核"));
        caption += label;
    }
    lbl01->SetCaption(caption);
    // The edit sits 5 pixels right of the label and 3 higher, and the button 2 pixels right of the
    // edit, so the layout follows the label's width.
    edDate01->SetLeft(lbl01->Left() + lbl01->Width() + 5);
    edDate01->SetTop(lbl01->Top() - 3);
    btn01->SetLeft(edDate01->Left() + edDate01->Width() + 2);
    // Only edition 9.0 translates the button captions, passing their current captions to
    // GetTranslatedText.
    if constexpr (Edition::Is90) {
        AnsiString text;
        GetTranslatedText(section, "btnOK", text, false, btnOK->Caption());
        btnOK->SetCaption(text);
        GetTranslatedText(section, "btnCancel", text, false, btnCancel->Caption());
        btnCancel->SetCaption(text);
    }
}

AnsiString TQVConfirmDateForm::EditDate(const TCustomEdit* edit) const {
    const AnsiString ymd = ReformatDateStr(Trim(edit->Text()), DateKind(), DateSeparator());
    // "0" is the invalid marker that CheckDateEdit and FormCloseQuery test for.
    return IsValidYmd(ymd) ? ymd : AnsiString("0");
}

void TQVConfirmDateForm::HandleF2Key(Word& key, TWinControl* control) {
    if (control && control == edDate01) {
        PickDate(edDate01);
        return;
    }
    TfrmQVDialog::HandleF2Key(key, control);
}

// --- Keys --------------------------------------------------------------------------------------------------

void TQVConfirmDateForm::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    TWinControl* active = ActiveControl();
    // Delete is dropped in any active control whose name contains "Date", so the fixed template
    // keeps its length; only Backspace blanks a position.
    if (Key == VK_DELETE && active && active->Name().find("Date") != AnsiString::npos) {
        Key = 0;
        return;
    }
    TfrmQVDialog::FormKeyDown(Sender, Key, Shift);
}

void TQVConfirmDateForm::FormKeyPress(TObject* Sender, char& Key) {
    // Enter on an empty edit checks the date edit before it, as leaving that edit would have.
    auto* edit = dynamic_cast<TCustomEdit*>(ActiveControl());
    if (Key == '\r' && edit && Trim(edit->Text()).empty()) {
        TWinControl* previous = FindNextControl(edit, false, true, false);
        auto* dateEdit = dynamic_cast<TCustomEdit*>(previous);
        if (dateEdit && dateEdit != edit && dateEdit->Name().find("Date") != AnsiString::npos)
            CheckDateEdit(dateEdit);
    }
    TfrmQVDialog::FormKeyPress(Sender, Key);
}

void TQVConfirmDateForm::edDate01KeyPress(TObject*, char& Key) {
    // The first character of the separator is used, or '\0' when the separator is empty.
    const char sep = DateSeparator().empty() ? '\0' : DateSeparator()[0];
    if (Key == '$') {
        edDate01->SetText(FormatDateByType(DateKind(), DateSeparator(), Date()));
        Key = 0;
        return;
    }
    // Every key other than a digit or Backspace is discarded.
    if (!IsDigit(Key) && Key != '\b') {
        Key = 0;
        return;
    }
    AnsiString text = edDate01->Text();
    int caret = edDate01->SelStart();
    if (text.empty()) {
        // An empty edit is replaced by the blank template, with the caret at its start.
        text = BlankDateText();
        caret = 0;
    }
    const int length = static_cast<int>(text.size());
    if (Key == '\b') {
        if (caret > 0) {
            --caret;
            // Backspace moves one position left and blanks it, unless it is a separator, which
            // stays. The next Backspace then moves past it.
            if (text[static_cast<std::size_t>(caret)] != sep) text[static_cast<std::size_t>(caret)] = ' ';
        }
    } else {
        // A separator under the caret is skipped before writing, and one after the written digit
        // is skipped too. For example, with "1234/5 /  " and the caret at 6, typing 7 gives
        // "1234/57/  " with the caret at 8. Digits typed at the end of the text are dropped.
        if (caret < length && text[static_cast<std::size_t>(caret)] == sep) ++caret;
        if (caret < length) {
            text[static_cast<std::size_t>(caret)] = Key;
            ++caret;
            if (caret < length && text[static_cast<std::size_t>(caret)] == sep) ++caret;
        }
    }
    // Clearing Key stops the edit from inserting the character as well; the rebuilt text, the
    // caret and an empty selection are then set.
    Key = 0;
    edDate01->SetText(text);
    edDate01->SetSelStart(caret);
    edDate01->SetSelLength(0);
}

// --- Checks ------------------------------------------------------------------------------------------------

void TQVConfirmDateForm::CheckDateEdit(TCustomEdit* edit) {
    AnsiString digits = edit->Text();
    if (!DateSeparator().empty())
        digits = StringReplace(digits, DateSeparator().substr(0, 1), "", {rfReplaceAll});
    // A blank edit (only separators and spaces) passes unchecked. A non-blank date that EditDate
    // turns into "0" shows message "000005", and Abort then stops the handling that asked for the
    // check.
    if (Trim(digits).empty() || EditDate(edit) != "0") return;
    ShowMessageCode("E", "000005");
    Abort();
}

void TQVConfirmDateForm::edDate01Exit(TObject*) {
    // Leaving for Cancel gives up the dialog: no check then.
    if (ActiveControl() == btnCancel) return;
    CheckDateEdit(edDate01);
}

void TQVConfirmDateForm::btnOKClick(TObject*) {
    // FormCloseQuery recomputes this value for an OK close.
    confirmDate_ = EditDate(edDate01);
}

void TQVConfirmDateForm::FormCloseQuery(TObject*, bool& CanClose) {
    // Only a close with mrOk is checked; any other result closes freely.
    if (ModalResult() != mrOk) return;
    confirmDate_ = EditDate(edDate01);
    // Unlike CheckDateEdit, this check does not skip a blank edit: whatever EditDate turns into
    // "0" shows "000003" with the label's caption and keeps the dialog open.
    if (confirmDate_ != "0") return;
    ShowMessageCode("E", "000003", {lbl01->Caption()});
    CanClose = false;
}
