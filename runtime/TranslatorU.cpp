/*
 * Loads the language library with dlopen, binds its GB2312 and Big5 conversion functions, and
 * converts texts through them. Every conversion goes through Call. Call gives the library a buffer
 * twice the input plus one byte. If that buffer was too small, it calls once more with the size
 * the library reported, then trims the result to the returned length. The handle lives as long as
 * the object, and the destructor closes it.
 */
#include "runtime/TranslatorU.h"

#include <dlfcn.h>

#include <climits>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"

namespace {

// The library file to load: beside this module's code when it is there, else the bare name for the
// system's search.
AnsiString ResolveLibrary(const AnsiString& name) {
    // A name containing '/' is a path, so the search beside this module is skipped.
    if (name.find('/') != AnsiString::npos) {
        return name;
    }
    try {
        const AnsiString beside =
            ExtractFilePath(GetModuleFileName(reinterpret_cast<const void*>(&ResolveLibrary))) + name;
        if (FileExists(beside)) {
            return beside;
        }
    } catch (const EInOutError&) {
        // The module's own file cannot be found: only the system's search remains.
    }
    return name;
}

template <typename F>
F Bind(void* handle, const char* symbol) {
    return reinterpret_cast<F>(dlsym(handle, symbol));
}

}  // namespace

TTranslator::TTranslator(const AnsiString& libraryName) : fileName_(ResolveLibrary(libraryName)) {
    // RTLD_NOW resolves every symbol at load, so a library with unresolved references fails here
    // rather than at its first conversion.
    handle_ = dlopen(fileName_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        throw Exception("Load Library " + libraryName + " Error!");
    }
    gbToBig5_ = Bind<QvlanguageTextFunc>(handle_, "GBtoBIG5");
    big5ToGb_ = Bind<QvlanguageTextFunc>(handle_, "BIG5toGB");
    getBig5Data_ = Bind<QvlanguageDataFunc>(handle_, "GetBIG5Data");
    getGbData_ = Bind<QvlanguageDataFunc>(handle_, "GetGBData");
    saveOrder_ = Bind<QvlanguageDataFunc>(handle_, "SaveOrder");
    if (gbToBig5_ == nullptr || big5ToGb_ == nullptr) {
        // The handle is closed here because the destructor never runs for a constructor that
        // throws.
        dlclose(handle_);
        handle_ = nullptr;
        throw Exception("Get Library Procedure Address Error!");
    }
}

TTranslator::~TTranslator() {
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

AnsiString TTranslator::GbToBig5Text(const AnsiString& text) const {
    return Call(gbToBig5_, text);
}

AnsiString TTranslator::Big5ToGbText(const AnsiString& text) const {
    return Call(big5ToGb_, text);
}

AnsiString TTranslator::ConvertText(int direction, const AnsiString& text) const {
    switch (direction) {
        case 1:
            return Big5ToGbText(text);
        case 2:
            return GbToBig5Text(text);
        default:
            return text;
    }
}

AnsiString TTranslator::Call(QvlanguageTextFunc function, const AnsiString& text) const {
    if (function == nullptr || text.empty()) {
        return text;
    }
    // Bounds the input so that inLen * 2 + 1, the buffer size passed to the library as an int,
    // cannot overflow.
    if (text.size() > static_cast<std::size_t>(INT_MAX / 2 - 1)) {
        throw ERangeError("Text too long for the language library: " + std::to_string(text.size()) +
                          " bytes");
    }
    const int inLen = static_cast<int>(text.size());
    // Twice the input is enough for either direction; the size answer covers any other library.
    AnsiString out(static_cast<std::size_t>(inLen) * 2 + 1, '\0');
    int length = function(text.data(), inLen, out.data(), static_cast<int>(out.size()));
    // Example: a 10-byte text gets a 21-byte buffer. A return of 25 means the result did not fit,
    // so a 26-byte buffer is tried once more. A negative length, or a second answer that still
    // does not fit, raises.
    if (length >= static_cast<int>(out.size())) {
        out.assign(static_cast<std::size_t>(length) + 1, '\0');
        length = function(text.data(), inLen, out.data(), static_cast<int>(out.size()));
    }
    if (length < 0 || length >= static_cast<int>(out.size())) {
        throw Exception("The language library " + fileName_ + " failed to convert a text of " +
                        std::to_string(inLen) + " bytes");
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}
