// The schema scripts of server/schema, built into the library (the build generates their definition).
#pragma once

#include <cstddef>

struct SchemaFile {
    const char* name;  // "0001_core.sql"
    const char* text;  // UTF-8
};

extern const SchemaFile kSchemaFiles[];
extern const std::size_t kSchemaFileCount;
