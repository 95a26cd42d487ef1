// The conversion tables of the language library, generated at build time by LanguageTableGen.
//
// Layout: one 16-bit entry for every double-byte code lead 0x81-0xFE x trail 0x40-0xFE, at
// (lead - 0x81) * 191 + (trail - 0x40). An entry is the target code of the character: 0 when the target
// code page has no such character (or the source code is no character), a value below 0x100 for a
// single-byte target, else the two target bytes, high byte first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvlanguage {

inline constexpr unsigned kLeadFirst = 0x81;
inline constexpr unsigned kLeadLast = 0xFE;
inline constexpr unsigned kTrailFirst = 0x40;
inline constexpr unsigned kTrailLast = 0xFE;
inline constexpr std::size_t kTrailCount = kTrailLast - kTrailFirst + 1;
inline constexpr std::size_t kTableSize = (kLeadLast - kLeadFirst + 1) * kTrailCount;

// The entry's position for a lead and trail byte inside the ranges above.
constexpr std::size_t TableSlot(unsigned lead, unsigned trail) {
    return (lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst);
}

// GB2312/GBK code to the Big5 code of the character's traditional form.
extern const std::uint16_t kGbToBig5[kTableSize];
// Big5 code to the GB2312/GBK code of the character's simplified form.
extern const std::uint16_t kBig5ToGb[kTableSize];

}  // namespace qvlanguage
