// The message box: kinds, buttons, the text pipeline and the dialog hook.
#include "runtime/MessageBox.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/Language_Convert.h"
#include "runtime/LibStrs.h"

namespace {

struct ButtonInfo {
    TMsgBoxButton button;
    const char* name;
    const char* englishCaption;
    int modalResult;
};

// InfoOf indexes this table by the enum's numeric value, so the rows must stay in TMsgBoxButton
// order, Yes at 0 through Help at 10. Help is the only row whose result is MsgBoxResult::None.
constexpr ButtonInfo kButtons[] = {
    {TMsgBoxButton::Yes, "Yes", "&Yes", MsgBoxResult::Yes},
    {TMsgBoxButton::No, "No", "&No", MsgBoxResult::No},
    {TMsgBoxButton::OK, "OK", "OK", MsgBoxResult::OK},
    {TMsgBoxButton::Cancel, "Cancel", "Cancel", MsgBoxResult::Cancel},
    {TMsgBoxButton::Abort, "Abort", "&Abort", MsgBoxResult::Abort},
    {TMsgBoxButton::Retry, "Retry", "&Retry", MsgBoxResult::Retry},
    {TMsgBoxButton::Ignore, "Ignore", "&Ignore", MsgBoxResult::Ignore},
    {TMsgBoxButton::All, "All", "&All", MsgBoxResult::All},
    {TMsgBoxButton::NoToAll, "NoToAll", "N&o to All", MsgBoxResult::NoToAll},
    {TMsgBoxButton::YesToAll, "YesToAll", "Yes to &All", MsgBoxResult::YesToAll},
    {TMsgBoxButton::Help, "Help", "&Help", MsgBoxResult::None},
};

// The argument must be a declared enumerator. A raw index goes through MsgBoxButtonOfIndex first,
// which accepts only 0 to 10.
const ButtonInfo& InfoOf(TMsgBoxButton button) {
    return kButtons[static_cast<int>(button)];
}

// The question that kind T appends, in GB2312.
const AnsiString& ContinueQuestion() {
    // Converted from UTF-8 to code page 936 once, on the first call, and reused afterwards.
    static const AnsiString text = Utf8ToAnsi("是否继续?", 936);
    return text;
}

// Only directions 1 and 2 convert; any other value returns the text unchanged. A Convert callback
// in the context takes precedence over the built-in converters and receives the direction as
// given.
AnsiString ConvertByDirection(const TMessageBoxContext& context, const AnsiString& text) {
    if (context.Direction != 1 && context.Direction != 2) return text;
    if (context.Convert) return context.Convert(context.Direction, text);
    return context.Direction == 1 ? Big5ToGb(text) : GbToBig5(text);
}

TMsgDlgType DialogTypeOf(TMsgBoxType type) {
    switch (type) {
        case TMsgBoxType::Warning:
            return mtWarning;
        case TMsgBoxType::Error:
            return mtError;
        case TMsgBoxType::Information:
            return mtInformation;
        case TMsgBoxType::Confirmation:
            return mtConfirmation;
        default:
            return mtCustom;
    }
}

// Without a hook the visual layer's message dialog shows the message: a standard message form for the
// type and buttons, re-captioned, with the default button and tab order, caption and font of the
// dialog. Headless, DialogScript() answers it and records it; with a display it is a real window.
int VisualDialog(const TMsgBoxDialog& dialog) {
    // The form's button set is built by casting each view's TMsgBoxButton value to TMsgDlgBtn, so
    // the two enumerations are used as sharing one numbering.
    TMsgDlgButtons buttons;
    for (const TMsgBoxButtonView& view : dialog.Buttons)
        buttons.Include(static_cast<TMsgDlgBtn>(static_cast<int>(view.Button)));
    // The unique_ptr frees the form through Free on every way out, including the missing-button
    // exception and any exception from ShowModal.
    std::unique_ptr<TMessageForm, void (*)(TMessageForm*)> form(
        CreateMessageDialog(dialog.Text, DialogTypeOf(dialog.DlgType), buttons),
        [](TMessageForm* f) { f->Free(); });
    form->SetCaption(dialog.Caption);
    if (!dialog.FontName.empty()) form->Font()->SetName(dialog.FontName);
    form->Font()->SetCharset(static_cast<TFontCharset>(dialog.FontCharset));
    // Tab orders are placed from the first to the last so that each lands where it is asked to go.
    std::vector<std::pair<int, TButton*>> order;
    for (const TMsgBoxButtonView& view : dialog.Buttons) {
        // Buttons are found by the view's Name, for example "NoToAll". A view whose button the
        // form lacks ends the call with EInvalidOperation before anything is shown.
        auto* button = dynamic_cast<TButton*>(form->FindComponent(view.Name));
        if (!button) throw EInvalidOperation("The message dialog has no button " + view.Name);
        button->SetCaption(view.Caption);
        button->SetDefault(view.Default);
        order.emplace_back(view.TabOrder, button);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [tab, button] : order)
        button->SetTabOrder(tab);
    return form->ShowModal();
}

std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}

TMessageDialogHook& Hook() {
    static TMessageDialogHook hook;
    return hook;
}

// Views get tab orders 0, 1, 2… in the rule's order, then the default moves to the front. Example,
// kind T with defaultIndex 3 (Cancel): Yes 0, No 1, Cancel 2, YesToAll 3 becomes Cancel 0, Yes 1,
// No 2, YesToAll 3. An index past Help, or a default missing from the rule (2, OK, for kind D),
// leaves no default button.
TMsgBoxDialog BuildDialog(const TMessageKindRule& rule, const AnsiString& text, int defaultIndex,
                          const TMessageBoxContext& context) {
    TMsgBoxDialog dialog;
    dialog.Text = text;
    dialog.Caption = context.Caption;
    dialog.DlgType = rule.DlgType;
    TMsgBoxButton defaultButton{};
    const bool hasDefault = MsgBoxButtonOfIndex(defaultIndex, defaultButton);
    const bool chinese = context.UICodePage != "437";
    for (TMsgBoxButton button : rule.Buttons) {
        TMsgBoxButtonView view;
        view.Button = button;
        view.Name = MsgBoxButtonName(button);
        view.ModalResult = MsgBoxButtonResult(button);
        if (chinese) {
            view.Caption = ButtonCaptionCHS(view.Name);
            // Captions are converted only for direction 2; direction 1 converts the message text
            // but leaves the captions unchanged.
            if (context.Direction == 2) view.Caption = ConvertByDirection(context, view.Caption);
        } else {
            view.Caption = MsgBoxButtonEnglishCaption(button);
        }
        view.Default = hasDefault && button == defaultButton;
        view.TabOrder = static_cast<int>(dialog.Buttons.size());
        dialog.Buttons.push_back(view);
    }
    // The default button comes first in tab order; the others keep their order behind it.
    for (TMsgBoxButtonView& view : dialog.Buttons) {
        if (view.Default) {
            for (TMsgBoxButtonView& other : dialog.Buttons)
                if (other.TabOrder < view.TabOrder) ++other.TabOrder;
            view.TabOrder = 0;
            break;
        }
    }
    dialog.FontName = "SimSun";
    // Directions 2 and 3 get character set 136, all others 134. The font face is set for English
    // screens too.
    dialog.FontCharset = (context.Direction == 2 || context.Direction == 3) ? 136 : 134;
    return dialog;
}

}  // namespace

AnsiString MsgBoxButtonName(TMsgBoxButton button) {
    return InfoOf(button).name;
}

AnsiString MsgBoxButtonEnglishCaption(TMsgBoxButton button) {
    return InfoOf(button).englishCaption;
}

int MsgBoxButtonResult(TMsgBoxButton button) {
    return InfoOf(button).modalResult;
}

bool MsgBoxButtonOfIndex(int index, TMsgBoxButton& button) {
    if (index < 0 || index > static_cast<int>(TMsgBoxButton::Help)) return false;
    button = static_cast<TMsgBoxButton>(index);
    return true;
}

// Comparisons are exact, so a lower-case letter falls through to the custom rule, with itself as
// the fetch kind.
TMessageKindRule MessageKindRule(const AnsiString& kind) {
    using B = TMsgBoxButton;
    if (kind == "T") return {"E", TMsgBoxType::Error, {B::Yes, B::No, B::Cancel, B::YesToAll}};
    if (kind == "C") return {"C", TMsgBoxType::Warning, {B::OK, B::Cancel}};
    if (kind == "D") return {"D", TMsgBoxType::Warning, {B::Yes, B::No, B::Cancel}};
    if (kind == "E") return {"E", TMsgBoxType::Error, {B::OK}};
    if (kind == "I") return {"I", TMsgBoxType::Information, {B::OK}};
    if (kind == "Q") return {"Q", TMsgBoxType::Confirmation, {B::OK, B::Cancel}};
    if (kind == "W") return {"W", TMsgBoxType::Warning, {B::OK, B::Cancel}};
    return {kind, TMsgBoxType::Custom, {B::OK}};
}

const TMsgBoxButtonView* TMsgBoxDialog::DefaultButton() const {
    for (const TMsgBoxButtonView& b : Buttons)
        if (b.Default) return &b;
    return nullptr;
}

const TMsgBoxButtonView* TMsgBoxDialog::ButtonOfResult(int modalResult) const {
    for (const TMsgBoxButtonView& b : Buttons)
        if (b.ModalResult == modalResult) return &b;
    return nullptr;
}

TMessageDialogHook SetMessageDialogHook(TMessageDialogHook hook) {
    std::lock_guard guard(HookLock());
    TMessageDialogHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

// The hook is copied under the lock and called after the lock is released. A hook may therefore
// call SetMessageDialogHook without deadlock, and a swap during a dialog does not affect the
// dialog being shown.
int RunMessageDialog(const TMsgBoxDialog& dialog) {
    TMessageDialogHook hook;
    {
        std::lock_guard guard(HookLock());
        hook = Hook();
    }
    return hook ? hook(dialog) : VisualDialog(dialog);
}

// Uses a default context (code page "936", direction 0), so the captions are Chinese and
// unconverted. Index 0 is Yes, which kind E lacks, so there is no default button.
int ShowErrorBox(const AnsiString& text, const AnsiString& caption) {
    TMessageBoxContext context;
    context.Caption = caption;
    return RunMessageDialog(BuildDialog(MessageKindRule("E"), text, 0, context));
}

int ShowCatalogueMessage(const AnsiString& kind, const AnsiString& catalogueText,
                         std::initializer_list<FormatArg> args, bool abortFlag, int defaultIndex,
                         const TMessageBoxContext& context) {
    const TMessageKindRule rule = MessageKindRule(kind);
    AnsiString text = ConvertByDirection(context, catalogueText);
    // Big5 screens (or systems) get four blanks more room.
    if (context.UICodePage == "950" || context.SysCodePage == "950") text += "    ";
    // The blank is appended before Format, so it trails the formatted message. A format error
    // propagates before any dialog is built.
    text = Format(text + " ", args);
    // The question goes on a new line and is converted in the same direction as the text, so under
    // direction 2 it reaches the dialog in Big5.
    if (kind == "T") text += "\r\n" + ConvertByDirection(context, ContinueQuestion());
    // Six trailing blanks are added whenever a direction is set or the process code page is not
    // 936; a direction-0 call on a 936 system gets none.
    if (context.Direction != 0 || GetACP() != 936) text += "      ";

    const int result = RunMessageDialog(BuildDialog(rule, text, defaultIndex, context));
    // Only kind W with abortFlag can abort, and any result other than OK does so. Abort raises, so
    // AfterMessage is skipped in that case.
    if (kind == "W" && abortFlag && result != MsgBoxResult::OK) Abort();
    if (context.AfterMessage) context.AfterMessage();
    return result;
}
