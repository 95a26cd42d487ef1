/*
 * Builds the layout text a client reads to show lookup rows. A tagged part for each of the three
 * languages comes first, holding that language's title, display list and further blocks. After it
 * come the marker line and the general blocks: kind and sub-kind, returned fields, search column,
 * then the CHS display list and title, then the general further blocks. The helpers only format
 * one language's pieces; the order of the appends here is the order the client expects.
 */
#include "server/app/LookupLayout.h"

namespace {

const char* const kLineBreak = "\r\n";

// Gives one entry per field, joined by ";", each as caption$format in the given language. A field
// without a column definition gives a bare "$", which is an empty caption. Example: fields A
// (caption X, format D), B (caption Y, no format) and C (undefined) give "X$D;Y$;$".
AnsiString DisplayList(const TLookupDefinition& definition, const std::vector<std::string>& fields,
                       int language) {
    AnsiString list;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TLookupColumn* column = definition.FindColumn(fields[i]);
        if (i > 0) list += ";";
        if (column)
            list += column->captions[language] + "$" + column->format;
        else
            list += "$";
    }
    return list;
}

AnsiString LanguageBlocks(const TLookupDefinition& definition, const std::vector<std::string>& fields,
                          int language) {
    return AnsiString("--TITLE") + kLineBreak + definition.titles[language] + kLineBreak + "--DISPLAY" +
           kLineBreak + DisplayList(definition, fields, language) + kLineBreak;
}

}  // namespace

AnsiString BuildLookupLayout(const TLookupDefinition& definition, const std::vector<std::string>& fields,
                             const std::vector<TLookupBlock>& blocks) {
    AnsiString text;
    // The index 0..2 selects the same language in kLookupLanguageCodes and in each captions and
    // titles array, so the three must keep one order.
    for (int language = 0; language < 3; ++language) {
        const AnsiString code = kLookupLanguageCodes[language];
        text += "<" + code + ">" + kLineBreak + LanguageBlocks(definition, fields, language) +
                LookupBlocksText(blocks, language) + "</" + code + ">" + kLineBreak;
    }
    text += AnsiString(kLookupLanguageMarker) + kLineBreak;
    text += AnsiString("--KIND;kind and sub-kind") + kLineBreak + definition.kind + " " + definition.subKind +
            kLineBreak;
    AnsiString returned;
    // The comma goes only between names, so one returned field gives "MQ001" and two give
    // "MQ001,MQ002".
    for (const auto& f : definition.ReturnFields())
        returned += (returned.empty() ? "" : ",") + f;
    text += AnsiString("--RETURN;the columns a pick returns, in order") + kLineBreak + returned + kLineBreak;
    text += AnsiString("--SEARCH;the column a search text matches") + kLineBreak + definition.searchColumn +
            kLineBreak;
    // Language 0 (CHS) supplies the general display list and title below.
    text += AnsiString("--DISPLAY;one entry per field: caption$display kind") + kLineBreak +
            DisplayList(definition, fields, 0) + kLineBreak;
    text += AnsiString("--TITLE") + kLineBreak + definition.titles[0] + kLineBreak;
    // It is called with -1 here, after the marker, where the general blocks belong rather than a
    // language's.
    text += LookupBlocksText(blocks, -1);
    return text;
}
