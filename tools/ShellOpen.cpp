#include "tools/ShellOpen.h"

#include <mutex>
#include <utility>

#include "platform/base/DesktopOpen.h"

namespace {

struct CurrentHook {
    std::mutex lock;
    TShellOpenHook hook;
};

CurrentHook& Current() {
    static CurrentHook current;
    return current;
}

}  // namespace

bool ShellOpenDocument(const AnsiString& path) {
    // No opener installed: nothing to open the document with, which is no error of the export.
    return DesktopOpenFile(path).started;
}

TShellOpenHook SetShellOpenHook(TShellOpenHook hook) {
    TDesktopProgramHook desktop;
    if (hook) {
        // The hook answers the desktop's open requests; the desktop is asked nothing else meanwhile.
        desktop = [hook](const std::vector<AnsiString>& argv) {
            if (argv.size() == 2 && argv[0] == "xdg-open") return TDesktopRun{hook(argv[1]), 0};
            return TDesktopRun{};
        };
    }
    std::lock_guard guard(Current().lock);
    SetDesktopProgramHook(std::move(desktop));
    return std::exchange(Current().hook, std::move(hook));
}
