// The process-wide ProgID registry: factories of in-process servers, and server libraries loaded on
// first use.
#include <dlfcn.h>

#include <map>
#include <mutex>
#include <set>

#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"

namespace {

struct Registry {
    std::recursive_mutex lock;
    std::map<AnsiString, OleObjectFactory> factories;
    std::map<AnsiString, AnsiString> libraries;
    // Library paths already loaded and registered (kept loaded for the life of the process).
    std::set<AnsiString> loaded;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // never destroyed: objects may be created during exit
    return *registry;
}

AnsiString Key(const AnsiString& progId) {
    return UpperCase(progId);
}

// Loads the server library and lets it register its ProgIDs.
void LoadServerLibrary(const AnsiString& progId, const AnsiString& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw EOleError("Cannot load the server library '" + path + "' of " + progId + ": " +
                        (why ? why : "unknown error"));
    }
    using RegisterFunc = void (*)();
    auto registerServers = reinterpret_cast<RegisterFunc>(dlsym(handle, "RegisterOleServers"));
    if (!registerServers) {
        dlclose(handle);
        throw EOleError("The server library '" + path + "' of " + progId +
                        " does not export RegisterOleServers");
    }
    registerServers();
}

}  // namespace

void RegisterOleObjectFactory(const AnsiString& progId, OleObjectFactory factory) {
    if (!factory) throw EOleError("No factory given for " + progId);
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.factories[Key(progId)] = std::move(factory);
}

void UnregisterOleObjectFactory(const AnsiString& progId) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.factories.erase(Key(progId));
}

void RegisterOleServerLibrary(const AnsiString& progId, const AnsiString& libraryPath) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.libraries[Key(progId)] = libraryPath;
}

void UnregisterOleServerLibrary(const AnsiString& progId) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.libraries.erase(Key(progId));
}

bool IsOleObjectRegistered(const AnsiString& progId) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    const AnsiString key = Key(progId);
    return r.factories.count(key) != 0 || r.libraries.count(key) != 0;
}

Variant CreateOleObject(const AnsiString& progId) {
    Registry& r = TheRegistry();
    const AnsiString key = Key(progId);
    OleObjectFactory factory;
    {
        // The lock is recursive because a library's RegisterOleServers registers while it is held;
        // loading under the lock also keeps two threads from loading one library twice.
        std::lock_guard guard(r.lock);
        auto it = r.factories.find(key);
        if (it == r.factories.end()) {
            const auto lib = r.libraries.find(key);
            if (lib == r.libraries.end()) throw EOleError("Invalid class string: " + progId);
            const AnsiString path = lib->second;
            if (r.loaded.count(path) == 0) {
                LoadServerLibrary(progId, path);
                r.loaded.insert(path);
            }
            it = r.factories.find(key);
            if (it == r.factories.end()) {
                throw EOleError("Invalid class string: " + progId + " (the server library '" + path +
                                "' does not register it)");
            }
        }
        factory = it->second;
    }
    // The factory runs outside the lock: it may itself create other objects.
    Variant object = factory();
    if (VarType(object) != varDispatch || !object.AsDispatch()) {
        throw EOleError("The factory of " + progId + " did not return an automation object");
    }
    return object;
}
