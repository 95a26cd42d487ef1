// Edition 7.0.10's version test: the host is asked once, and its dependency version must be a whole
// number whose hundreds are 70 (host versions 7000 to 7099). Any other answer is a host too old for this
// program; there is no "program too old" case.
#include <cmath>

#include "runtime/DLLMTCtrller.h"

void TDLLMTCtrller::CheckHostVersion7() {
    const double version = HostDependencyVersion();
    // A fraction (7050.5) is no version of the range; NaN is not whole either.
    const bool whole = std::trunc(version) == version;
    if (!whole || std::trunc(version / 100) != 70) RefuseHost(HostTooOldText);
}
