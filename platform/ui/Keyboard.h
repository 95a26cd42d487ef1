// Keys: virtual key codes, shortcuts, accelerators ("&" in captions), and the route a key stroke takes
// to the focused control.
//
// The route of one key stroke (PressKey), the way the window system takes it:
//   1. shortcuts: the popup menus of the control and its parents, then the form's main menu;
//   2. a special key the control does not handle itself (DialogCode) goes to the form as a dialog key:
//      Tab and Shift+Tab move the focus in tab order, the arrows move it among the siblings, Enter and
//      Escape click the default and cancel buttons;
//   3. KeyDown: the form first when it has KeyPreview, then the control, unless the key was cleared;
//   4. the character of the key, when it types one (KeyToChar): KeyPress, the form first with
//      KeyPreview; Enter goes to the next control when the form has EnterAsTab; a character the
//      control does not take (DLGC_WANTCHARS) and Alt+letter look for an accelerator;
//   5. KeyUp, the form first with KeyPreview.
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/classes/Methods.h"

class TWinControl;
class TCustomForm;

enum : Word {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_CANCEL = 0x03,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SELECT = 0x29,
    VK_PRINT = 0x2A,
    VK_EXECUTE = 0x2B,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD9 = 0x69,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F6 = 0x75,
    VK_F7 = 0x76,
    VK_F8 = 0x77,
    VK_F9 = 0x78,
    VK_F10 = 0x79,
    VK_F11 = 0x7A,
    VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA,       // ;:
    VK_OEM_PLUS = 0xBB,    // =+
    VK_OEM_COMMA = 0xBC,   // ,<
    VK_OEM_MINUS = 0xBD,   // -_
    VK_OEM_PERIOD = 0xBE,  // .>
    VK_OEM_2 = 0xBF,       // /?
};
// Letters and digits are their upper-case character codes ('A' = 0x41, '0' = 0x30).

// --- Shortcuts ---------------------------------------------------------------------------------------

// A key with its shift state in one number: the key code plus scShift, scCtrl, scAlt.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

TShortCut ShortCut(Word key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift);
// "Ctrl+S", "Shift+F2", "Ctrl+Alt+Del", "" for none.
AnsiString ShortCutToText(TShortCut shortCut);
// The inverse of ShortCutToText (without case); 0 for a text that names no key.
TShortCut TextToShortCut(const AnsiString& text);

// --- Accelerators ------------------------------------------------------------------------------------

// The character after the first single "&" of a caption ("&&" is a literal "&"); 0 when none.
char GetHotkey(const AnsiString& caption);
// True when the caption's accelerator is ch (letters without case).
bool IsAccel(char ch, const AnsiString& caption);
// The caption without its "&" markers ("&&" becomes "&").
AnsiString StripHotkey(const AnsiString& caption);

// --- Key strokes ---------------------------------------------------------------------------------------

// The character a key types with that shift state (0 when none: function keys, arrows, Alt+key).
char KeyToChar(Word key, TShiftState shift);

// One key stroke (down, character, up) to a control, as if it had the focus (see the header comment).
void PressKey(TWinControl* target, Word key, TShiftState shift = {});
// One key stroke to the form's active control (to the form itself when none is active).
void PressKey(TCustomForm* form, Word key, TShiftState shift = {});
// Steps 1 to 3 of the route; true when the key was consumed (no character follows).
bool DeliverKeyDown(TWinControl* target, Word& key, TShiftState shift);
// Step 4: a typed character to the control; true when consumed before the control's KeyPress.
bool DeliverChar(TWinControl* target, char& ch, TShiftState shift = {});
// Step 5.
void DeliverKeyUp(TWinControl* target, Word& key, TShiftState shift);
// Step 4 for the characters one key stroke (or an input method) types, each to the control that has the
// focus by then (a grid that opens its editor on the first character hands it the others); a double-byte
// character comes as its two bytes.
void DeliverChars(TWinControl* target, const AnsiString& chars, TShiftState shift = {});
// Types the text into the form's active control as a keyboard does: each character as the key stroke that
// types it (down, character, up), a character no key types (a Chinese one) as an input method gives it.
void TypeText(TCustomForm* form, const AnsiString& text);
