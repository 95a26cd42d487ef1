// Parsing a form resource into its tree.
#pragma once

#include "platform/classes/ResourceTree.h"

// Parses the text of a resource (UTF-8); raises EReadError naming the resource and line on a syntax
// error.
TResNode ParseResource(const AnsiString& resourceName, const std::string& text);
