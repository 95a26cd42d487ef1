/*
 * Converts between keys with their shift state, packed shortcut numbers and their text, reads "&"
 * accelerators from captions, and simulates key strokes along the route the header describes. A
 * stroke runs through PressKeyWith: DeliverKeyDown, then the typed characters through DeliverChars
 * and DeliverChar, then DeliverKeyUp to whichever control has the focus by then. Key and character
 * are passed by reference so that handlers can clear them, and a cleared value (0) ends its stage.
 * TypeText finds the key for each character with KeyForChar and passes the character's own bytes
 * along, so that text a key cannot type still arrives.
 */
#include "platform/ui/Keyboard.h"

#include <algorithm>
#include <cctype>

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

// --- Shortcuts -----------------------------------------------------------------------------------------

TShortCut ShortCut(Word key, TShiftState shift) {
    // Key codes with any of the top four bits set would collide with the modifier bits, so they
    // give 0; for example ShortCut('S', {ssCtrl}) is 0x53 | 0x4000 = 0x4053.
    if (key & 0xF000) return 0;
    TShortCut sc = key;
    if (shift.Contains(ssShift)) sc |= scShift;
    if (shift.Contains(ssCtrl)) sc |= scCtrl;
    if (shift.Contains(ssAlt)) sc |= scAlt;
    return sc;
}

void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
    // The low 12 bits are the key, and the modifier bits become shift flags.
    key = shortCut & 0x0FFF;
    shift = {};
    if (shortCut & scShift) shift << ssShift;
    if (shortCut & scCtrl) shift << ssCtrl;
    if (shortCut & scAlt) shift << ssAlt;
}

namespace {
struct KeyName {
    Word Key;
    const char* Name;
};

// Used in both directions: KeyText takes these short names, and TextKey also accepts a few long
// spellings.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

AnsiString KeyText(Word key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return AnsiString(1, static_cast<char>(key));
    // For example VK_F5 (0x74) gives "F5".
    if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
    for (const KeyName& k : kKeyNames) {
        if (k.Key == key) return k.Name;
    }
    return {};
}

Word TextKey(const AnsiString& text) {
    if (text.size() == 1) {
        // A single character is read without case, so "s" gives 'S'.
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<Word>(c);
    }
    for (int n = 1; n <= 12; ++n) {
        if (SameText(text, "F" + std::to_string(n))) return static_cast<Word>(VK_F1 + n - 1);
    }
    for (const KeyName& k : kKeyNames) {
        if (SameText(text, k.Name)) return k.Key;
    }
    if (SameText(text, "Delete")) return VK_DELETE;
    if (SameText(text, "Insert")) return VK_INSERT;
    if (SameText(text, "Escape")) return VK_ESCAPE;
    return 0;
}
}  // namespace

AnsiString ShortCutToText(TShortCut shortCut) {
    // A key with no name gives empty text even when modifiers are set.
    AnsiString name = KeyText(shortCut & 0x0FFF);
    if (name.empty()) return {};
    AnsiString prefix;
    // The prefixes always come in the order Shift, Ctrl, Alt, whatever order the bits were set in.
    if (shortCut & scShift) prefix += "Shift+";
    if (shortCut & scCtrl) prefix += "Ctrl+";
    if (shortCut & scAlt) prefix += "Alt+";
    return prefix + name;
}

TShortCut TextToShortCut(const AnsiString& text) {
    TShortCut modifiers = 0;
    AnsiString rest = text;
    // Each part before a "+" must name a modifier, or the whole text gives 0; the loop stops when
    // no "+" is left or when it is the last character. For example "Ctrl+Alt+Del" gives scCtrl |
    // scAlt with rest "Del", that is 0xC02E.
    while (true) {
        auto plus = rest.find('+');
        if (plus == AnsiString::npos || plus + 1 >= rest.size()) break;
        AnsiString part = rest.substr(0, plus);
        if (SameText(part, "Shift")) {
            modifiers |= scShift;
        } else if (SameText(part, "Ctrl")) {
            modifiers |= scCtrl;
        } else if (SameText(part, "Alt")) {
            modifiers |= scAlt;
        } else {
            return 0;
        }
        rest = rest.substr(plus + 1);
    }
    Word key = TextKey(rest);
    return key ? static_cast<TShortCut>(key | modifiers) : 0;
}

// --- Accelerators --------------------------------------------------------------------------------------

char GetHotkey(const AnsiString& caption) {
    // The loop stops one short of the end, so a trailing "&" marks nothing, and "&&" is skipped as
    // a literal; "Save && &Quit" gives 'Q'.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return caption[i + 1];
    }
    return 0;
}

bool IsAccel(char ch, const AnsiString& caption) {
    char hot = GetHotkey(caption);
    return hot != 0 &&
           std::toupper(static_cast<unsigned char>(hot)) == std::toupper(static_cast<unsigned char>(ch));
}

AnsiString StripHotkey(const AnsiString& caption) {
    AnsiString out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // A single "&" is dropped, including a trailing one.
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// --- Key strokes ---------------------------------------------------------------------------------------

char KeyToChar(Word key, TShiftState shift) {
    // Alt combinations type no character.
    if (shift.Contains(ssAlt)) return 0;
    const bool upper = shift.Contains(ssShift);
    if (shift.Contains(ssCtrl)) {
        // Ctrl+letter gives the control codes 1 to 26; Ctrl+C gives 3.
        if (key >= 'A' && key <= 'Z') return static_cast<char>(key - 'A' + 1);
        if (key == VK_RETURN) return '\n';
        return 0;
    }
    if (key >= 'A' && key <= 'Z') return static_cast<char>(upper ? key : key - 'A' + 'a');
    // Shifted digits follow the US layout; Shift+2 takes index 2, '@'.
    if (key >= '0' && key <= '9') return upper ? ")!@#$%^&*("[key - '0'] : static_cast<char>(key);
    // Numpad digits ignore Shift.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char>('0' + key - VK_NUMPAD0);
    switch (key) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 27;
        case VK_BACK:
            return 8;
        case VK_TAB:
            return '\t';
        case VK_MULTIPLY:
            return '*';
        case VK_ADD:
            return '+';
        case VK_SUBTRACT:
            return '-';
        case VK_DECIMAL:
            return '.';
        case VK_DIVIDE:
            return '/';
        case VK_OEM_1:
            return upper ? ':' : ';';
        case VK_OEM_PLUS:
            return upper ? '+' : '=';
        case VK_OEM_COMMA:
            return upper ? '<' : ',';
        case VK_OEM_MINUS:
            return upper ? '_' : '-';
        case VK_OEM_PERIOD:
            return upper ? '>' : '.';
        case VK_OEM_2:
            return upper ? '?' : '/';
        default:
            return 0;
    }
}

namespace {
// The DLGC_ flag that lets a control keep a special key for itself; 0 for an ordinary key.
int SpecialKeyMask(Word key) {
    switch (key) {
        case VK_TAB:
            return DLGC_WANTTAB;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            return DLGC_WANTARROWS;
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_EXECUTE:
        case VK_CANCEL:
            return DLGC_WANTALLKEYS;
        default:
            return 0;
    }
}

bool IsMenuKey(TWinControl* target, Word key, TShiftState shift) {
    // Popup menus are tried from the control outward through its parents, and the form's own
    // shortcuts come last.
    for (TControl* c = target; c; c = c->Parent()) {
        if (c->PopupMenu() && c->PopupMenu()->IsShortCut(key, shift)) return true;
    }
    TCustomForm* form = GetParentForm(target);
    return form && form->IsShortCut(key, shift);
}
}  // namespace

bool DeliverKeyDown(TWinControl* target, Word& key, TShiftState shift) {
    if (!target || key == 0) return true;
    if (IsMenuKey(target, key, shift)) return true;
    // A special key that the control does not claim through WantedKeys goes to the form first; if
    // the form handles it, the key counts as consumed.
    if (int mask = SpecialKeyMask(key); mask != 0 && (target->WantedKeys() & mask) == 0) {
        TCustomForm* form = GetParentForm(target);
        if (form && form->DialogKey(key, shift)) return true;
    }
    return target->DoKeyDown(key, shift);
}

bool DeliverChar(TWinControl* target, char& ch, TShiftState shift) {
    if (!target || ch == 0) return true;
    TCustomForm* form = GetParentForm(target);
    // With KeyPreview the form sees the character first and can clear it to swallow it; when the
    // form is the target itself it is not called twice.
    if (form && form != target && form->KeyPreview()) {
        form->KeyPress(ch);
        if (ch == 0) return true;
    }
    const int code = target->WantedKeys();
    // Enter moves the focus instead, unless the control wants all keys; the move starts from the
    // active control, or from the target when none is active.
    if (ch == '\r' && form && form->EnterAsTab() && (code & DLGC_WANTALLKEYS) == 0) {
        ch = 0;
        form->SelectNext(form->ActiveControl() ? form->ActiveControl() : target, true, true);
        return true;
    }
    // Only printable characters that the control does not take are offered as accelerators.
    if (form && static_cast<unsigned char>(ch) >= ' ' && (code & DLGC_WANTCHARS) == 0 &&
        form->DialogChar(ch, shift)) {
        ch = 0;
        return true;
    }
    // False means the character reached the control's KeyPress.
    target->KeyPress(ch);
    return false;
}

void DeliverKeyUp(TWinControl* target, Word& key, TShiftState shift) {
    if (target && key != 0) target->DoKeyUp(key, shift);
}

void DeliverChars(TWinControl* target, const AnsiString& chars, TShiftState shift) {
    if (!target) return;
    TCustomForm* form = GetParentForm(target);
    for (char ch : chars) {
        // Each to the control that has the focus by then: a grid that opens its editor on the first
        // character hands it the others.
        TWinControl* now = form && form->ActiveControl() ? form->ActiveControl() : target;
        DeliverChar(now, ch, shift);
    }
}

namespace {
void PressKeyWith(TWinControl* target, Word key, TShiftState shift, const AnsiString* chars) {
    if (!target) return;
    // Separate copies are needed because handlers may clear down; the key-up still uses the
    // original key.
    Word up = key;
    Word down = key;
    // Key 0 (a character with no key) skips the key-down; a key-down that was not consumed goes on
    // to its characters.
    if (key == 0 || !DeliverKeyDown(target, down, shift)) {
        const char own = down != 0 ? KeyToChar(down, shift) : 0;
        // Characters passed in by the caller take the place of the key's own character.
        const AnsiString typed = chars ? *chars : own ? AnsiString(1, own) : AnsiString();
        if (!typed.empty()) {
            DeliverChars(target, typed, shift);
        } else if (shift.Contains(ssAlt) && !shift.Contains(ssCtrl)) {
            // Alt+letter looks for an accelerator in the form.
            char letter = KeyToChar(down, TShiftState{});
            // The accelerator letter is the key's unshifted character.
            if (TCustomForm* form = GetParentForm(target); form && letter) form->DialogChar(letter, shift);
        }
    }
    // The key-up goes to whichever control has the focus now.
    TCustomForm* form = GetParentForm(target);
    TWinControl* now = form && form->ActiveControl() ? form->ActiveControl() : target;
    DeliverKeyUp(now, up, shift);
}

// The key and shift state that type an ASCII character on a keyboard (key 0 for any other character).
void KeyForChar(char ch, Word& key, TShiftState& shift) {
    key = 0;
    shift = TShiftState{};
    const auto code = static_cast<unsigned char>(ch);
    // Non-ASCII and control characters keep key 0 and reach the control as text only.
    if (code >= 0x80 || code < ' ') return;
    if (ch >= 'a' && ch <= 'z') {
        key = static_cast<Word>(ch - 'a' + 'A');
        return;
    }
    if ((ch >= 'A' && ch <= 'Z')) {
        key = static_cast<Word>(ch);
        shift << ssShift;
        return;
    }
    if (ch >= '0' && ch <= '9') {
        key = static_cast<Word>(ch);
        return;
    }
    if (ch == ' ') {
        key = VK_SPACE;
        return;
    }
    // Punctuation is found by inverting KeyToChar, trying each key unshifted first; '?' gives
    // VK_OEM_2 with Shift. Any character not found keeps key 0.
    for (Word k : {VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2}) {
        for (bool upper : {false, true}) {
            TShiftState s = upper ? TShiftState{ssShift} : TShiftState{};
            if (KeyToChar(k, s) == ch) {
                key = k;
                shift = s;
                return;
            }
        }
    }
}
}  // namespace

void PressKey(TWinControl* target, Word key, TShiftState shift) {
    PressKeyWith(target, key, shift, nullptr);
}

void PressKey(TCustomForm* form, Word key, TShiftState shift) {
    if (!form) return;
    // Falls back to the form when no control is active.
    PressKey(form->ActiveControl() ? form->ActiveControl() : static_cast<TWinControl*>(form), key, shift);
}

void TypeText(TCustomForm* form, const AnsiString& text) {
    if (!form) return;
    // Character by character, each as its key stroke (its key down, the character, its key up); a
    // character no key types (a Chinese one) comes as an input method gives it: its bytes alone.
    for (std::size_t i = 0; i < text.size();) {
        // At least one byte per step, so the loop always advances.
        const std::size_t length = std::max<std::size_t>(CharLength(text, i), 1);
        const AnsiString character = text.substr(i, length);
        i += length;
        // The target is read again for each character, because earlier characters may move the
        // focus.
        TWinControl* target = form->ActiveControl() ? form->ActiveControl() : form;
        Word key = 0;
        TShiftState shift;
        // A multi-byte character keeps key 0, so it skips the key-down, and DeliverKeyUp does
        // nothing for it; only its bytes are delivered.
        if (length == 1) KeyForChar(character[0], key, shift);
        PressKeyWith(target, key, shift, &character);
    }
}
