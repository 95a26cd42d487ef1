// Files, folders and path texts.
//
// The one rule for backslash texts. The module builds folder texts the Windows way, for example
// ClientPath + "Log\" or settings folder + "Profile\" + user + "\". NativePath(text) turns every '\' into
// '/' and collapses runs of '/' into one, and every function here that touches the file system (the ones
// taking a file or folder name: FileExists, DirectoryExists, ForceDirectories, DeleteFile, RenameFile,
// FindFiles, ReadFileBytes, WriteFileBytes) applies NativePath to its arguments first. So a module text
// works unchanged as a Linux path. The pure text functions (ExtractFilePath, ExtractFileName, ...) treat
// both '/' and '\' as delimiters and keep the text as it is, so a module text keeps its own delimiters
// when it is taken apart. PathDelim, the delimiter these functions add, is '/'.
#pragma once

#include <vector>

#include "platform/base/SysTypes.h"

inline constexpr char PathDelim = '/';

// True for '/' and '\'.
bool IsPathDelimiter(char c) noexcept;

// The text as a Linux path: '\' becomes '/', runs of '/' become one.
AnsiString NativePath(const AnsiString& text);

// --- Path texts (no file system access) -------------------------------------------------------------

// The folder part including its trailing delimiter ("C:\a\b.txt" -> "C:\a\"); "" when there is none.
AnsiString ExtractFilePath(const AnsiString& fileName);
// The folder part without its trailing delimiter, except for the root ("/a" -> "/").
AnsiString ExtractFileDir(const AnsiString& fileName);
// The part after the last delimiter.
AnsiString ExtractFileName(const AnsiString& fileName);
// The extension with its dot ("a.tar.gz" -> ".gz"); "" when the name part has no dot.
AnsiString ExtractFileExt(const AnsiString& fileName);
// The name with its extension replaced (extension given with its dot; "" removes it).
AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& extension);
// The text ending in a delimiter: unchanged when it ends in '/' or '\', else PathDelim appended.
AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);
// The text without one trailing delimiter; the root "/" stays as it is.
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path);

// --- File system --------------------------------------------------------------------------------------

// True for an existing regular file (or a link to one); false for folders.
bool FileExists(const AnsiString& fileName);
bool DirectoryExists(const AnsiString& dir);
// Creates the folder and every missing parent. Raises EInOutError (with errno) when it cannot, or for
// an empty name; returns true otherwise.
bool ForceDirectories(const AnsiString& dir);
// False when the file could not be deleted (the caller decides whether that matters).
bool DeleteFile(const AnsiString& fileName);
// False when the file could not be renamed.
bool RenameFile(const AnsiString& oldName, const AnsiString& newName);
// The names (not paths) of the regular files in the folder matching a mask such as "*.ugs" ('*' and
// '?' wildcards, compared without case as Windows does), sorted by name. A missing folder gives none.
std::vector<AnsiString> FindFiles(const AnsiString& dir, const AnsiString& mask);
// True when the name matches the mask ('*', '?'; without case).
bool MatchesMask(const AnsiString& name, const AnsiString& mask);

// The file's bytes as they are. Raises EInOutError naming the file and the system's reason.
AnsiString ReadFileBytes(const AnsiString& fileName);
// Writes the bytes, replacing the file. Raises EInOutError naming the file and the system's reason.
void WriteFileBytes(const AnsiString& fileName, const AnsiString& bytes);

// --- Process and user ---------------------------------------------------------------------------------

// The full file name of the loaded library (or program) that contains the given address, found through
// dladdr. Raises EInOutError when the address is inside no loaded module.
AnsiString GetModuleFileName(const void* addressInsideModule);
// ParamStr(0) is the running program's full file name (/proc/self/exe); ParamStr(n) the n-th command
// line argument, "" past the last.
AnsiString ParamStr(int index);
int ParamCount();
// The login name of the user running the process (password database, then USER, then LOGNAME).
AnsiString GetUserName();
// TMPDIR (or "/tmp") with a trailing '/'.
AnsiString GetTempPath();
// The current working folder, without a trailing delimiter.
AnsiString GetCurrentDir();
