// XML helpers over pugixml: loading a text or a file into a DOM document, XPath selection, and reading
// one attribute or node text out of an XML text.
//
// Texts: the module keeps its texts in the ANSI code page, and so does every loaded document. A text
// whose declaration names GB2312/GBK/GB18030 (936), Big5 (950), IBM437 (437) or UTF-8 (65001), or that
// starts with a UTF-8 or UTF-16 byte-order mark, is converted from that encoding to the ANSI code page
// before it is parsed, and the declaration is rewritten to name the ANSI page; a text without a
// declared encoding is taken as ANSI bytes as it stands. Character references to characters above
// 0x7F ("&#x8FDB;") are read as those characters in the ANSI code page ('?' when the page lacks one).
// The double-byte pages are safe to parse as bytes: their trail bytes never take the values of XML's
// markup characters.
#pragma once

#include <pugixml.hpp>

#include "platform/base/Exceptions.h"
#include "platform/base/SysTypes.h"

// A document that cannot be parsed, a file that cannot be read, an XPath expression that is not valid.
PLATFORM_DECLARE_EXCEPTION(EXmlError, Exception);

// The code page an XML text is written in: its byte-order mark, else the encoding of its declaration
// (936, 950, 437 or 65001); 0 when it declares none (or one this program does not know).
int XmlTextCodePage(const AnsiString& text);
// The encoding name written into declarations for a code page ("GB2312", "Big5", "IBM437", "UTF-8").
AnsiString XmlEncodingName(int codePage);

// Parses the text into the document (replacing what it held). Raises EXmlError "Invalid XML document:
// <reason> at offset <n>" when the text is not well formed (an empty text included); the document is
// then empty.
void LoadXmlDocument(const AnsiString& text, pugi::xml_document& document);
// Reads the file (any name the file functions accept) and parses it. Raises EXmlError naming the file
// when it cannot be read or parsed.
void LoadXmlFile(const AnsiString& fileName, pugi::xml_document& document);
// The document as text (ANSI bytes, the declaration as it is, on one line without indentation when
// `indent` is off).
AnsiString XmlDocumentText(const pugi::xml_document& document, bool indent = false);

// The first node the XPath expression selects below the context (null when none). Raises EXmlError for
// an expression that is not valid.
pugi::xpath_node SelectXmlNode(const pugi::xml_node& context, const AnsiString& xpath);
pugi::xpath_node_set SelectXmlNodes(const pugi::xml_node& context, const AnsiString& xpath);
// The text of a selected node: an attribute's value, or an element's child text.
AnsiString XmlNodeText(const pugi::xpath_node& node);

// Loads the XML text; when `attribute` is not blank, value := the value of path + "/@" + attribute,
// else the text of the node at path, both selected below the document element. The default when the
// text is empty, the node is missing or anything fails (the caller asks for a value it can do
// without, so no failure is reported).
void ReadXmlAttribute(const AnsiString& xmlText, const AnsiString& path, const AnsiString& attribute,
                      AnsiString& value, const AnsiString& defaultValue = AnsiString());
