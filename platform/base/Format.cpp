// Format: Delphi's printf-like formatting with typed arguments.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/base/FloatDecimal.h"
#include "platform/base/SysUtils.h"

namespace {

// Walks the format text once, sharing one argument cursor (next_) among '*' widths, "index:"
// selectors and conversions. fmt_ is a reference, so the formatter must not outlive the text
// passed in; the arguments are copied into args_.
class Formatter {
  public:
    Formatter(const AnsiString& fmt, std::initializer_list<FormatArg> args)
        : fmt_(fmt), args_(args.begin(), args.end()) {}

    AnsiString Run() {
        AnsiString out;
        std::size_t i = 0;
        while (i < fmt_.size()) {
            const std::size_t pct = fmt_.find('%', i);
            if (pct == AnsiString::npos) {
                out.append(fmt_, i, AnsiString::npos);
                break;
            }
            out.append(fmt_, i, pct - i);
            i = pct + 1;
            // "%%" gives one '%' and uses no argument.
            if (i < fmt_.size() && fmt_[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            out += Specifier(i);
        }
        return out;
    }

  private:
    [[noreturn]] void Invalid() const {
        throw EConvertError("Format '" + fmt_ + "' invalid or incompatible with argument");
    }

    const FormatArg& NextArg() {
        // Too few arguments raise EConvertError instead of producing partial output.
        if (next_ >= args_.size()) throw EConvertError("No argument for format '" + fmt_ + "'");
        return args_[next_++];
    }

    // A run of digits or '*' (taken from the next argument); -1 when there is neither.
    int Number(std::size_t& i) {
        if (i < fmt_.size() && fmt_[i] == '*') {
            ++i;
            const FormatArg& a = NextArg();
            if (a.kind() != FormatArg::Kind::Integer && a.kind() != FormatArg::Kind::Int64) Invalid();
            // Only integer arguments serve as '*' values; a negative one becomes 0 (no padding)
            // and a huge one is capped at 2^20.
            return static_cast<int>(std::clamp<std::int64_t>(a.asInt(), 0, 1 << 20));
        }
        if (i >= fmt_.size() || fmt_[i] < '0' || fmt_[i] > '9') return -1;
        int n = 0;
        while (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9') {
            // The cap keeps a long digit run from overflowing int.
            n = std::min(n * 10 + (fmt_[i] - '0'), 1 << 20);
            ++i;
        }
        return n;
    }

    AnsiString Specifier(std::size_t& i) {
        int width = -1;
        // "index:" selects the argument; the same digits without ':' are the width.
        const std::size_t start = i;
        if (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9') {
            const int n = Number(i);
            if (i < fmt_.size() && fmt_[i] == ':') {
                // The index is zero-based and only moves the cursor, so later specifiers continue
                // from it: "%1:s %0:s %s" with "a", "b" gives "b a b".
                next_ = static_cast<std::size_t>(n);
                ++i;
            } else {
                // Without ':' the digits are read again below as the width.
                i = start;
            }
        }
        bool left = false;
        if (i < fmt_.size() && fmt_[i] == '-') {
            left = true;
            ++i;
        }
        width = Number(i);
        int precision = -1;
        if (i < fmt_.size() && fmt_[i] == '.') {
            ++i;
            precision = Number(i);
            // A '.' without digits or '*' is invalid.
            if (precision < 0) Invalid();
        }
        // A format ending after '%' or after its flags is invalid.
        if (i >= fmt_.size()) Invalid();
        const char type = fmt_[i++];
        AnsiString text = Convert(type, precision);
        // Width pads with spaces, on the right when '-' was given; text longer than the width is
        // never cut.
        if (width > static_cast<int>(text.size())) {
            const AnsiString pad(static_cast<std::size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    AnsiString Convert(char type, int precision) {
        const FormatArg& a = NextArg();
        const bool isInt = a.kind() == FormatArg::Kind::Integer || a.kind() == FormatArg::Kind::Int64;
        switch (type) {
            case 'd':
            case 'D':
                if (!isInt) Invalid();
                // For integers the precision is the least number of digits: "%.3d" with -5 gives
                // "-005".
                return ZeroPad(std::to_string(a.asInt()), precision);
            case 'u':
            case 'U':
                if (!isInt) Invalid();
                // An Integer argument is read as 32 bits, so -1 gives 4294967295, and an Int64 one
                // as 64 bits.
                return ZeroPad(std::to_string(Unsigned(a)), precision);
            case 'x':
            case 'X':
                if (!isInt) Invalid();
                // The IntToHex overload is chosen by the argument's kind.
                return ZeroPad(a.kind() == FormatArg::Kind::Integer
                                   ? IntToHex(static_cast<Integer>(a.asInt()), 0)
                                   : IntToHex(static_cast<Int64>(a.asInt()), 0),
                               precision);
            case 's':
            case 'S': {
                AnsiString s;
                if (a.kind() == FormatArg::Kind::String) {
                    s = AnsiString(a.asString());
                } else if (a.kind() == FormatArg::Kind::Char) {
                    s = AnsiString(1, a.asChar());
                } else {
                    Invalid();
                }
                // For strings the precision is the most characters kept: "%.2s" with "abc" gives
                // "ab".
                if (precision >= 0 && static_cast<std::size_t>(precision) < s.size()) {
                    s.resize(static_cast<std::size_t>(precision));
                }
                return s;
            }
            case 'f':
            case 'F':
                // 'f' defaults to 2 decimals; 'n' likewise and 'm' to CurrencyDecimals, both
                // grouping thousands.
                return Fixed(a, precision < 0 ? 2 : precision, false);
            case 'n':
            case 'N':
            case 'm':
            case 'M':
                return Fixed(
                    a, precision < 0 ? (type == 'n' || type == 'N' ? 2 : CurrencyDecimals) : precision, true);
            case 'e':
            case 'E':
                if (a.kind() != FormatArg::Kind::Float) Invalid();
                // 'e' and 'g' default to 15 significant digits.
                return FloatToStrF(a.asFloat(), ffExponent, precision < 0 ? 15 : precision, 3);
            case 'g':
            case 'G':
                if (a.kind() != FormatArg::Kind::Float) Invalid();
                return FloatToStrF(a.asFloat(), ffGeneral, precision < 0 ? 15 : precision, 0);
            default:
                // The argument has already been taken, so an unknown type letter still moves the
                // cursor before the error.
                Invalid();
        }
    }

    static std::uint64_t Unsigned(const FormatArg& a) {
        if (a.kind() == FormatArg::Kind::Integer) return static_cast<std::uint32_t>(a.asInt());
        return static_cast<std::uint64_t>(a.asInt());
    }

    // At least `digits` digits, the zeros going after a minus sign.
    static AnsiString ZeroPad(AnsiString text, int digits) {
        const std::size_t sign = (!text.empty() && text[0] == '-') ? 1 : 0;
        const int have = static_cast<int>(text.size() - sign);
        if (digits > have) text.insert(sign, static_cast<std::size_t>(digits - have), '0');
        return text;
    }

    // Fixed notation with the 15-digit rounding; general notation only past 18 integer digits.
    AnsiString Fixed(const FormatArg& a, int decimals, bool thousands) const {
        if (a.kind() != FormatArg::Kind::Float) Invalid();
        // More than 18 decimals would ask ToDecimal for digits a double does not carry, so the
        // count is capped.
        decimals = std::min(decimals, 18);
        const floatdecimal::Decimal d = floatdecimal::ToDecimal(a.asFloat(), 15, decimals);
        if (!d.special.empty()) return d.special;
        // An exponent past 18 means more than 18 integer digits, which go to FloatToStr instead.
        if (d.exponent > 18) return FloatToStr(a.asFloat());
        return floatdecimal::FixedText(d, decimals, thousands);
    }

    const AnsiString& fmt_;
    std::vector<FormatArg> args_;
    std::size_t next_ = 0;
};

}  // namespace

// A new Formatter per call, so each Format starts with its argument cursor at the first argument.
AnsiString Format(const AnsiString& fmt, std::initializer_list<FormatArg> args) {
    return Formatter(fmt, args).Run();
}
