// The registry stand-in: TRegistry, read-only.
//
// Backing store: one initialisation file (see IniFiles.h for its format) where each section is a key's
// full path, root key name first, and each entry is one of the key's values:
//
//     [HKEY_LOCAL_MACHINE\Software\QVR\Trivane]
//     ClientPath=/opt/trivane/client/
//     ProfileType=0
//     SomeNumber=dword:0000001f
//
// Location: the file named by the environment variable ZTRQ_REGISTRY; when it is unset or empty,
// $HOME/.config/ztrq31c/registry.ini. A missing file is an empty registry. The file is read when the
// TRegistry object is created.
//
// Key paths are compared without case and may use '\' or '/' between key names. A key exists when its
// section exists or when a section below it exists (parents of a key exist implicitly). OpenKey and
// OpenKeyReadOnly take a path relative to the open key, or absolute (from RootKey) when it starts with
// a delimiter or when no key is open. Keys cannot be created: OpenKey with canCreate on a missing key
// returns false.
//
// Values: a value written "dword:<hex>" is an integer, any other value a text. ReadString gives "" for a
// missing value and raises ERegistryException for an integer value; ReadInteger reads an integer value
// (or a text that is a decimal integer) and raises ERegistryException for a missing value or any other
// text.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/Exceptions.h"
#include "platform/base/Strings.h"
#include "platform/base/SysTypes.h"

PLATFORM_DECLARE_EXCEPTION(ERegistryException, Exception);

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

class TIniFile;

// The file the registry stand-in reads (see the header comment).
AnsiString RegistryFileName();
// The root key's name as it appears in the file ("HKEY_LOCAL_MACHINE"); raises ERegistryException for
// an unknown root.
AnsiString RegistryRootName(HKEY root);

class TRegistry {
  public:
    // Reads RegistryFileName().
    TRegistry();
    // Reads the given file (tests and tools).
    explicit TRegistry(const AnsiString& fileName);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return rootKey_; }
    // Closes the open key first.
    void SetRootKey(HKEY root);
    // The open key's path below the root ("Software\QVR\Trivane"); "" when none is open.
    const AnsiString& CurrentPath() const { return currentPath_; }
    bool HasCurrentKey() const { return hasCurrentKey_; }

    bool OpenKey(const AnsiString& key, bool canCreate);
    bool OpenKeyReadOnly(const AnsiString& key);
    void CloseKey();
    bool KeyExists(const AnsiString& key) const;

    // Values of the open key.
    bool ValueExists(const AnsiString& name) const;
    AnsiString ReadString(const AnsiString& name) const;
    int ReadInteger(const AnsiString& name) const;
    void GetValueNames(TStrings& names) const;
    // The names of the keys directly below the open key.
    void GetKeyNames(TStrings& names) const;

  private:
    // The full section name of a key path given to OpenKey or KeyExists.
    AnsiString ResolveKey(const AnsiString& key) const;
    AnsiString CurrentSection() const;

    std::unique_ptr<TIniFile> store_;
    HKEY rootKey_ = HKEY_CURRENT_USER;
    AnsiString currentPath_;
    bool hasCurrentKey_ = false;
};
