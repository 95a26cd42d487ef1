/*
 * Converts bytes to base64 text and back, three bytes to four characters of six bits each, with
 * "=" filling out a short last group. Decoding checks as it goes: a bad character or misplaced
 * padding raises EConvertError and returns nothing.
 */
#include "platform/base/Base64.h"

#include "platform/base/Exceptions.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64Encode(const std::string& bytes) {
    std::string out;
    // Four characters per started group of three bytes, so 4 bytes reserve (4+2)/3*4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        // Missing bytes count as zero bits and their characters become "=": "A" (0x41, n = 1)
        // encodes as "QQ==".
        out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[v & 63] : '=';
    }
    return out;
}

std::size_t Base64DecodedSize(const std::string& text) {
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    // Assumes whole groups of four: "QQ==" gives 4/4*3 - 2 = 1 byte.
    return text.size() / 4 * 3 - padding;
}

std::string Base64Decode(const std::string& text) {
    if (text.size() % 4 != 0) throw EConvertError("The base64 text's length is not a multiple of 4");
    std::string out;
    out.reserve(Base64DecodedSize(text));
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            // "=" is taken only in the third or fourth place of the last group; any later
            // character that is not "=" raises.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0 || (v[k] = Value(c)) < 0) throw EConvertError("The text is not base64");
        }
        const unsigned bits = (static_cast<unsigned>(v[0]) << 18) | (static_cast<unsigned>(v[1]) << 12) |
                              (static_cast<unsigned>(v[2]) << 6) | static_cast<unsigned>(v[3]);
        out += static_cast<char>((bits >> 16) & 0xFF);
        // Two "=" leave one byte and one "=" leaves two.
        if (padding < 2) out += static_cast<char>((bits >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(bits & 0xFF);
    }
    return out;
}
