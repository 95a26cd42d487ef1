/*
 * Chooses the SQLite file used when no database is named. It takes a folder named in the host
 * registry first, else the user's data folder under XDG_DATA_HOME or HOME. It then makes sure the
 * data subfolder exists and returns ztrq.db inside it.
 */
#include "server/daemon/DefaultDatabase.h"

#include <cstdlib>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Registry.h"

namespace {

std::string ClientPath() {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // Returns "" when the key is missing or both values are empty, which sends DefaultDatabaseFile
    // to the user's data folder.
    if (!registry.OpenKeyReadOnly("Software\\QVR\\Trivane")) return "";
    for (const char* name : {"ClientPath", "ServerPath"}) {
        try {
            const AnsiString path = registry.ReadString(name);
            if (!path.empty()) return NativePath(IncludeTrailingPathDelimiter(path));
        } catch (const ERegistryException&) {
            // A value stored as a number names no folder: the next one is taken instead.
        }
    }
    return "";
}

std::string UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, and HOME is used instead.
    if (xdg && *xdg == '/') return std::string(xdg) + "/ztrq31c/";
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw EInOutError("No folder for the database: HOME is not set (use --sqlite FILE)", 2);
    return std::string(home) + "/.local/share/ztrq31c/";
}

}  // namespace

std::string DefaultDatabaseFile() {
    std::string base = ClientPath();
    if (base.empty()) base = UserDataFolder();
    const std::string folder = base + "data";
    if (!ForceDirectories(folder)) throw EInOutError("Cannot create the database folder " + folder, 5);
    return folder + "/ztrq.db";
}
