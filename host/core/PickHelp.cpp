#include "host/core/PickHelp.h"

#include <spawn.h>
#include <sys/wait.h>

#include "host/core/PickTexts.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Dialogs.h"

extern char** environ;

namespace {

// A help id or system is a plain name: never a path that leaves the help folder.
bool IsPlainName(const AnsiString& name) {
    return !name.empty() && name.find('/') == AnsiString::npos && name.find('\\') == AnsiString::npos &&
           name.find("..") == AnsiString::npos;
}

AnsiString FindTopicFile(const AnsiString& stem) {
    for (const char* extension : {".html", ".htm", ".pdf", ".txt"})
        if (FileExists(stem + extension)) return stem + extension;
    return AnsiString();
}

bool OpenWithDesktop(const AnsiString& path) {
    const std::string file = NativePath(path);
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

AnsiString FindHelpTopic(const AnsiString& folder, const AnsiString& system, const AnsiString& helpId) {
    const AnsiString sys = Trim(system);
    const AnsiString id = Trim(helpId);
    if (Trim(folder).empty() || !IsPlainName(sys)) return AnsiString();
    const AnsiString base = IncludeTrailingPathDelimiter(folder) + sys + "/";
    if (IsPlainName(id)) {
        if (AnsiString file = FindTopicFile(base + id); !file.empty()) return file;
        if (id.size() > 4)
            if (AnsiString file = FindTopicFile(base + id.substr(0, 4) + "0000"); !file.empty()) return file;
    }
    return FileExists(base + "index.html") ? base + "index.html" : AnsiString();
}

void ShowHelpTopic(const THelpOptions& options, const AnsiString& system, const AnsiString& helpId) {
    const AnsiString folder = options.folder ? options.folder() : AnsiString();
    const AnsiString file = FindHelpTopic(folder, system, helpId);
    if (!file.empty() && (options.open ? options.open(file) : OpenWithDesktop(file))) return;
    const AnsiString language = options.language ? options.language() : AnsiString("CHS");
    MessageDlg(Format(PickText("NoHelp", language), {Trim(system), Trim(helpId)}), mtInformation,
               TMsgDlgButtons{mbOK});
}
