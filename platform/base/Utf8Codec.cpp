/*
 * Decodes UTF-8 into UTF-16 and encodes back, replacing ill-formed input with '?'. Utf8UnitLength
 * classifies one sequence from its lead byte and the narrowed range of its second byte. The
 * decoder calls it for each non-ASCII byte and splits code points above U+FFFF into surrogate
 * pairs. Both appenders size the output for the worst case up front, write through a raw pointer
 * and then shrink to what was written.
 */
#include "platform/base/Utf8Codec.h"

namespace {

constexpr char32_t kDefaultChar = u'?';

bool IsContinuation(unsigned char b, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return b >= lo && b <= hi;
}

}  // namespace

std::size_t Utf8UnitLength(const unsigned char* p, std::size_t n, char32_t& codePoint) {
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    // The sequence length and the allowed range of the second byte, which is what rules out overlong
    // forms, surrogates and values past U+10FFFF.
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t value;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        value = b0 & 0x0F;
        // E0 with a second byte below A0 would be an overlong form, ED with one above 9F a
        // surrogate, F0 below 90 overlong, and F4 above 8F past U+10FFFF.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        value = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        codePoint = kDefaultChar;
        return 1;
    }
    for (std::size_t i = 1; i < need; ++i) {
        // A missing or wrong byte ends the unit before it, so only the bytes that could still have
        // begun a valid sequence are swallowed: E2 82 41 returns 2, and the 41 is decoded next as
        // 'A'.
        if (i >= n || !IsContinuation(p[i], i == 1 ? lo : 0x80, i == 1 ? hi : 0xBF)) {
            codePoint = kDefaultChar;
            return i;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    codePoint = value;
    return need;
}

void Utf8DecodeAppend(const char* p, std::size_t n, WideString& out) {
    // Never more UTF-16 units than UTF-8 bytes.
    const std::size_t start = out.size();
    out.resize(start + n);
    char16_t* w = out.data() + start;
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    std::size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            *w++ = s[i++];
            continue;
        }
        char32_t c;
        i += Utf8UnitLength(s + i, n - i, c);
        // Example: U+1F600 leaves 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
        // 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            *w++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *w++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *w++ = static_cast<char16_t>(c);
        }
    }
    // Shrinks to the units actually written, dropping the unused tail of the worst-case size.
    out.resize(static_cast<std::size_t>(w - out.data()));
}

void Utf8EncodeAppend(const char16_t* p, std::size_t n, std::string& out) {
    // Never more than three bytes per UTF-16 unit (a pair of units takes four).
    const std::size_t start = out.size();
    out.resize(start + 3 * n);
    char* o = out.data() + start;
    std::size_t i = 0;
    while (i < n) {
        char32_t c = p[i++];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate followed by a low one combines into one code point; a lone high or
            // low surrogate becomes '?'.
            if (c <= 0xDBFF && i < n && p[i] >= 0xDC00 && p[i] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (p[i++] - 0xDC00);
            } else {
                c = kDefaultChar;
            }
        }
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}
