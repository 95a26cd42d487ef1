// The data grid of the document forms and its parts:
//
//   TFDBGrid        the data grid with striped rows (odd and even records, the current record in its own
//                   colour), check-box bitmaps for boolean cells, ruled blank rows below the last record
//                   and a click there that appends a record, and ledger-style currency columns;
//   TFDBGridColors  the striped row colours (odd, even and current record);
//   TCurrencyStyle  paints chosen numeric columns in the style of a paper ledger: one digit per narrow
//                   column, thin separator lines between digit columns, a coloured line at every third
//                   digit (thousands) and another at the decimal point.
#pragma once

#include <memory>

#include "platform/base/Strings.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

class TFDBGridColors : public TPersistent {
    ZTRQ_CLASS(TFDBGridColors, TPersistent)
  public:
    // The grid that repaints when a colour changes (may be nullptr).
    explicit TFDBGridColors(TControl* grid = nullptr) : grid_(grid) {}

    TColor OddRecColor() const noexcept { return odd_; }
    void SetOddRecColor(TColor value) { Set(odd_, value); }
    TColor EvenRecColor() const noexcept { return even_; }
    void SetEvenRecColor(TColor value) { Set(even_, value); }
    TColor FocusRecColor() const noexcept { return focus_; }
    void SetFocusRecColor(TColor value) { Set(focus_, value); }
    void Assign(TPersistent* source) override;

  private:
    void Set(TColor& member, TColor value);
    TControl* grid_;
    TColor odd_ = TColor(0xECFFFB);
    TColor even_ = TColor(0xE7F9CE);
    TColor focus_ = TColor(0xF2DCB7);
};

class TCurrencyStyle : public TPersistent {
    ZTRQ_CLASS(TCurrencyStyle, TPersistent)
  public:
    // The grid it paints for and repaints on a change (not owned; may be nullptr).
    explicit TCurrencyStyle(TControl* grid = nullptr);
    ~TCurrencyStyle() override;

    bool Enabled() const noexcept { return enabled_; }
    void SetEnabled(bool value);
    bool FixColWidth() const noexcept { return fixColWidth_; }
    void SetFixColWidth(bool value);
    // Setting copies the font and clears its style; any change recomputes the four metrics.
    TFont* CurrencyFont() const noexcept { return currencyFont_.get(); }
    void SetCurrencyFont(TFont* value);
    int CHNWidth() const noexcept { return chnWidth_; }
    int ENGWidth() const noexcept { return engWidth_; }
    int CHNHeight() const noexcept { return chnHeight_; }
    int ENGHeight() const noexcept { return engHeight_; }
    const AnsiString& CurrencySymbol() const noexcept { return currencySymbol_; }
    void SetCurrencySymbol(const AnsiString& value);
    bool CurrencySymbolAligned() const noexcept { return symbolAligned_; }
    void SetCurrencySymbolAligned(bool value);
    // 0 <= n < DigitalNumber; anything else is refused.
    int DecimalNumber() const noexcept { return decimalNumber_; }
    void SetDecimalNumber(int value);
    TColor DecimalSeparatorColor() const noexcept { return decimalSeparatorColor_; }
    void SetDecimalSeparatorColor(TColor value);
    // DecimalNumber <= n <= 18; anything else is refused. With FixColWidth painting overwrites it.
    int DigitalNumber() const noexcept { return digitalNumber_; }
    void SetDigitalNumber(int value);
    TColor GridLineColor() const noexcept { return gridLineColor_; }
    void SetGridLineColor(TColor value);
    int GridLineWidth() const noexcept { return gridLineWidth_; }
    void SetGridLineWidth(int value);
    TColor KilobitSeparatorColor() const noexcept { return kilobitSeparatorColor_; }
    void SetKilobitSeparatorColor(TColor value);
    // 0..18; not used by painting.
    int MaxLength() const noexcept { return maxLength_; }
    void SetMaxLength(int value);
    TColor NegativeColor() const noexcept { return negativeColor_; }
    void SetNegativeColor(TColor value);
    TFont* NegativeFont() const noexcept { return negativeFont_.get(); }
    void SetNegativeFont(TFont* value);
    bool ShowNegativeColor() const noexcept { return showNegativeColor_; }
    void SetShowNegativeColor(bool value);
    bool ShowNegativeFont() const noexcept { return showNegativeFont_; }
    void SetShowNegativeFont(bool value);
    bool ShowNegativeSign() const noexcept { return showNegativeSign_; }
    void SetShowNegativeSign(bool value);
    TTextLayout TextLayout() const noexcept { return textLayout_; }
    void SetTextLayout(TTextLayout value);
    double Value() const noexcept { return sign_ * magnitude_; }
    void SetValue(double value);
    TColor Color() const noexcept { return color_; }
    void SetColor(TColor value) { color_ = value; }
    bool ColorUseGridCellColor() const noexcept { return colorUseGridCellColor_; }
    void SetColorUseGridCellColor(bool value);
    bool ZeroEmpty() const noexcept { return zeroEmpty_; }
    void SetZeroEmpty(bool value);
    // The fields painted: entries "NAME" or "NAME=decimals", separated by ";" or line breaks.
    const AnsiString& CurrencyNames() const noexcept { return currencyNames_; }
    void SetCurrencyNames(const AnsiString& value);
    // The number format of DecimalNumber ("0.00" for 2).
    const AnsiString& NumberFormat() const noexcept { return numberFormat_; }

    // Copies the other style's CurrencyFont; anything else is refused.
    void Assign(TPersistent* source) override;

    // Paints a grid cell of the field when the style is enabled and the field is listed (with the
    // entry's decimals, else DecimalNumber); blank paints the ruled empty columns only. topExtension
    // lengthens the separator lines upwards (the grid's line width).
    void PaintCell(TCanvas* canvas, const TRect& rect, bool blank, int topExtension, double value,
                   const AnsiString& fieldName);
    // The decimals of a listed field; -1 when the field is not listed.
    int FieldDecimals(const AnsiString& fieldName) const;
    // The ledger painting itself.
    void PaintLedger(TCanvas* canvas, const TRect& rect, bool blank, int topExtension, int decimals,
                     double value);

    TNotifyEvent OnChange;

  private:
    void Changed();
    void ChangedWhileNegative();
    void FontChanged(TObject* sender);
    void ComputeMetrics();

    TControl* grid_;
    bool enabled_ = false;
    bool fixColWidth_ = true;
    std::unique_ptr<TFont> currencyFont_;
    int chnWidth_ = 0, engWidth_ = 0, chnHeight_ = 0, engHeight_ = 0;
    AnsiString currencySymbol_;
    bool symbolAligned_ = false;
    int decimalNumber_ = 2;
    TColor decimalSeparatorColor_ = clRed;
    int digitalNumber_ = 10;
    TColor gridLineColor_ = TColor(0xC0C0C0);
    int gridLineWidth_ = 1;
    TColor kilobitSeparatorColor_ = TColor(0x008000);
    int maxLength_ = 18;
    TColor negativeColor_ = clRed;
    std::unique_ptr<TFont> negativeFont_;
    bool showNegativeColor_ = false;
    bool showNegativeFont_ = false;
    bool showNegativeSign_ = true;
    TTextLayout textLayout_ = tlCenter;
    double magnitude_ = 0;
    int sign_ = 1;
    TColor color_ = clWhite;
    bool colorUseGridCellColor_ = true;
    bool zeroEmpty_ = true;
    AnsiString currencyNames_ = ";;";
    AnsiString numberFormat_ = "0.00";
    TStringList names_;
};

class TFDBGrid : public TDBGrid {
    ZTRQ_CLASS(TFDBGrid, TDBGrid)
  public:
    explicit TFDBGrid(TComponent* owner);
    ~TFDBGrid() override;

    TFDBGridColors* GridColors() const noexcept { return gridColors_.get(); }
    void SetGridColors(TFDBGridColors* value) { gridColors_->Assign(value); }
    TCurrencyStyle* CHNCurrencyFields() const noexcept { return currency_.get(); }
    // Paint the empty area below the last record as further striped, ruled rows (the name is spelled
    // so in the forms).
    bool GrawGridInBlank() const noexcept { return drawBlank_; }
    void SetGrawGridInBlank(bool value);

    // The top of the empty area: the bottom of the title rows and of the drawn record rows.
    int BlankTop() const;
    // The colour the stripes continue from (that of the last striped row drawn).
    TColor LastRowColor() const noexcept { return lastRowColor_; }

    // The inherited handling, then a click in the empty area appends a record.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

  protected:
    void DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font,
                          TBrush* brush) override;
    // A ledger column has room for a digit column for each character of its field's display width.
    int FittedWidth(TColumn* column) override;
    void DrawCheckBox(const TRect& rect, bool checked) override;
    void DrawDataCell(const TRect& rect, TField* field, TGridDrawState state) override;
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    void Paint() override;

  private:
    TDataSet* LinkedDataSet() const;
    // The record number shown in a grid row (1-based position in the dataset's view).
    int RowRecNo(int row) const;
    void PaintBlankArea();
    void RuleBlankCell(const TRect& r, bool fixed, bool cut);
    // The bottom of the area that blank rows may use.
    int BlankBottom() const;
    // Left and right of a grid column (the right edge exclusive).
    TRect ColumnSpan(int col) const;
    void SelectColumnAt(int x, int y);

    std::unique_ptr<TBitmap> checked_;
    std::unique_ptr<TBitmap> unchecked_;
    std::unique_ptr<TFDBGridColors> gridColors_;
    std::unique_ptr<TCurrencyStyle> currency_;
    bool drawBlank_ = true;
    TColor lastRowColor_ = clNone;
    int drawingRow_ = -1;
};
