/*
 * Wraps a spreadsheet automation object behind typed cell writers. SetConnected(true) creates the
 * application by its ProgID. NewWorkbook or OpenWorkbook then sets workbook_ and sheet_, and every
 * cell method goes through Cell, which throws until a sheet exists. Formatted writes select the
 * first cell before setting the number format. Number formats are built from the decimals,
 * thousand-sign and number-type properties. Disconnecting clears the three variants and, with
 * AutoCloseExcel set, tells the application to quit.
 */
#include "tools/OleExcel.h"

#include "platform/base/CodePage.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Font.h"
#include "runtime/TrivaneINI.h"
#include "tools/XlsAutomation.h"

ZTRQ_PUBLISHED(TOLEExcel) {
    c.Property("AutoCloseExcel", &TOLEExcel::AutoCloseExcel, &TOLEExcel::SetAutoCloseExcel).Default(true);
    c.Property("ExceptRaise", &TOLEExcel::ExceptRaise, &TOLEExcel::SetExceptRaise).Default(true);
    c.Property("Visible", &TOLEExcel::Visible, &TOLEExcel::SetVisible).Default(false);
    c.Property("Decimals", &TOLEExcel::Decimals, &TOLEExcel::SetDecimals).Default(0);
    c.Property("DecimalSeparator", &TOLEExcel::DecimalSeparator, &TOLEExcel::SetDecimalSeparator);
    c.Property("ThousandSign", &TOLEExcel::ThousandSign, &TOLEExcel::SetThousandSign);
    c.Property("NumberType", &TOLEExcel::NumberType, &TOLEExcel::SetNumberType).Default(tp_Number4);
    c.Property("UICodePage", &TOLEExcel::UICodePage, &TOLEExcel::SetUICodePage);
}

namespace {

constexpr int kUnderlineSingle = 2;
constexpr int kUnderlineNone = -4142;
constexpr int kNegativeRed = 255;

}  // namespace

TOLEExcel::TOLEExcel(TComponent* owner) : TComponent(owner) {
    // The spreadsheet program of this system is the module's own workbook writer, unless the host
    // registered another under the ProgID first.
    EnsureSpreadsheetApplication();
    TTrivaneIniC config;
    // The configured code page replaces the default only when the configuration loaded and names
    // one.
    if (config.Loaded() && !config.UICodePage().empty()) uiCodePage_ = config.UICodePage();
}

TOLEExcel::~TOLEExcel() {
    try {
        SetConnected(false);
    } catch (const std::exception&) {
        // A destructor must not throw: an application that fails to quit is released all the same.
    }
}

void TOLEExcel::SetConnected(bool value) {
    if (value) {
        // Connecting twice keeps the existing application; at design time no application is
        // created.
        if (Connected() || ComponentState().Contains(csDesigning)) return;
        application_ = CreateOleObject(kSpreadsheetProgId);
        return;
    }
    // The members are cleared before Quit, so the object is disconnected even when Quit throws.
    const Variant application = application_;
    application_ = Variant();
    workbook_ = Variant();
    sheet_ = Variant();
    if (!VarIsClear(application) && autoCloseExcel_) application.Exec("Quit");
}

void TOLEExcel::SetVisible(bool value) {
    visible_ = value;
    // -1 and 0 are the automation values for true and false; while disconnected, the value is only
    // stored.
    if (Connected()) application_.Set("Visible", Variant(value ? -1 : 0));
}

void TOLEExcel::NewWorkbook() {
    if (!Connected()) throw EOleError("The spreadsheet application is not connected");
    // With one sheet per new workbook, ActiveSheet is that sheet.
    application_.Set("SheetsInNewWorkbook", Variant(1));
    workbook_ = application_.Get("Workbooks").Exec("Add");
    sheet_ = workbook_.Get("ActiveSheet");
}

void TOLEExcel::OpenWorkbook(const AnsiString& fileName) {
    if (!Connected()) throw EOleError("The spreadsheet application is not connected");
    workbook_ = application_.Get("Workbooks").Exec("Open", {Variant(fileName)});
    sheet_ = workbook_.Get("ActiveSheet");
}

void TOLEExcel::RequireWorkbook() const {
    // Only sheet_ is checked, because both workbook methods set it together with workbook_.
    if (!Connected() || VarIsClear(sheet_)) throw EOleError("The spreadsheet application has no workbook");
}

AnsiString TOLEExcel::SheetName() const {
    RequireWorkbook();
    return VarToStr(sheet_.Get("Name"));
}

void TOLEExcel::SetSheetName(const AnsiString& name) {
    RequireWorkbook();
    sheet_.Set("Name", Variant(name));
}

void TOLEExcel::SaveAs(const AnsiString& fileName) {
    RequireWorkbook();
    workbook_.Exec("SaveAs", {Variant(fileName)});
}

Variant TOLEExcel::Cell(int row, int column) const {
    RequireWorkbook();
    return sheet_.Get("Cells", {Variant(row), Variant(column)});
}

void TOLEExcel::Select(int row, int column) {
    Cell(row, column).Exec("Select");
}

void TOLEExcel::SelectFirstCellAndFormat(const Variant& cell, const AnsiString& format) {
    // Cell A1 is always selected, whichever cell then gets the format.
    Select(1, 1);
    cell.Set("NumberFormatLocal", Variant(format));
}

void TOLEExcel::ApplyFont(const Variant& cell, const TFont* font) const {
    const Variant f = cell.Get("Font");
    f.Set("Name", Variant(font->Name()));
    const TFontStyles style = font->Style();
    const bool bold = style.Contains(fsBold), italic = style.Contains(fsItalic);
    // FontStyle is written only for bold or italic, so a regular font leaves the cell's style as
    // it was.
    if (bold || italic)
        f.Set("FontStyle", Variant(bold && italic ? "Bold Italic" : bold ? "Bold" : "Italic"));
    // Underline and strikethrough are always written, so a plain font clears them.
    f.Set("Underline", Variant(style.Contains(fsUnderline) ? kUnderlineSingle : kUnderlineNone));
    f.Set("Strikethrough", Variant(style.Contains(fsStrikeOut) ? -1 : 0));
    f.Set("Size", Variant(font->Size()));
}

void TOLEExcel::WriteTextCell(int row, int column, const TFont* font, bool textFormat,
                              const AnsiString& text) {
    const Variant cell = Cell(row, column);
    if (textFormat) SelectFirstCellAndFormat(cell, "@");
    if (font) ApplyFont(cell, font);
    cell.Set("Value", Variant(text));
}

void TOLEExcel::WriteIntegerCell(int row, int column, bool format, int value) {
    const Variant cell = Cell(row, column);
    if (format) SelectFirstCellAndFormat(cell, "0_ ");
    cell.Set("Value", Variant(value));
}

void TOLEExcel::WriteNumberCell(int row, int column, const TFont* font, bool format, double value) {
    const Variant cell = Cell(row, column);
    if (format) SelectFirstCellAndFormat(cell, NumberFormatText());
    if (font) {
        // Values below -1e-8 are coloured before ApplyFont, which sets no colour and so keeps this
        // one; without a font no colour is set.
        if (value < -0.00000001) cell.Get("Font").Set("Color", Variant(kNegativeRed));
        ApplyFont(cell, font);
    }
    cell.Set("Value", Variant(value));
}

void TOLEExcel::WriteDateCell(int row, int column, TDateTime value, const AnsiString& format) {
    const Variant cell = Cell(row, column);
    cell.Set("NumberFormatLocal", Variant(format));
    cell.Set("Value", Variant::FromDate(value));
}

void TOLEExcel::WriteGeneralTextCell(int row, int column, const AnsiString& text) {
    const Variant cell = Cell(row, column);
    // The format is the localised general format, converted from UTF-8.
    cell.Set("NumberFormatLocal", Variant(Utf8ToAnsi("G/通用格式")));
    cell.Set("Value", Variant(text));
}

void TOLEExcel::MarkCell(int row, int column, int colorIndex, const AnsiString& text) {
    const Variant cell = Cell(row, column);
    cell.Get("Font").Set("ColorIndex", Variant(colorIndex));
    cell.Set("Value", Variant(text));
}

AnsiString TOLEExcel::NumberFormatText() const {
    // E.g. decimals 2 and thousand sign "," give "#,##0.00", and with tp_Number4 the result is
    // "#,##0.00_ ".
    const AnsiString z = decimals_ == 0 ? AnsiString("0") : "0." + AnsiString(decimals_, '0');
    const AnsiString g = thousandSign_.empty() ? AnsiString() : "#" + thousandSign_ + "##";
    const AnsiString gz = g + z;
    switch (numberType_) {
        case tp_Number1:
        case tp_Number2:
            // Types 1 and 2 share a format that shows negatives in parentheses.
            return gz + "_);(" + gz + ")";
        case tp_Number3:
            return gz + ";" + gz;
        case tp_Number4:
            return gz + "_ ";
        case tp_Number5:
            return gz + "_ ;-" + gz + " ";
    }
    // Any other number type gets the bare pattern.
    return gz;
}
