/*
 * TIniFile reads the whole file into Line records that hold the raw text plus the parsed kind,
 * name, value and section index. Blank, comment and malformed lines are kept, so a rewrite writes
 * them back unchanged. Section names live in sections_, and lines refer to them by index. Each
 * write edits lines_ and then rewrites the entire file from raw text. Problems found while reading
 * are collected; a strict file throws the first one once loading ends.
 */
#include "platform/base/IniFiles.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"

namespace {

bool IsBlank(char c) {
    // The unsigned cast makes every control character and the space count as blanks, while bytes
    // above 127 do not.
    return static_cast<unsigned char>(c) <= ' ';
}

AnsiString TrimBlanks(const AnsiString& s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

AnsiString Unquote(const AnsiString& value) {
    // The quotes come off only as a matching pair: "'a\"" is returned unchanged.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool TryParseFloat(const AnsiString& text, double& value) {
    if (text.empty()) return false;
    // Only plain decimal notation: no "inf", "nan" or hexadecimal floats.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return false;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars rejects a leading '+', so the sign is taken off first and applied
    // afterwards.
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    double parsed = 0;
    const auto [end, ec] = std::from_chars(first, last, parsed, std::chars_format::general);
    if (ec != std::errc() || end != last) return false;
    value = negative ? -parsed : parsed;
    return true;
}

}  // namespace

// Leading blanks are skipped, but the digits must reach the end, so a trailing blank makes the
// parse fail. The sign comes before any hex prefix: "-$10" gives -16.
bool TryParseIniInteger(const AnsiString& text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it fails.
    if (i >= text.size()) return false;
    std::uint64_t magnitude = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || end != last) return false;
    if (base == 16) {
        // Hexadecimal texts are bit patterns: "$FFFFFFFF" is -1.
        if (magnitude > 0xFFFFFFFFull) return false;
        const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
        value = negative ? -bits : bits;
        return true;
    }
    // Decimal values must fit an int, and the sign decides the limit: "-2147483648" is accepted,
    // "2147483648" is rejected.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    if (magnitude > limit) return false;
    // The negation goes through int64, so -2147483648 is formed without overflow.
    value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

AnsiString TIniProblem::Message() const {
    return fileName + ":" + std::to_string(line) + ": " + reason + (text.empty() ? "" : ": " + text);
}

// A missing file is no problem and gives an empty ini; a read failure is recorded instead of
// thrown, and strict mode throws only after every problem is collected.
TIniFile::TIniFile(const AnsiString& fileName, bool strict) : fileName_(fileName) {
    if (FileExists(fileName_)) {
        try {
            Parse(ReadFileBytes(fileName_));
        } catch (const EInOutError& e) {
            AddProblem(0, "the file cannot be read", e.Message());
        }
    } else if (DirectoryExists(fileName_)) {
        AddProblem(0, "the name is a folder, not a file", AnsiString());
    }
    if (strict && !problems_.empty()) throw EIniFileError(problems_.front().Message());
}

void TIniFile::AddProblem(int line, const AnsiString& reason, const AnsiString& text) {
    problems_.push_back(TIniProblem{fileName_, line, reason, text});
}

void TIniFile::Parse(const AnsiString& bytes) {
    AnsiString text = bytes;
    // The UTF-8 byte-order mark is dropped and never written back. A single CRLF anywhere makes
    // every line rewritten with CRLF.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (text.find("\r\n") != AnsiString::npos) lineBreak_ = "\r\n";
    TStringList rawLines;
    rawLines.SetText(text);

    // The index of the section that following entries belong to; it is -1 before the first good
    // header.
    int current = -1;
    for (int i = 0; i < rawLines.Count(); ++i) {
        Line line;
        line.raw = rawLines[i];
        const AnsiString trimmed = TrimBlanks(line.raw);
        const int lineNo = i + 1;
        if (trimmed.empty() || trimmed.front() == ';') {
            // blank or comment
        } else if (trimmed.front() == '[') {
            // Text after ']' is ignored. A repeated header reuses its first index, so the entries
            // of both occurrences form one section.
            const std::size_t close = trimmed.find(']');
            if (close == AnsiString::npos) {
                AddProblem(lineNo, "unterminated section header", trimmed);
                current = -1;  // entries up to the next good header belong to no section
            } else {
                line.kind = Kind::Section;
                line.name = TrimBlanks(trimmed.substr(1, close - 1));
                current = SectionIndex(line.name);
                if (current < 0) {
                    sections_.push_back(line.name);
                    current = static_cast<int>(sections_.size()) - 1;
                }
                line.section = current;
            }
        } else {
            const std::size_t eq = trimmed.find('=');
            if (eq == AnsiString::npos) {
                AddProblem(lineNo, "neither a section header nor a name=value entry", trimmed);
            } else if (TrimBlanks(trimmed.substr(0, eq)).empty()) {
                AddProblem(lineNo, "entry without a name", trimmed);
            } else if (current < 0) {
                AddProblem(lineNo, "entry outside any section", trimmed);
            } else {
                line.kind = Kind::Entry;
                line.name = TrimBlanks(trimmed.substr(0, eq));
                // The name and value are trimmed and a matching pair of quotes is removed: "a = '
                // x '" gives " x ". Only the first '=' splits, so later ones stay in the value.
                line.value = Unquote(TrimBlanks(trimmed.substr(eq + 1)));
                line.section = current;
            }
        }
        // Every line is kept, including comments and lines with problems, so UpdateFile can write
        // the file back unchanged.
        lines_.push_back(std::move(line));
    }
}

int TIniFile::SectionIndex(const AnsiString& section) const {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (StringsText::Same(sections_[i], section)) return static_cast<int>(i);
    }
    return -1;
}

// Returns the first matching entry in file order, so later duplicates are never read.
int TIniFile::FindEntryLine(int section, const AnsiString& ident) const {
    if (section < 0) return -1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Entry && line.section == section && StringsText::Same(line.name, ident)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const TIniFile::Line* TIniFile::FindEntry(const AnsiString& section, const AnsiString& ident) const {
    const int index = FindEntryLine(SectionIndex(section), ident);
    return index < 0 ? nullptr : &lines_[static_cast<std::size_t>(index)];
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& ident,
                                const AnsiString& def) const {
    const Line* line = FindEntry(section, ident);
    return line ? line->value : def;
}

int TIniFile::ReadInteger(const AnsiString& section, const AnsiString& ident, int def) const {
    int value = 0;
    // A missing entry reads as empty text, which fails to parse, so def is returned.
    return TryParseIniInteger(ReadString(section, ident, AnsiString()), value) ? value : def;
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& ident, bool def) const {
    // Any nonzero integer is true; text such as "true" is no integer, so def applies.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const AnsiString& section, const AnsiString& ident, double def) const {
    double value = 0;
    // std::from_chars ignores the locale, so only '.' works as the decimal point.
    return TryParseFloat(ReadString(section, ident, AnsiString()), value) ? value : def;
}

void TIniFile::ReadSection(const AnsiString& section, TStrings& keys) const {
    keys.BeginUpdate();
    keys.Clear();
    const int index = SectionIndex(section);
    std::vector<AnsiString> seen;
    for (const Line& line : lines_) {
        // A missing section (index < 0) leaves keys empty.
        if (line.kind != Kind::Entry || line.section != index || index < 0) continue;
        bool duplicate = false;
        for (const AnsiString& s : seen)
            duplicate = duplicate || StringsText::Same(s, line.name);
        if (duplicate) continue;  // the first entry of a name is the one that counts
        seen.push_back(line.name);
        keys.Add(line.name);
    }
    keys.EndUpdate();
}

void TIniFile::ReadSections(TStrings& sections) const {
    sections.BeginUpdate();
    sections.Clear();
    for (const AnsiString& name : sections_)
        sections.Add(name);
    sections.EndUpdate();
}

void TIniFile::ReadSectionValues(const AnsiString& section, TStrings& values) const {
    TStringList keys;
    ReadSection(section, keys);
    values.BeginUpdate();
    values.Clear();
    for (int i = 0; i < keys.Count(); ++i)
        values.Add(keys[i] + "=" + ReadString(section, keys[i], AnsiString()));
    values.EndUpdate();
}

bool TIniFile::SectionExists(const AnsiString& section) const {
    return SectionIndex(section) >= 0;
}

bool TIniFile::ValueExists(const AnsiString& section, const AnsiString& ident) const {
    return FindEntry(section, ident) != nullptr;
}

AnsiString TIniFile::EntryText(const AnsiString& ident, const AnsiString& value) {
    return ident + "=" + value;
}

// A new section goes at the end, after a blank line unless the last line is already blank. An
// existing entry is replaced in place, keeping the stored spelling of its name, and its raw text
// is rebuilt. A new entry goes after the last line of the section, which is its last occurrence.
void TIniFile::WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value) {
    int index = SectionIndex(section);
    if (index < 0) {
        if (!lines_.empty() && !TrimBlanks(lines_.back().raw).empty()) lines_.push_back(Line{});
        sections_.push_back(section);
        index = static_cast<int>(sections_.size()) - 1;
        lines_.push_back(Line{Kind::Section, "[" + section + "]", section, AnsiString(), index});
    }
    Line entry{Kind::Entry, EntryText(ident, value), ident, value, index};
    const int existing = FindEntryLine(index, ident);
    if (existing >= 0) {
        entry.name = lines_[static_cast<std::size_t>(existing)].name;
        entry.raw = EntryText(entry.name, value);
        lines_[static_cast<std::size_t>(existing)] = entry;
    } else {
        // After the last entry (or the header) of the section's last occurrence.
        std::size_t after = 0;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].section == index) after = i;
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1), entry);
    }
    // Every write rewrites the whole file at once.
    UpdateFile();
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(const AnsiString& section, const AnsiString& ident, bool value) {
    // Writes "1" or "0", which ReadBool reads back through ReadInteger.
    WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::DeleteKey(const AnsiString& section, const AnsiString& ident) {
    // Only the first matching entry is removed, so a later duplicate becomes the one that is read.
    const int index = FindEntryLine(SectionIndex(section), ident);
    if (index < 0) return;
    lines_.erase(lines_.begin() + index);
    UpdateFile();
}

void TIniFile::EraseSection(const AnsiString& section) {
    const int index = SectionIndex(section);
    if (index < 0) return;
    // The header and entry lines of every occurrence of the section are removed. The indexes above
    // it then shift down so the remaining lines still match sections_.
    std::erase_if(lines_, [index](const Line& line) { return line.section == index; });
    sections_.erase(sections_.begin() + index);
    for (Line& line : lines_) {
        if (line.section > index) --line.section;
    }
    UpdateFile();
}

void TIniFile::UpdateFile() {
    AnsiString text;
    for (const Line& line : lines_) {
        text += line.raw;
        // Each line, including the last, ends with lineBreak_.
        text += lineBreak_;
    }
    WriteFileBytes(fileName_, text);
}
