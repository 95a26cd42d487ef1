// The message box: how a catalogue message becomes a modal dialog.
//
// Every user message is a message reference (a kind letter and a six-digit code). The broker fetches the
// catalogue text (TBrokers::ShowMessageByCode) and hands it here; ShowCatalogueMessage converts it between
// GB2312 and Big5, pads and formats it, adds kind T's question, builds the dialog (type, buttons, Chinese
// captions, default button, font) and shows it through the message-dialog hook.
//
// Kinds (the kind letter, the kind the catalogue is asked for, the dialog type and the buttons):
//   T  fetched as E, error,        Yes No Cancel YesToAll, the text followed by the question "是否继续?"
//   C  C, warning,                 OK Cancel
//   D  D, warning,                 Yes No Cancel
//   E  E, error,                   OK
//   I  I, information,             OK
//   Q  Q, confirmation,            OK Cancel
//   W  W, warning,                 OK Cancel; with the abort flag anything but OK raises the silent abort
//   any other kind: itself, custom (no icon), OK
//
// The dialog itself belongs to the visual layer: RunMessageDialog builds the standard message dialog
// (CreateMessageDialog) for the type and buttons, gives its buttons the captions, default and tab order,
// the dialog its caption and font, and shows it modally. Headless, DialogScript() answers it and records
// what was shown; with no display and nothing scripted, showing it raises EDialogNotShown, which the
// broker turns into the message's kind, code and text (TBrokers::ShowMessageByCode). A hook
// installed with SetMessageDialogHook takes the dialog's place (tests that read TMsgBoxDialog use one).
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/SysUtils.h"

// Dialog types.
enum class TMsgBoxType { Warning, Error, Information, Confirmation, Custom };

// Buttons, in the order of the default-button index (0 Yes ... 10 Help) and of their place in the dialog.
enum class TMsgBoxButton { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };

// The modal results of the buttons.
namespace MsgBoxResult {
inline constexpr int None = 0;
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
inline constexpr int All = 8;
inline constexpr int NoToAll = 9;
inline constexpr int YesToAll = 10;
}  // namespace MsgBoxResult

// The button's name ("Yes", "NoToAll", ...), its standard English caption ("&Yes", "N&o to All", ...) and
// its modal result.
AnsiString MsgBoxButtonName(TMsgBoxButton button);
AnsiString MsgBoxButtonEnglishCaption(TMsgBoxButton button);
int MsgBoxButtonResult(TMsgBoxButton button);
// The button of a default-button index; false for an index past Help.
bool MsgBoxButtonOfIndex(int index, TMsgBoxButton& button);

// What a kind letter shows.
struct TMessageKindRule {
    AnsiString FetchKind;  // the kind the catalogue is asked for
    TMsgBoxType DlgType;
    std::vector<TMsgBoxButton> Buttons;  // in dialog order
};
TMessageKindRule MessageKindRule(const AnsiString& kind);

// One button of a dialog as it is shown.
struct TMsgBoxButtonView {
    TMsgBoxButton Button;
    AnsiString Name;
    AnsiString Caption;
    int ModalResult;
    bool Default;
    int TabOrder;
};

// A dialog as it is shown: the text and caption are ANSI texts in the code page of the font's character
// set (134 GB2312, 136 Big5).
struct TMsgBoxDialog {
    AnsiString Text;
    AnsiString Caption;
    TMsgBoxType DlgType = TMsgBoxType::Custom;
    std::vector<TMsgBoxButtonView> Buttons;
    AnsiString FontName;
    int FontCharset = 134;

    // The button made the default (nullptr when none is).
    const TMsgBoxButtonView* DefaultButton() const;
    // The button with that modal result (nullptr when the dialog has none).
    const TMsgBoxButtonView* ButtonOfResult(int modalResult) const;
};

// Shows a dialog modally and returns the modal result of the button pressed (MsgBoxResult).
using TMessageDialogHook = std::function<int(const TMsgBoxDialog& dialog)>;
// Installs a hook in place of the visual layer's dialog; an empty hook restores the visual layer's dialog.
// Returns the previous hook.
TMessageDialogHook SetMessageDialogHook(TMessageDialogHook hook);
// Shows the dialog through the hook, else through the visual layer's message dialog.
int RunMessageDialog(const TMsgBoxDialog& dialog);

// The settings that the broker's owner form gives the message box.
struct TMessageBoxContext {
    AnsiString Caption;             // the dialog's caption
    AnsiString UICodePage = "936";  // "936", "950" or "437"
    AnsiString SysCodePage = "936";
    // The user-interface mode: 1 converts texts from Big5 to GB2312, 2 from GB2312 to Big5; 0, 3 and 4
    // convert nothing (4 and 3 only choose the font's character set).
    Byte Direction = 0;
    // Converts a text by direction (1 or 2); when empty, the mapping-file converter does it.
    std::function<AnsiString(int direction, const AnsiString& text)> Convert;
    // Runs after every dialog.
    std::function<void()> AfterMessage;
};

// Shows a catalogue message: kind is the caller's kind letter, catalogueText the text fetched for it, args
// the format arguments, abortFlag whether kind W raises the silent abort (EAbort) for any answer but OK,
// defaultIndex the default-button index (2, OK, in most calls). Returns the modal result. Format errors in
// the catalogue text propagate.
int ShowCatalogueMessage(const AnsiString& kind, const AnsiString& catalogueText,
                         std::initializer_list<FormatArg> args, bool abortFlag, int defaultIndex,
                         const TMessageBoxContext& context);
