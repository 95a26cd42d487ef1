#include "platform/base/XmlEscape.h"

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
