#include "platform/base/DesktopOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "platform/base/FileUtils.h"

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace {

struct HookSlot {
    std::mutex lock;
    TDesktopProgramHook hook;
};

// Built on first use.
HookSlot& Slot() {
    static HookSlot slot;
    return slot;
}

// posix_spawnp needs a non-const char* array, so the arguments are copied into strings that must
// outlive the pointers and are not resized after the pointers are taken. An empty argv returns a
// default TDesktopRun. A spawn error returns before started is set; after it, waitpid is retried
// on EINTR, and another wait error returns with started true and exitStatus left at its default. A
// child ended by a signal gets -1.
TDesktopRun SpawnAndWait(const std::vector<AnsiString>& argv) {
    TDesktopRun run;
    if (argv.empty()) return run;
    std::vector<std::string> args;
    args.reserve(argv.size());
    for (const AnsiString& arg : argv)
        args.push_back(arg);
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) return run;
    run.started = true;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return run;
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Unreserved URI characters, plus '/' so path separators stay literal.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

TDesktopRun RunDesktopProgram(const std::vector<AnsiString>& argv) {
    TDesktopProgramHook hook;
    {
        std::lock_guard guard(Slot().lock);
        hook = Slot().hook;
    }
    // An installed hook replaces spawning entirely.
    return hook ? hook(argv) : SpawnAndWait(argv);
}

TDesktopProgramHook SetDesktopProgramHook(TDesktopProgramHook hook) {
    std::lock_guard guard(Slot().lock);
    // The previous hook is returned so a caller can put it back.
    TDesktopProgramHook previous = std::move(Slot().hook);
    Slot().hook = std::move(hook);
    return previous;
}

TDesktopRun DesktopOpenFile(const AnsiString& path) {
    return RunDesktopProgram({"xdg-open", NativePath(path)});
}

TDesktopRun DesktopOpenUrl(const AnsiString& url) {
    return RunDesktopProgram({"xdg-open", url});
}

AnsiString DesktopFileUri(const AnsiString& path) {
    static const char* const kHex = "0123456789ABCDEF";
    AnsiString absolute = NativePath(path);
    // A relative path is placed under the current directory.
    if (absolute.empty() || absolute[0] != '/') absolute = GetCurrentDir() + "/" + absolute;
    AnsiString uri = "file://";
    for (const char ch : absolute) {
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            uri += ch;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

TDesktopRun DesktopShowFileProperties(const AnsiString& path) {
    // Calls ShowItemProperties with a one-item array holding the file's URI; "string:" passes an
    // empty string as the method's second argument.
    return RunDesktopProgram({"dbus-send", "--session", "--print-reply",
                              "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                              "org.freedesktop.FileManager1.ShowItemProperties",
                              "array:string:" + DesktopFileUri(path), "string:"});
}
