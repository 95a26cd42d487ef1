// The heap settings of a process that serves clients, set once when its server objects are registered.
//
// A save decodes its packet into a few megabytes of rows, and frees them when it is done. With the C
// library's defaults the freed top of the heap goes back to the system after every call, and the next
// call takes it again a page fault at a time; blocks of 128 KiB and more (the frames of a large save)
// are mapped and unmapped on every call. The server keeps what it freed (up to a bound) for the next
// call instead.
#pragma once

// Idempotent; the process's heap only, nothing else.
void TuneServerHeap() noexcept;
