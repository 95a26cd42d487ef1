/*
 * Encodes a grey image as a single-frame GIF89a: header, a 256-entry grey palette, one image
 * descriptor and LZW data. EncodeGreyGif builds the code stream with a dictionary keyed by prefix
 * code and next pixel. TCodeWriter packs those codes least significant bit first into sub-blocks
 * of up to 255 bytes.
 */
#include "host/print/GifWriter.h"

#include <stdexcept>
#include <unordered_map>

namespace {

// Packs variable-width codes into GIF's data sub-blocks.
class TCodeWriter {
  public:
    explicit TCodeWriter(std::string& out) : out_(out) {}
    void Write(int code, int width) {
        // New codes go above the bits still pending, and whole bytes leave from the low end.
        bits_ |= static_cast<std::uint32_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            Byte(static_cast<char>(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    void Finish() {
        if (count_ > 0) Byte(static_cast<char>(bits_ & 0xFF));
        Flush();
        // The zero-length sub-block ends the image data.
        out_ += '\0';
    }

  private:
    void Byte(char c) {
        block_ += c;
        // 255 is the largest length a sub-block's length byte can state.
        if (block_.size() == 255) Flush();
    }
    void Flush() {
        if (block_.empty()) return;
        out_ += static_cast<char>(block_.size());
        out_ += block_;
        block_.clear();
    }
    std::string& out_;
    std::string block_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

// GIF stores 16-bit values low byte first.
void Word(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::string EncodeGreyGif(int width, int height, const std::vector<std::uint8_t>& grey) {
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
        grey.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("The image's size does not fit a GIF");
    std::string out = "GIF89a";
    Word(out, width);
    Word(out, height);
    // Also sets 8-bit colour resolution; the two zero bytes that follow are background index 0 and
    // no aspect ratio.
    out += static_cast<char>(0xF7);  // global colour table of 256 entries
    out += '\0';
    out += '\0';
    for (int i = 0; i < 256; ++i)
        out.append(3, static_cast<char>(i));
    out += ',';
    Word(out, 0);
    Word(out, 0);
    Word(out, width);
    Word(out, height);
    // No local colour table and no interlacing.
    out += '\0';
    constexpr int kMinCodeSize = 8;
    // Codes 0 to 255 are pixel values, 256 clears and 257 ends, so new strings start at 258 with
    // 9-bit codes.
    constexpr int kClear = 1 << kMinCodeSize, kEnd = kClear + 1;
    out += static_cast<char>(kMinCodeSize);
    TCodeWriter writer(out);
    std::unordered_map<std::uint32_t, int> table;
    int next = kEnd + 1;
    int codeWidth = kMinCodeSize + 1;
    writer.Write(kClear, codeWidth);
    int prefix = grey[0];
    for (std::size_t i = 1; i < grey.size(); ++i) {
        // A prefix code below 4096 fits above the 8 pixel bits.
        const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) | grey[i];
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        writer.Write(prefix, codeWidth);
        if (next < 4096) {
            table[key] = next++;
            // e.g. adding code 511 leaves next at 512 and the width at 9; adding 512 makes next
            // 513 and widens the codes to 10 bits.
            if (next > (1 << codeWidth) && codeWidth < 12) ++codeWidth;
        } else {
            // Once code 4095 is taken, a clear code is written at the current width and the
            // dictionary starts again.
            writer.Write(kClear, codeWidth);
            table.clear();
            next = kEnd + 1;
            codeWidth = kMinCodeSize + 1;
        }
        prefix = grey[i];
    }
    // The last pending string and the end code are written before the final byte is padded out.
    writer.Write(prefix, codeWidth);
    writer.Write(kEnd, codeWidth);
    writer.Finish();
    out += ';';
    return out;
}
