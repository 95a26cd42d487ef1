/*
 * Tests the LibXml.h helpers that load XML text or files into pugixml documents and read values
 * from them. Encoding is detected from the declaration or a UTF-8 byte-order mark, and loaded
 * values are compared as code page 936 text. The cases cover numeric character references, the
 * wording of errors for malformed text and files, and attribute lookup by path with a default
 * value.
 */
#include "runtime/LibXml.h"

#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "tests/platform/base/FileUtilsTestSupport.h"

namespace {

// Converts UTF-8 source text to page-936 bytes, the form in which loaded values are compared.
AnsiString Gb(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

}  // namespace

TEST(LibXml, TextsInOtherEncodingsAreReadInTheAnsiCodePage) {
    struct Case {
        AnsiString text;
        int codePage;
    };
    const AnsiString utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a t=\"进口\"/>";
    const Case cases[] = {
        {utf8, 65001},
        {"\xEF\xBB\xBF<a t=\"进口\"/>", 65001},
        {"<?xml version='1.0' encoding='gb2312'?><a t=\"" + Gb("进口") + "\"/>", 936},
        {"<?xml version=\"1.0\" encoding=\"Big5\"?><a t=\"" + Utf8ToAnsi("進口", 950) + "\"/>", 950},
        // No declared encoding: ANSI bytes as they are.
        {"<a t=\"" + Gb("进口") + "\"/>", 0},
        // Character references above 0x7F: the characters in the ANSI page.
        {"<a t=\"&#x8FDB;&#21475;\"/>", 0},
    };
    for (const Case& c : cases) {
        // 65001 comes either from the declaration or from the byte-order mark alone. gb2312 and
        // Big5 map to 936 and 950, and no declaration gives 0.
        EXPECT_EQ(XmlTextCodePage(c.text), c.codePage) << c.text;
        pugi::xml_document doc;
        LoadXmlDocument(c.text, doc);
        AnsiString value = doc.document_element().attribute("t").value();
        // Big5 text has the traditional characters; the simplified page shows them as they map.
        EXPECT_EQ(value, c.codePage == 950 ? ConvertCodePage(950, 936, Utf8ToAnsi("進口", 950)) : Gb("进口"))
            << c.text;
    }
    // References to markup characters stay references; characters the page lacks become '?'.
    pugi::xml_document refs;
    // References to < and & become those characters. A character outside the page becomes ?, and
    // malformed references stay as literal text. In element text the euro reference becomes its
    // single byte in the page.
    LoadXmlDocument("<a t=\"&#60;&#x26;&#128512;&#xZZ;&#;\">&#x20AC;x&amp;</a>", refs);
    EXPECT_EQ(AnsiString(refs.document_element().attribute("t").value()), "<&?&#xZZ;&#;");
    EXPECT_EQ(AnsiString(refs.document_element().text().get()), "\x80x&");
    // A converted text's declaration names the page its bytes are now in.
    pugi::xml_document doc;
    LoadXmlDocument(utf8, doc);
    // After UTF-8 input is converted, XmlDocumentText declares GB2312 instead of UTF-8.
    EXPECT_NE(XmlDocumentText(doc).find("encoding=\"GB2312\""), AnsiString::npos);
}

TEST(LibXml, MalformedTextsAndFilesRaiseClearErrors) {
    pugi::xml_document doc;
    // Empty, blank, unbalanced, unterminated, non-XML and two-root texts must all throw with the
    // same message prefix and leave doc without an element.
    for (const char* text : {"", "   ", "<a><b></a>", "<a x=\"1></a>", "no xml at all", "<a/><b/>"}) {
        try {
            LoadXmlDocument(text, doc);
            ADD_FAILURE() << "no error for " << text;
        } catch (const EXmlError& e) {
            EXPECT_EQ(e.Message().rfind("Invalid XML document: ", 0), 0u) << e.Message();
        }
        EXPECT_FALSE(doc.document_element());
    }
    TestFolder folder;
    try {
        LoadXmlFile(folder / "missing.xml", doc);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const EXmlError& e) {
        EXPECT_NE(e.Message().find("missing.xml"), AnsiString::npos) << e.Message();
    }
    AnsiString broken = folder.Write("broken.xml", "<a>");
    try {
        LoadXmlFile(broken, doc);
        ADD_FAILURE() << "no error for a broken file";
    } catch (const EXmlError& e) {
        // File errors put the file path in front of the parse message.
        EXPECT_EQ(e.Message().rfind(broken + ": Invalid XML document: ", 0), 0u) << e.Message();
    }
    // An invalid XPath throws EXmlError rather than returning nothing.
    EXPECT_THROW(SelectXmlNode(doc, "//a["), EXmlError);
}

TEST(LibXml, ReadXmlAttributeReadsBelowTheDocumentElementWithADefault) {
    const AnsiString xml =
        "<Answer><Head Code=\"0\" Desc=\"ok\"><Text>done</Text></Head><Lines><Line No=\"1\"/><Line "
        "No=\"2\"/></Lines>"
        "</Answer>";
    struct Case {
        AnsiString xml, path, attribute, expected;
    };
    // Paths are relative to the document element, and an empty or blank attribute name reads the
    // element's text. A missing attribute or node, a bad path, malformed XML and empty XML all
    // give the default.
    const Case cases[] = {
        {xml, "Head", "Code", "0"},       {xml, "Head", "Desc", "ok"},
        {xml, "Head/Text", "", "done"},   {xml, "Head/Text", "  ", "done"},
        {xml, "Lines/Line", "No", "1"},   {xml, "Lines/Line[2]", "No", "2"},
        {xml, "Head", "Missing", "dflt"}, {xml, "Tail", "", "dflt"},
        {xml, "Head[", "Code", "dflt"},   {"<Answer><Head", "Head", "Code", "dflt"},
        {"", "Head", "Code", "dflt"},
    };
    for (const Case& c : cases) {
        // The stale preset proves that value is overwritten even when the default is used.
        AnsiString value = "stale";
        ReadXmlAttribute(c.xml, c.path, c.attribute, value, "dflt");
        EXPECT_EQ(value, c.expected) << c.path << " @" << c.attribute;
    }
}
