/*
 * Builds the shell's pick-window services as callbacks that read the engine's state only when a
 * window asks, so each call sees the sign-in and lookup server as they are then.
 */
#include "host/shell/ShellPicks.h"

#include "host/shell/ShellTexts.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Registry.h"
#include "platform/base/SysUtils.h"

std::shared_ptr<TPickServices> MakeShellPickServices(THostEngine& engine) {
    TPickServicesOptions picks;
    // The pick windows speak as the shell and the programs do.
    picks.language = [] { return ShellLanguage(); };
    picks.lookupServer = [&engine] { return engine.LookupServer(); };
    picks.database = [&engine] { return engine.Identity().database; };
    picks.signIn = [&engine] {
        const THostIdentity& id = engine.Identity();
        // When signed in, the sign-in is handed over as six values: the code ZTRQ31, the user,
        // company and database, and two flags; otherwise it is an empty Variant.
        return engine.SignedIn() ? VarArrayOf({Variant("ZTRQ31"), Variant(id.user), Variant(id.company),
                                               Variant(id.database), Variant(true), Variant(false)})
                                 : Variant();
    };
    // Help topics live in the client folder's "Help" folder (the registry's ClientPath).
    picks.helpFolder = [] {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // A missing key or ClientPath value gives an empty folder, and so does a blank one; the
        // registry is read afresh on each call.
        if (!registry.OpenKeyReadOnly("Software\\QVR\\Trivane") || !registry.ValueExists("ClientPath"))
            return AnsiString();
        const AnsiString client = Trim(registry.ReadString("ClientPath"));
        return client.empty() ? client : IncludeTrailingPathDelimiter(client) + "Help/";
    };
    return std::make_shared<TPickServices>(picks);
}
