/*
 * Translates Qt's key codes, keyboard modifiers and mouse buttons into the VK_ codes, TShiftState
 * sets and TMouseButton values that the controls work with. Each function is a separate mapping
 * with no shared state: QtKeyToVK uses range arithmetic for letters, digits and F1 to F12 and a
 * switch for the rest, QtShiftState merges modifiers and buttons into one set, and QtMouseButton
 * reports an unknown button instead of guessing.
 */
#include "platform/qt/QtKeys.h"

Word QtKeyToVK(int qtKey) {
    // Qt's letter codes are contiguous, so the offset picks the upper-case letter: Qt::Key_C is
    // Key_A + 2, giving 'C'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<Word>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<Word>('0' + (qtKey - Qt::Key_0));
    // Only F1 to F12 take this path; F13 and above fall through to the switch and give 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return static_cast<Word>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
        case Qt::Key_Return:
        // The main Return key and the keypad Enter both become VK_RETURN.
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Key_Backtab; it becomes the plain tab key.
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_CapsLock:
            return VK_CAPITAL;
        case Qt::Key_NumLock:
            return VK_NUMLOCK;
        case Qt::Key_ScrollLock:
            return VK_SCROLL;
        case Qt::Key_Print:
            return VK_SNAPSHOT;
        case Qt::Key_Help:
            return VK_HELP;
        case Qt::Key_Clear:
            return VK_CLEAR;
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_OEM_PLUS;
        // A shifted symbol maps to the code of the key it sits on, so Plus and Equal share
        // VK_OEM_PLUS.
        case Qt::Key_Equal:
            return VK_OEM_PLUS;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return VK_OEM_MINUS;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return VK_OEM_COMMA;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return VK_OEM_PERIOD;
        case Qt::Key_Slash:
        case Qt::Key_Question:
            return VK_OEM_2;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return VK_OEM_1;
        default:
            // 0 stands for a key with no virtual code here, including every key not listed.
            return 0;
    }
}

TShiftState QtShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift;
    // Each modifier and button adds its own flag, so any combination can be present at once.
    if (modifiers & Qt::ShiftModifier) shift << ssShift;
    if (modifiers & Qt::ControlModifier) shift << ssCtrl;
    if (modifiers & Qt::AltModifier) shift << ssAlt;
    if (buttons & Qt::LeftButton) shift << ssLeft;
    if (buttons & Qt::RightButton) shift << ssRight;
    if (buttons & Qt::MiddleButton) shift << ssMiddle;
    return shift;
}

// For any button other than left, right or middle, result is left untouched and false is returned.
bool QtMouseButton(Qt::MouseButton button, TMouseButton& result) {
    switch (button) {
        case Qt::LeftButton:
            result = mbLeft;
            return true;
        case Qt::RightButton:
            result = mbRight;
            return true;
        case Qt::MiddleButton:
            result = mbMiddle;
            return true;
        default:
            return false;
    }
}
