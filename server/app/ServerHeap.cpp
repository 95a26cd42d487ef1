#include "server/app/ServerHeap.h"

#include <malloc.h>

#include <mutex>

namespace {

// Freed memory at the top of a heap is kept up to this much.
constexpr int kTrimThreshold = 64 << 20;
// Blocks this large and larger are mapped on their own (the C library's ceiling for the setting).
constexpr int kMapThreshold = 32 << 20;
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
