/*
 * Evaluates a calculator expression by recursive descent and formats the result as text. TParser
 * strips spaces, commas and tabs when it is constructed. Parse then reads a sum of products of
 * factors, where a factor is a signed number or a parenthesized sum, optionally followed by "%",
 * which divides it by 100. Every failure raises EPickError quoting the stripped expression and the
 * problem. CalcValueText prints ten decimals, then trims trailing zeros, a trailing point and
 * negative zero.
 */
#include "host/core/PickCalculator.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/core/PickErrors.h"

namespace {

class TParser {
  public:
    explicit TParser(const AnsiString& text) {
        // Commas are dropped, so "1,234.5" reads as 1234.5.
        for (char c : text)
            if (c != ' ' && c != ',' && c != '\t') text_ += c;
    }

    double Parse() {
        if (text_.empty()) throw EPickError("The calculator has no expression to compute");
        const double value = Sum();
        // Text left over after a full sum fails; "2)3" stops at ')'.
        if (at_ < text_.size()) Fail("unexpected '" + AnsiString(1, text_[at_]) + "'");
        return value;
    }

  private:
    [[noreturn]] void Fail(const AnsiString& problem) const {
        throw EPickError("The expression '" + text_ + "' cannot be computed: " + problem);
    }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    double Sum() {
        // The loop makes operators left-associative: "8-3-2" is (8-3)-2 = 3.
        double value = Product();
        for (;;) {
            if (Take('+'))
                value += Product();
            else if (Take('-'))
                value -= Product();
            else
                return value;
        }
    }
    double Product() {
        double value = Factor();
        for (;;) {
            if (Take('*')) {
                value *= Factor();
            } else if (Take('/')) {
                const double divisor = Factor();
                // A divisor of exactly zero fails instead of producing an infinity.
                if (divisor == 0) Fail("division by zero");
                value /= divisor;
            } else {
                return value;
            }
        }
    }
    double Factor() {
        // Signs recurse and bind tighter than "*": "--3" is 3 and "-2*3" is (-2)*3.
        if (Take('+')) return Factor();
        if (Take('-')) return -Factor();
        double value = 0;
        if (Take('(')) {
            value = Sum();
            if (!Take(')')) Fail("a ')' is missing");
        } else {
            const std::size_t start = at_;
            while (at_ < text_.size() &&
                   (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.'))
                ++at_;
            const AnsiString number = text_.substr(start, at_ - start);
            // Rejects an empty number, a lone "." and more than one point ("1.2.3": find gives 1,
            // rfind gives 3). ".5" and "5." pass.
            if (number.empty() || number == "." || number.find('.') != number.rfind('.'))
                Fail(at_ < text_.size() ? "a number is expected at '" + text_.substr(at_) + "'"
                                        : AnsiString("the expression ends too soon"));
            value = std::strtod(number.c_str(), nullptr);
        }
        // "%" applies to the factor just read: "50%" is 0.5, "200*10%" is 20 and "(1+1)%" is 0.02.
        if (Take('%')) value /= 100;
        return value;
    }

    AnsiString text_;
    std::size_t at_ = 0;
};

}  // namespace

double EvaluateExpression(const AnsiString& expression) {
    return TParser(expression).Parse();
}

AnsiString CalcValueText(double value) {
    if (!std::isfinite(value)) throw EPickError("The calculator's result is not a number");
    char buffer[64];
    // Rounded to ten decimals: 1/3 gives "0.3333333333", and 2.5 prints as "2.5000000000" and
    // trims to "2.5". 100 trims only down to the point, giving "100", never "1".
    std::snprintf(buffer, sizeof buffer, "%.10f", value);
    AnsiString text = buffer;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A tiny negative value prints as "-0.0000000000", trims to "-0" and is shown as "0".
    if (text == "-0") text = "0";
    return text;
}
