// Where the host looks for module libraries: the folders given on its command line, then the work-DLL
// folders of the client configuration (TrivaneC.ini below the registry's ClientPath), then the
// edition's build folder beside the host's own executable (<build>/edition-9.0/ for a host in
// <build>/host/shell/), so that a freshly built tree runs without any configuration.
#pragma once

#include <vector>

#include "platform/base/SysTypes.h"

// edition: 90 or 7010.
std::vector<AnsiString> HostModuleFolders(const std::vector<AnsiString>& given, int edition);

// The edition's output folder name ("edition-9.0", "edition-7.0.10").
AnsiString EditionFolderName(int edition);
