/*
 * Converts Chinese texts between GB and Big5, using a table read from the mapping file and the
 * system code pages for whatever the table lacks. CurrentTable loads the table lazily under
 * gTableMutex and hands it out as an immutable shared_ptr, so a conversion keeps the table it
 * started with even if another thread drops it. SetLanguageFileFolder and ReloadLanguageFile only
 * reset that pointer. Convert walks the text byte by byte with a Direction bundling the index
 * function, table column and code pages for one way.
 */
#include "runtime/Language_Convert.h"

#include <iostream>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "runtime/FixWideCharCodepage.h"

namespace {

constexpr const char* kLanguageFileName = "Language";
constexpr int kGbCodePage = 936;
constexpr int kBig5CodePage = 950;

// Positions in gb and big5 are the results of GbCharIndex and Big5CharIndex, set by the order of
// the file's lines of each kind.
struct MappingTable {
    AnsiString fileName;              // "" when no file was found
    std::vector<std::uint16_t> gb;    // GB index -> Big5 code
    std::vector<std::uint16_t> big5;  // Big5 index -> GB code
};

std::mutex gTableMutex;
// Null means not loaded; the next conversion that meets a character pair loads it.
std::shared_ptr<const MappingTable> gTable;
AnsiString gFolder;

std::mutex gHookMutex;
TShowMessageHook gHook;

// --- Loading ------------------------------------------------------------------------------------

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The code of a mapping line: characters 2 to 5 of the text after "=". False when they are not four
// hex digits.
bool ParseCode(const AnsiString& line, std::uint16_t& code) {
    const auto eq = line.find('=');
    // The text after "=" must reach eq+5; the character right after "=" is skipped, so
    // "GB_B0A1=xB0DA" yields 0xB0DA.
    if (eq == AnsiString::npos || line.size() < eq + 6) {
        return false;
    }
    unsigned value = 0;
    for (std::size_t k = eq + 2; k < eq + 6; ++k) {
        const int digit = HexDigit(line[k]);
        if (digit < 0) {
            return false;
        }
        // Four hex digits fit in 16 bits, so the cast below loses nothing; "0000" gives 0, which
        // AppendPair treats as no entry.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    code = static_cast<std::uint16_t>(value);
    return true;
}

bool IsBlank(const AnsiString& line) {
    return line.find_first_not_of(" \t\r") == AnsiString::npos;
}

// Fills the table from the file's text; returns a message for the first malformed line ("" if none).
AnsiString ParseMappingText(const AnsiString& text, MappingTable& table) {
    AnsiString problem;
    std::size_t lineNo = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == AnsiString::npos) end = text.size();
        AnsiString line = text.substr(start, end - start);
        start = end + 1;
        // Every line is counted, skipped ones included, so a message names the line's real place
        // in the file.
        ++lineNo;
        // Headers and blank lines take no index.
        if (IsBlank(line) || line[0] == '[') {
            continue;
        }
        std::vector<std::uint16_t>* target = nullptr;
        if (line.rfind("BIG5", 0) == 0) {
            target = &table.big5;
        } else if (line.rfind("GB", 0) == 0) {
            target = &table.gb;
        } else {
            continue;  // neither kind of mapping line: a note in the file, not part of the table
        }
        std::uint16_t code = 0;
        // Only the first malformed line is reported; its entry is stored as 0.
        if (!ParseCode(line, code) && problem.empty()) {
            problem = "Invalid line " + std::to_string(lineNo) + " in file " + table.fileName +
                      ": the text after \"=\" must hold a four-digit hex code";
        }
        // A malformed line still takes its index, so that the lines after it keep theirs.
        target->push_back(code);
    }
    return problem;
}

// The configured folder is tried first, then the program's own folder; an empty folder goes
// straight to the program folder, and "" means neither has the file.
AnsiString FindLanguageFile(const AnsiString& folder) {
    if (!folder.empty()) {
        const AnsiString name = IncludeTrailingPathDelimiter(folder) + kLanguageFileName;
        if (FileExists(name)) return name;
    }
    const AnsiString name = ExtractFilePath(ParamStr(0)) + kLanguageFileName;
    return FileExists(name) ? name : AnsiString();
}

// Loads the mapping file; messages for the user are appended to messages.
std::shared_ptr<const MappingTable> LoadTable(const AnsiString& folder, std::vector<AnsiString>& messages) {
    // A table is returned even on failure, with empty vectors, so gTable is set and the message
    // appears once, until the folder changes or ReloadLanguageFile is called.
    auto table = std::make_shared<MappingTable>();
    table->fileName = FindLanguageFile(folder);
    if (table->fileName.empty()) {
        messages.push_back("Can't find file Language !!");
        return table;
    }
    try {
        const AnsiString problem = ParseMappingText(ReadFileBytes(table->fileName), *table);
        if (!problem.empty()) messages.push_back(problem);
    } catch (const EInOutError& e) {
        // An unreadable file is reported like a missing one: texts convert through the code pages.
        messages.push_back(e.Message());
        table->gb.clear();
        table->big5.clear();
    }
    return table;
}

std::shared_ptr<const MappingTable> CurrentTable() {
    std::vector<AnsiString> messages;
    std::shared_ptr<const MappingTable> table;
    {
        std::lock_guard lock(gTableMutex);
        // Loading happens under the lock so two threads never load at once; messages are shown
        // after unlocking, since a hook that converted text would otherwise lock gTableMutex again
        // and deadlock.
        if (!gTable) gTable = LoadTable(gFolder, messages);
        table = gTable;
    }
    for (const auto& m : messages)
        ShowMessageHook(m);
    return table;
}

// --- Conversion ---------------------------------------------------------------------------------

struct Direction {
    // fromGb picks the pair rule and the 0x80 handling; codes names the table column filled from
    // the source encoding's lines; indexCount bounds the valid indexes.
    bool fromGb;
    int (*index)(unsigned char, unsigned char);
    const std::vector<std::uint16_t> MappingTable::*codes;
    int indexCount;
    int fromCodePage;
    int toCodePage;
};

constexpr Direction kGbToBig5{.fromGb = true,
                              .index = GbCharIndex,
                              .codes = &MappingTable::gb,
                              .indexCount = GbIndexCount,
                              .fromCodePage = kGbCodePage,
                              .toCodePage = kBig5CodePage};
constexpr Direction kBig5ToGb{.fromGb = false,
                              .index = Big5CharIndex,
                              .codes = &MappingTable::big5,
                              .indexCount = Big5IndexCount,
                              .fromCodePage = kBig5CodePage,
                              .toCodePage = kGbCodePage};

bool IsPair(const Direction& d, unsigned a, unsigned b) {
    // Any GB lead byte from 0x81 with any trail but 0x7F forms a pair, so 81 30 is consumed as a
    // pair, gets index -1 and is copied.
    if (d.fromGb) return a >= 0x81 && b != 0x7F;
    // A Big5 lead from 0x80 to 0xA0 also forms a pair, but Big5CharIndex refuses it, so such pairs
    // are copied unchanged.
    return a >= 0x80 && ((b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE));
}

void AppendPair(const Direction& d, const MappingTable& table, const AnsiString& text, std::size_t i,
                AnsiString& out) {
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(text[i + 1]);
    const int index = d.index(a, b);
    if (index < 0 || index >= d.indexCount) {
        out.append(text, i, 2);  // no character of the table's ranges: kept as it is
        return;
    }
    const auto& codes = table.*d.codes;
    // An index past the end of a short or empty table counts as 0, so a missing file sends every
    // pair to the system conversion.
    const std::uint16_t code = static_cast<std::size_t>(index) < codes.size() ? codes[index] : 0;
    if (code == 0) {
        out += QvWideCharToMultiByte(d.toCodePage, QvMultiByteToWideChar(d.fromCodePage, text.substr(i, 2)));
    } else if (code < 0x100) {
        out += static_cast<char>(code);
    } else {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
}

AnsiString Convert(const Direction& d, const AnsiString& text) {
    std::shared_ptr<const MappingTable> table;
    AnsiString out;
    out.reserve(text.size() + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        const auto a = static_cast<unsigned char>(text[i]);
        if (a < 0x80) {
            out += text[i++];
            continue;
        }
        // Only GbToBig5 turns the lone byte 0x80 into two bytes; in Big5ToGb a 0x80 lead with a
        // valid trail is handled as a pair.
        if (d.fromGb && a == 0x80) {
            out += "\xA3\xE1";
            ++i;
            continue;
        }
        if (i + 1 < text.size() && IsPair(d, a, static_cast<unsigned char>(text[i + 1]))) {
            // The reverse of the 0x80 rule: this pair becomes the single byte 0x80 without a table
            // lookup.
            if (!d.fromGb && a == 0xA3 && static_cast<unsigned char>(text[i + 1]) == 0xE1) {
                out += '\x80';
            } else {
                // The table is fetched at most once per call, and only when a pair needs it, so
                // ASCII-only text never loads the file.
                if (!table) table = CurrentTable();
                AppendPair(d, *table, text, i, out);
            }
            i += 2;
            continue;
        }
        // A lead byte at the end or with an invalid trail is copied alone, and the next byte is
        // examined on its own.
        out += text[i++];
    }
    return out;
}

void WriteToStandardError(const AnsiString& text) {
    std::cerr << text << std::endl;
}

}  // namespace

int GbCharIndex(unsigned char a, unsigned char b) {
    if (((a >= 0xA1 && a <= 0xA9) || (a >= 0xB0 && a <= 0xF7)) && b >= 0xA1 && b <= 0xFE) {
        // Example: a=0xA1, b=0xA1 gives 161*94+161-15295 = 0; a=0xB0, b=0xA1 gives 16544+161-15295
        // = 1410.
        return a * 94 + b - 15295;
    }
    // Second bytes below 0x40 belong to no row; without this the formulas below would reach into the
    // previous row's indexes.
    if (b < 0x40) return -1;
    const int r = b - 64;
    // Example: a=0x81, b=0x40 gives r=0 and 0+129*191-16461 = 8178.
    if (a >= 0x81 && a <= 0xA0 && r <= 190) return r + a * 191 - 16461;
    // Example: a=0xAA, b=0x40 gives 170*97-2200 = 14290.
    if (a >= 0xAA && a <= 0xFE && r <= 96) return r + a * 97 - 2200;
    // The largest case, a=0xA9, b=0xA0 (r=96), gives 96+16393+6239 = 22728, one below
    // GbIndexCount.
    if (a >= 0xA8 && a <= 0xA9 && r <= 96) return r + a * 97 + 6239;
    return -1;
}

int Big5CharIndex(unsigned char a, unsigned char b) {
    // First bytes outside 0xA1-0xFE would give indexes before the table's start or past its end.
    if (a < 0xA1 || a > 0xFE) return -1;
    // Example: a=0xA1, b=0x40 gives 25277+64-25341 = 0; this range fills indexes 0 to 62 of each
    // row.
    if (b >= 0x40 && b <= 0x7E) return a * 157 + b - 25341;
    // Example: a=0xA1, b=0xA1 gives 63; a=0xFE, b=0xFE gives 14757, one below Big5IndexCount.
    if (b >= 0xA1 && b <= 0xFE) return a * 157 + b - 25375;
    return -1;
}

AnsiString GbToBig5(const AnsiString& text) {
    return Convert(kGbToBig5, text);
}

AnsiString Big5ToGb(const AnsiString& text) {
    return Convert(kBig5ToGb, text);
}

void SetLanguageFileFolder(const AnsiString& folder) {
    std::lock_guard lock(gTableMutex);
    // Only a different string drops the table; the same folder written with or without a trailing
    // delimiter still counts as a change.
    if (folder != gFolder) {
        gFolder = folder;
        gTable.reset();
    }
}

AnsiString LanguageFileFolder() {
    std::lock_guard lock(gTableMutex);
    return gFolder;
}

void ReloadLanguageFile() {
    std::lock_guard lock(gTableMutex);
    gTable.reset();
}

AnsiString LoadedLanguageFileName() {
    std::lock_guard lock(gTableMutex);
    // "" both before loading and when the loaded table found no file.
    return gTable ? gTable->fileName : AnsiString();
}

TShowMessageHook SetShowMessageHook(TShowMessageHook hook) {
    std::lock_guard lock(gHookMutex);
    TShowMessageHook previous = std::move(gHook);
    gHook = std::move(hook);
    return previous;
}

void ShowMessageHook(const AnsiString& text) {
    TShowMessageHook hook;
    {
        std::lock_guard lock(gHookMutex);
        // The hook is copied under the lock and called outside it, so a hook may call
        // SetShowMessageHook or ShowMessageHook itself without deadlock.
        hook = gHook;
    }
    if (hook) {
        hook(text);
    } else {
        WriteToStandardError(text);
    }
}
