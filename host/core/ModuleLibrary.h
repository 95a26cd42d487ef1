// A module library: a shared library that exports GetController (platform/base/HostContract.h).
//
// A library found and loaded once stays loaded for the life of the process: the objects it hands out
// (dispatch handles, values kept by the host) may outlive every controller made from it, and their code
// lives in the library.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/HostContract.h"
#include "platform/base/SysTypes.h"

class TModuleLibrary {
  public:
    // Loads the library file at path (relative paths are taken from the current folder). Raises
    // EHostModuleError when the file does not exist, does not load (with the loader's reason) or does
    // not export GetController.
    static std::shared_ptr<TModuleLibrary> Load(const AnsiString& path);
    // Loads fileName from the first folder of folders that holds it (folder texts may end with '\' or
    // '/'). Raises EHostModuleError naming every path tried when none holds it, and as Load otherwise.
    static std::shared_ptr<TModuleLibrary> LoadFromFolders(const AnsiString& fileName,
                                                           const std::vector<AnsiString>& folders);
    // The file name of a program's module library: "lib" + code + ".so" ("ZTRQ31C" -> "libZTRQ31C.so").
    static AnsiString FileNameOf(const AnsiString& programCode);

    TModuleLibrary(const TModuleLibrary&) = delete;
    TModuleLibrary& operator=(const TModuleLibrary&) = delete;

    // The absolute path the library was loaded from.
    const AnsiString& Path() const noexcept { return path_; }
    // The loader's handle (for looking up further exports).
    void* Handle() const noexcept { return handle_; }
    // An export of the library or its dependencies; nullptr when there is none.
    void* Symbol(const char* name) const;

    // A new controller, owned by the caller (free it with its Destroy). Raises EHostModuleError with the
    // module's reason (GetControllerError) when the module does not create one.
    HostController* NewController() const;

  private:
    TModuleLibrary(AnsiString path, void* handle, GetControllerProc getController,
                   GetControllerErrorProc getControllerError);

    AnsiString path_;
    void* handle_;
    GetControllerProc getController_;
    GetControllerErrorProc getControllerError_;
};
