/*
 * Implements TBitmap's in-memory pixel grid, together with reading and writing BMP data, files and
 * named resources. Pixels live in one row-major vector of width times height values, starting at
 * the top row. Every size change, load or assign replaces width, height and vector together.
 * Monochrome bitmaps hold only 0 or kWhite values: SetPixel, SetMonochrome and Mask all enforce
 * that, and SaveToBytes relies on it to write one bit per pixel. Resources are BMP byte blocks in
 * a mutex-guarded map keyed by upper-cased name, and they are decoded through LoadFromBytes.
 */
#include "platform/ui/Bitmap.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/base/SysUtils.h"

ZTRQ_PUBLISHED(TGraphic) {
    c.Property("Transparent", &TGraphic::Transparent, &TGraphic::SetTransparent).Default(false);
}

ZTRQ_PUBLISHED(TBitmap) {
    c.Property("Width", &TBitmap::Width, &TBitmap::SetWidth);
    c.Property("Height", &TBitmap::Height, &TBitmap::SetHeight);
    c.Property("Monochrome", &TBitmap::Monochrome, &TBitmap::SetMonochrome).Default(false);
    c.Property("TransparentColor", &TBitmap::TransparentColor, &TBitmap::SetTransparentColor);
    c.Property("TransparentMode", &TBitmap::TransparentMode, &TBitmap::SetTransparentMode).Default(tmAuto);
}

namespace {
constexpr Integer kWhite = 0xFFFFFF;

// Only pure white stays white. Any other value, even 0xFEFFFF, becomes black.
Integer MonoOf(Integer rgb) {
    return (rgb & kWhite) == kWhite ? kWhite : 0;
}
}  // namespace

// --- TBitmap -------------------------------------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    delete canvas_;
}

// Negative sizes clamp to zero. For example, growing 2x2 to 3x1 keeps only the top row's two
// pixels and adds one white pixel at x=2.
void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    std::vector<Integer> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhite);
    for (int y = 0; y < std::min(height, height_); ++y) {
        for (int x = 0; x < std::min(width, width_); ++x) {
            // The destination index uses the new width and the source index the old one, so rows
            // stay aligned when the width changes.
            pixels[static_cast<std::size_t>(y) * width + x] =
                pixels_[static_cast<std::size_t>(y) * width_ + x];
        }
    }
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
}

TColor TBitmap::Pixel(int x, int y) const {
    // Out-of-range coordinates read as clNone rather than raising an error. ScanLine, by contrast,
    // throws.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
    return static_cast<TColor>(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Integer rgb = ColorToRGB(color);
    // The colour is resolved to RGB first, so system colours are stored as their concrete values.
    pixels_[static_cast<std::size_t>(y) * width_ + x] = monochrome_ ? MonoOf(rgb) : rgb;
}

Integer* TBitmap::ScanLine(int y) {
    if (y < 0 || y >= height_) throw ERangeError("Scan line index out of range (" + std::to_string(y) + ")");
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
}

const Integer* TBitmap::ScanLine(int y) const {
    // Shares the range check of the non-const overload. The returned row is still read-only
    // through the const pointer.
    return const_cast<TBitmap*>(this)->ScanLine(y);
}

void TBitmap::SetMonochrome(bool value) {
    // Turning monochrome off keeps the black-and-white pixels; it does not bring earlier colours
    // back.
    monochrome_ = value;
    if (value) {
        for (Integer& p : pixels_)
            p = MonoOf(p);
    }
}

void TBitmap::Mask(TColor transparentColor) {
    const Integer key = ColorToRGB(transparentColor);
    // The comparison uses the resolved RGB key, and every other pixel becomes black, whatever its
    // brightness.
    for (Integer& p : pixels_)
        p = (p == key) ? kWhite : 0;
    monochrome_ = true;
}

TColor TBitmap::TransparentColor() const {
    // tmFixed with the colour left at clDefault falls through to the automatic rule.
    if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
    // An empty bitmap has no bottom-left pixel, so it reports clDefault.
    if (width_ == 0 || height_ == 0) return clDefault;
    return Pixel(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
    transparentColor_ = color;
    // Setting clDefault switches back to tmAuto. Any other colour fixes the mode.
    transparentMode_ = color == clDefault ? tmAuto : tmFixed;
}

TCanvas* TBitmap::Canvas() {
    // Created on first use and owned by the bitmap, which deletes it in its destructor.
    if (!canvas_) canvas_ = new TBitmapCanvas(*this);
    return canvas_;
}

void TBitmap::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TBitmap*>(source);
    if (!other) {
        // A null source empties this bitmap. Other non-bitmap sources go to the base class Assign.
        if (!source) {
            SetSize(0, 0);
            return;
        }
        inherited::Assign(source);
        return;
    }
    // Copies the pixel state and the transparency settings, but not the canvas, which stays bound
    // to this bitmap.
    width_ = other->width_;
    height_ = other->height_;
    pixels_ = other->pixels_;
    monochrome_ = other->monochrome_;
    transparentColor_ = other->transparentColor_;
    transparentMode_ = other->transparentMode_;
    SetTransparent(other->Transparent());
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
    // Always draws the whole bitmap, scaled into the destination rectangle by the canvas.
    canvas.DrawBitmap(rect, *this, Rect(0, 0, width_, height_), Transparent());
}

// --- BMP files -------------------------------------------------------------------------------------------

namespace {
// Reads a little-endian value. The caller must have checked that the four bytes exist.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Appends the value little-endian, lowest byte first.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
[[noreturn]] void Invalid(const char* why) {
    throw EInvalidGraphic(AnsiString("Bitmap image is not valid: ") + why);
}
}  // namespace

void TBitmap::LoadFromBytes(const std::vector<std::uint8_t>& b) {
    // Fifty-four bytes is the 14-byte file header plus the smallest accepted 40-byte info header.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') Invalid("no BMP header");
    // The standard BMP header fields: the pixel data offset, the info header size, then width,
    // height, bit depth, compression and the number of colours used.
    const std::uint32_t offset = U32(b, 10);
    const std::uint32_t headerSize = U32(b, 14);
    if (headerSize < 40 || 14 + static_cast<std::size_t>(headerSize) > b.size())
        Invalid("unsupported header");
    const std::int32_t width = static_cast<std::int32_t>(U32(b, 18));
    const std::int32_t rawHeight = static_cast<std::int32_t>(U32(b, 22));
    const int bits = U16(b, 28);
    const std::uint32_t compression = U32(b, 30);
    std::uint32_t colorsUsed = U32(b, 46);
    // Width must be positive, while height may be negative. Each dimension is capped at 32768,
    // which also bounds the pixel vector's size.
    if (width <= 0 || rawHeight == 0 || width > 32768 || rawHeight > 32768 || rawHeight < -32768) {
        Invalid("bad size");
    }
    // Bit-field compression is accepted only at 32 bits. Those pixels are still read as blue,
    // green, red bytes.
    if (compression != 0 && !(compression == 3 && bits == 32)) Invalid("compressed data");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) Invalid("unsupported pixel depth");
    // A negative height means the rows are stored top-down.
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    std::vector<Integer> palette;
    if (bits <= 8) {
        // A zero or oversized colour count means a full palette, for example 16 entries at 4 bits.
        if (colorsUsed == 0 || colorsUsed > (1u << bits)) colorsUsed = 1u << bits;
        const std::size_t at = 14 + headerSize;
        // The palette starts right after the info header, at four bytes per entry.
        if (at + 4 * static_cast<std::size_t>(colorsUsed) > b.size()) Invalid("truncated palette");
        for (std::uint32_t i = 0; i < colorsUsed; ++i) {
            std::size_t p = at + 4 * i;
            palette.push_back(b[p + 2] | (b[p + 1] << 8) | (b[p] << 16));  // BGRA to 0x00BBGGRR
        }
    }
    // Rows are padded to whole 32-bit words. For example, width 10 at 24 bits gives (240+31)/32*4
    // = 32 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // Checks the offset separately first so the subtraction cannot wrap.
    if (offset > b.size() || b.size() - offset < stride * static_cast<std::size_t>(height))
        Invalid("truncated pixels");
    std::vector<Integer> pixels(static_cast<std::size_t>(width) * height);
    bool mono = bits == 1;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = b.data() + offset + stride * static_cast<std::size_t>(row);
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            Integer rgb = 0;
            if (bits >= 24) {
                // At 32 bits the fourth byte of each pixel is skipped.
                const std::uint8_t* px = line + static_cast<std::size_t>(x) * (bits / 8);
                rgb = px[2] | (px[1] << 8) | (px[0] << 16);
            } else {
                int index = 0;
                if (bits == 8) index = line[x];
                // At 4 bits, the even pixel is the high nibble and the odd pixel the low nibble.
                if (bits == 4) index = (line[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
                // At 1 bit, the leftmost pixel is the most significant bit.
                if (bits == 1) index = (line[x / 8] >> (7 - x % 8)) & 1;
                // Raises an error when a pixel indexes past the palette the file supplied.
                if (index >= static_cast<int>(palette.size())) Invalid("palette index out of range");
                rgb = palette[static_cast<std::size_t>(index)];
            }
            pixels[static_cast<std::size_t>(y) * width + x] = rgb;
            // A 1-bit file counts as monochrome only if every decoded colour is exactly black or
            // white.
            if (mono && rgb != 0 && rgb != kWhite) mono = false;
        }
    }
    // Members are replaced only after the whole decode succeeds, so a throw leaves the bitmap
    // unchanged.
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    monochrome_ = mono;
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const {
    // Relies on monochrome pixels being only 0 or kWhite, so one bit per pixel loses nothing.
    const int bits = monochrome_ ? 1 : 24;
    const std::size_t stride = ((static_cast<std::size_t>(width_) * bits + 31) / 32) * 4;
    // Two four-byte palette entries, black then white.
    const std::uint32_t paletteSize = monochrome_ ? 8 : 0;
    const std::uint32_t offset = 54 + paletteSize;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * height_);
    std::vector<std::uint8_t> b;
    b.reserve(offset + imageSize);
    b.push_back('B');
    b.push_back('M');
    // The file size is the headers plus the palette plus the pixel rows.
    Put32(b, offset + imageSize);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width_));
    Put32(b, static_cast<std::uint32_t>(height_));
    Put16(b, 1);
    Put16(b, static_cast<std::uint16_t>(bits));
    Put32(b, 0);
    Put32(b, imageSize);
    // The horizontal and vertical resolution fields.
    Put32(b, 3780);
    Put32(b, 3780);
    // The colours-used field: two for the black-and-white palette, zero otherwise.
    Put32(b, monochrome_ ? 2 : 0);
    Put32(b, 0);
    if (monochrome_) {
        Put32(b, 0x00000000);
        Put32(b, 0x00FFFFFF);
    }
    // Rows are written bottom-up, matching the positive height stored in the header.
    for (int row = height_ - 1; row >= 0; --row) {
        std::vector<std::uint8_t> line(stride, 0);
        for (int x = 0; x < width_; ++x) {
            Integer p = pixels_[static_cast<std::size_t>(row) * width_ + x];
            if (monochrome_) {
                // Sets the bit for white (palette entry 1), filling from the most significant bit.
                // Black bits stay zero from the line's initialization.
                if (p == kWhite)
                    line[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            } else {
                line[static_cast<std::size_t>(x) * 3] = GetBValue(p);
                line[static_cast<std::size_t>(x) * 3 + 1] = GetGValue(p);
                line[static_cast<std::size_t>(x) * 3 + 2] = GetRValue(p);
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

void TBitmap::LoadFromFile(const AnsiString& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    // errno is read for the message just after the failed open.
    if (!in) throw EInOutError("Cannot open file \"" + fileName + "\": " + std::strerror(errno), errno);
    // Reads the whole file into memory before parsing.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadFromBytes(bytes);
}

void TBitmap::SaveToFile(const AnsiString& fileName) const {
    std::vector<std::uint8_t> bytes = SaveToBytes();
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw EInOutError("Cannot create file \"" + fileName + "\": " + std::strerror(errno), errno);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checks the stream again after writing, because a failed write only shows up in the stream
    // state.
    if (!out) throw EInOutError("Cannot write file \"" + fileName + "\"", EIO);
}

// --- Resources -------------------------------------------------------------------------------------------

namespace {
struct Resources {
    std::mutex lock;
    std::map<AnsiString, std::vector<std::uint8_t>> bitmaps;
};
Resources& BitmapResources() {
    static Resources resources;
    return resources;
}
}  // namespace

void RegisterBitmapResource(const AnsiString& name, std::vector<std::uint8_t> bmpData) {
    Resources& r = BitmapResources();
    std::lock_guard<std::mutex> guard(r.lock);
    // Keys are upper-cased, so names differing only in case share one entry, and the later
    // registration replaces the earlier one.
    r.bitmaps[UpperCase(name)] = std::move(bmpData);
}

bool BitmapResourceExists(const AnsiString& name) {
    Resources& r = BitmapResources();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.bitmaps.count(UpperCase(name)) != 0;
}

void TBitmap::LoadFromResourceName(const AnsiString& name) {
    std::vector<std::uint8_t> data;
    {
        Resources& r = BitmapResources();
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.bitmaps.find(UpperCase(name));
        if (it == r.bitmaps.end()) throw EResNotFound("Resource " + name + " not found");
        // The bytes are copied out under the lock and decoded after it is released, so a failing
        // or slow decode never holds the lock.
        data = it->second;
    }
    LoadFromBytes(data);
}
