// What the language tests share: texts in the two Chinese code pages, and the files the build generates
// (the mapping file "Language" at the top of the build folder, the language library in its lib/ folder),
// found from the test program's own place in the build folder (tests/).
#pragma once

#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"

namespace langtest {

// A UTF-8 text in code page 936 (GB) or 950 (Big5).
inline AnsiString Gb(const std::string& utf8) {
    return Utf8ToAnsi(utf8, 936);
}
inline AnsiString Big5(const std::string& utf8) {
    return Utf8ToAnsi(utf8, 950);
}

inline AnsiString BuildFolder() {
    return ExtractFilePath(ParamStr(0)) + "../";
}
inline AnsiString LanguageLibraryFile() {
    return BuildFolder() + "lib/libQvlanguage.so";
}

}  // namespace langtest
