// The look of the standard controls that keep no painting of their own (label, button, check box,
// radio button, group box, progress bar, list box, the frame of a page control), drawn with the
// application's QStyle before the control's own painting runs.
#pragma once

#include <QPainter>
#include <QWidget>

#include "platform/ui/Controls.h"

struct TLookState {
    bool Focused = false;
    // The left mouse button is down over the control.
    bool Pressed = false;
};

// True when the control's widget should be filled with the control's colour before painting.
bool FillsBackground(const TControl* control);
void PaintStandardLook(TControl* control, QWidget* widget, QPainter& painter, TCanvas& canvas,
                       const TLookState& state);
