// Text for XML and HTML: "&", "<" and ">" written as their entities (and '"' too when asked, for
// attribute values); every other byte as it stands. XmlUnescaped reads those entities (and "&apos;") back;
// any other "&" stays as it is.
#pragma once

#include "platform/base/SysTypes.h"

AnsiString XmlEscaped(const AnsiString& text, bool quotes = false);
AnsiString XmlUnescaped(const AnsiString& text);
