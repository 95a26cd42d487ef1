// What the language tests share: texts in the two Chinese code pages, and the files the build generates
// (the mapping file "Language" at the top of the build folder, the language library in its lib/ folder),
// found from the test program's own place in the build folder (tests/).
#pragma once

#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "runtime/CodeConverter.h"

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

// While it lives, every converter made reads the settings of a Big5 screen over a GB database (texts
// typed in Big5, stored in GB) and uses the build's language library.
class TBig5Screen {
  public:
    TBig5Screen() : library_(TCodeConverter::SetLanguageLibraryName(LanguageLibraryFile())) {
        TCodeConverterSettings big5;
        big5.SysCodePage = "936";
        big5.UICodePage = "950";
        big5.DBCodePage = "936";
        big5.UIMode = 2;
        big5.DBMode = 2;
        TCodeConverter::SetSettingsReader([big5](TDesignType) { return big5; });
    }
    ~TBig5Screen() {
        TCodeConverter::SetSettingsReader(nullptr);
        TCodeConverter::SetLanguageLibraryName(library_);
    }
    TBig5Screen(const TBig5Screen&) = delete;
    TBig5Screen& operator=(const TBig5Screen&) = delete;

  private:
    AnsiString library_;
};

}  // namespace langtest
