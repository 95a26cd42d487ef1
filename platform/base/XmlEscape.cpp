/*
 * Converts text to and from XML entity form. XmlEscaped replaces each special byte with its entity
 * in one pass. XmlUnescaped looks for '&' and tries each entry of a fixed entity table at that
 * position.
 */
#include "platform/base/XmlEscape.h"

#include <string>
#include <utility>

AnsiString XmlEscaped(const AnsiString& text, bool quotes) {
    AnsiString out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (quotes && c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

AnsiString XmlUnescaped(const AnsiString& text) {
    static constexpr std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    AnsiString out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                // A compare that runs past the end only looks at the bytes left, so an entity cut
                // off at the end of the text does not match and is copied as plain bytes.
                if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                    out += c;
                    i += std::char_traits<char>::length(entity);
                    replaced = true;
                    break;
                }
            }
        }
        // An unmatched '&' is copied and the scan moves on by one byte, so "&&amp;" gives "&&".
        // Decoding is a single pass, so "&amp;lt;" gives "&lt;", not "<".
        if (!replaced) out += text[i++];
    }
    return out;
}
