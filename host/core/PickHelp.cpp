/*
 * Finds a help topic file under the help folder by system and help id, with fall-backs, and opens
 * it or tells the user that none is installed. FindHelpTopic only searches the file system;
 * ShowHelpTopic takes the folder, the opener and the language from THelpOptions.
 */
#include "host/core/PickHelp.h"

#include "host/core/PickTexts.h"
#include "platform/base/DesktopOpen.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {

// A help id or system is a plain name: never a path that leaves the help folder.
bool IsPlainName(const AnsiString& name) {
    return !name.empty() && name.find('/') == AnsiString::npos && name.find('\\') == AnsiString::npos &&
           name.find("..") == AnsiString::npos;
}

AnsiString FindTopicFile(const AnsiString& stem) {
    // Extensions are tried in this order, so an .html topic wins over a .pdf of the same name.
    for (const char* extension : {".html", ".htm", ".pdf", ".txt"})
        if (FileExists(stem + extension)) return stem + extension;
    return AnsiString();
}

}  // namespace

AnsiString FindHelpTopic(const AnsiString& folder, const AnsiString& system, const AnsiString& helpId) {
    const AnsiString sys = Trim(system);
    const AnsiString id = Trim(helpId);
    if (Trim(folder).empty() || !IsPlainName(sys)) return AnsiString();
    const AnsiString base = IncludeTrailingPathDelimiter(folder) + sys + "/";
    if (IsPlainName(id)) {
        if (AnsiString file = FindTopicFile(base + id); !file.empty()) return file;
        // The program's own topic: for the id "SA010203" the stem is "SA010000"; an id of four
        // characters or fewer skips this step.
        if (id.size() > 4)
            if (AnsiString file = FindTopicFile(base + id.substr(0, 4) + "0000"); !file.empty()) return file;
    }
    return FileExists(base + "index.html") ? base + "index.html" : AnsiString();
}

void ShowHelpTopic(const THelpOptions& options, const AnsiString& system, const AnsiString& helpId) {
    const AnsiString folder = options.folder ? options.folder() : AnsiString();
    const AnsiString file = FindHelpTopic(folder, system, helpId);
    // A set open callback replaces the desktop opener; a failed open falls through to the message,
    // just like a missing topic.
    if (!file.empty() && (options.open ? options.open(file) : DesktopOpenFile(file).Succeeded())) return;
    const AnsiString language = options.language ? options.language() : AnsiString("CHS");
    MessageDlg(Format(PickText("NoHelp", language), {Trim(system), Trim(helpId)}), mtInformation,
               TMsgDlgButtons{mbOK});
}
