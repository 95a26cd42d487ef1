// Compiles the edition traits once per edition, so that a build with a wrong edition fails early.
#include "runtime/EditionTraits.h"

static_assert(Edition::MinHostVersion <= Edition::MaxHostVersion);
