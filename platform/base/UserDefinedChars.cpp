/*
 * Maps the double-byte pairs of the user-defined areas of code pages 936 and 950 to consecutive
 * code points and back. Each area is a block of lead-byte rows that share one trail set. A pair's
 * code point is base plus the row times the trail count plus the trail's index, and the reverse
 * splits an offset by the trail count. Areas are tried in order, and the first that holds the pair
 * or code point answers; any other code page has no areas.
 */
#include "platform/base/UserDefinedChars.h"

#include <span>

namespace {

// The trail bytes of a row, as up to two contiguous runs; a row's characters are numbered along them.
struct TrailSet {
    // An empty second run, as in kGbkHighTrails, leaves Count as the first run's length alone:
    // 0xA1..0xFE gives 94.
    unsigned char firstLo, firstHi, secondLo, secondHi;  // secondLo > secondHi: no second run

    int Count() const {
        return (firstHi - firstLo + 1) + (secondLo <= secondHi ? secondHi - secondLo + 1 : 0);
    }
    int IndexOf(unsigned char t) const {
        if (t >= firstLo && t <= firstHi) return t - firstLo;
        if (secondLo <= secondHi && t >= secondLo && t <= secondHi)
            return (firstHi - firstLo + 1) + t - secondLo;
        return -1;
    }
    // The inverse of IndexOf; index must be below Count. For kBig5Trails, index 63 is past the 63
    // bytes of the first run and gives 0xA1.
    unsigned char ByteAt(int index) const {
        const int first = firstHi - firstLo + 1;
        return static_cast<unsigned char>(index < first ? firstLo + index : secondLo + index - first);
    }
};

// Rows leadFirst..leadLast, each with the trail set, numbered from base upwards.
struct Area {
    unsigned char leadFirst, leadLast;
    TrailSet trails;
    char16_t base;
};

constexpr TrailSet kBig5Trails{0x40, 0x7E, 0xA1, 0xFE};
constexpr TrailSet kGbkHighTrails{0xA1, 0xFE, 1, 0};
constexpr TrailSet kGbkLowTrails{0x40, 0x7E, 0x80, 0xA0};

constexpr Area kGbkAreas[] = {
    {0xAA, 0xAF, kGbkHighTrails, 0xE000},
    {0xF8, 0xFE, kGbkHighTrails, 0xE234},
    {0xA1, 0xA7, kGbkLowTrails, 0xE4C6},
};
constexpr Area kBig5Areas[] = {
    {0xFA, 0xFE, kBig5Trails, 0xE000},
    {0x8E, 0xA0, kBig5Trails, 0xE311},
    {0x81, 0x8D, kBig5Trails, 0xEEB8},
};

std::span<const Area> AreasOf(int codePage) {
    if (codePage == 936) return kGbkAreas;
    if (codePage == 950) return kBig5Areas;
    return {};
}

}  // namespace

char16_t UserDefinedToUnicode(int codePage, unsigned char lead, unsigned char trail) {
    for (const Area& a : AreasOf(codePage)) {
        if (lead < a.leadFirst || lead > a.leadLast) continue;
        const int index = a.trails.IndexOf(trail);
        if (index < 0) continue;
        // Example in 936: lead 0xAB with trail 0xA3 is row 1 and trail index 2 of the first area,
        // so the result is 0xE000 + 1 * 94 + 2 = 0xE060.
        return static_cast<char16_t>(a.base + (lead - a.leadFirst) * a.trails.Count() + index);
    }
    return 0;
}

bool UnicodeToUserDefined(int codePage, char16_t ch, unsigned char& lead, unsigned char& trail) {
    for (const Area& a : AreasOf(codePage)) {
        const int perRow = a.trails.Count();
        const int size = (a.leadLast - a.leadFirst + 1) * perRow;
        const int offset = static_cast<int>(ch) - a.base;
        if (offset < 0 || offset >= size) continue;
        // The reverse of the example above: 0xE060 is offset 96, so the lead is 0xAA + 96 / 94 =
        // 0xAB and the trail is ByteAt(96 % 94 = 2) = 0xA3.
        lead = static_cast<unsigned char>(a.leadFirst + offset / perRow);
        trail = a.trails.ByteAt(offset % perRow);
        return true;
    }
    return false;
}
