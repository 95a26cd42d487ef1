// Initialisation files: TIniFile.
//
// The file is read once, when the object is created; create a new object for a fresh read. A missing
// file is no error: every read gives its default.
//
// Format. "[section]" starts a section; "name=value" lines are its entries; a line whose first
// character (after blanks) is ';' is a comment; blank lines are skipped. Section and key names are
// compared without case. Names and values are trimmed at both ends (inner blanks stay); a value
// enclosed in matching double or single quotes loses them. When a name appears twice in a section, the
// first one counts; a section that appears twice is read as one (its entries in file order).
//
// Malformed lines: a line that is neither a section header, an entry nor a comment, an unterminated
// "[section", an entry with no name and an entry before the first section header. The reader collects
// them (Problems(), each naming the file and the 1-based line number) and skips them, so reads still
// work; a file that exists but cannot be read is reported the same way, at line 0. A reader created
// with strict = true raises EIniFileError at load for the first problem instead.
//
// Writing (used by set-up code and tests): WriteString and the other writes change the entry in place
// (or add it at the end of its section, or add the section at the end of the file) and write the
// whole file at once, keeping the order, comments and line breaks of the other lines.
#pragma once

#include <vector>

#include "platform/base/Strings.h"
#include "platform/base/SysTypes.h"

struct TIniProblem {
    AnsiString fileName;
    int line = 0;       // 1-based; 0 for the file as a whole
    AnsiString reason;  // what is wrong
    AnsiString text;    // the line as it stands
    // "<file>:<line>: <reason>: <text>"
    AnsiString Message() const;
};

class TIniFile {
  public:
    explicit TIniFile(const AnsiString& fileName, bool strict = false);

    const AnsiString& FileName() const { return fileName_; }
    const std::vector<TIniProblem>& Problems() const { return problems_; }

    AnsiString ReadString(const AnsiString& section, const AnsiString& ident, const AnsiString& def) const;
    // A value that is not an integer gives the default; decimal, "$hex" and "0xhex" are accepted.
    int ReadInteger(const AnsiString& section, const AnsiString& ident, int def) const;
    // Read as an integer: nonzero is true; a value that is not an integer gives the default.
    bool ReadBool(const AnsiString& section, const AnsiString& ident, bool def) const;
    // A value that is not a number ('.' as decimal separator) gives the default.
    double ReadFloat(const AnsiString& section, const AnsiString& ident, double def) const;

    // The key names of the section, in file order (the list is cleared first).
    void ReadSection(const AnsiString& section, TStrings& keys) const;
    // The section names, in file order (the list is cleared first).
    void ReadSections(TStrings& sections) const;
    // "name=value" lines of the section, in file order (the list is cleared first).
    void ReadSectionValues(const AnsiString& section, TStrings& values) const;
    bool SectionExists(const AnsiString& section) const;
    bool ValueExists(const AnsiString& section, const AnsiString& ident) const;

    void WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value);
    void WriteInteger(const AnsiString& section, const AnsiString& ident, int value);
    // Writes "1" or "0".
    void WriteBool(const AnsiString& section, const AnsiString& ident, bool value);
    void DeleteKey(const AnsiString& section, const AnsiString& ident);
    void EraseSection(const AnsiString& section);
    // Writes the file as it stands in memory (each write already does). Raises EInOutError.
    void UpdateFile();

  private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        Kind kind = Kind::Other;
        AnsiString raw;
        AnsiString name;   // section name or key
        AnsiString value;  // entry value, trimmed and unquoted
        int section = -1;  // index into sections_
    };

    void Parse(const AnsiString& bytes);
    void AddProblem(int line, const AnsiString& reason, const AnsiString& text);
    int SectionIndex(const AnsiString& section) const;
    const Line* FindEntry(const AnsiString& section, const AnsiString& ident) const;
    int FindEntryLine(int section, const AnsiString& ident) const;
    // The part of the line that is an entry's or header's own text, rebuilt after a change.
    static AnsiString EntryText(const AnsiString& ident, const AnsiString& value);

    AnsiString fileName_;
    AnsiString lineBreak_ = "\n";
    std::vector<Line> lines_;
    std::vector<AnsiString> sections_;
    std::vector<TIniProblem> problems_;
};

// Delphi integer text: optional blanks and sign, then decimal digits, "$hex" or "0xhex" (hex wraps to
// 32 bits). False when the text is not such an integer or is out of range.
bool TryParseIniInteger(const AnsiString& text, int& value);
