/*
 * Loads the extra blocks of a lookup's layout from SYS_LOOKUP_BLOCK, checks each against the
 * columns the lookup's query returns, and writes the blocks of one language out as layout text.
 * LoadLookupBlocks maps each row's language with LanguageIndex and hands the block to TBlockCheck,
 * whose first complaint raises EDatabaseError through Broken and ends the load. LookupBlocksText
 * only filters and reformats blocks that have passed.
 */
#include "server/app/LookupBlocks.h"

#include "platform/base/SysUtils.h"
#include "server/db/SqlText.h"

namespace {

const char* const kLineBreak = "\r\n";

bool StartsWith(const AnsiString& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Holds references to the definition and the fields, so it must not outlive the call that made it.
class TBlockCheck {
  public:
    TBlockCheck(const TLookupDefinition& definition, const std::vector<std::string>& fields)
        : definition_(definition), fields_(fields) {}

    [[noreturn]] void Broken(const TLookupBlock& block, const AnsiString& problem) const {
        throw EDatabaseError("The lookup definition " + definition_.kind + " " + definition_.subKind +
                             " has a block " + block.name + " that " + problem);
    }

    void Column(const TLookupBlock& block, const AnsiString& name) const {
        const AnsiString column = UpperCase(Trim(name));
        for (const auto& f : fields_)
            if (SameText(f, column)) return;
        Broken(block, "names the column '" + column + "', which the lookup's query does not return");
    }

    // Turns a failure of CheckIdentifier into a message naming the block and what the value stood
    // for.
    void Identifier(const TLookupBlock& block, const AnsiString& name, const char* what) const {
        try {
            CheckIdentifier(Trim(name));
        } catch (const EDatabaseError&) {
            Broken(block, AnsiString("has '") + name + "' for " + what);
        }
    }

    void Check(const TLookupBlock& block) const {
        const std::vector<AnsiString> lines = Lines(block.text);
        for (const AnsiString& line : lines) {
            const AnsiString trimmed = Trim(line);
            // A line starting with "--" or "<", or holding the listed marker, would open another
            // block or part of the layout on the client, so every kind of block refuses it.
            if (StartsWith(trimmed, "--") || StartsWith(trimmed, "<") ||
                trimmed.find("MI005 END") != AnsiString::npos)
                Broken(block, "has a line that would start another part of the layout: '" + trimmed + "'");
        }
        // Lines are trimmed and joined without a separator, so an item may run over several lines:
        // "P1,A,B," and "C,D" flatten to "P1,A,B,C,D".
        const AnsiString flat = Flat(lines);
        if (block.name == "LINK") {
            for (const AnsiString& item : SplitItems(flat, ';')) {
                // Empty items are skipped, so "P1,A,B,C,D;" with its trailing ";" holds one item.
                if (Trim(item).empty()) continue;
                const std::vector<AnsiString> parts = SplitItems(item, ',');
                // Exactly five parts are needed; only the second and third must be returned
                // columns, and the others need only be identifiers.
                if (parts.size() != 5) Broken(block, "has the item '" + item + "' without its five parts");
                Identifier(block, parts[0], "the program");
                Column(block, parts[1]);
                Column(block, parts[2]);
                Identifier(block, parts[3], "a target column");
                Identifier(block, parts[4], "a target column");
            }
        } else if (block.name == "PMID") {
            Identifier(block, flat, "the program");
        } else if (block.name == "PRICEFIELDS" || block.name == "MONEYFIELDS") {
            for (const AnsiString& column : SplitItems(flat, ','))
                if (!Trim(column).empty()) Column(block, column);
        } else if (StartsWith(block.name, "MAP") && block.name.size() > 3 && block.name.size() <= 33) {
            Column(block, block.name.substr(3));
            // Checked on the raw lines, not the flat text: blank lines pass, and every other line
            // needs its TAB.
            for (const AnsiString& line : lines)
                if (!Trim(line).empty() && line.find('\t') == AnsiString::npos)
                    Broken(block, "has the line '" + line + "' without a TAB between the text and the value");
        } else {
            Broken(block, "is not one of LINK, PMID, PRICEFIELDS, MONEYFIELDS, MAP<column>");
        }
    }

  private:
    // Always returns at least one item: empty text gives one empty item, and "a,,b" gives "a", "",
    // "b".
    static std::vector<AnsiString> SplitItems(const AnsiString& text, char separator) {
        std::vector<AnsiString> items;
        std::size_t start = 0;
        while (true) {
            const std::size_t at = text.find(separator, start);
            items.push_back(text.substr(start, at == AnsiString::npos ? AnsiString::npos : at - start));
            if (at == AnsiString::npos) return items;
            start = at + 1;
        }
    }
    static std::vector<AnsiString> Lines(const AnsiString& text) {
        std::vector<AnsiString> lines;
        for (AnsiString line : SplitItems(text, '\n')) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    static AnsiString Flat(const std::vector<AnsiString>& lines) {
        AnsiString flat;
        for (const AnsiString& line : lines)
            flat += Trim(line);
        return flat;
    }

    const TLookupDefinition& definition_;
    const std::vector<std::string>& fields_;
};

// Returns -1 for a blank code (a general block), 0 to 2 for a code among the first three of
// kLookupLanguageCodes after trimming and upper-casing, and -2 for any other code, which the
// caller refuses.
int LanguageIndex(const AnsiString& code) {
    const AnsiString upper = UpperCase(Trim(code));
    if (upper.empty()) return -1;
    for (int i = 0; i < 3; ++i)
        if (upper == kLookupLanguageCodes[i]) return i;
    return -2;
}

}  // namespace

std::vector<TLookupBlock> LoadLookupBlocks(DbConnection& db, const TLookupDefinition& definition,
                                           const std::vector<std::string>& fields) {
    const DbResult rows = db.Query(
        "SELECT LB_NAME, LB_LANG, LB_TEXT FROM SYS_LOOKUP_BLOCK WHERE LK_KIND = ? AND LK_SUBKIND = ? "
        "ORDER BY LB_LANG, LB_NAME",
        {Variant(definition.kind), Variant(definition.subKind)});
    const TBlockCheck check(definition, fields);
    std::vector<TLookupBlock> blocks;
    for (std::size_t r = 0; r < rows.RowCount(); ++r) {
        TLookupBlock block;
        block.name = UpperCase(Trim(VarToStr(rows.Value(r, 0))));
        block.language = LanguageIndex(VarToStr(rows.Value(r, 1)));
        block.text = VarToStr(rows.Value(r, 2));
        if (block.language < -1)
            check.Broken(block, "is for an unknown language '" + VarToStr(rows.Value(r, 1)) + "'");
        check.Check(block);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

AnsiString LookupBlocksText(const std::vector<TLookupBlock>& blocks, int language) {
    AnsiString text;
    for (const TLookupBlock& block : blocks) {
        if (block.language != language) continue;
        text += "--" + block.name + kLineBreak;
        // Stored with LF or CR LF: sent with CR LF.
        for (const char c : block.text) {
            if (c == '\n')
                text += kLineBreak;
            else if (c != '\r')
                text += c;
        }
        text += kLineBreak;
    }
    return text;
}
