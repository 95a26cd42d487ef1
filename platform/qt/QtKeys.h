// Qt key codes, modifiers and mouse buttons in the terms of our controls (VK_ codes, TShiftState).
#pragma once

#include <Qt>

#include "platform/ui/Keyboard.h"
#include "platform/ui/UITypes.h"

// The virtual key code of a Qt key (0 for a key without one).
Word QtKeyToVK(int qtKey);
// The shift state of keyboard modifiers and pressed mouse buttons.
TShiftState QtShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
// The mouse button (false for one our controls do not know).
bool QtMouseButton(Qt::MouseButton button, TMouseButton& result);
