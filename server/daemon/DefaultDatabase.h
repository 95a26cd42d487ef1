// Where the daemon keeps its SQLite database when none is named on the command line.
#pragma once

#include <string>

// The client path's data folder, when the host's registry names a client path (ClientPath, else
// ServerPath, of HKEY_LOCAL_MACHINE\Software\QVR\Trivane): <client path>/data/ztrq.db. Otherwise
// $XDG_DATA_HOME/ztrq31c/data/ztrq.db, else $HOME/.local/share/ztrq31c/data/ztrq.db. The folder is
// created when missing (raises EInOutError when it cannot be).
std::string DefaultDatabaseFile();
