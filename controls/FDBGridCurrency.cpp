// TFDBGridColors and TCurrencyStyle (unit FDBGrid).
#include <algorithm>

#include "controls/FDBGrid.h"
#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"

ZTRQ_PUBLISHED(TFDBGridColors) {
    // Each colour property is registered with a getter, a setter and a default; the setters are
    // declared elsewhere and are not shown here.
    c.Property("OddRecColor", &TFDBGridColors::OddRecColor, &TFDBGridColors::SetOddRecColor)
        .Default(TColor(0xECFFFB));
    c.Property("EvenRecColor", &TFDBGridColors::EvenRecColor, &TFDBGridColors::SetEvenRecColor)
        .Default(TColor(0xE7F9CE));
    c.Property("FocusRecColor", &TFDBGridColors::FocusRecColor, &TFDBGridColors::SetFocusRecColor)
        .Default(TColor(0xF2DCB7));
}

ZTRQ_PUBLISHED(TCurrencyStyle) {
    using S = TCurrencyStyle;
    c.Property("_Enabled", &S::Enabled, &S::SetEnabled);
    c.Property("FixColWidth", &S::FixColWidth, &S::SetFixColWidth).Default(true);
    c.Property("CurrencyFont", &S::CurrencyFont, &S::SetCurrencyFont);
    // The four metric properties are registered with a getter only, and ComputeMetrics fills them
    // from the currency font.
    c.Property("CHNWidth", &S::CHNWidth);
    c.Property("ENGWidth", &S::ENGWidth);
    c.Property("CHNHeight", &S::CHNHeight);
    c.Property("ENGHeight", &S::ENGHeight);
    c.Event("OnChange", &S::OnChange);
    c.Property("CurrencySymbol", &S::CurrencySymbol, &S::SetCurrencySymbol);
    c.Property("CurrencySymbolAligned", &S::CurrencySymbolAligned, &S::SetCurrencySymbolAligned)
        .Default(false);
    c.Property("DecimalNumber", &S::DecimalNumber, &S::SetDecimalNumber).Default(2);
    c.Property("DecimalSeparatorColor", &S::DecimalSeparatorColor, &S::SetDecimalSeparatorColor)
        .Default(clRed);
    c.Property("DigitalNumber", &S::DigitalNumber, &S::SetDigitalNumber).Default(10);
    c.Property("GridLineColor", &S::GridLineColor, &S::SetGridLineColor).Default(TColor(0xC0C0C0));
    c.Property("GridLineWidth", &S::GridLineWidth, &S::SetGridLineWidth).Default(1);
    c.Property("KilobitSeparatorColor", &S::KilobitSeparatorColor, &S::SetKilobitSeparatorColor)
        .Default(TColor(0x008000));
    c.Property("MaxLength", &S::MaxLength, &S::SetMaxLength).Default(18);
    c.Property("NegativeColor", &S::NegativeColor, &S::SetNegativeColor).Default(clRed);
    c.Property("NegativeFont", &S::NegativeFont, &S::SetNegativeFont);
    c.Property("ShowNegativeColor", &S::ShowNegativeColor, &S::SetShowNegativeColor).Default(false);
    c.Property("ShowNegativeFont", &S::ShowNegativeFont, &S::SetShowNegativeFont).Default(false);
    c.Property("ShowNegativeSign", &S::ShowNegativeSign, &S::SetShowNegativeSign).Default(true);
    c.Property("TextLayout", &S::TextLayout, &S::SetTextLayout).Default(tlCenter);
    c.Property("Value", &S::Value, &S::SetValue);
    c.Property("Color", &S::Color, &S::SetColor).Default(clWhite);
    c.Property("ColorUseGridCellColor", &S::ColorUseGridCellColor, &S::SetColorUseGridCellColor)
        .Default(true);
    c.Property("ZeroEmpty", &S::ZeroEmpty, &S::SetZeroEmpty).Default(true);
    c.Property("CurrencyNames", &S::CurrencyNames, &S::SetCurrencyNames);
}

// --- TFDBGridColors ------------------------------------------------------------------------------------

void TFDBGridColors::Set(TColor& member, TColor value) {
    // An equal value returns before anything else, so assigning an unchanged colour causes no
    // repaint; without a grid the new value is only stored.
    if (member == value) return;
    member = value;
    if (grid_) grid_->Invalidate();
}

// --- TCurrencyStyle: properties --------------------------------------------------------------------------

TCurrencyStyle::TCurrencyStyle(TControl* grid)
    : grid_(grid), currencyFont_(std::make_unique<TFont>()), negativeFont_(std::make_unique<TFont>()) {
    // Any change to the currency font recomputes the metrics. The constructor computes them once
    // directly, because no font change has happened yet.
    currencyFont_->OnChange = TNotifyEvent(this, &TCurrencyStyle::FontChanged);
    ComputeMetrics();
}

TCurrencyStyle::~TCurrencyStyle() {
    // The hook is removed before the members are destroyed, so no later change of the font can
    // reach FontChanged on this style.
    currencyFont_->OnChange = nullptr;
}

// Common notification path: OnChange listeners are told first, then the grid, if one is attached,
// is invalidated so that it repaints.
void TCurrencyStyle::Changed() {
    if (OnChange) OnChange(this);
    if (grid_) grid_->Invalidate();
}

void TCurrencyStyle::ChangedWhileNegative() {
    // Settings that only apply to negative values change nothing visible while the value is zero
    // or positive, so they notify only when Value() is below zero.
    if (Value() < 0) Changed();
}

void TCurrencyStyle::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    Changed();
}

void TCurrencyStyle::SetFixColWidth(bool value) {
    fixColWidth_ = value;
    Changed();
}

void TCurrencyStyle::SetCurrencyFont(TFont* value) {
    // A null font keeps the current one; either way the font styles are then cleared.
    if (value) currencyFont_->Assign(value);
    currencyFont_->SetStyle(TFontStyles());
}

void TCurrencyStyle::FontChanged(TObject*) {
    ComputeMetrics();
}

void TCurrencyStyle::ComputeMetrics() {
    // The width of "0" and the text height give the narrow metrics, and a copy of the font set to
    // that same height measures the wide character.
    TFontMetrics& metrics = FontMetrics();
    const TFont& font = *currencyFont_;
    engWidth_ = metrics.TextWidth(font, "0");
    engHeight_ = metrics.TextHeight(font);
    // The wide-character metrics come from a font as high as the character "分"; the average width
    // (w + w / 2) / 2 of the original is not a font attribute here, the height decides the width.
    const int h = metrics.TextHeight(font);
    TFont wide;
    wide.Assign(currencyFont_.get());
    wide.SetHeight(h);
    const AnsiString fen = Utf8ToAnsi("分", 936);
    chnWidth_ = metrics.TextWidth(wide, fen);
    chnHeight_ = metrics.TextHeight(wide);
    // The result is that every change of the currency font ends in an OnChange call and a repaint.
    Changed();
}

void TCurrencyStyle::SetCurrencySymbol(const AnsiString& value) {
    currencySymbol_ = value;
    Changed();
}

void TCurrencyStyle::SetCurrencySymbolAligned(bool value) {
    symbolAligned_ = value;
    Changed();
}

void TCurrencyStyle::SetDecimalNumber(int value) {
    // The decimals must stay below the digit count: with DigitalNumber 10 the range is 0 to 9, and
    // anything else is ignored without notification.
    if (value < 0 || value >= digitalNumber_) return;
    decimalNumber_ = value;
    numberFormat_ = "0";
    // Builds the FormatFloat pattern: 0 gives "0" and 2 gives "0.00".
    if (value > 0) numberFormat_ += "." + AnsiString(static_cast<std::size_t>(value), '0');
    Changed();
}

void TCurrencyStyle::SetDecimalSeparatorColor(TColor value) {
    decimalSeparatorColor_ = value;
    Changed();
}

void TCurrencyStyle::SetDigitalNumber(int value) {
    // The digit count may not drop below the decimals or exceed 18; a value outside that range is
    // ignored.
    if (value < decimalNumber_ || value > 18) return;
    digitalNumber_ = value;
    Changed();
}

void TCurrencyStyle::SetGridLineColor(TColor value) {
    gridLineColor_ = value;
    Changed();
}

void TCurrencyStyle::SetGridLineWidth(int value) {
    gridLineWidth_ = value;
    Changed();
}

void TCurrencyStyle::SetKilobitSeparatorColor(TColor value) {
    kilobitSeparatorColor_ = value;
    Changed();
}

void TCurrencyStyle::SetMaxLength(int value) {
    if (value < 0 || value > 18) return;
    // MaxLength is stored without any notification or repaint.
    maxLength_ = value;
}

void TCurrencyStyle::SetNegativeColor(TColor value) {
    negativeColor_ = value;
    ChangedWhileNegative();
}

void TCurrencyStyle::SetNegativeFont(TFont* value) {
    if (value) negativeFont_->Assign(value);
    ChangedWhileNegative();
}

void TCurrencyStyle::SetShowNegativeColor(bool value) {
    showNegativeColor_ = value;
    ChangedWhileNegative();
}

void TCurrencyStyle::SetShowNegativeFont(bool value) {
    showNegativeFont_ = value;
    ChangedWhileNegative();
}

void TCurrencyStyle::SetShowNegativeSign(bool value) {
    showNegativeSign_ = value;
    ChangedWhileNegative();
}

void TCurrencyStyle::SetTextLayout(TTextLayout value) {
    textLayout_ = value;
    Changed();
}

void TCurrencyStyle::SetValue(double value) {
    // The value is kept as a magnitude and a sign, so -12.5 is stored as 12.5 with sign -1; zero
    // counts as positive.
    magnitude_ = value < 0 ? -value : value;
    sign_ = value < 0 ? -1 : 1;
    Changed();
}

void TCurrencyStyle::SetColorUseGridCellColor(bool value) {
    colorUseGridCellColor_ = value;
    Changed();
}

void TCurrencyStyle::SetZeroEmpty(bool value) {
    zeroEmpty_ = value;
    Changed();
}

void TCurrencyStyle::SetCurrencyNames(const AnsiString& value) {
    // An identical list returns early, without rebuilding names_ or notifying.
    if (value == currencyNames_) return;
    currencyNames_ = value;
    // Entries may be separated by ";" or by line breaks.
    AnsiString text = value;
    // Semicolons become line breaks so that SetText gives one entry per item: "Amount=0;Price"
    // yields the entries "Amount=0" and "Price".
    std::replace(text.begin(), text.end(), ';', '\n');
    names_.SetText(text);
    Changed();
}

void TCurrencyStyle::Assign(TPersistent* source) {
    // Only the currency font is copied from another style, and its other settings stay as they
    // are. Any other kind of source goes to the base class.
    if (auto* other = dynamic_cast<TCurrencyStyle*>(source)) {
        currencyFont_->Assign(other->currencyFont_.get());
        return;
    }
    inherited::Assign(source);
}

// --- TCurrencyStyle: painting ----------------------------------------------------------------------------

int TCurrencyStyle::FieldDecimals(const AnsiString& fieldName) const {
    // Returns the decimals for a field, or -1 when it is not a currency field. A "name=value"
    // entry supplies its own count and falls back to DecimalNumber when the value is not an
    // integer; a bare name uses DecimalNumber. With "Amount=0;Price" and DecimalNumber 2, Amount
    // gets 0, Price gets 2 and every other field gets -1.
    if (fieldName.empty()) return -1;
    const int named = names_.IndexOfName(fieldName);
    if (named >= 0) return StrToIntDef(Trim(names_.ValueFromIndex(named)), decimalNumber_);
    return names_.IndexOf(fieldName) >= 0 ? decimalNumber_ : -1;
}

void TCurrencyStyle::PaintCell(TCanvas* canvas, const TRect& rect, bool blank, int topExtension, double value,
                               const AnsiString& fieldName) {
    // When disabled, or when the field is not listed, nothing is drawn and the cell stays as the
    // grid painted it.
    if (!enabled_) return;
    const int decimals = FieldDecimals(fieldName);
    if (decimals < 0) return;
    PaintLedger(canvas, rect, blank, topExtension, decimals, value);
}

namespace {
AnsiString Repeat(char ch, int count) {
    // A negative count yields an empty string, which keeps the "#" fallback from failing when the
    // cell has too few columns.
    return AnsiString(static_cast<std::size_t>(std::max(count, 0)), ch);
}
}  // namespace

void TCurrencyStyle::PaintLedger(TCanvas* canvas, const TRect& rect, bool blank, int topExtension,
                                 int decimals, double x) {
    // 1. What is restored at the end.
    TFont savedFont;
    // The canvas font and brush colour are saved because the ledger changes both; step 10 puts
    // them back.
    savedFont.Assign(canvas->Font());
    const TColor savedBrush = canvas->Brush()->Color();
    const int L = rect.Left, T = rect.Top, R = rect.Right, B = rect.Bottom;
    const int H = B - T;
    const int d = decimals;
    // p is 1 when there is a decimal point. The point is part of the formatted text but takes no
    // column, which is why p appears in the width arithmetic below.
    const int p = d > 0 ? 1 : 0;
    const AnsiString format = "0" + AnsiString(p ? "." : "") + Repeat('0', d);

    // 2. The font.
    TFont* font = x < 0 && showNegativeFont_ ? negativeFont_.get() : currencyFont_.get();
    canvas->SetFont(font);

    // 3. Column geometry: n digit columns of width cw, lw-wide lines between them, the spare width
    // added to the leftmost column.
    const int lw = gridLineWidth_;
    const int zeroWidth = canvas->TextWidth("0");
    int n;
    int cw;
    // With a fixed width, each column is one pixel wider than "0" and the count follows from the
    // cell width; that count is written back into digitalNumber_. For example, 100 pixels with lw
    // 1 and a "0" 7 pixels wide give cw 8 and n 11. Otherwise DigitalNumber is kept and the width
    // is shared out among the columns.
    if (fixColWidth_) {
        cw = zeroWidth + 1;
        n = (R - L) / (lw + zeroWidth + 1);
        digitalNumber_ = n;
    } else {
        n = digitalNumber_;
        cw = n > 0 ? (R - L - lw * (n - 1)) / n : 0;
    }
    // s is the leftover width given to column 0. In the example, 100 - 1*10 - 11*8 = 2, so column
    // 0 spans L to L+10 and column k starts at L+2+9k.
    const int s = R - L - lw * (n - 1) - n * cw;
    auto colLeft = [&](int k) { return k == 0 ? L : L + s + k * (lw + cw); };
    auto colRight = [&](int k) { return L + s + k * (lw + cw) + cw; };
    auto column = [&](int k) { return Rect(colLeft(k), T, colRight(k), B); };

    // 4. The background.
    if (colorUseGridCellColor_) color_ = canvas->Brush()->Color();
    const TColor background = x < 0 && showNegativeColor_ ? negativeColor_ : color_;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(background);
    canvas->FillRect(rect);

    // 5. The separator lines: the decimal point's, every third digit's, the ordinary ones.
    {
        const TColor penColor = canvas->Pen()->Color();
        const int penWidth = canvas->Pen()->Width();
        const TPoint penPos = canvas->PenPos();
        canvas->Pen()->SetWidth(lw);
        for (int i = 1; i < n; ++i) {
            TColor lineColor;
            if (i == n - d) {
                lineColor = decimalSeparatorColor_;
            } else if ((n - d - i) % 3 != 0) {
                lineColor = gridLineColor_;
            } else {
                lineColor = kilobitSeparatorColor_;
            }
            canvas->Pen()->SetColor(lineColor);
            // x sits one line width left of column i, in the gap between columns, and the line
            // starts topExtension pixels above the cell.
            const int lx = L + s + i * (lw + cw) - lw;
            canvas->MoveTo(lx, T - topExtension);
            canvas->LineTo(lx, B);
        }
        canvas->Pen()->SetColor(penColor);
        canvas->Pen()->SetWidth(penWidth);
        canvas->SetPenPos(penPos);
        canvas->SetFont(font);
    }

    auto fillColumn = [&](int k) {
        if (k < 0 || k >= n) return;
        // Refills a column with the background brush, stopping one pixel short of its right edge;
        // column 0 includes the spare width s. An out-of-range k is ignored, so callers can pass
        // computed indexes without checking them.
        canvas->FillRect(k == 0 ? Rect(L, T, L + cw + s - 1, B)
                                : Rect(colLeft(k), T, colLeft(k) + cw - 1, B));
    };

    // 6. Empty display: only the ruling.
    if ((zeroEmpty_ && x == 0) || blank || n <= 0) {
        for (int k = 0; k < n; ++k)
            fillColumn(k);
    } else {
        // 7. The text, or "#" in every column when it does not fit.
        AnsiString text = FormatFloat(format, x < 0 && !showNegativeSign_ ? -x : x);
        int len = static_cast<int>(text.size());
        const int g = currencySymbol_.empty() ? 0 : 1;
        // The text and the symbol column must fit in n columns, with the point taking none. For
        // example, -1234.5 with d 2 gives "-1234.50" (len 8): n 11 leaves 4 free columns, but n 6
        // leaves -1 and switches to the "#" text.
        if (n + p - len < g) {
            // The "#" text fills every integer column except the symbol's, followed by the point
            // and d "#" characters.
            text = Repeat('#', n - d - g) + (p ? "." : "") + Repeat('#', d);
            len = static_cast<int>(text.size());  // n + p - g unless the cell is too narrow for d digits
        }
        const int zeroHeight = canvas->TextHeight("0");
        int v = 0;
        // v offsets the text from the top of the cell: centred, bottom-aligned, or 0 for the top
        // layout.
        if (textLayout_ == tlCenter) {
            v = (H - zeroHeight) / 2 + 1;
        } else if (textLayout_ == tlBottom) {
            v = H - zeroHeight;
        }

        // 8. The columns left of the number, and the symbol.
        const int free = n + p - len;
        if (g) {
            fillColumn(0);
            const int c = (cw - canvas->TextWidth(currencySymbol_)) / 2;
            // An aligned symbol, or one with exactly one free column, sits in column 0, centred
            // and shifted by half the spare width. Otherwise it sits in column free-1, directly
            // beside the number.
            if (symbolAligned_ || free == 1) {
                canvas->TextRect(column(0), L + c + s / 2, T + v, currencySymbol_);
                for (int k = 1; k <= free - 1; ++k)
                    fillColumn(k);
            } else {
                for (int k = 1; k <= free - 2; ++k)
                    fillColumn(k);
                const int k = free - 1;
                if (k >= 0 && k < n) {
                    fillColumn(k);
                    canvas->TextRect(column(k), colLeft(k) + c, T + v, currencySymbol_);
                }
            }
        } else {
            fillColumn(0);
            for (int k = 1; k <= free - 1; ++k)
                fillColumn(k);
        }

        // 9. One character per column: the integer part (a minus sign included) up to the point's
        // column, then the decimals in the last d columns; the point itself takes no column.
        const TColor penColor = canvas->Pen()->Color();
        const int c = (cw - zeroWidth) / 2;
        auto drawChar = [&](int k, char ch) {
            if (k < 0 || k >= n) return;
            const TRect r = column(k);
            // Each character cell gets a frame in the pen colour saved above, then its character,
            // centred horizontally by c.
            canvas->Pen()->SetColor(penColor);
            canvas->Rectangle(r);
            canvas->TextRect(r, colLeft(k) + c, T + v, AnsiString(1, ch));
        };
        // m counts the integer characters, including any minus sign. Integer character j goes to
        // column free+j, so the last one lands in column n-d-1; the decimals take columns n-d to
        // n-1, skipping the point in the text. For "-1234.50" with n 11, "-" goes in column 4 and
        // the final "0" in column 10.
        const int m = len - d - p;
        for (int j = 0; j < m; ++j)
            drawChar(n + p - len + j, text[static_cast<std::size_t>(j)]);
        for (int j = 0; j < d; ++j)
            drawChar(n - d + j, text[static_cast<std::size_t>(m + p + j)]);
    }

    // 10. Restore.
    canvas->Brush()->SetColor(savedBrush);
    canvas->SetFont(&savedFont);
}

void TFDBGridColors::Assign(TPersistent* source) {
    // The colours are copied through the setters, so each one that differs invalidates the grid.
    if (auto* other = dynamic_cast<TFDBGridColors*>(source)) {
        SetOddRecColor(other->odd_);
        SetEvenRecColor(other->even_);
        SetFocusRecColor(other->focus_);
        return;
    }
    inherited::Assign(source);
}
