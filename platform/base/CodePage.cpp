#include "platform/base/CodePage.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/base/Exceptions.h"
#include "platform/base/Iconv.h"
#include "platform/base/UserDefinedChars.h"
#include "platform/base/Utf8Codec.h"

namespace {

std::atomic<int> g_ansiCodePage{936};

constexpr char kDefaultChar = '?';
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

[[noreturn]] void ThrowUnsupported(int codePage) {
    throw ECodePageError("Code page " + std::to_string(codePage) +
                         " is not supported (supported: 0, 936, 950, 437, 65001)");
}

// The code page itself, with 0 replaced by the ANSI page; raises for an unsupported one.
int Resolve(int codePage) {
    switch (codePage) {
        case CP_ACP:
            return GetACP();
        case 936:
        case 950:
        case 437:
        case CP_UTF8:
            return codePage;
        default:
            ThrowUnsupported(codePage);
    }
}

const char* IconvName(int resolved) {
    switch (resolved) {
        case 936:
            return "CP936";
        case 950:
            return "BIG5";
        default:
            return "CP437";
    }
}

bool IsDoubleBytePage(int resolved) {
    return resolved == 936 || resolved == 950;
}

bool IsLead(unsigned char c, int resolved) {
    return IsDoubleBytePage(resolved) && c >= 0x81 && c <= 0xFE;
}

bool IsTrail(unsigned char c, int resolved) {
    if (resolved == 936) return c >= 0x40 && c <= 0xFE && c != 0x7F;
    if (resolved == 950) return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE);
    return false;
}

// Whether every unit is below 0x80, eight bytes at a time: mask has the bits that must all be clear in
// each lane of a 64-bit word.
template <typename Unit>
bool IsAscii(const Unit* p, std::size_t n, std::uint64_t mask) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    const std::size_t size = n * sizeof(Unit);
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        any |= word;
    }
    for (; i < size; i += sizeof(Unit)) {
        std::make_unsigned_t<Unit> unit;
        std::memcpy(&unit, bytes + i, sizeof(Unit));
        any |= unit;
    }
    return (any & mask) == 0;
}

bool IsAscii(const char* p, std::size_t n) {
    return IsAscii(p, n, 0x8080808080808080ULL);
}
bool IsAscii(const char16_t* p, std::size_t n) {
    return IsAscii(p, n, 0xFF80FF80FF80FF80ULL);
}

// Runs iconv over the whole input into out (starting at out[start], counted in its units), growing out when
// it fills. onBadInput is called where iconv stops on an input it cannot convert (EILSEQ) or on an
// incomplete sequence at the end (EINVAL); it writes its replacement and returns how many input bytes
// it consumed. out ends sized to what was written.
template <typename Str, typename OnBadInput>
void RunIconv(const IconvHandle& cd, const char* input, std::size_t inBytes, Str& out, std::size_t start,
              std::size_t guessUnits, OnBadInput onBadInput) {
    using Unit = typename Str::value_type;
    out.resize(start + std::max<std::size_t>(guessUnits, 4));
    char* in = const_cast<char*>(input);
    std::size_t inLeft = inBytes;
    std::size_t written = start;  // in units
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(out.data() + written);
        std::size_t outLeft = (out.size() - written) * sizeof(Unit);
        const std::size_t r = iconv(cd.Get(), &in, &inLeft, &o, &outLeft);
        written = static_cast<std::size_t>(reinterpret_cast<Unit*>(o) - out.data());
        if (r != static_cast<std::size_t>(-1)) break;
        const int err = errno;
        if (err == E2BIG || out.size() - written < 2) {
            out.resize(out.size() * 2 + 8);
            if (err == E2BIG) continue;
        }
        // Leave the descriptor clean for the next text, whatever the converter kept from the failure.
        cd.Reset();
        if (err != EILSEQ && err != EINVAL) {
            throw ECodePageError(std::string("Code page conversion failed: ") + std::strerror(err));
        }
        const std::size_t used =
            onBadInput(reinterpret_cast<const unsigned char*>(in), inLeft, out.data() + written, written);
        in += used;
        inLeft -= used;
    }
    out.resize(written);
}

void DecodeAppend(int resolved, const char* p, std::size_t n, WideString& out) {
    if (IsAscii(p, n)) {
        out.append(p, p + n);
        return;
    }
    if (resolved == CP_UTF8) {
        Utf8DecodeAppend(p, n, out);
        return;
    }
    const IconvHandle& cd = CachedIconv(kUtf16, IconvName(resolved));
    // Every page here gives at most one UTF-16 unit per input byte.
    RunIconv(cd, p, n, out, out.size(), n,
             [resolved](const unsigned char* bad, std::size_t left, char16_t* o, std::size_t& written) {
                 if (left >= 2 && IsLead(bad[0], resolved) && IsTrail(bad[1], resolved)) {
                     const char16_t user = UserDefinedToUnicode(resolved, bad[0], bad[1]);
                     *o = user != 0 ? user : kDefaultChar;
                     ++written;
                     return std::size_t{2};
                 }
                 *o = kDefaultChar;
                 ++written;
                 return std::size_t{1};
             });
}

void EncodeAppend(int resolved, const char16_t* p, std::size_t n, std::string& out) {
    if (IsAscii(p, n)) {
        out.append(p, p + n);
        return;
    }
    if (resolved == CP_UTF8) {
        Utf8EncodeAppend(p, n, out);
        return;
    }
    const IconvHandle& cd = CachedIconv(IconvName(resolved), kUtf16);
    RunIconv(
        cd, reinterpret_cast<const char*>(p), n * sizeof(char16_t), out, out.size(), 2 * n,
        [resolved](const unsigned char* badBytes, std::size_t left, char* o, std::size_t& written) {
            // iconv stops on a unit boundary; copy rather than cast, the input may be unaligned.
            char16_t bad[2] = {0, 0};
            std::memcpy(bad, badBytes, std::min<std::size_t>(left, sizeof bad) & ~std::size_t{1});
            const std::size_t units = left / sizeof(char16_t);
            if (units >= 2 && bad[0] >= 0xD800 && bad[0] <= 0xDBFF && bad[1] >= 0xDC00 && bad[1] <= 0xDFFF) {
                o[0] = kDefaultChar;
                ++written;
                return 2 * sizeof(char16_t);
            }
            unsigned char lead, trail;
            if (units >= 1 && UnicodeToUserDefined(resolved, bad[0], lead, trail)) {
                o[0] = static_cast<char>(lead);
                o[1] = static_cast<char>(trail);
                written += 2;
            } else {
                o[0] = kDefaultChar;
                ++written;
            }
            // An odd trailing byte cannot come from a WideString; consume it all the same.
            return units >= 1 ? sizeof(char16_t) : left;
        });
}

// Converts between two iconv pages with one descriptor; false (out unspecified) as soon as anything
// fails to convert, so that the caller can fall back to the path through UTF-16 that applies the
// default-character rule. When it succeeds the result is the same as that path's, since iconv passes
// every character through Unicode itself.
bool TryDirect(int from, int to, const AnsiString& bytes, AnsiString& out) {
    const IconvHandle& cd = CachedIconv(IconvName(to), IconvName(from));
    // A single byte may become two (0x80, the euro sign, in 936 is A3E1 in 950); nothing grows more.
    out.resize(2 * bytes.size());
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd.Get(), &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) {
        cd.Reset();
        return false;
    }
    out.resize(out.size() - outLeft);
    return true;
}

// A scratch buffer per thread for conversions that pass through UTF-16, so they do not allocate.
WideString& Scratch() {
    thread_local WideString scratch;
    scratch.clear();
    return scratch;
}

// Gives back the scratch buffer's memory after an unusually large text, so that one big conversion
// does not keep megabytes alive for the life of the thread.
void TrimScratch(WideString& scratch) {
    constexpr std::size_t kKeptUnits = 256 * 1024;
    if (scratch.capacity() > kKeptUnits) WideString().swap(scratch);
}

}  // namespace

int GetACP() {
    return g_ansiCodePage.load(std::memory_order_relaxed);
}

void SetACP(int codePage) {
    if (codePage != 936 && codePage != 950 && codePage != 437) {
        throw ECodePageError("Code page " + std::to_string(codePage) +
                             " cannot be the ANSI code page (allowed: 936, 950, 437)");
    }
    g_ansiCodePage.store(codePage, std::memory_order_relaxed);
}

bool IsSupportedCodePage(int codePage) {
    return codePage == CP_ACP || codePage == 936 || codePage == 950 || codePage == 437 || codePage == CP_UTF8;
}

WideString MultiByteToWide(int codePage, const AnsiString& bytes) {
    const int resolved = Resolve(codePage);
    WideString out;
    DecodeAppend(resolved, bytes.data(), bytes.size(), out);
    return out;
}

AnsiString WideToMultiByte(int codePage, const WideString& text) {
    const int resolved = Resolve(codePage);
    AnsiString out;
    EncodeAppend(resolved, text.data(), text.size(), out);
    return out;
}

std::string WideToUtf8(const WideString& text) {
    return WideToMultiByte(CP_UTF8, text);
}

WideString Utf8ToWide(const std::string& text) {
    return MultiByteToWide(CP_UTF8, text);
}

AnsiString Utf8ToAnsi(const std::string& text, int codePage) {
    return ConvertCodePage(CP_UTF8, codePage, text);
}

std::string AnsiToUtf8(const AnsiString& text, int codePage) {
    return ConvertCodePage(codePage, CP_UTF8, text);
}

AnsiString ConvertCodePage(int fromCodePage, int toCodePage, const AnsiString& bytes) {
    const int from = Resolve(fromCodePage);
    const int to = Resolve(toCodePage);
    // Every supported page is a superset of ASCII.
    if (IsAscii(bytes.data(), bytes.size())) return bytes;
    AnsiString out;
    if (from != to && from != CP_UTF8 && to != CP_UTF8 && TryDirect(from, to, bytes, out)) return out;
    out.clear();
    WideString& wide = Scratch();
    DecodeAppend(from, bytes.data(), bytes.size(), wide);
    EncodeAppend(to, wide.data(), wide.size(), out);
    TrimScratch(wide);
    return out;
}

bool IsDBCSLeadByte(unsigned char c, int codePage) {
    return IsLead(c, Resolve(codePage));
}

std::size_t CharLength(const AnsiString& s, std::size_t pos, int codePage) {
    const int resolved = Resolve(codePage);
    if (pos >= s.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
    const std::size_t left = s.size() - pos;
    if (resolved == CP_UTF8) {
        char32_t ignored;
        return Utf8UnitLength(p, left, ignored);
    }
    return left >= 2 && IsLead(p[0], resolved) && IsTrail(p[1], resolved) ? 2 : 1;
}

AnsiString TruncateAnsi(const AnsiString& s, std::size_t maxBytes, int codePage) {
    const int resolved = Resolve(codePage);
    if (s.size() <= maxBytes) return s;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t len = CharLength(s, pos, resolved);
        if (pos + len > maxBytes) break;
        pos += len;
    }
    return s.substr(0, pos);
}
