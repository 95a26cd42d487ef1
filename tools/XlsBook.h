// The spreadsheet workbook the exports write: sheets of cells (numbers and texts, each with a number
// format and a font), saved as a binary .xls workbook (a compound document holding one "Workbook"
// stream of records) and read back from one.
//
// The file holds what the exports need and nothing more: cells with numbers or texts of any length, the
// number format text of each cell, the font (name, size, bold, italic, underline, strike-through and a
// palette colour) and the sheet names. A workbook has at most 65536 rows and 256 columns (0-based here:
// rows 0 to 65535, columns 0 to 255); a cell beyond raises ERangeError.
//
// Texts are UTF-8 in the model; the file stores them as UTF-16. Colours are indexes of the standard
// 56-colour palette as the file keeps them (8 black, 10 red, ...); kAutoColor is the automatic colour.
// The workbook never reads what it did not write beyond that: a file with other record kinds loads with
// those records skipped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/SysTypes.h"

PLATFORM_DECLARE_EXCEPTION(EXlsFileError, Exception);

inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;
inline constexpr std::uint16_t kXlsAutoColor = 0x7FFF;
inline constexpr std::uint16_t kXlsColorBlack = 8;
inline constexpr std::uint16_t kXlsColorRed = 10;

struct TXlsFont {
    std::string Name = "Arial";  // UTF-8
    double Size = 10;            // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::uint16_t Color = kXlsAutoColor;

    bool operator==(const TXlsFont&) const = default;
};

enum class TXlsCellKind { Empty, Number, Text };

struct TXlsCell {
    TXlsCellKind Kind = TXlsCellKind::Empty;
    double Number = 0;
    std::string Text;                // UTF-8
    std::string Format = "General";  // the number format text (UTF-8)
    TXlsFont Font;
};

class TXlsSheet {
  public:
    explicit TXlsSheet(std::string name = "Sheet1") : name_(std::move(name)) {}

    const std::string& Name() const noexcept { return name_; }
    void SetName(const std::string& name);

    // The cell, made empty when missing; ERangeError outside the sheet.
    TXlsCell& Cell(int row, int column);
    // nullptr when the cell was never touched.
    const TXlsCell* Find(int row, int column) const;
    void SetNumber(int row, int column, double value);
    void SetText(int row, int column, const std::string& utf8);

    // Cells by (row, column), rows first.
    const std::map<std::pair<int, int>, TXlsCell>& Cells() const noexcept { return cells_; }
    // One past the last row and column holding a cell (0 when empty).
    int RowCount() const;
    int ColumnCount() const;

  private:
    std::string name_;
    std::map<std::pair<int, int>, TXlsCell> cells_;
};

class TXlsWorkbook {
  public:
    TXlsWorkbook() = default;

    int SheetCount() const noexcept { return static_cast<int>(sheets_.size()); }
    TXlsSheet& Sheet(int index);
    const TXlsSheet& Sheet(int index) const;
    TXlsSheet& AddSheet(const std::string& name);
    // The sheet of that name (case-sensitive); nullptr when none.
    const TXlsSheet* FindSheet(const std::string& name) const;

    // The file's bytes. A workbook without sheets is saved with one empty sheet.
    std::string SaveToBytes() const;
    // Writes the file (replacing it). Raises EInOutError naming the file when it cannot be written.
    void SaveToFile(const AnsiString& fileName) const;
    // Raises EXlsFileError when the bytes are not a workbook this reader understands.
    static TXlsWorkbook LoadFromBytes(const std::string& bytes);
    static TXlsWorkbook LoadFromFile(const AnsiString& fileName);
    // True when the bytes start like a compound document.
    static bool IsWorkbookFile(const std::string& bytes);

  private:
    std::vector<TXlsSheet> sheets_;
};
