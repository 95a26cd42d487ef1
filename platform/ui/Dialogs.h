// Message dialogs: MessageDlg, ShowMessage, MessageBox, and the message form that CreateMessageDialog
// builds (its buttons are named "Yes", "No", "OK", "Cancel", ... so that callers can change their
// captions, the default button and the tab order before showing it).
//
// Every dialog shown is recorded (type, text, caption, buttons with their captions, the default button,
// the font) in DialogScript(). Headless, its answers come from the script: a queue of modal results, then
// an optional answering function, then (when asked for) the default button. With nothing scripted the
// display backend shows the dialog; with no backend either, showing a dialog raises EDialogNotShown
// instead of waiting for a user who is not there: its message is the dialog's own text, whole, so that
// what the user was to read still reaches whoever handles the failure. A scripted answer that is not one
// of the dialog's buttons raises EInvalidOperation: it is a fault of the test.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/classes/ClassesErrors.h"
#include "platform/ui/Forms.h"

ZTRQ_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom);
ZTRQ_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll,
          mbHelp);
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline const TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// MessageBox flags.
enum : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_TYPEMASK = 0xF,
    MB_ICONMASK = 0xF0,
    MB_DEFMASK = 0xF00,
};

// The button's name ("Yes", "NoToAll"), its standard caption ("&Yes", "N&o to All") and its modal result.
const char* MsgDlgButtonName(TMsgDlgBtn button);
const char* MsgDlgButtonCaption(TMsgDlgBtn button);
TModalResult MsgDlgButtonResult(TMsgDlgBtn button);
// The standard caption of a dialog type ("Warning", "Error", "Information", "Confirm"; "" for custom).
const char* MsgDlgTypeCaption(TMsgDlgType type);

struct TDialogButton {
    AnsiString Name;
    AnsiString Caption;
    TModalResult Result = mrNone;
    bool Default = false;
};

// One dialog as shown.
struct TDialogRecord {
    // "MessageDlg", "ShowMessage" or "MessageBox".
    AnsiString Kind;
    TMsgDlgType Type = mtCustom;
    AnsiString Text;
    AnsiString Caption;
    // In tab order.
    std::vector<TDialogButton> Buttons;
    AnsiString FontName;
    int FontCharset = 0;
    int FontHeight = 0;
    // The answer.
    TModalResult Result = mrNone;

    // The button names joined with ",", in tab order ("Yes,No,Cancel").
    AnsiString ButtonNames() const;
    // The default button's name ("" when none) and result (mrNone when none).
    AnsiString DefaultButton() const;
    TModalResult DefaultResult() const;
    const TDialogButton* FindButton(const AnsiString& name) const;
};

class TDialogScript {
  public:
    using TAnswerFunction = std::function<TModalResult(const TDialogRecord&)>;

    // Queues the answer to the next dialog.
    void Answer(TModalResult result);
    void Answer(std::initializer_list<TModalResult> results);
    // Answers dialogs with the function once the queue is empty (an empty function removes it).
    void AnswerWith(TAnswerFunction answer);
    // Once queue and function are exhausted, answer with the default button (the first button when
    // none is the default).
    void AnswerDefault(bool value) { answerDefault_ = value; }
    int PendingAnswers() const noexcept { return static_cast<int>(answers_.size()); }

    const std::vector<TDialogRecord>& Shown() const noexcept { return shown_; }
    // The last dialog; EInvalidOperation when none was shown.
    const TDialogRecord& Last() const;
    // Forgets answers, function, records and the default mode.
    void Reset();

    // Records the dialog and answers it (see the header comment).
    TModalResult Show(TDialogRecord record);

  private:
    std::deque<TModalResult> answers_;
    TAnswerFunction answer_;
    bool answerDefault_ = false;
    std::vector<TDialogRecord> shown_;
};

TDialogScript& DialogScript();

// A dialog that could not be shown (no display and nothing scripted). The message is the dialog's text
// as it was to be read (or what the caller made of it, see the constructor taking a message); the record
// tells the rest (type, caption, buttons).
class EDialogNotShown : public EInvalidOperation {
  public:
    explicit EDialogNotShown(TDialogRecord record)
        : EInvalidOperation(record.Text), record_(std::move(record)) {}
    EDialogNotShown(AnsiString message, TDialogRecord record)
        : EInvalidOperation(std::move(message)), record_(std::move(record)) {}
    const char* ClassName() const noexcept override { return "EDialogNotShown"; }
    const TDialogRecord& Record() const noexcept { return record_; }

  private:
    TDialogRecord record_;
};

// The form of a message dialog: a label "Message" and one TButton per button, named as above.
class TMessageForm : public TForm {
    ZTRQ_CLASS(TMessageForm, TForm)
  public:
    explicit TMessageForm(TComponent* owner);
    TMsgDlgType DialogType() const noexcept { return type_; }
    const AnsiString& Message() const noexcept { return message_; }
    // "MessageDlg" or "ShowMessage" for the record.
    void SetKind(const AnsiString& kind) { kind_ = kind; }
    // The dialog as it stands (buttons in tab order, their captions and defaults, the font).
    TDialogRecord Describe() const;
    // Answers through DialogScript() (see the header comment).
    TModalResult ShowModal() override;

  private:
    friend TMessageForm* CreateMessageDialog(const AnsiString&, TMsgDlgType, TMsgDlgButtons);
    TMsgDlgType type_ = mtCustom;
    AnsiString message_;
    AnsiString kind_ = "MessageDlg";
};

// A message form (not shown; the caller frees it). The default button is OK, else Yes, else Retry;
// the cancel button Cancel, else No, else OK.
TMessageForm* CreateMessageDialog(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons);
int MessageDlg(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
void ShowMessage(const AnsiString& message);
// Text, caption and MB_ flags; returns IDOK, IDCANCEL, ...
int MessageBox(const AnsiString& text, const AnsiString& caption, int flags = MB_OK);
