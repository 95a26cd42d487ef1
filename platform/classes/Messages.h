// Window messages in process: handles, sending, posting and the message queue.
//
// A window handle is a number mapped to a live object (see TComponent::WindowHandle, or AllocateHWnd
// for any TObject). Numbers are never reused; when the object dies its handles die with it, and a
// message to a dead or unknown handle is dropped: SendMessage answers 0, PostMessage false.
//
// SendMessage delivers at once, through the object's Dispatch (its class's message handler for the
// number, else DefaultHandler) and returns the handler's Result. PostMessage appends to the one queue of
// the process; ProcessMessages delivers the queue in order until it is empty, so a message posted while
// another is handled is delivered in the same call, after those queued before it. An exception from a
// handler leaves ProcessMessages; the messages behind it stay queued.
//
// WM_COPYDATA carries a COPYDATASTRUCT by pointer in LParam and is only sent, never posted (the payload
// must outlive the delivery): posting it raises EInvalidOperation.
//
// Top-level windows (a host's main window, shown forms) are registered with a window class name and a
// caption so that FindWindow can find them by either.
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/classes/MessageTypes.h"

class TObject;

// Gives out handles to objects; used by TObject to release its handles when it dies.
struct ObjectHandles {
    static HWND Allocate(TObject* target);
    static void Release(TObject* target);
};

// A new handle for the object.
HWND AllocateHWnd(TObject* target);
// Ends a handle (the object lives on).
void DeallocateHWnd(HWND handle);
// The live object behind a handle, nullptr when the handle is dead or unknown.
TObject* FindHandleObject(HWND handle);
bool IsWindow(HWND handle);

LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// False when the handle is dead or unknown.
bool PostMessage(HWND handle, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Delivers every queued message, those posted meanwhile included.
void ProcessMessages();
// Delivers the first queued message; false when the queue was empty.
bool ProcessMessage();
int PendingMessageCount();
// Drops every queued message (for a clean start, as in tests).
void ClearMessageQueue();

// A number from 0xC000 up, the same for the same name (without case) for the life of the process.
UINT RegisterWindowMessage(const AnsiString& name);

// --- Top-level windows --------------------------------------------------------------------------------
void RegisterTopLevelWindow(HWND handle, const AnsiString& className, const AnsiString& caption);
void SetTopLevelWindowCaption(HWND handle, const AnsiString& caption);
void UnregisterTopLevelWindow(HWND handle);
// The first registered live window whose class name and caption match (without case); a null className
// or caption matches any. 0 when none.
HWND FindWindow(const char* className, const char* caption);
