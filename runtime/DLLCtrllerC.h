// The controller as the plain-C host contract sees it (platform/base/HostContract.h).
//
// Each entry of the table calls the controller's operation of the same slot. No C++ exception crosses
// the table: an operation that fails returns its failure value (-1, 0 or nothing) and leaves the
// failure's message (UTF-8 text turned into a varOleStr) in the block's `raised` field, which every
// operation empties on entry. Values cross as VariantC with the contract's ownership rules.
#pragma once

#include "platform/base/HostContract.h"

// The table that every controller's field block points to.
const HostControllerVtbl& HostControllerTable();

// What the library's GetController export does: a new controller of DLLControllerClass as the host's
// field block, or NULL with the reason left for LastControllerError.
HostController* NewHostController() noexcept;
// The reason (UTF-8) of the last NewHostController on this thread that gave NULL; "" when none.
const char* LastControllerError() noexcept;
