// The library's main block: the plug-in that the host loads. It holds nothing of its own; the units it
// links register themselves while the library loads.
#include "runtime/EditionTraits.h"
