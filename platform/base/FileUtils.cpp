/*
 * Path texts, file and folder access, and process and user facts, built on POSIX and glibc calls.
 * Every call that touches the file system first turns its argument into a Linux path with
 * NativePath, while the text functions take names apart by the last '/' or '\' and leave
 * delimiters as they are. Failures either come back as false or an empty result, or are raised as
 * EInOutError through RaiseIo, whose message names the file and adds the system's reason for the
 * errno value. Command-line facts are read again from /proc/self on every call, so nothing is
 * cached between calls.
 */
#include "platform/base/FileUtils.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/base/Exceptions.h"

namespace {

// Index of the last delimiter, or npos.
std::size_t LastDelimiter(const AnsiString& text) {
    // Both delimiters count, so "a/b\c" splits after "b".
    return text.find_last_of("/\\");
}

AnsiString SystemReason(int error) {
    return std::strerror(error);
}

[[noreturn]] void RaiseIo(const AnsiString& what, const AnsiString& fileName, int error) {
    // The message reads, for example, Cannot open file "x.ini". followed by the strerror text, and
    // the errno stays available through ErrorCode().
    throw EInOutError(what + " \"" + fileName + "\". " + SystemReason(error), error);
}

bool StatPath(const AnsiString& path, struct stat& st) {
    const AnsiString native = NativePath(path);
    // An empty text never reaches stat and counts as not existing; stat follows links, so a link
    // to a file reports the file.
    return !native.empty() && ::stat(native.c_str(), &st) == 0;
}

AnsiString ReadLink(const char* link) {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink(link, buffer.data(), buffer.size());
        if (n < 0) RaiseIo("Cannot read link", link, errno);
        // A result that fills the whole buffer may have been cut short, so the buffer doubles and
        // the link is read again until it fits.
        if (static_cast<std::size_t>(n) < buffer.size())
            return AnsiString(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<AnsiString> CommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    // The arguments are stored one after another, each ending in a NUL byte.
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<AnsiString> args;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(start, end - start));
        // Stepping past the final NUL ends the loop without adding an empty entry, while an empty
        // argument in the middle ("a\0\0b\0") still yields an empty string.
        start = end + 1;
    }
    return args;
}

}  // namespace

bool IsPathDelimiter(char c) noexcept {
    return c == '/' || c == '\\';
}

AnsiString NativePath(const AnsiString& text) {
    AnsiString result;
    result.reserve(text.size());
    for (char c : text) {
        if (IsPathDelimiter(c)) {
            // A delimiter right after a '/' is dropped, so "Log\\/x" and "//Log" become "Log/x"
            // and "/Log"; an empty text stays empty.
            if (!result.empty() && result.back() == '/') continue;
            result.push_back('/');
        } else {
            result.push_back(c);
        }
    }
    return result;
}

AnsiString ExtractFilePath(const AnsiString& fileName) {
    const std::size_t i = LastDelimiter(fileName);
    return i == AnsiString::npos ? AnsiString() : fileName.substr(0, i + 1);
}

AnsiString ExtractFileDir(const AnsiString& fileName) {
    const std::size_t i = LastDelimiter(fileName);
    if (i == AnsiString::npos) return AnsiString();
    // "/a" gives "/", "a/b" gives "a" and "C:\a\b.txt" gives "C:\a".
    if (i == 0) return fileName.substr(0, 1);  // the root keeps its delimiter
    return fileName.substr(0, i);
}

AnsiString ExtractFileName(const AnsiString& fileName) {
    const std::size_t i = LastDelimiter(fileName);
    return i == AnsiString::npos ? fileName : fileName.substr(i + 1);
}

AnsiString ExtractFileExt(const AnsiString& fileName) {
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == AnsiString::npos) return AnsiString();
    const std::size_t delim = LastDelimiter(fileName);
    // A dot in a folder name is not an extension: "a.b/c" gives "", while ".bashrc" gives the
    // whole name.
    if (delim != AnsiString::npos && delim > dot) return AnsiString();
    return fileName.substr(dot);
}

AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& extension) {
    const AnsiString ext = ExtractFileExt(fileName);
    // "a.tar.gz" with ".zip" gives "a.tar.zip"; a name without an extension just gets the new one
    // appended.
    return fileName.substr(0, fileName.size() - ext.size()) + extension;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path) {
    if (!path.empty() && IsPathDelimiter(path.back())) return path;
    return path + PathDelim;
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path) {
    // Only one delimiter goes, so "a//" becomes "a/", and a single "/" is kept as the root.
    if (path.size() > 1 && IsPathDelimiter(path.back())) return path.substr(0, path.size() - 1);
    return path;
}

bool FileExists(const AnsiString& fileName) {
    struct stat st {};
    return StatPath(fileName, st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const AnsiString& dir) {
    struct stat st {};
    return StatPath(dir, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const AnsiString& dir) {
    const AnsiString native = NativePath(dir);
    if (native.empty()) throw EInOutError("Unable to create directory: the name is empty", ENOENT);
    // Create each prefix in turn; an existing folder is fine, anything else in the way is an error.
    std::size_t pos = 0;
    while (pos != AnsiString::npos) {
        // The search starts after the current position, so a leading '/' does not produce an empty
        // prefix; for "/a/b" the prefixes are "/a" and then "/a/b", the last coming from substr
        // with npos.
        pos = native.find('/', pos + 1);
        const AnsiString part = native.substr(0, pos);
        if (part.empty() || DirectoryExists(part)) continue;
        if (::mkdir(part.c_str(), 0777) != 0) {
            const int error = errno;
            // EEXIST can mean another process made the folder between the check and mkdir, so only
            // the second check decides.
            if (error != EEXIST) RaiseIo("Unable to create directory", part, error);
            // Something that is not a folder is in the way (a folder made meanwhile is fine).
            if (!DirectoryExists(part)) RaiseIo("Unable to create directory", part, ENOTDIR);
        }
    }
    return true;
}

bool DeleteFile(const AnsiString& fileName) {
    return ::unlink(NativePath(fileName).c_str()) == 0;
}

bool RenameFile(const AnsiString& oldName, const AnsiString& newName) {
    return std::rename(NativePath(oldName).c_str(), NativePath(newName).c_str()) == 0;
}

bool MatchesMask(const AnsiString& name, const AnsiString& mask) {
    // FNM_CASEFOLD ignores case, FNM_NOESCAPE keeps '\' literal, and FNM_PERIOD makes a leading
    // dot match only a literal dot, so "*" skips hidden names.
    return ::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE | FNM_PERIOD) == 0 ||
           (mask == "*.*" && name.find('.') == AnsiString::npos && !name.empty() && name[0] != '.');
}

std::vector<AnsiString> FindFiles(const AnsiString& dir, const AnsiString& mask) {
    std::vector<AnsiString> names;
    const AnsiString folder = IncludeTrailingPathDelimiter(NativePath(dir));
    std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(folder.c_str()), ::closedir);
    if (!handle) return names;
    while (const dirent* entry = ::readdir(handle.get())) {
        const AnsiString name = entry->d_name;
        // FileExists drops folders, including "." and "..", as well as broken links; the names are
        // sorted byte by byte.
        if (MatchesMask(name, mask) && FileExists(folder + name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

AnsiString ReadFileBytes(const AnsiString& fileName) {
    const AnsiString native = NativePath(fileName);
    // On Linux a folder can be opened for reading, so it is turned away first with EISDIR instead
    // of failing later on the read.
    if (DirectoryExists(native)) RaiseIo("Cannot open file", fileName, EISDIR);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(native.c_str(), "rb"), std::fclose);
    if (!file) RaiseIo("Cannot open file", fileName, errno);
    AnsiString bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, n);
    // A stream error does not always leave errno set, so EIO stands in for a zero value.
    if (std::ferror(file.get())) RaiseIo("Cannot read file", fileName, errno ? errno : EIO);
    return bytes;
}

void WriteFileBytes(const AnsiString& fileName, const AnsiString& bytes) {
    const AnsiString native = NativePath(fileName);
    // Opening with "wb" empties any existing file before a single byte is written.
    FILE* file = std::fopen(native.c_str(), "wb");
    if (!file) RaiseIo("Cannot create file", fileName, errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // errno is saved before fclose can change it; a short write reports that error, and a failed
    // close alone reports the close's own errno.
    const int writeError = errno;
    if (std::fclose(file) != 0 || !written)
        RaiseIo("Cannot write file", fileName, written ? errno : writeError);
}

AnsiString GetModuleFileName(const void* addressInsideModule) {
    Dl_info info{};
    if (addressInsideModule == nullptr || ::dladdr(addressInsideModule, &info) == 0 || !info.dli_fname) {
        throw EInOutError("GetModuleFileName: the address is inside no loaded module", ENOENT);
    }
    // The main program is reported by the name it was started with; its own link gives the full name.
    if (std::strcmp(info.dli_fname, program_invocation_name) == 0) return ParamStr(0);
    // realpath allocates the absolute name, which std::free releases; when it fails the name
    // dladdr gave is returned as it is.
    std::unique_ptr<char, void (*)(void*)> full(::realpath(info.dli_fname, nullptr), std::free);
    if (full) return full.get();
    return info.dli_fname;
}

AnsiString ParamStr(int index) {
    // Index 0 is the resolved executable, not the first command-line entry.
    if (index == 0) return ReadLink("/proc/self/exe");
    const std::vector<AnsiString> args = CommandLine();
    if (index < 0 || static_cast<std::size_t>(index) >= args.size()) return AnsiString();
    return args[static_cast<std::size_t>(index)];
}

int ParamCount() {
    const std::size_t n = CommandLine().size();
    // The first entry is the program, so it is not counted; an unreadable command line gives 0.
    return n == 0 ? 0 : static_cast<int>(n) - 1;
}

AnsiString GetUserName() {
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // The 16 KiB buffer holds the password entry's strings; a failed lookup or missing entry falls
    // through to the environment, and empty variables are skipped.
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
        return found->pw_name;
    }
    for (const char* var : {"USER", "LOGNAME"}) {
        if (const char* value = std::getenv(var); value && *value) return value;
    }
    return AnsiString();
}

AnsiString GetTempPath() {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return IncludeTrailingPathDelimiter(dir && *dir ? AnsiString(dir) : AnsiString("/tmp"));
}

AnsiString GetCurrentDir() {
    // getcwd with a null buffer allocates a buffer of the needed size, released here with
    // std::free.
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
    if (!cwd) throw EInOutError("Cannot read the current directory. " + SystemReason(errno), errno);
    return cwd.get();
}
