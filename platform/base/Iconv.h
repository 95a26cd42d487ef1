// Thin ownership of iconv descriptors, and a per-thread cache of them.
//
// Opening a descriptor costs far more than converting a short text, and whole forms and datasets are
// converted field by field, so the code-page routines keep one descriptor per (from, to) pair per thread
// for the life of the thread. A descriptor carries shift state and must never be used by two threads at
// once; the cache being per thread makes that hold without a lock.
#pragma once

#include <iconv.h>

// One open descriptor; closes it when destroyed. Opening raises ECodePageError naming both charsets.
class IconvHandle {
  public:
    IconvHandle(const char* toCharset, const char* fromCharset);
    ~IconvHandle();
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    IconvHandle(IconvHandle&& other) noexcept;
    IconvHandle& operator=(IconvHandle&& other) noexcept;

    iconv_t Get() const noexcept { return cd_; }
    // Returns the descriptor to its initial shift state (needed before each new text).
    void Reset() const noexcept;

  private:
    iconv_t cd_;
};

// The calling thread's descriptor for the pair, opened on first use. The reference stays valid until the
// thread ends. It is not reset on each use (that costs a call into the converters every time): a caller
// must leave it in the initial state, resetting it after a conversion that stopped on an error, and a
// caller of a stateful encoding must flush it at the end of each text.
const IconvHandle& CachedIconv(const char* toCharset, const char* fromCharset);
