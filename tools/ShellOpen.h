// Opens a document with the desktop's default program (the shell's "OPEN" verb): the desktop opener
// "xdg-open" is started with the path as its one argument, never read by a shell. Without an opener (a
// server, a build machine) nothing is opened: the document stays where it was written.
#pragma once

#include <functional>

#include "platform/base/SysTypes.h"

// True when an opener was started.
bool ShellOpenDocument(const AnsiString& path);

// Replaces the opener (tests record the paths); an empty hook restores the desktop's. Returns the
// previous hook.
using TShellOpenHook = std::function<bool(const AnsiString& path)>;
TShellOpenHook SetShellOpenHook(TShellOpenHook hook);
