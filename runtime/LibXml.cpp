/*
 * Turns XML texts in several encodings into pugixml documents whose text is all in the ANSI code
 * page, and wraps pugixml's output and XPath calls so that their faults surface as EXmlError.
 * Loading runs in a fixed order. ToAnsi converts from a byte-order mark or a declared encoding,
 * ResolveCharacterReferences folds high character references into ANSI bytes, and pugixml parses
 * the bytes. The root count is then checked, and a converted document's declaration is renamed to
 * the ANSI page. LoadXmlFile and ReadXmlAttribute build on LoadXmlDocument, while the selection
 * helpers and XmlNodeText read the result.
 */
#include "runtime/LibXml.h"

#include <algorithm>
#include <cctype>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"

namespace {

// Position 0 is always in range for compare, so a text shorter than the prefix simply does not
// match instead of throwing.
bool StartsWith(const AnsiString& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The encoding attribute of the declaration at the start of the text ("" when none).
AnsiString DeclaredEncoding(const AnsiString& text) {
    // Leading whitespace is skipped, but the declaration must be the first markup, and the search
    // for "encoding" runs only in the part before "?>". For <?xml version="1.0" encoding='GBK'?>
    // the result is GBK, because the closing quote is matched to the same kind as the opening one.
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == AnsiString::npos || text.compare(start, 5, "<?xml") != 0) return {};
    std::size_t end = text.find("?>", start);
    if (end == AnsiString::npos) return {};
    AnsiString decl = text.substr(start, end - start);
    std::size_t at = decl.find("encoding");
    if (at == AnsiString::npos) return {};
    at = decl.find_first_of("\"'", at);
    if (at == AnsiString::npos) return {};
    std::size_t close = decl.find(decl[at], at + 1);
    if (close == AnsiString::npos) return {};
    return decl.substr(at + 1, close - at - 1);
}

// Names are compared trimmed and upper-cased, so " utf-8 " maps to CP_UTF8. A result of 0 makes
// ToAnsi keep the bytes as they are.
int CodePageOfEncoding(const AnsiString& name) {
    AnsiString n = UpperCase(Trim(name));
    if (n == "GB2312" || n == "GBK" || n == "GB18030" || n == "CP936" || n == "WINDOWS-936") return 936;
    if (n == "BIG5" || n == "BIG-5" || n == "CP950" || n == "WINDOWS-950") return 950;
    if (n == "IBM437" || n == "CP437") return 437;
    if (n == "UTF-8" || n == "UTF8") return CP_UTF8;
    return 0;
}

// UTF-16 text with a byte-order mark to wide characters.
WideString Utf16ToWide(const AnsiString& bytes, bool bigEndian) {
    // Starts at byte 2 to skip the byte-order mark, and a trailing odd byte is dropped. Big-endian
    // bytes 0x00 0x41 give the unit 0x0041; little-endian reads the same pair as 0x4100.
    WideString out;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    return out;
}

// The text in the ANSI code page, and whether it had to be converted.
AnsiString ToAnsi(const AnsiString& text, bool& converted) {
    // The checks run in this order: a UTF-16 mark (0xFE first means big-endian), then the UTF-8
    // mark (stripped before conversion), then the declared encoding. converted tells
    // LoadXmlDocument to rewrite the declaration afterwards.
    converted = false;
    if (StartsWith(text, "\xFF\xFE") || StartsWith(text, "\xFE\xFF")) {
        converted = true;
        return WideToMultiByte(CP_ACP, Utf16ToWide(text, text[0] == '\xFE'));
    }
    if (StartsWith(text, "\xEF\xBB\xBF")) {
        converted = true;
        return Utf8ToAnsi(text.substr(3));
    }
    int page = CodePageOfEncoding(DeclaredEncoding(text));
    // An unknown or absent encoding, or one already equal to the ANSI page, leaves the bytes and
    // the declaration untouched.
    if (page == 0 || page == GetACP()) return text;
    converted = true;
    return ConvertCodePage(page, CP_ACP, text);
}

// Character references to characters above 0x7F become the characters themselves in the ANSI code page
// (one the page lacks becomes '?'), so that every text of the document is in that page. References
// below 0x80 stay for the parser: they may stand for markup characters.
AnsiString ResolveCharacterReferences(const AnsiString& text) {
    // A reference counts only when a ";" follows within 8 digits and every digit fits the decimal
    // or "x" hexadecimal form. An invalid reference, or one with a code below 0x80 or above
    // 0x10FFFF, keeps its "&#", and scanning resumes just after it, so the parser sees the rest as
    // written. For example, "&#65;" stays for pugixml.
    if (text.find("&#") == AnsiString::npos) return text;
    AnsiString out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t amp = text.find("&#", i);
        if (amp == AnsiString::npos) break;
        out.append(text, i, amp - i);
        std::size_t semi = text.find(';', amp);
        bool hex = amp + 2 < text.size() && (text[amp + 2] == 'x' || text[amp + 2] == 'X');
        std::size_t digitsAt = amp + (hex ? 3 : 2);
        unsigned long code = 0;
        bool valid = semi != AnsiString::npos && semi > digitsAt && semi - digitsAt <= 8;
        for (std::size_t k = digitsAt; valid && k < semi; ++k) {
            int c = static_cast<unsigned char>(text[k]);
            // A non-digit gives -1 and ends the loop through valid; max only keeps that last
            // addition harmless.
            int digit = std::isdigit(c) ? c - '0' : hex && std::isxdigit(c) ? std::tolower(c) - 'a' + 10 : -1;
            if (digit < 0) valid = false;
            code = code * (hex ? 16 : 10) + static_cast<unsigned long>(std::max(digit, 0));
        }
        if (!valid || code < 0x80 || code > 0x10FFFF) {
            out.append(text, amp, 2);
            i = amp + 2;
            continue;
        }
        WideString wide;
        // Code points beyond 16 bits are split into a surrogate pair so WideToMultiByte sees one
        // character: 0x1F600 gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(code));
        }
        out += WideToMultiByte(CP_ACP, wide);
        i = semi + 1;
    }
    out.append(text, i, AnsiString::npos);
    return out;
}

// Collects pugixml's output chunks in write order so XmlDocumentText can return the saved document
// as one string.
class StringWriter : public pugi::xml_writer {
  public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    AnsiString text;
};

}  // namespace

// A UTF-16 text gives 0 here, because its mark is not whitespace and so no declaration is found
// after it.
int XmlTextCodePage(const AnsiString& text) {
    if (StartsWith(text, "\xEF\xBB\xBF")) return CP_UTF8;
    return CodePageOfEncoding(DeclaredEncoding(text));
}

// CP_ACP is first resolved to the running system's ANSI page. Any page other than 950, 437 and
// UTF-8, including 936 and unknown ones, is named GB2312.
AnsiString XmlEncodingName(int codePage) {
    switch (codePage == CP_ACP ? GetACP() : codePage) {
        case 950:
            return "Big5";
        case 437:
            return "IBM437";
        case CP_UTF8:
            return "UTF-8";
        default:
            return "GB2312";
    }
}

void LoadXmlDocument(const AnsiString& text, pugi::xml_document& document) {
    // Resetting first means a failed parse never leaves the previous content behind.
    document.reset();
    bool converted = false;
    AnsiString ansi = ResolveCharacterReferences(ToAnsi(text, converted));
    // The bytes are parsed as they are: pugixml copies bytes above 0x7F without decoding them.
    pugi::xml_parse_result result = document.load_buffer(
        ansi.data(), ansi.size(), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments,
        pugi::encoding_utf8);
    // The offset counts bytes of the converted, reference-resolved text, which can differ from the
    // offset in the caller's bytes.
    if (!result) {
        document.reset();
        throw EXmlError(AnsiString("Invalid XML document: ") + result.description() + " at offset " +
                        IntToStr(static_cast<Int64>(result.offset)));
    }
    // Only element children count, so the declaration and comments may sit beside the single root.
    // The check is made here rather than left to the parser.
    int roots = 0;
    for (pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_element) ++roots;
    }
    if (roots != 1) {
        document.reset();
        throw EXmlError(roots == 0 ? "Invalid XML document: no root element"
                                   : "Invalid XML document: more than one root element");
    }
    // A UTF-8 file loaded on a system whose ANSI page is 936 ends up declaring GB2312, which
    // matches its converted bytes. A declaration without an encoding attribute gets none.
    if (converted) {
        pugi::xml_node decl = document.first_child();
        if (decl.type() == pugi::node_declaration && decl.attribute("encoding")) {
            decl.attribute("encoding").set_value(XmlEncodingName(CP_ACP).c_str());
        }
    }
}

// Both read and parse failures are rewrapped so that the message names the file. The parse message
// keeps its offset text.
void LoadXmlFile(const AnsiString& fileName, pugi::xml_document& document) {
    document.reset();
    AnsiString bytes;
    try {
        bytes = ReadFileBytes(fileName);
    } catch (const Exception& e) {
        throw EXmlError("Cannot read XML file " + fileName + ": " + e.Message());
    }
    try {
        LoadXmlDocument(bytes, document);
    } catch (const EXmlError& e) {
        throw EXmlError(fileName + ": " + e.Message());
    }
}

// pugixml writes its stored bytes unchanged under encoding_utf8, so the ANSI bytes from loading
// come back as they were.
AnsiString XmlDocumentText(const pugi::xml_document& document, bool indent) {
    StringWriter writer;
    unsigned flags = indent ? pugi::format_indent : pugi::format_raw;
    document.save(writer, "  ", flags, pugi::encoding_utf8);
    return writer.text;
}

// pugixml throws xpath_exception for a malformed expression; it is rewrapped as EXmlError quoting
// the expression.
pugi::xpath_node SelectXmlNode(const pugi::xml_node& context, const AnsiString& xpath) {
    try {
        return context.select_node(xpath.c_str());
    } catch (const pugi::xpath_exception& e) {
        throw EXmlError("Invalid XPath expression \"" + xpath + "\": " + e.what());
    }
}

pugi::xpath_node_set SelectXmlNodes(const pugi::xml_node& context, const AnsiString& xpath) {
    try {
        return context.select_nodes(xpath.c_str());
    } catch (const pugi::xpath_exception& e) {
        throw EXmlError("Invalid XPath expression \"" + xpath + "\": " + e.what());
    }
}

// For an element, text() gives its first text or CDATA child, and an empty string when there is
// none.
AnsiString XmlNodeText(const pugi::xpath_node& node) {
    if (node.attribute()) return node.attribute().value();
    return node.node().text().get();
}

void ReadXmlAttribute(const AnsiString& xmlText, const AnsiString& path, const AnsiString& attribute,
                      AnsiString& value, const AnsiString& defaultValue) {
    // Setting the default first means every early return and every caught fault leaves it in
    // place. With path "Head" and attribute "Ver", the query "Head/@Ver" runs from the document
    // element, so the path is relative to the root.
    value = defaultValue;
    if (Trim(xmlText).empty()) return;
    try {
        pugi::xml_document document;
        LoadXmlDocument(xmlText, document);
        AnsiString query = Trim(attribute).empty() ? path : path + "/@" + attribute;
        pugi::xpath_node node = SelectXmlNode(document.document_element(), query);
        if (node) value = XmlNodeText(node);
    } catch (const Exception&) {
        // The caller asked for a value it has a default for: any fault gives the default.
        value = defaultValue;
    }
}
