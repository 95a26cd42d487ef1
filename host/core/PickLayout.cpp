/*
 * Reads a layout text into named blocks and then into the title, the displayed fields, the return
 * fields and the search field. PickLayoutBlocks splits the text into trimmed lines and appends the
 * chosen language's lines after the general part. It fills a map in which a later block of the
 * same name replaces an earlier one, and Parse reads its four blocks from that map.
 */
#include "host/core/PickLayout.h"

#include "platform/base/SysUtils.h"

namespace {

const char* const kMarker = "==============MI005 END=================";

std::vector<AnsiString> Lines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    std::size_t start = 0;
    // The <= keeps a last empty line after a trailing newline, and an empty text gives one empty
    // line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(Trim(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

bool StartsWith(const AnsiString& s, const AnsiString& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The lines of the language's block in the language part ("" when it has none).
std::vector<AnsiString> LanguageLines(const std::vector<AnsiString>& lines, const AnsiString& language,
                                      bool& found) {
    std::vector<AnsiString> block;
    found = false;
    bool inside = false;
    for (const auto& line : lines) {
        // A block with no closing tag runs to the end of the language part; found is set even for
        // an empty block, so an empty block does not fall back to CHS.
        if (inside && StartsWith(line, "</" + language + ">")) return block;
        if (inside) block.push_back(line);
        if (!inside && StartsWith(line, "<" + language + ">")) found = inside = true;
    }
    return block;
}

std::vector<AnsiString> Split(const AnsiString& text, char separator) {
    std::vector<AnsiString> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

}  // namespace

std::map<AnsiString, AnsiString> PickLayoutBlocks(const AnsiString& text, const AnsiString& language) {
    std::vector<AnsiString> lines;
    const std::size_t marker = text.find(kMarker);
    if (marker == std::string::npos) {
        lines = Lines(text);
    } else {
        const std::vector<AnsiString> languagePart = Lines(text.substr(0, marker));
        lines = Lines(text.substr(marker + std::string(kMarker).size()));
        bool found = false;
        std::vector<AnsiString> chosen = LanguageLines(languagePart, UpperCase(language), found);
        if (!found) chosen = LanguageLines(languagePart, "CHS", found);
        // Appended after the general lines, the language's blocks are read last and overwrite
        // blocks of the same name.
        lines.insert(lines.end(), chosen.begin(), chosen.end());
    }
    std::map<AnsiString, AnsiString> blocks;
    AnsiString name;
    AnsiString value;
    bool open = false;
    auto close = [&] {
        if (open) blocks[name] = value;
    };
    for (const auto& line : lines) {
        if (StartsWith(line, "--")) {
            close();
            AnsiString header = line.substr(2);
            // A header "--Title;comment" names the block TITLE.
            const std::size_t semicolon = header.find(';');
            if (semicolon != std::string::npos) header.resize(semicolon);
            name = UpperCase(Trim(header));
            value.clear();
            open = true;
        } else if (open && !line.empty()) {
            // Blank lines are dropped and the rest are joined with CRLF.
            value += (value.empty() ? "" : "\r\n") + line;
        }
    }
    close();
    return blocks;
}

TPickLayout TPickLayout::Parse(const AnsiString& text, const AnsiString& language) {
    const auto blocks = PickLayoutBlocks(text, language);
    auto block = [&](const char* name) {
        const auto found = blocks.find(name);
        return found == blocks.end() ? AnsiString()
                                     : StringReplace(found->second, "\r\n", "", {rfReplaceAll});
    };
    TPickLayout layout;
    layout.title = block("TITLE");
    const AnsiString display = block("DISPLAY");
    if (!display.empty()) {
        // Example: "Code$;Date$d" gives (Code, "") and (Date, D); a trailing ";" adds an empty
        // entry, which is a hidden field at that index.
        for (const auto& entry : Split(display, ';')) {
            const std::size_t dollar = entry.find('$');
            layout.display.emplace_back(
                Trim(entry.substr(0, dollar)),
                dollar == std::string::npos ? AnsiString() : UpperCase(Trim(entry.substr(dollar + 1))));
        }
    }
    for (const auto& field : Split(block("RETURN"), ','))
        if (!Trim(field).empty()) layout.returnFields.push_back(UpperCase(Trim(field)));
    layout.searchField = UpperCase(Trim(block("SEARCH")));
    return layout;
}

AnsiString TPickLayout::Caption(std::size_t index) const {
    return index < display.size() ? display[index].first : AnsiString();
}

AnsiString TPickLayout::Kind(std::size_t index) const {
    return index < display.size() ? display[index].second : AnsiString();
}
