// Resources embedded in the libraries: form texts registered by name when a library loads.
//
// The build turns the files of a folder into a generated source that registers each file under its
// base name (cmake: ztrq_embed_resources(target dir), see cmake/ZtrqHelpers.cmake). Names are matched
// without case. Registering a name again with the same text is harmless; with another text it raises
// EFilerError "A resource named X already exists" unless replaced with
// ReRegisterResource.
#pragma once

#include <vector>

#include "platform/base/SysTypes.h"

void RegisterResource(const AnsiString& name, const std::string& text);
void ReRegisterResource(const AnsiString& name, const std::string& text);
void UnregisterResource(const AnsiString& name);
// The text of a resource, nullptr when there is none (the pointer stays valid until it is unregistered
// or replaced).
const std::string* FindResource(const AnsiString& name);
// The same, raising EResNotFound "Resource X not found" when there is none.
const std::string& LoadResourceText(const AnsiString& name);
std::vector<AnsiString> ResourceNames();
