// Conversions at the Qt boundary: text (the process ANSI code page <-> QString), colours, fonts,
// rectangles. Only the files of this folder include it.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "platform/ui/Font.h"
#include "platform/ui/UITypes.h"

// ANSI bytes (the process code page) to a QString and back (a character the page lacks becomes '?').
QString ToQString(const AnsiString& text);
AnsiString FromQString(const QString& text);

// The number of bytes of the first `chars` UTF-16 units of the text once in the ANSI code page, and
// the number of UTF-16 units of the first `bytes` bytes of an ANSI text (caret positions).
int AnsiOffsetOf(const QString& text, int chars);
int CharOffsetOf(const AnsiString& text, int bytes);

QColor ToQColor(TColor color);
// The installed family for a font name of the module ("SimSun", "MS Sans Serif", ...).
QString InstalledFamily(const AnsiString& name);
QFont ToQFont(const TFont& font);

// The mouse cursor's shape for a cursor of ours (crDefault: the arrow).
Qt::CursorShape ToQtCursor(TCursor cursor);

inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
