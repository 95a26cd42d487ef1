// Handing files to the desktop: the opener of the desktop's default programs ("xdg-open") and the file
// manager's properties window (its "ShowItemProperties" request on the session bus). The helper programs
// are found on the PATH and get the path as one argument, never read by a shell; the caller waits for
// them and learns what became of the request.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/SysTypes.h"

// What became of a request to the desktop.
struct TDesktopRun {
    // False when the helper program is not installed (a server, a build machine).
    bool started = false;
    // The helper's exit status once it ran; 0 means the desktop took the request.
    int exitStatus = -1;

    bool Succeeded() const noexcept { return started && exitStatus == 0; }
};

// Opens the file with the desktop's default program for its type.
TDesktopRun DesktopOpenFile(const AnsiString& path);
// Opens the address (http, https, file or data) with the desktop's browser.
TDesktopRun DesktopOpenUrl(const AnsiString& url);
// Asks the file manager to show the file's properties window.
TDesktopRun DesktopShowFileProperties(const AnsiString& path);

// The file's URI ("file://" and the absolute path, every byte outside the unreserved set and "/"
// percent-encoded).
AnsiString DesktopFileUri(const AnsiString& path);

// Runs a helper program with its arguments (argv[0] is the program) and waits for it.
TDesktopRun RunDesktopProgram(const std::vector<AnsiString>& argv);
// Replaces the program runner (tests record the requests); an empty hook restores the real one. Returns
// the previous hook.
using TDesktopProgramHook = std::function<TDesktopRun(const std::vector<AnsiString>& argv)>;
TDesktopProgramHook SetDesktopProgramHook(TDesktopProgramHook hook);
