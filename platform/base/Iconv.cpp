/*
 * IconvHandle owns one iconv descriptor. It closes the descriptor when destroyed, and a move hands
 * it over while leaving the source holding kInvalid, so only one object ever closes it.
 * CachedIconv keeps the calling thread's handles in a vector. It looks for a match first by
 * pointer identity, then by charset text, and opens a new handle only when both searches miss.
 */
#include "platform/base/Iconv.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Exceptions.h"

namespace {

const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);

struct CacheEntry {
    const char* toKey;  // the pointers first asked with, usually string literals: a cheap first test
    const char* fromKey;
    std::string to;
    std::string from;
    std::unique_ptr<IconvHandle> handle;
};

}  // namespace

IconvHandle::IconvHandle(const char* toCharset, const char* fromCharset)
    : cd_(iconv_open(toCharset, fromCharset)) {
    if (cd_ == kInvalid) {
        // errno is saved at once because building the message strings can allocate and change it.
        const int err = errno;
        throw ECodePageError("Cannot convert from " + std::string(fromCharset) + " to " +
                             std::string(toCharset) + ": " + std::strerror(err));
    }
}

IconvHandle::~IconvHandle() {
    if (cd_ != kInvalid) iconv_close(cd_);
}

IconvHandle::IconvHandle(IconvHandle&& other) noexcept : cd_(other.cd_) {
    other.cd_ = kInvalid;
}

IconvHandle& IconvHandle::operator=(IconvHandle&& other) noexcept {
    if (this != &other) {
        if (cd_ != kInvalid) iconv_close(cd_);
        cd_ = other.cd_;
        other.cd_ = kInvalid;
    }
    return *this;
}

void IconvHandle::Reset() const noexcept {
    // Calling iconv with null buffers returns the descriptor to its initial shift state.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
}

const IconvHandle& CachedIconv(const char* toCharset, const char* fromCharset) {
    // A handful of pairs at most, so a linear search beats any map.
    thread_local std::vector<CacheEntry> cache;
    for (const CacheEntry& e : cache) {
        if (e.toKey == toCharset && e.fromKey == fromCharset) return *e.handle;
    }
    for (const CacheEntry& e : cache) {
        if (e.to == toCharset && e.from == fromCharset) return *e.handle;
    }
    // The handle is opened before anything is added, so a failed open throws and leaves the cache
    // unchanged. Each handle lives on the heap, so references already returned stay valid when the
    // vector grows.
    auto handle = std::make_unique<IconvHandle>(toCharset, fromCharset);
    cache.push_back(CacheEntry{toCharset, fromCharset, toCharset, fromCharset, std::move(handle)});
    return *cache.back().handle;
}
