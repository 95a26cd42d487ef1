#include "controls/GlyphLibrary.h"

#include <mutex>

#include "platform/base/SysUtils.h"
#include "platform/ui/Bitmap.h"

// Generated from resources/bitmaps (see resources/CMakeLists.txt).
void RegisterModuleBitmaps();

namespace {
constexpr int kGlyphCount = 16;
}

void EnsureModuleBitmaps() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterModuleBitmaps(); });
}

void LoadModuleBitmap(TBitmap* bitmap, const AnsiString& name) {
    EnsureModuleBitmaps();
    bitmap->LoadFromResourceName(name);
}

int GetMaxBmpID() {
    return kGlyphCount;
}

bool LoadBmp(TBitmap* bitmap, int n) {
    if (!bitmap || n < 1 || n > kGlyphCount) return false;
    LoadModuleBitmap(bitmap, Format("GLYPH%.2d", {n}));
    return true;
}
