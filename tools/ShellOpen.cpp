#include "tools/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <string>

#include "platform/base/FileUtils.h"

extern char** environ;

namespace {

struct Hook {
    std::mutex lock;
    TShellOpenHook hook;
};

Hook& TheHook() {
    static Hook hook;
    return hook;
}

bool OpenWithDesktopOpener(const AnsiString& path) {
    const std::string file = NativePath(path);
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    // No opener installed: nothing to open the document with, which is no error of the export.
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
}

}  // namespace

bool ShellOpenDocument(const AnsiString& path) {
    TShellOpenHook hook;
    {
        std::lock_guard guard(TheHook().lock);
        hook = TheHook().hook;
    }
    return hook ? hook(path) : OpenWithDesktopOpener(path);
}

TShellOpenHook SetShellOpenHook(TShellOpenHook hook) {
    std::lock_guard guard(TheHook().lock);
    TShellOpenHook previous = std::move(TheHook().hook);
    TheHook().hook = std::move(hook);
    return previous;
}
