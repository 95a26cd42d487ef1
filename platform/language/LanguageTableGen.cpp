// Build-time generator of the GB2312/GBK <-> Big5 conversion tables.
//
//   LanguageTableGen <STCharacters.txt> <TSCharacters.txt> <Language> <QvlanguageTables.cpp>
//
// Inputs are the simplified-to-traditional and traditional-to-simplified character dictionaries as text
// (one character, a tab, its candidates separated by blanks, UTF-8). Characters are decoded and encoded
// with iconv: "CP936" for GB and "BIG5" for Big5 (the same converters the platform's code pages use).
//
// The target of a GB character is the Big5 code of the first dictionary candidate that Big5 has, else
// of the character itself when Big5 has it, else nothing; likewise for a Big5 character and GB. The
// euro sign's GB target is the single byte 0x80, as in code page 936. Private-use characters (the
// user-defined areas of both code pages) have no target: they name no real character.
//
// Outputs:
//  - the mapping file "Language" read by the module's mapping-file converter: a "[BIG5]" line, one line
//    "BIG5_<source code>=x<target code>" per Big5 character index, a "[GB]" line, one line
//    "GB_<source code>=x<target code>" per GB character index. Codes are four upper-case hex digits, so
//    characters 2 to 5 of the text after "=" are the target code; 0000 means no target. Index order:
//      Big5: lead 0xA1-0xFE, for each lead trail 0x40-0x7E then 0xA1-0xFE (157 per lead);
//      GB:   leads 0xA1-0xF7 x trails 0xA1-0xFE (rows 0xAA-0xAF, the user-defined area, are
//            placeholders), then leads 0x81-0xA0 x trails 0x40-0xFE, then leads 0xAA-0xFE x trails
//            0x40-0xA0, then leads 0xA8-0xA9 x trails 0x40-0xA0.
//  - the C++ source of the language library's tables (layout in QvlanguageTables.h).
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/language/QvlanguageTables.h"

namespace {

using CharMap = std::unordered_map<char32_t, std::vector<char32_t>>;

// One iconv descriptor; Run converts a whole text and gives nothing when any part fails.
class Iconv {
  public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    std::optional<std::string> Run(const std::string& input) const {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string in = input;
        std::string out(in.size() * 4 + 16, '\0');
        char* inPtr = in.data();
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
            return std::nullopt;
        }
        if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        out.resize(out.size() - outLeft);
        return out;
    }

  private:
    iconv_t cd_;
};

std::string Utf32Bytes(char32_t c) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
        s[static_cast<std::size_t>(i)] = static_cast<char>((c >> (8 * i)) & 0xFF);
    }
    return s;
}

// The single character that the bytes decode to, or nothing.
std::optional<char32_t> DecodeOne(const Iconv& toUtf32, const std::string& bytes) {
    const auto u = toUtf32.Run(bytes);
    if (!u || u->size() != 4) {
        return std::nullopt;
    }
    char32_t c = 0;
    for (int i = 3; i >= 0; --i) {
        c = (c << 8) | static_cast<unsigned char>((*u)[static_cast<std::size_t>(i)]);
    }
    return c;
}

bool IsPrivateUse(char32_t c) {
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// The character's double-byte code in the target, or nothing.
std::optional<std::uint16_t> EncodePair(const Iconv& fromUtf32, char32_t c) {
    const auto bytes = fromUtf32.Run(Utf32Bytes(c));
    if (!bytes || bytes->size() != 2 || static_cast<unsigned char>((*bytes)[0]) < qvlanguage::kLeadFirst) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>((static_cast<unsigned char>((*bytes)[0]) << 8) |
                                      static_cast<unsigned char>((*bytes)[1]));
}

CharMap ReadDictionary(const std::string& fileName, const Iconv& utf8ToUtf32) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + fileName);
    }
    CharMap map;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        const auto key = DecodeOne(utf8ToUtf32, line.substr(0, tab));
        if (!key) {
            continue;  // a phrase, not a character: the tables are per character
        }
        std::vector<char32_t> candidates;
        std::istringstream rest(line.substr(tab + 1));
        std::string word;
        while (rest >> word) {
            if (const auto c = DecodeOne(utf8ToUtf32, word)) {
                candidates.push_back(*c);
            }
        }
        map[*key] = std::move(candidates);
    }
    return map;
}

struct Direction {
    const Iconv& decodeSource;  // source bytes -> UTF-32
    const Iconv& encodeTarget;  // UTF-32 -> target bytes
    const CharMap& dictionary;
    bool targetIsGb;
};

std::uint16_t TargetOf(const Direction& d, const std::string& sourceBytes) {
    const auto c = DecodeOne(d.decodeSource, sourceBytes);
    if (!c || IsPrivateUse(*c)) {
        return 0;
    }
    std::vector<char32_t> tries;
    if (const auto it = d.dictionary.find(*c); it != d.dictionary.end()) {
        tries = it->second;
    }
    tries.push_back(*c);
    for (const char32_t t : tries) {
        if (IsPrivateUse(t)) {
            continue;
        }
        if (d.targetIsGb && t == 0x20AC) {
            return 0x80;  // the euro sign is the single byte 0x80 in code page 936
        }
        if (const auto code = EncodePair(d.encodeTarget, t)) {
            return *code;
        }
    }
    return 0;
}

std::vector<std::uint16_t> BuildTable(const Direction& d, bool (*validTrail)(unsigned)) {
    std::vector<std::uint16_t> table(qvlanguage::kTableSize, 0);
    for (unsigned lead = qvlanguage::kLeadFirst; lead <= qvlanguage::kLeadLast; ++lead) {
        for (unsigned trail = qvlanguage::kTrailFirst; trail <= qvlanguage::kTrailLast; ++trail) {
            if (validTrail(trail)) {
                const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
                table[qvlanguage::TableSlot(lead, trail)] = TargetOf(d, pair);
            }
        }
    }
    return table;
}

bool GbTrail(unsigned b) {
    return b != 0x7F;
}
bool Big5Trail(unsigned b) {
    return b <= 0x7E || b >= 0xA1;
}

std::string Hex4(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
    return buf;
}

void WriteLine(std::ostream& out, const char* prefix, const std::vector<std::uint16_t>& table, unsigned lead,
               unsigned trail, bool placeholder) {
    const unsigned value = placeholder ? 0 : table[qvlanguage::TableSlot(lead, trail)];
    out << prefix << Hex4((lead << 8) | trail) << "=x" << Hex4(value) << '\n';
}

void WriteLanguageFile(const std::string& fileName, const std::vector<std::uint16_t>& gbToBig5,
                       const std::vector<std::uint16_t>& big5ToGb) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + fileName);
    }
    out << "[BIG5]\n";
    for (unsigned a = 0xA1; a <= 0xFE; ++a) {
        for (unsigned b = 0x40; b <= 0x7E; ++b) {
            WriteLine(out, "BIG5_", big5ToGb, a, b, false);
        }
        for (unsigned b = 0xA1; b <= 0xFE; ++b) {
            WriteLine(out, "BIG5_", big5ToGb, a, b, false);
        }
    }
    out << "\n[GB]\n";
    for (unsigned a = 0xA1; a <= 0xF7; ++a) {
        for (unsigned b = 0xA1; b <= 0xFE; ++b) {
            WriteLine(out, "GB_", gbToBig5, a, b, a >= 0xAA && a <= 0xAF);
        }
    }
    for (unsigned a = 0x81; a <= 0xA0; ++a) {
        for (unsigned b = 0x40; b <= 0xFE; ++b) {
            WriteLine(out, "GB_", gbToBig5, a, b, false);
        }
    }
    for (unsigned a = 0xAA; a <= 0xFE; ++a) {
        for (unsigned b = 0x40; b <= 0xA0; ++b) {
            WriteLine(out, "GB_", gbToBig5, a, b, false);
        }
    }
    for (unsigned a = 0xA8; a <= 0xA9; ++a) {
        for (unsigned b = 0x40; b <= 0xA0; ++b) {
            WriteLine(out, "GB_", gbToBig5, a, b, false);
        }
    }
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + fileName);
    }
}

void WriteArray(std::ostream& out, const char* name, const std::vector<std::uint16_t>& table) {
    out << "const std::uint16_t " << name << "[kTableSize] = {\n";
    for (std::size_t i = 0; i < table.size(); ++i) {
        out << (i % 12 == 0 ? "    " : " ") << "0x" << Hex4(table[i]) << ',';
        if (i % 12 == 11 || i + 1 == table.size()) {
            out << '\n';
        }
    }
    out << "};\n";
}

void WriteTableSource(const std::string& fileName, const std::vector<std::uint16_t>& gbToBig5,
                      const std::vector<std::uint16_t>& big5ToGb) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + fileName);
    }
    out << "// Generated by LanguageTableGen from the character dictionaries. Do not edit.\n"
        << "#include \"platform/language/QvlanguageTables.h\"\n\n"
        << "namespace qvlanguage {\n\n";
    WriteArray(out, "kGbToBig5", gbToBig5);
    out << '\n';
    WriteArray(out, "kBig5ToGb", big5ToGb);
    out << "\n}  // namespace qvlanguage\n";
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + fileName);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr
            << "usage: LanguageTableGen <STCharacters.txt> <TSCharacters.txt> <Language> <tables.cpp>\n";
        return 2;
    }
    try {
        const Iconv utf8ToUtf32("UTF-32LE", "UTF-8");
        const Iconv gbToUtf32("UTF-32LE", "CP936");
        const Iconv big5ToUtf32("UTF-32LE", "BIG5");
        const Iconv utf32ToGb("CP936", "UTF-32LE");
        const Iconv utf32ToBig5("BIG5", "UTF-32LE");
        const CharMap simplifiedToTraditional = ReadDictionary(argv[1], utf8ToUtf32);
        const CharMap traditionalToSimplified = ReadDictionary(argv[2], utf8ToUtf32);
        if (simplifiedToTraditional.empty() || traditionalToSimplified.empty()) {
            throw std::runtime_error("a character dictionary is empty");
        }
        const auto gbToBig5 =
            BuildTable(Direction{gbToUtf32, utf32ToBig5, simplifiedToTraditional, false}, GbTrail);
        const auto big5ToGb =
            BuildTable(Direction{big5ToUtf32, utf32ToGb, traditionalToSimplified, true}, Big5Trail);
        WriteLanguageFile(argv[3], gbToBig5, big5ToGb);
        WriteTableSource(argv[4], gbToBig5, big5ToGb);
    } catch (const std::exception& e) {
        std::cerr << "LanguageTableGen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
