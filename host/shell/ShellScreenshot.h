// A picture of the shell's windows as they stand: every visible top-level window painted at its place
// with a title strip, on a plain desktop. It works the same on a real display, under a virtual one and
// on Qt's offscreen platform (which has no screen to grab).
#pragma once

#include <QImage>
#include <QString>

QImage GrabShellWindows();
// Raises EInOutError when the file cannot be written.
void SaveShellScreenshot(const QString& fileName);
