// Where the module finds the application server, from the client configuration (TTrivaneIniC).
//
//   no client configuration (no registry key or ClientPath), or [Server Information] without
//   ComputerName                       -> in process: the server objects are made in this process
//   ComputerName=HOST or HOST:PORT     -> the server daemon at HOST over TCP: PORT when given, else
//                                         ServerPort, else 211; the first of a ";"-separated list;
//                                         every address alike, 127.0.0.1 and localhost included
//   ComputerName= (blank)              -> EAppServerAddress (message E 000016: no server configured)
#pragma once

#include "platform/base/Exceptions.h"
#include "platform/base/SysTypes.h"

class TTrivaneIniC;

PLATFORM_DECLARE_EXCEPTION(EAppServerAddress, Exception);

// The port when the configuration names a server without one.
inline constexpr int kDefaultServerPort = 211;

struct TAppServerAddress {
    bool inProcess = true;
    AnsiString host;  // "" in process
    int port = kDefaultServerPort;
};

// Raises EAppServerAddress for a configuration whose ComputerName is blank.
TAppServerAddress ReadAppServerAddress(const TTrivaneIniC& ini);
