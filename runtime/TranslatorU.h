// TTranslator: text conversion between GB2312/GBK and Big5 through the language library.
//
// Creation loads the library and binds its functions "GBtoBIG5", "BIG5toGB", "GetBIG5Data", "GetGBData"
// and "SaveOrder" (the last three are bound for completeness and never called). A library that cannot be
// loaded raises "Load Library <name> Error!"; a library without GBtoBIG5 or BIG5toGB raises "Get Library
// Procedure Address Error!". Destruction unloads the library.
//
// Finding the library: a name with a '/' is loaded as it stands; a bare name (the default,
// "libQvlanguage.so") is looked for first in the folder of the library (or program) that holds this
// module's code, then along the system's default search path.
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/language/Qvlanguage.h"

class TTranslator {
  public:
    static constexpr const char* DefaultLibraryName = "libQvlanguage.so";

    explicit TTranslator(const AnsiString& libraryName = DefaultLibraryName);
    ~TTranslator();
    TTranslator(const TTranslator&) = delete;
    TTranslator& operator=(const TTranslator&) = delete;

    // GB2312/GBK text to Big5 (the text as it is when the function is not bound).
    AnsiString GbToBig5Text(const AnsiString& text) const;
    // Big5 text to GB2312/GBK (the text as it is when the function is not bound).
    AnsiString Big5ToGbText(const AnsiString& text) const;
    // Conversion by direction: 1 Big5 to GB2312, 2 GB2312 to Big5; any other direction returns the text.
    AnsiString ConvertText(int direction, const AnsiString& text) const;

    // The file the library was loaded from (the name given, or the path found for it).
    const AnsiString& LibraryFileName() const { return fileName_; }

  private:
    AnsiString Call(QvlanguageTextFunc function, const AnsiString& text) const;

    AnsiString fileName_;
    void* handle_ = nullptr;
    QvlanguageTextFunc gbToBig5_ = nullptr;
    QvlanguageTextFunc big5ToGb_ = nullptr;
    QvlanguageDataFunc getBig5Data_ = nullptr;
    QvlanguageDataFunc getGbData_ = nullptr;
    QvlanguageDataFunc saveOrder_ = nullptr;
};
