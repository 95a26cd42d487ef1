// Which of the module libraries the host tests load is in this process. The plug-ins share class names,
// so one process holds one of them; CTest runs every test in a process of its own, and a test run by hand
// together with others skips when another library got there first.
#pragma once

#include <dlfcn.h>

#include "platform/base/SysTypes.h"

namespace hosttest {

// True when a module library other than path is loaded in this process.
inline bool AnotherModuleLoaded(const AnsiString& path) {
    for (const AnsiString& other :
         {AnsiString(TEST_CTRL_MODULE_PATH), AnsiString(TEST_DOC_MODULE_PATH),
          AnsiString(TEST_SINGLE_MODULE_PATH), AnsiString(MODULE_90_PATH), AnsiString(MODULE_7010_PATH)}) {
        if (other == path) continue;
        if (void* handle = dlopen(other.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(handle);
            return true;
        }
    }
    return false;
}

}  // namespace hosttest
