#include "server/app/ServerHeap.h"

#include <malloc.h>

#include <mutex>

namespace {

// Freed memory at the top of a heap is kept up to this much: a few large saves' worth, per heap (the
// C library gives threads heaps of their own), so that many sessions keep little each.
constexpr int kTrimThreshold = 16 << 20;
// Blocks this large and larger are mapped on their own, and unmapped when freed.
constexpr int kMapThreshold = 4 << 20;
// Each growth of the main heap takes this much more than asked, so that growing is rare.
constexpr int kTopPad = 4 << 20;

}  // namespace

void TuneServerHeap() noexcept {
    static std::once_flag once;
    std::call_once(once, [] {
        // A setting the C library refuses leaves its default: slower, never wrong.
        mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
        mallopt(M_MMAP_THRESHOLD, kMapThreshold);
        mallopt(M_TOP_PAD, kTopPad);
    });
}
