#include "controls/GlyphLibrary.h"

#include <mutex>

#include "platform/base/SysUtils.h"
#include "platform/ui/Bitmap.h"

// Generated from resources/bitmaps (see resources/CMakeLists.txt).
void RegisterModuleBitmaps();

namespace {
// The highest number of the library's pictures (resources/bitmaps/glyph_pictures.py).
constexpr int kMaxGlyph = 63;

// The pictures are the module's resources: there as soon as the module is loaded, as the form
// resources are, so that whatever a form resource names by picture (an image list's pictures) is found.
[[maybe_unused]] const bool kRegistered = (EnsureModuleBitmaps(), true);
}  // namespace

void EnsureModuleBitmaps() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterModuleBitmaps(); });
}

void LoadModuleBitmap(TBitmap* bitmap, const AnsiString& name) {
    EnsureModuleBitmaps();
    bitmap->LoadFromResourceName(name);
}

int GetMaxBmpID() {
    return kMaxGlyph;
}

bool LoadBmp(TBitmap* bitmap, int n) {
    if (!bitmap || n < 1 || n > kMaxGlyph) return false;
    EnsureModuleBitmaps();
    // The library has pictures only for the numbers the forms use; the others load nothing.
    const AnsiString name = Format("GLYPH%.2d", {n});
    if (!BitmapResourceExists(name)) return false;
    bitmap->LoadFromResourceName(name);
    return true;
}
