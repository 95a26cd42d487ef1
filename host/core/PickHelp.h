// The host's help ("CallHelp" [system, help id]). Help topics are files in the help folder, one folder
// per system: <folder>/<system>/<help id> with the extension .html, .htm, .pdf or .txt. A topic that is
// not there falls back to the program's own topic (the help id's first four characters + "0000") and
// then to the system's "index.html". The topic found is opened with the desktop's opener; when there is
// none (or no opener starts), the user is told plainly that no help is installed for the topic.
#pragma once

#include <functional>

#include "platform/base/SysTypes.h"

struct THelpOptions {
    // The help folder (the client folder's "Help/" by default of the shell); no help when empty.
    std::function<AnsiString()> folder;
    // The signed-in user's language ("CHS", "CHT", "ENG").
    std::function<AnsiString()> language;
    // Opens a file; true when it was opened. The desktop's opener ("xdg-open") when unset.
    std::function<bool(const AnsiString& path)> open;
};

// The file of the topic (with the fall-backs above); "" when there is none. The system and the help id
// are taken as names only: a text with a path separator or ".." finds nothing.
AnsiString FindHelpTopic(const AnsiString& folder, const AnsiString& system, const AnsiString& helpId);
// Opens the topic, or tells the user that no help is installed.
void ShowHelpTopic(const THelpOptions& options, const AnsiString& system, const AnsiString& helpId);
