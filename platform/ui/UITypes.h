// The small types the visual layer shares: geometry, alignment, mouse buttons, modal results, the
// window and control messages of the visual layer, and the events of controls.
#pragma once

#include <algorithm>

#include "platform/base/SysTypes.h"
#include "platform/classes/IdentMaps.h"
#include "platform/classes/MessageTypes.h"
#include "platform/classes/Methods.h"
#include "platform/classes/Sets.h"
#include "platform/classes/TypInfo.h"

// --- Geometry --------------------------------------------------------------------------------------

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle with Right and Bottom outside it (the pixel at Right-1, Bottom-1 is the last one in it).
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(const TPoint& p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int x, int y) {
    return TPoint{x, y};
}
inline TRect Rect(int left, int top, int right, int bottom) {
    return TRect{left, top, right, bottom};
}
inline TRect Bounds(int left, int top, int width, int height) {
    return TRect{left, top, left + width, top + height};
}
// The overlap of two rectangles (empty, at a's origin, when they do not meet).
inline TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty()) return TRect{a.Left, a.Top, a.Left, a.Top};
    return r;
}
inline TRect InflateRect(const TRect& r, int dx, int dy) {
    return TRect{r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}
inline TRect OffsetRect(const TRect& r, int dx, int dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// --- Controls --------------------------------------------------------------------------------------

ZTRQ_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom);
ZTRQ_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);
ZTRQ_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle);
ZTRQ_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly);

ZTRQ_EVENT(TMouseEvent, void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y));
ZTRQ_EVENT(TMouseMoveEvent, void(TObject* Sender, TShiftState Shift, int X, int Y));
// The wheel turned by WheelDelta (WHEEL_DELTA a notch; positive away from the user) with the mouse at
// MousePos (the control's client coordinates); Handled true keeps the control's own wheel step from
// running.
ZTRQ_EVENT(TMouseWheelEvent,
           void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled));
constexpr int WHEEL_DELTA = 120;

// --- Modal results (the values of the standard buttons) ---------------------------------------------

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

// The answers of MessageBox share the numbers.
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// --- Messages of the visual layer ---------------------------------------------------------------------

enum : UINT {
    // To a form: WParam 0 moves the focus to the next control in tab order, 1 to the previous one;
    // with LParam not 0, WParam is the handle of the control to focus.
    WM_NEXTDLGCTL = 0x0028,
    WM_SYSCHAR = 0x0106,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    // Control messages of the visual layer (from 0xB000, below the registered range).
    CM_BASE = 0xB000,
    CM_ACTIVATE = CM_BASE + 0,
    CM_DEACTIVATE = CM_BASE + 1,
    CM_DIALOGKEY = CM_BASE + 5,
    CM_DIALOGCHAR = CM_BASE + 6,
    CM_FOCUSCHANGED = CM_BASE + 7,
    CM_ENABLEDCHANGED = CM_BASE + 12,
    CM_COLORCHANGED = CM_BASE + 13,
    CM_FONTCHANGED = CM_BASE + 14,
    CM_TEXTCHANGED = CM_BASE + 18,
    CM_VISIBLECHANGED = CM_BASE + 22,
    CM_RELEASE = CM_BASE + 33,
    CM_ENTER = CM_BASE + 10,
    CM_EXIT = CM_BASE + 11,
};
