/*
 * Turns the loaded client configuration into the application server's address. The first
 * server-list entry gives the host (first row) and a listed port (next row). Reference E;000016
 * raises; an unloaded configuration or one naming no server keeps the in-process default.
 */
#include "runtime/AppServerAddress.h"

#include "platform/base/SysUtils.h"
#include "platform/base/Variant.h"
#include "runtime/TrivaneINI.h"

TAppServerAddress ReadAppServerAddress(const TTrivaneIniC& ini) {
    TAppServerAddress address;
    if (ini.ErrorRef() == "E;000016")
        throw EAppServerAddress("The client settings (" + ini.IniFileName() +
                                ") name no application server: [Server Information] ComputerName is blank");
    if (!ini.Loaded() || !ini.ServerNamed() || ini.ServerCount() < 1) return address;
    const Variant& list = ini.ServerList();
    const int row = VarArrayLowBound(list, 1);
    const int column = VarArrayLowBound(list, 2);
    AnsiString host = Trim(VarToStr(list.GetElement({row, column})));
    const int listed = StrToIntDef(VarToStr(list.GetElement({row + 1, column})), 0);
    address.port = listed > 0 ? listed : kDefaultServerPort;
    const std::size_t colon = host.rfind(':');
    // Example: "srv:8080" gives host srv and port 8080, overriding the listed port; with "srv:x"
    // no positive port follows the colon, so the whole text stays the host.
    if (colon != AnsiString::npos && colon > 0) {
        const int own = StrToIntDef(host.substr(colon + 1), 0);
        if (own > 0) {
            address.port = own;
            host = host.substr(0, colon);
        }
    }
    if (host.empty())
        throw EAppServerAddress("The client settings (" + ini.IniFileName() +
                                ") name no application server: the first ComputerName is blank");
    address.inProcess = false;
    address.host = host;
    return address;
}
