#include "runtime/FixWideCharCodepage.h"

#include <atomic>
#include <optional>

#include "platform/base/CodePage.h"
#include "platform/base/Registry.h"

namespace {

constexpr int kBig5CodePage = 950;

std::atomic<bool> gInstalled{false};

bool MappingApplies(int codePage) {
    if (!gInstalled.load(std::memory_order_relaxed)) {
        return false;
    }
    return codePage == kBig5CodePage || (codePage == CP_ACP && GetACP() == kBig5CodePage);
}

// The private values lie in the Unicode private use area, where no real text has its characters: the
// pairs with a trail of 0x80-0xA0 from U+E000 (33 values per lead byte), the 0xA3 pairs from U+F040.
constexpr char16_t kPairBase = 0xE000;
constexpr unsigned kTrailsPerLead = 0xA0 - 0x80 + 1;
constexpr char16_t kPairLast = kPairBase + (0xFE - 0x81 + 1) * kTrailsPerLead - 1;  // U+F03D
constexpr char16_t kA3Base = 0xF040;

bool IsA3Trail(unsigned d) {
    return (d >= 0xC0 && d <= 0xDF) || (d >= 0xE1 && d <= 0xFE);
}

// The private UTF-16 value of a byte pair, if the pair is one of the mapped ones.
std::optional<char16_t> PrivateWideOf(unsigned c, unsigned d) {
    if (c >= 0x81 && c <= 0xFE && d >= 0x80 && d <= 0xA0) {
        return static_cast<char16_t>(kPairBase + (c - 0x81) * kTrailsPerLead + (d - 0x80));
    }
    if (c == 0xA3 && IsA3Trail(d)) {
        return static_cast<char16_t>(kA3Base + (d - 0xC0));
    }
    return std::nullopt;
}

// The byte pair of a private UTF-16 value, if the value is one.
bool PrivateBytesOf(char16_t w, char bytes[2]) {
    if (w >= kPairBase && w <= kPairLast) {
        const unsigned index = w - kPairBase;
        bytes[0] = static_cast<char>(0x81 + index / kTrailsPerLead);
        bytes[1] = static_cast<char>(0x80 + index % kTrailsPerLead);
        return true;
    }
    if (w >= kA3Base && w <= kA3Base + (0xFE - 0xC0) && IsA3Trail(0xC0 + (w - kA3Base))) {
        bytes[0] = static_cast<char>(0xA3);
        bytes[1] = static_cast<char>(0xC0 + (w - kA3Base));
        return true;
    }
    return false;
}

}  // namespace

bool FixWideCharCodepageWanted() {
    if (GetACP() != kBig5CodePage) {
        return false;
    }
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly("Software\\QVR\\Trivane") || !registry.ValueExists("UseKBIG5")) {
        return true;
    }
    try {
        return registry.ReadString("UseKBIG5") != "0";
    } catch (const ERegistryException&) {
        // The value is stored as a number rather than a text: 0 switches the fix off all the same.
        return registry.ReadInteger("UseKBIG5") != 0;
    }
}

bool InstallFixWideCharCodepage() {
    if (FixWideCharCodepageWanted()) {
        gInstalled.store(true);
    }
    return gInstalled.load();
}

void RemoveFixWideCharCodepage() {
    gInstalled.store(false);
}

bool FixWideCharCodepageInstalled() {
    return gInstalled.load();
}

WideString QvMultiByteToWideChar(int codePage, const AnsiString& bytes) {
    if (!MappingApplies(codePage)) {
        return MultiByteToWide(codePage, bytes);
    }
    // Walk the bytes a character at a time (a byte above 0x80 starts a pair); runs between mapped
    // pairs are converted by the code page, mapped pairs by the private mapping.
    WideString result;
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned c = static_cast<unsigned char>(bytes[i]);
        if (c <= 0x80 || i + 1 == bytes.size()) {
            ++i;
            continue;
        }
        if (const auto mapped = PrivateWideOf(c, static_cast<unsigned char>(bytes[i + 1]))) {
            result += MultiByteToWide(codePage, bytes.substr(runStart, i - runStart));
            result += *mapped;
            runStart = i + 2;
        }
        i += 2;
    }
    result += MultiByteToWide(codePage, bytes.substr(runStart));
    return result;
}

AnsiString QvWideCharToMultiByte(int codePage, const WideString& text) {
    if (!MappingApplies(codePage)) {
        return WideToMultiByte(codePage, text);
    }
    AnsiString result;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char pair[2];
        if (PrivateBytesOf(text[i], pair)) {
            result += WideToMultiByte(codePage, text.substr(runStart, i - runStart));
            result.append(pair, 2);
            runStart = i + 1;
        }
    }
    result += WideToMultiByte(codePage, text.substr(runStart));
    return result;
}
