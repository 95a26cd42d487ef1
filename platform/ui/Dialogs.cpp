/*
 * Builds message dialogs and sends each one through the process-wide DialogScript, which decides
 * how it is answered. CreateMessageDialog makes a form with a label and one button per requested
 * kind, and TMessageForm::Describe turns it into a TDialogRecord. Show answers a record from
 * queued results first, then from the answer function, then from the default button. Without any
 * of these, the UI backend shows it, and with no backend it throws EDialogNotShown. Every dialog
 * that reaches Show is appended to shown_ (read through Last), including those whose scripted
 * answer throws. MessageBox builds its record straight from the flag bits, with no form.
 */
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <memory>

#include "platform/base/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/StdCtrls.h"

ZTRQ_PUBLISHED(TMessageForm) {}

namespace {
struct ButtonInfo {
    const char* Name;
    const char* Caption;
    TModalResult Result;
};

// Indexed by the TMsgDlgBtn value in Info, so the rows must stay in the enum's order. Help has no
// modal result (mrNone).
constexpr ButtonInfo kButtons[] = {
    {"Yes", "&Yes", mrYes},
    {"No", "&No", mrNo},
    {"OK", "OK", mrOk},
    {"Cancel", "Cancel", mrCancel},
    {"Abort", "&Abort", mrAbort},
    {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore},
    {"All", "&All", mrAll},
    {"NoToAll", "N&o to All", mrNoToAll},
    {"YesToAll", "Yes to &All", mrYesToAll},
    {"Help", "&Help", mrNone},
};

const ButtonInfo& Info(TMsgDlgBtn button) {
    return kButtons[static_cast<int>(button)];
}

// Used only in error text: a message longer than 60 characters is cut to its first 60 plus "...".
AnsiString Quote(const AnsiString& text) {
    return "\"" + (text.size() > 60 ? text.substr(0, 60) + "..." : text) + "\"";
}
}  // namespace

const char* MsgDlgButtonName(TMsgDlgBtn button) {
    return Info(button).Name;
}

const char* MsgDlgButtonCaption(TMsgDlgBtn button) {
    return Info(button).Caption;
}

TModalResult MsgDlgButtonResult(TMsgDlgBtn button) {
    return Info(button).Result;
}

const char* MsgDlgTypeCaption(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return "Warning";
        case mtError:
            return "Error";
        case mtInformation:
            return "Information";
        case mtConfirmation:
            return "Confirm";
        default:
            return "";
    }
}

// --- TDialogRecord -------------------------------------------------------------------------------------

AnsiString TDialogRecord::ButtonNames() const {
    AnsiString names;
    for (const TDialogButton& b : Buttons) {
        if (!names.empty()) names += ',';
        names += b.Name;
    }
    return names;
}

AnsiString TDialogRecord::DefaultButton() const {
    for (const TDialogButton& b : Buttons) {
        if (b.Default) return b.Name;
    }
    return {};
}

TModalResult TDialogRecord::DefaultResult() const {
    for (const TDialogButton& b : Buttons) {
        if (b.Default) return b.Result;
    }
    return mrNone;
}

const TDialogButton* TDialogRecord::FindButton(const AnsiString& name) const {
    for (const TDialogButton& b : Buttons) {
        if (SameText(b.Name, name)) return &b;
    }
    return nullptr;
}

// --- TDialogScript -------------------------------------------------------------------------------------

TDialogScript& DialogScript() {
    static TDialogScript script;
    return script;
}

void TDialogScript::Answer(TModalResult result) {
    answers_.push_back(result);
}

void TDialogScript::Answer(std::initializer_list<TModalResult> results) {
    for (TModalResult r : results)
        answers_.push_back(r);
}

void TDialogScript::AnswerWith(TAnswerFunction answer) {
    answer_ = std::move(answer);
}

const TDialogRecord& TDialogScript::Last() const {
    if (shown_.empty()) throw EInvalidOperation("No dialog was shown");
    return shown_.back();
}

void TDialogScript::Reset() {
    answers_.clear();
    answer_ = nullptr;
    answerDefault_ = false;
    shown_.clear();
}

TModalResult TDialogScript::Show(TDialogRecord record) {
    TModalResult result = mrNone;
    bool scripted = true;
    // The answer sources are tried in a fixed order. A queued result is used once and wins even
    // when an answer function or answer-by-default is also set.
    if (!answers_.empty()) {
        result = answers_.front();
        answers_.pop_front();
    } else if (answer_) {
        result = answer_(record);
    } else if (answerDefault_) {
        result = record.DefaultResult();
        // With no default button the first button's result is used. A dialog with no buttons stays
        // at mrNone, which the check below then rejects.
        if (result == mrNone && !record.Buttons.empty()) result = record.Buttons.front().Result;
    } else {
        scripted = false;
    }
    if (scripted) {
        bool known = std::any_of(record.Buttons.begin(), record.Buttons.end(),
                                 [result](const TDialogButton& b) { return b.Result == result; });
        // A scripted result must match one of the dialog's button results. The record is still
        // added to shown_ before throwing, so Last shows the dialog that failed.
        if (!known) {
            record.Result = result;
            shown_.push_back(record);
            throw EInvalidOperation("The scripted answer " + std::to_string(result) + " is not a button (" +
                                    record.ButtonNames() + ") of the dialog " + Quote(record.Text));
        }
    } else if (UiBackend()) {
        result = UiBackend()->ShowMessageDialog(record);
    } else {
        // With no script and no backend the dialog cannot be answered: it is recorded and the
        // record travels in the exception.
        shown_.push_back(record);
        throw EDialogNotShown(std::move(record));
    }
    record.Result = result;
    shown_.push_back(std::move(record));
    return result;
}

// --- TMessageForm --------------------------------------------------------------------------------------

TMessageForm::TMessageForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
}

TDialogRecord TMessageForm::Describe() const {
    TDialogRecord record;
    record.Kind = kind_;
    record.Type = type_;
    record.Text = message_;
    record.Caption = Caption();
    std::vector<TWinControl*> order;
    GetTabOrderList(order);
    // Buttons are listed in tab order, and hidden controls or controls that are not TButtons are
    // skipped, so the record holds only what a user could press.
    for (TWinControl* c : order) {
        auto* button = dynamic_cast<TButton*>(c);
        if (!button || !button->Visible()) continue;
        record.Buttons.push_back(
            {button->Name(), button->Caption(), button->ModalResult(), button->Default()});
    }
    record.FontName = Font()->Name();
    record.FontCharset = Font()->Charset();
    record.FontHeight = Font()->Height();
    return record;
}

TModalResult TMessageForm::ShowModal() {
    TModalResult result = DialogScript().Show(Describe());
    SetModalResult(result);
    return result;
}

TMessageForm* CreateMessageDialog(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons) {
    auto form = std::make_unique<TMessageForm>(Application);
    form->type_ = type;
    form->message_ = message;
    AnsiString caption = MsgDlgTypeCaption(type);
    form->SetCaption(caption.empty() ? Application->Title() : caption);
    auto* label = new TLabel(form.get());
    label->SetName("Message");
    label->SetParent(form.get());
    label->SetCaption(message);
    // The default is OK, else Yes, else Retry. When none of these is requested, no button is
    // default. Cancel falls back the same way through No, then OK.
    TMsgDlgBtn defaultButton = buttons.Contains(mbOK) ? mbOK : buttons.Contains(mbYes) ? mbYes : mbRetry;
    TMsgDlgBtn cancelButton = buttons.Contains(mbCancel) ? mbCancel : buttons.Contains(mbNo) ? mbNo : mbOK;
    int left = 8;
    // Buttons are laid out in the enum's order, whatever order the set was written in.
    for (int i = 0; i <= static_cast<int>(mbHelp); ++i) {
        auto b = static_cast<TMsgDlgBtn>(i);
        if (!buttons.Contains(b)) continue;
        auto* button = new TButton(form.get());
        button->SetName(MsgDlgButtonName(b));
        button->SetParent(form.get());
        button->SetCaption(MsgDlgButtonCaption(b));
        button->SetModalResult(MsgDlgButtonResult(b));
        button->SetDefault(b == defaultButton);
        button->SetCancel(b == cancelButton);
        // Each button is 75 wide with an 8-pixel gap, so left steps by 83. Three buttons start at
        // 8, 91 and 174, leaving left at 257.
        button->SetBounds(left, 40, 75, 25);
        left += 83;
    }
    // The width is the buttons' span plus a margin, never under 240. For the three buttons above
    // this is max(265, 240) = 265.
    form->SetBounds(0, 0, std::max(left + 8, 240), 104);
    form->AfterConstruction();
    return form.release();
}

namespace {
int ShowDialog(TMessageForm* dialog) {
    // The guard frees the form even when ShowModal throws, for example EDialogNotShown or a
    // rejected scripted answer.
    std::unique_ptr<TMessageForm, void (*)(TMessageForm*)> guard(dialog, [](TMessageForm* f) { f->Free(); });
    return dialog->ShowModal();
}
}  // namespace

int MessageDlg(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
    TMessageForm* dialog = CreateMessageDialog(message, type, buttons);
    dialog->SetHelpContext(helpContext);
    return ShowDialog(dialog);
}

void ShowMessage(const AnsiString& message) {
    TMessageForm* dialog = CreateMessageDialog(message, mtCustom, {mbOK});
    dialog->SetKind("ShowMessage");
    ShowDialog(dialog);
}

int MessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
    static const std::vector<std::vector<TMsgDlgBtn>> kSets = {
        {mbOK},        {mbOK, mbCancel},   {mbAbort, mbRetry, mbIgnore}, {mbYes, mbNo, mbCancel},
        {mbYes, mbNo}, {mbRetry, mbCancel}};
    // The type bits pick a button set. A value past the table falls back to the OK-only set.
    int set = flags & MB_TYPEMASK;
    if (set >= static_cast<int>(kSets.size())) set = 0;
    TDialogRecord record;
    record.Kind = "MessageBox";
    switch (flags & MB_ICONMASK) {
        case MB_ICONSTOP:
            record.Type = mtError;
            break;
        case MB_ICONQUESTION:
            record.Type = mtConfirmation;
            break;
        case MB_ICONWARNING:
            record.Type = mtWarning;
            break;
        case MB_ICONINFORMATION:
            record.Type = mtInformation;
            break;
        default:
            record.Type = mtCustom;
            break;
    }
    record.Text = text;
    record.Caption = caption;
    const auto& buttons = kSets[static_cast<std::size_t>(set)];
    // The default-button bits, shifted down, give an index into the chosen set. An index past the
    // set's end makes the first button the default.
    std::size_t defaultIndex = static_cast<std::size_t>((flags & MB_DEFMASK) >> 8);
    if (defaultIndex >= buttons.size()) defaultIndex = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        TMsgDlgBtn b = buttons[i];
        // Captions lose their hotkey marker here, so a MessageBox button's caption is plain text,
        // unlike a form button's.
        record.Buttons.push_back({MsgDlgButtonName(b), StripHotkey(MsgDlgButtonCaption(b)),
                                  MsgDlgButtonResult(b), i == defaultIndex});
    }
    return DialogScript().Show(std::move(record));
}
