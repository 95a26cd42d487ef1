// TOLEExcel: the spreadsheet application driven through automation ("Excel.Application"): one
// application, its new workbook and that workbook's active sheet, written cell by cell and saved.
//
// Number format text (NumberFormatText), from Decimals, ThousandSign and NumberType:
//   Z = "0." and Decimals zeros, or "0" without decimals; G = "#" + ThousandSign + "##", or nothing
//   when ThousandSign is empty;
//   tp_Number1, tp_Number2: G Z "_);(" G Z ")"     tp_Number3: G Z ";" G Z
//   tp_Number4: G Z "_ "                           tp_Number5: G Z "_ ;-" G Z " "
// so "," and 2 decimals with tp_Number4 give "#,##0.00_ ".
//
// Rows and columns are 1-based, as the application counts them. Every call needs a connected
// application with a workbook (else EOleError); the application's own errors propagate.
#pragma once

#include "platform/base/Variant.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Component.h"

class TFont;

ZTRQ_ENUM(TNumberType, tp_Number1, tp_Number2, tp_Number3, tp_Number4, tp_Number5);

class TOLEExcel : public TComponent {
    ZTRQ_CLASS(TOLEExcel, TComponent)
  public:
    explicit TOLEExcel(TComponent* owner);
    ~TOLEExcel() override;

    // --- Published properties --------------------------------------------------------------------------
    // Quit the application on disconnect and destroy (true).
    bool AutoCloseExcel() const noexcept { return autoCloseExcel_; }
    void SetAutoCloseExcel(bool value) { autoCloseExcel_ = value; }
    bool ExceptRaise() const noexcept { return exceptRaise_; }
    void SetExceptRaise(bool value) { exceptRaise_ = value; }
    // Only with a connected application: its Visible (-1 shown, 0 hidden).
    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool value);
    Word Decimals() const noexcept { return decimals_; }
    void SetDecimals(Word value) { decimals_ = value; }
    char DecimalSeparator() const noexcept { return decimalSeparator_; }
    void SetDecimalSeparator(char value) { decimalSeparator_ = value; }
    const AnsiString& ThousandSign() const noexcept { return thousandSign_; }
    void SetThousandSign(const AnsiString& value) { thousandSign_ = value; }
    TNumberType NumberType() const noexcept { return numberType_; }
    void SetNumberType(TNumberType value) { numberType_ = value; }
    // "936" at creation, then the client configuration's user-interface code page.
    const AnsiString& UICodePage() const noexcept { return uiCodePage_; }
    void SetUICodePage(const AnsiString& value) { uiCodePage_ = value; }

    // --- Connection ---------------------------------------------------------------------------------------
    // True creates the application object (not while designing); false quits it when AutoCloseExcel and
    // releases application, workbook and sheet.
    void SetConnected(bool value);
    bool Connected() const noexcept { return !VarIsClear(application_); }
    const Variant& Application() const noexcept { return application_; }
    const Variant& Workbook() const noexcept { return workbook_; }
    const Variant& Sheet() const noexcept { return sheet_; }

    // --- Workbook ---------------------------------------------------------------------------------------
    // A workbook with one sheet; its active sheet is kept.
    void NewWorkbook();
    // Opens a file as a workbook (its active sheet kept).
    void OpenWorkbook(const AnsiString& fileName);
    AnsiString SheetName() const;
    void SetSheetName(const AnsiString& name);
    void SaveAs(const AnsiString& fileName);

    // --- Cells ------------------------------------------------------------------------------------------
    void Select(int row, int column);
    // With textFormat the cell is formatted as text ("@"); with a font the cell takes its name, style,
    // underline, strike-through and size.
    void WriteTextCell(int row, int column, const TFont* font, bool textFormat, const AnsiString& text);
    // With format the cell is formatted "0_ ".
    void WriteIntegerCell(int row, int column, bool format, int value);
    // With format the cell takes NumberFormatText; with a font a value below 0 is red (255) and the cell
    // takes the font's name, size, style, underline and strike-through.
    void WriteNumberCell(int row, int column, const TFont* font, bool format, double value);
    // A date, time or date-time (its serial day number) in a cell of the number format.
    void WriteDateCell(int row, int column, TDateTime value, const AnsiString& format);
    // The text in a cell of the general number format ("G/通用格式").
    void WriteGeneralTextCell(int row, int column, const AnsiString& text);
    // The cell's font colour index (1 to 56) and its value as a text: the mark of a cell that could not
    // be written.
    void MarkCell(int row, int column, int colorIndex, const AnsiString& text);

    AnsiString NumberFormatText() const;

  private:
    void RequireWorkbook() const;
    Variant Cell(int row, int column) const;
    void ApplyFont(const Variant& cell, const TFont* font) const;
    void SelectFirstCellAndFormat(const Variant& cell, const AnsiString& format);

    Variant application_;
    Variant workbook_;
    Variant sheet_;
    bool autoCloseExcel_ = true;
    bool exceptRaise_ = true;
    bool visible_ = false;
    Word decimals_ = 0;
    char decimalSeparator_ = '.';
    AnsiString thousandSign_ = ",";
    TNumberType numberType_ = tp_Number4;
    AnsiString uiCodePage_ = "936";
};
