// The Qt 6 display backend. Starting it shows forms in real windows (or on Qt's offscreen platform):
// every shown control gets a native peer (edits, memos and combo boxes as Qt input widgets so that
// input methods work; every other control as a widget that paints through the control's PaintTo on a
// canvas over QPainter), Application->Run and ProcessMessages pump Qt's events and the message queue,
// mouse and keys reach the controls by the usual key route, message dialogs and modal forms are shown
// for real, text is measured with the real fonts, and the clipboard is the desktop's.
//
// This header carries no Qt types: the host starts the backend and takes screenshots through it.
#pragma once

#include "platform/base/SysTypes.h"

class TCustomForm;
class TBitmap;

// Makes the QApplication when the process has none (Qt reads QT_QPA_PLATFORM as usual), installs the
// backend and its font metrics, sets the screen's size and font list, and gives the forms already shown
// their windows. Starting twice does nothing.
void StartQtBackend();
// Closes every window and goes back to headless (the forms keep their state). The QApplication made by
// StartQtBackend stays for the life of the process, as Qt wants.
void StopQtBackend();
bool QtBackendStarted();

// The shown form's window as it is now (pending layout and painting done first): into a 24-bit
// bitmap, or into a PNG file. EInvalidOperation when the form is not shown through the backend,
// EInOutError when the file cannot be written.
void GrabForm(TCustomForm* form, TBitmap& bitmap);
void SaveFormScreenshot(TCustomForm* form, const AnsiString& fileName);

// The installed font family that stands for a font name of the module ("SimSun", "MS Sans Serif").
AnsiString MapFontName(const AnsiString& name);
