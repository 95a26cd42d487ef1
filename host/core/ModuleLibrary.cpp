// Finding and loading module libraries.
#include "host/core/ModuleLibrary.h"

#include <dlfcn.h>

#include <filesystem>

#include "host/core/HostErrors.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"

namespace {

AnsiString Quoted(const AnsiString& text) {
    return "\"" + text + "\"";
}

// The module's reason for not creating a controller, as ANSI text (the contract passes UTF-8).
AnsiString ControllerErrorText(GetControllerErrorProc getError) {
    // A library without the error export (null getError), a null text or an empty text all give
    // "no reason given".
    const char* text = getError ? getError() : nullptr;
    if (!text || !*text) return "no reason given";
    try {
        // The contract passes UTF-8, converted here to the host's ANSI text.
        return Utf8ToAnsi(text);
    } catch (const Exception&) {
        // Not UTF-8 after all: the bytes as they came still tell the reason.
        return text;
    }
}

}  // namespace

TModuleLibrary::TModuleLibrary(AnsiString path, void* handle, GetControllerProc getController,
                               GetControllerErrorProc getControllerError)
    : path_(std::move(path)),
      handle_(handle),
      getController_(getController),
      getControllerError_(getControllerError) {}

std::shared_ptr<TModuleLibrary> TModuleLibrary::Load(const AnsiString& path) {
    // Made absolute and normalized so that Path() and every message name the same file whatever
    // the current folder; "mods/../libX.so" becomes "<current folder>/libX.so".
    const AnsiString file = std::filesystem::absolute(NativePath(path)).lexically_normal().string();
    if (!FileExists(file)) throw EHostModuleError("The module library " + Quoted(file) + " does not exist");
    // Clears any earlier loader error, so the reason read after a failed dlopen belongs to this
    // call.
    dlerror();
    // Stays loaded for the life of the process (see the header).
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        throw EHostModuleError("The module library " + Quoted(file) +
                               " could not be loaded: " + (reason ? reason : "unknown reason"));
    }
    auto getController = reinterpret_cast<GetControllerProc>(dlsym(handle, HOST_GET_CONTROLLER_EXPORT));
    if (!getController) {
        throw EHostModuleError("The module library " + Quoted(file) + " does not export " +
                               HOST_GET_CONTROLLER_EXPORT);
    }
    // The error export is optional: a null pointer is kept, and ControllerErrorText copes with it.
    auto getError = reinterpret_cast<GetControllerErrorProc>(dlsym(handle, HOST_GET_CONTROLLER_ERROR_EXPORT));
    // Built with new because the constructor is private and make_shared cannot reach it.
    return std::shared_ptr<TModuleLibrary>(new TModuleLibrary(file, handle, getController, getError));
}

std::shared_ptr<TModuleLibrary> TModuleLibrary::LoadFromFolders(const AnsiString& fileName,
                                                                const std::vector<AnsiString>& folders) {
    AnsiString tried;
    for (const AnsiString& folder : folders) {
        // Empty folder texts are skipped and not listed as tried, so a list of only empty folders
        // raises "no folder to look in".
        if (folder.empty()) continue;
        const AnsiString path = NativePath(IncludeTrailingPathDelimiter(folder) + fileName);
        // The first folder that holds the file wins. If Load then fails, its error propagates and
        // later folders are not tried.
        if (FileExists(path)) return Load(path);
        // Paths are joined with ", ", for example "a/libX.so, b/libX.so".
        tried += (tried.empty() ? "" : ", ") + path;
    }
    if (tried.empty()) {
        throw EHostModuleError("The module library " + Quoted(fileName) +
                               " was not found: no folder to look in");
    }
    throw EHostModuleError("The module library " + Quoted(fileName) + " was not found; tried " + tried);
}

AnsiString TModuleLibrary::FileNameOf(const AnsiString& programCode) {
    return "lib" + programCode + ".so";
}

void* TModuleLibrary::Symbol(const char* name) const {
    // dlsym searches this library and its dependencies.
    return dlsym(handle_, name);
}

HostController* TModuleLibrary::NewController() const {
    HostController* controller = nullptr;
    try {
        // Only std::exception is turned into EHostModuleError; any other exception passes through
        // unchanged.
        controller = getController_();
    } catch (const std::exception& e) {
        // The contract forbids it, but a C++ module may still let one out: report it like a refusal.
        throw EHostModuleError("The module library " + Quoted(path_) +
                               " did not create a controller: " + e.what());
    }
    if (!controller) {
        throw EHostModuleError("The module library " + Quoted(path_) +
                               " did not create a controller: " + ControllerErrorText(getControllerError_));
    }
    // A controller whose vtbl is null cannot be called or destroyed through its operations, so it
    // is rejected before the caller gets it.
    if (!controller->vtbl) {
        throw EHostModuleError("The module library " + Quoted(path_) +
                               " returned a controller without operations");
    }
    return controller;
}
