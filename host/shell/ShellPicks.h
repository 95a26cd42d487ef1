// The pick windows of the shell: real dialogs (the lookup windows, the date picker, the phrase picker,
// help) over the engine's lookup server, in the shell's language.
#pragma once

#include <memory>

#include "host/core/PickServices.h"
#include "host/driver/HostEngine.h"

// The services the shell hands the engine (THostEngine::SetPickServices); they read the engine's sign-in
// and lookup server when a window opens, so the engine must outlive them.
std::shared_ptr<TPickServices> MakeShellPickServices(THostEngine& engine);
