// The language library's conversions: the whole text, character by character, through the generated
// tables (see Qvlanguage.h for the rules and the calling convention).
#include "platform/language/Qvlanguage.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/language/QvlanguageTables.h"

namespace {

bool GbTrail(unsigned b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}
bool Big5Trail(unsigned b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}

struct Table {
    const std::uint16_t* codes;
    bool (*validTrail)(unsigned);
    bool euroByteToBig5;  // GB source: the single byte 0x80 is the euro sign, Big5 A3 E1
};

void AppendCode(std::string& out, std::uint16_t code) {
    if (code == 0) {
        out += '?';
    } else if (code < 0x100) {
        out += static_cast<char>(code);
    } else {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
}

std::string ConvertText(const Table& table, const unsigned char* in, std::size_t len) {
    std::string out;
    out.reserve(len + len / 4);
    std::size_t i = 0;
    while (i < len) {
        const unsigned c = in[i];
        if (c == 0x80 && table.euroByteToBig5) {
            out += "\xA3\xE1";
            ++i;
        } else if (c >= qvlanguage::kLeadFirst && c <= qvlanguage::kLeadLast && i + 1 < len &&
                   table.validTrail(in[i + 1])) {
            AppendCode(out, table.codes[qvlanguage::TableSlot(c, in[i + 1])]);
            i += 2;
        } else {
            out += static_cast<char>(c);
            ++i;
        }
    }
    return out;
}

int Run(const Table& table, const char* in, int inLen, char* out, int outSize) {
    if (inLen < 0 || (in == nullptr && inLen > 0)) {
        return -1;
    }
    const std::string result = inLen == 0 ? std::string()
                                          : ConvertText(table, reinterpret_cast<const unsigned char*>(in),
                                                        static_cast<std::size_t>(inLen));
    if (result.size() > static_cast<std::size_t>(INT_MAX)) {
        return -1;
    }
    const int length = static_cast<int>(result.size());
    if (out != nullptr && outSize > length) {
        std::memcpy(out, result.data(), result.size());
        out[length] = '\0';
    }
    return length;
}

}  // namespace

extern "C" {

int GBtoBIG5(const char* in, int inLen, char* out, int outSize) {
    return Run(Table{qvlanguage::kGbToBig5, GbTrail, true}, in, inLen, out, outSize);
}

int BIG5toGB(const char* in, int inLen, char* out, int outSize) {
    return Run(Table{qvlanguage::kBig5ToGb, Big5Trail, false}, in, inLen, out, outSize);
}

// Bound by callers but with nothing to do here: the tables are built into the library.
int GetBIG5Data(void) {
    return 0;
}
int GetGBData(void) {
    return 0;
}
int SaveOrder(void) {
    return 0;
}

}  // extern "C"
