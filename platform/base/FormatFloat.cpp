// FormatFloat: a number formatted by a "positive;negative;zero" mask.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/FloatDecimal.h"
#include "platform/base/SysUtils.h"

using floatdecimal::Decimal;
using floatdecimal::ToDecimal;

namespace {

// One piece of a parsed section, kept in mask order; Render replays the pieces to build the text.
struct Element {
    enum class Type { Literal, Digit, Point, Exponent };
    Type type = Type::Literal;
    AnsiString text;          // Literal: the text; Exponent: "E" or "e"
    char placeholder = '0';   // Digit: '0' or '#'
    bool afterPoint = false;  // Digit
    char expSign = '+';       // Exponent: '+' always shows the sign, '-' only a minus
    int expDigits = 0;        // Exponent: least digits
};

// One parsed section; Render uses its counts to decide how many digits to show.
struct Section {
    std::vector<Element> elements;
    int intPlaceholders = 0;
    int fracPlaceholders = 0;
    int minIntDigits = 0;   // integer digits always shown: from the first '0' before the point
    int minFracDigits = 0;  // fraction digits always shown: up to the last '0' after the point
    bool thousands = false;
    bool scientific = false;
};

// Splits the mask at ';' outside quotes.
std::vector<AnsiString> SplitSections(const AnsiString& mask) {
    // Always returns at least one section, even for an empty mask. Quote characters stay in the
    // section text so ParseSection can still see quoted runs, and a ';' inside quotes does not
    // split.
    std::vector<AnsiString> sections(1);
    char quote = 0;
    for (const char c : mask) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

Section ParseSection(const AnsiString& text) {
    Section s;
    bool seenPoint = false;
    bool seenExponent = false;
    int firstIntZero = -1;
    // Appends to the last element when it is already a literal, so adjacent literal characters
    // form one element.
    auto literal = [&s](char c) {
        if (s.elements.empty() || s.elements.back().type != Element::Type::Literal) s.elements.emplace_back();
        s.elements.back().text += c;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            std::size_t end = text.find(c, i + 1);
            if (end == AnsiString::npos) end = text.size();
            for (std::size_t k = i + 1; k < end; ++k)
                literal(text[k]);
            i = end;
        } else if ((c == '0' || c == '#') && !seenExponent) {
            Element e;
            e.type = Element::Type::Digit;
            e.placeholder = c;
            e.afterPoint = seenPoint;
            if (seenPoint) {
                ++s.fracPlaceholders;
                // Records the position of the last '0' after the point: "0.0#0" gives 3 and "0.#0"
                // gives 2.
                if (c == '0') s.minFracDigits = s.fracPlaceholders;
            } else {
                // minIntDigits becomes intPlaceholders minus the index of the first integer '0':
                // "#,#00" gives 4 - 2 = 2. A mask with only '#' gives 0, so zero shows no integer
                // digit.
                if (c == '0' && firstIntZero < 0) firstIntZero = s.intPlaceholders;
                ++s.intPlaceholders;
            }
            s.elements.push_back(e);
        } else if (c == '.' && !seenPoint && !seenExponent) {
            seenPoint = true;
            Element e;
            e.type = Element::Type::Point;
            s.elements.push_back(e);
        } else if (c == ',' && !seenExponent) {
            // A ',' before the exponent turns grouping on wherever it stands and writes nothing
            // itself.
            s.thousands = true;
        } else if ((c == 'E' || c == 'e') && !seenExponent && i + 1 < text.size() &&
                   (text[i + 1] == '+' || text[i + 1] == '-')) {
            seenExponent = true;
            s.scientific = true;
            Element e;
            e.type = Element::Type::Exponent;
            e.text = AnsiString(1, c);
            e.expSign = text[i + 1];
            i += 2;
            while (i < text.size() && text[i] == '0' && e.expDigits < 4) {
                ++e.expDigits;
                ++i;
            }
            --i;
            s.elements.push_back(e);
        } else {
            literal(c);
        }
    }
    if (firstIntZero >= 0) s.minIntDigits = s.intPlaceholders - firstIntZero;
    return s;
}

// The text of a non-negative magnitude by one section; zero is set when it rounds to zero.
AnsiString Render(const Section& s, double magnitude, bool& zero) {
    Decimal d;
    AnsiString intText;
    AnsiString fraction;
    int exponent = 0;
    // In scientific form, the first intPlaceholders digits form the integer part, padded with '0'
    // when fewer exist, and the rest form the fraction. The shown exponent is d.exponent minus
    // intPlaceholders.
    if (s.scientific) {
        d = ToDecimal(magnitude, std::max(s.intPlaceholders + s.fracPlaceholders, 1),
                      floatdecimal::kNoDecimalLimit);
        const std::size_t intCount = static_cast<std::size_t>(s.intPlaceholders);
        if (!d.digits.empty()) {
            intText = d.digits.substr(0, std::min(intCount, d.digits.size()));
            intText.resize(intCount, '0');
            if (d.digits.size() > intCount) fraction = d.digits.substr(intCount);
            exponent = d.exponent - s.intPlaceholders;
        }
    } else {
        d = ToDecimal(magnitude, 15, s.fracPlaceholders);
        // An exponent above 18 falls back to FloatToStr, with zero reported as false.
        if (d.exponent > 18) {
            zero = false;
            return FloatToStr(magnitude);
        }
        floatdecimal::SplitDigits(d, intText, fraction);
        if (intText == "0") intText.clear();  // the '0' placeholders decide whether a zero shows
    }
    // Set when rounding left no digits at all; FormatFloat uses it to choose the zero section and
    // to drop the minus sign.
    zero = d.digits.empty();
    if (static_cast<int>(intText.size()) < s.minIntDigits) {
        intText.insert(0, static_cast<std::size_t>(s.minIntDigits) - intText.size(), '0');
    }
    // A fraction shows all the digits it has, and at least up to the last '0' placeholder, so '#'
    // places show only digits that exist.
    const int fracCount = std::max(s.minFracDigits, static_cast<int>(fraction.size()));
    const bool group = s.thousands && !s.scientific;
    const int intLen = static_cast<int>(intText.size());

    AnsiString out;
    // Writes the digits at positions fromPos down to toPos and skips positions beyond the text. A
    // separator follows each position p > 1 where (p - 1) % 3 == 0: "1234567" gives "1,234,567".
    auto emitIntDigits = [&](int fromPos, int toPos) {  // positions counted from the right, 1 = units
        for (int p = fromPos; p >= toPos; --p) {
            if (p > intLen) continue;
            out += intText[static_cast<std::size_t>(intLen - p)];
            if (group && p > 1 && (p - 1) % 3 == 0) out += ThousandSeparator;
        }
    };
    int intSeen = 0;
    int fracSeen = 0;
    // With no integer placeholder (".00"), the point or the first fraction placeholder writes the
    // whole integer part: 12.5 gives "12.50".
    bool intDone = s.intPlaceholders > 0;  // with no integer placeholder, the digits go before the point
    for (const Element& e : s.elements) {
        switch (e.type) {
            case Element::Type::Literal:
                out += e.text;
                break;
            case Element::Type::Digit:
                if (!e.afterPoint) {
                    const int position = s.intPlaceholders - intSeen;
                    // The first integer placeholder also writes the digits that exceed the
                    // placeholder count, so "0" with 1234 gives "1234". With "#0" and 5, the first
                    // placeholder (position 2) writes nothing and the second writes "5".
                    emitIntDigits(intSeen == 0 ? intLen : position, position);
                    ++intSeen;
                } else {
                    if (!intDone) {
                        emitIntDigits(intLen, 1);
                        intDone = true;
                    }
                    ++fracSeen;
                    // Placeholders beyond fracCount write nothing; positions past the real
                    // fraction but within the count write '0'.
                    if (fracSeen <= fracCount) {
                        out += fracSeen <= static_cast<int>(fraction.size())
                                   ? fraction[static_cast<std::size_t>(fracSeen - 1)]
                                   : '0';
                    }
                }
                break;
            case Element::Type::Point:
                if (!intDone) {
                    emitIntDigits(intLen, 1);
                    intDone = true;
                }
                // The separator appears only when a fraction digit follows, so "0.##" with 3 gives
                // "3".
                if (fracCount > 0) out += DecimalSeparator;
                break;
            case Element::Type::Exponent:
                out += e.text;
                // A negative exponent always shows '-'; '+' shows only for E+ masks, and the
                // digits are zero-padded to expDigits.
                if (exponent < 0) {
                    out += '-';
                } else if (e.expSign == '+') {
                    out += '+';
                }
                {
                    AnsiString digits = std::to_string(exponent < 0 ? -exponent : exponent);
                    if (static_cast<int>(digits.size()) < e.expDigits) {
                        digits.insert(0, static_cast<std::size_t>(e.expDigits) - digits.size(), '0');
                    }
                    out += digits;
                }
                break;
        }
    }
    return out;
}

}  // namespace

AnsiString FormatFloat(const AnsiString& mask, double value) {
    // An empty mask, infinity or NaN skips the mask and uses FloatToStr.
    if (mask.empty() || !std::isfinite(value)) return FloatToStr(value);
    const std::vector<AnsiString> sections = SplitSections(mask);
    // A section that is missing or empty, as in "0;;", counts as absent, so the positive section
    // is used instead.
    auto has = [&sections](std::size_t i) { return i < sections.size() && !sections[i].empty(); };

    std::size_t chosen = 0;
    if (value < 0 && has(1)) chosen = 1;
    if (value == 0 && has(2)) chosen = 2;
    bool zero = false;
    AnsiString text = Render(ParseSection(sections[chosen]), std::fabs(value), zero);
    if (zero && value != 0 && has(2)) {
        // The value rounds to zero under its own section: it is shown by the zero section.
        return Render(ParseSection(sections[2]), 0.0, zero);
    }
    // A negative value shown by the positive section gets a leading minus, unless it rounded to zero.
    if (value < 0 && chosen == 0 && !zero) text.insert(0, 1, '-');
    return text;
}

AnsiString FormatCurr(const AnsiString& mask, double value) {
    if (!std::isfinite(value)) return FloatToStr(value);
    // The value passes through its currency text (CurrToStr, then StrToFloat), so the digits
    // formatted are the ones that text holds.
    return FormatFloat(mask, StrToFloat(CurrToStr(value)));
}
