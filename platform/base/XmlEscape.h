// Text for XML and HTML: "&", "<" and ">" written as their entities (and '"' too when asked, for
// attribute values); every other byte as it stands.
#pragma once

#include "platform/base/SysTypes.h"

AnsiString XmlEscaped(const AnsiString& text, bool quotes = false);
