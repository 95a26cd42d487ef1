// The display backend: what a real window system supplies to the visual layer. Without one (the
// default) everything works headless: forms keep their state, modal forms and message dialogs need a
// scripted answer (see Forms.h and Dialogs.h), and text is measured with fixed metrics.
//
// A backend attaches a peer to every control it shows; the control tells its peer of each change.
#pragma once

#include <optional>

#include "platform/ui/Controls.h"

class TCustomForm;
class TMenu;
class TMenuItem;
class TPopupMenu;
struct TDialogRecord;
struct TFileDialogRecord;

class TControlPeer {
  public:
    virtual ~TControlPeer() = default;
    virtual void Changed(TControl* control, TControlChange what) = 0;
    // Paints the control now (Repaint).
    virtual void Repaint(TControl* control) = 0;
    // The control is going away: the peer must forget it.
    virtual void Detach(TControl* control) = 0;
};

class TUiBackend {
  public:
    virtual ~TUiBackend() = default;
    // A form became visible (create its window and the peers of its controls) or hidden.
    virtual void FormShown(TCustomForm* form) = 0;
    virtual void FormHidden(TCustomForm* form) = 0;
    // Runs the event loop until the form's ModalResult is not mrNone (the form is shown already).
    virtual void RunModal(TCustomForm* form) = 0;
    // Shows a message dialog and returns the modal result of the button pressed.
    virtual int ShowMessageDialog(const TDialogRecord& dialog) = 0;
    // Handles the window system's pending events.
    virtual void ProcessEvents() = 0;
    // Runs the event loop until the application terminates.
    virtual void Run() = 0;
    // Shows the popup menu at a screen point until it closes, clicking the item chosen (none by
    // default: the menu then only records that it popped up).
    virtual void ShowPopupMenu(TPopupMenu* /*menu*/, int /*x*/, int /*y*/) {}
    // Sounds the system's warning beep (silent by default).
    virtual void Beep() {}
    // A menu changed: one item's caption, shortcut, check mark, enabled or visible state (item), or the
    // items somewhere under the menu were added or removed (item nullptr). A shown form's menu bar
    // follows at once.
    virtual void MenuChanged(TMenu* /*menu*/, TMenuItem* /*item*/) {}
    // Open and save dialogs shown for real (when HasFileDialogs): the name chosen (several separated by
    // ";" with ofAllowMultiSelect), std::nullopt when the user cancelled. Without them the dialogs take
    // scripted answers only (see FileDialogs.h).
    virtual bool HasFileDialogs() const { return false; }
    virtual std::optional<AnsiString> ShowFileDialog(const TFileDialogRecord& /*record*/) {
        return std::nullopt;
    }
};

// The installed backend, nullptr when headless.
TUiBackend* UiBackend();
// Installs a backend (nullptr: headless); returns the previous one. The caller keeps ownership.
TUiBackend* SetUiBackend(TUiBackend* backend);

// The warning beep for refused input: the backend sounds it (nothing headless). Every call is counted,
// so a caller can tell that input was refused audibly.
void MessageBeep(unsigned type = 0);
int MessageBeepCount();
