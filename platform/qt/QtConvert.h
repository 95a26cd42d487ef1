// Conversions at the Qt boundary: text (the process ANSI code page <-> QString), colours, fonts,
// rectangles. Only the files of this folder include it.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "platform/ui/Controls.h"
#include "platform/ui/Font.h"
#include "platform/ui/UITypes.h"

// The code page a font's text is in: a font whose Charset is GB2312 (134) holds GB text (936), one
// whose Charset is Big5 (136) Big5 text (950), whatever the process's page is; any other charset
// means the process's ANSI page (0).
int CodePageOf(const TFont& font);
// The code page of a control's text: that of its font.
int CodePageOf(const TControl* control);

// ANSI bytes in the code page (0: the process's) to a QString and back (a character the page lacks
// becomes '?').
QString ToQString(const AnsiString& text, int codePage = 0);
AnsiString FromQString(const QString& text, int codePage = 0);

// The number of bytes of the first `chars` UTF-16 units of the text once in the code page, and the
// number of UTF-16 units of the first `bytes` bytes of an ANSI text (caret positions).
int AnsiOffsetOf(const QString& text, int chars, int codePage = 0);
int CharOffsetOf(const AnsiString& text, int bytes, int codePage = 0);

QColor ToQColor(TColor color);
// The installed family for a font name of the module ("SimSun", "MS Sans Serif", ...).
QString InstalledFamily(const AnsiString& name);
QFont ToQFont(const TFont& font);

// The mouse cursor's shape for a cursor of ours (crDefault: the arrow).
Qt::CursorShape ToQtCursor(TCursor cursor);

inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
