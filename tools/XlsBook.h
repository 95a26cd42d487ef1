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
#include <unordered_map>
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

// A sheet keeps its cells densely, row by row, in 16 bytes each: the kind, the value, the index of the
// text among the sheet's distinct texts and of the style (font and number format) among its distinct
// styles. A cell handed out whole (Cell, Find, Cells) is kept whole from then on, so that what was handed
// out stays valid and its changes are saved; writing many cells through SetNumber, SetText, SetFormat
// and SetFont keeps them small.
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
    // The number format text and the font of a cell (made empty when missing); ERangeError outside the
    // sheet.
    void SetFormat(int row, int column, const std::string& format);
    void SetFont(int row, int column, const TXlsFont& font);

    // Cells by (row, column), rows first (every cell is then kept whole).
    const std::map<std::pair<int, int>, TXlsCell>& Cells() const;
    // One past the last row and column holding a cell (0 when empty).
    int RowCount() const noexcept { return rowCount_; }
    int ColumnCount() const noexcept { return columnCount_; }

    // A cell as the file writer reads it, without making it whole.
    struct TCellView {
        TXlsCellKind kind = TXlsCellKind::Empty;
        double number = 0;
        // Set for a text cell: the text, and its index among the sheet's distinct texts (-1 for a cell
        // kept whole).
        const std::string* text = nullptr;
        int textIndex = -1;
        // The style: its index among the sheet's distinct styles, or -1 and the cell kept whole.
        int style = -1;
        const TXlsCell* whole = nullptr;
    };
    // Calls visit(row, column, view) for every cell touched, rows first.
    template <class Visit>
    void ForEachCell(Visit&& visit) const;
    int StyleCount() const noexcept { return static_cast<int>(styles_.size()); }
    const TXlsFont& StyleFont(int style) const { return styles_.at(static_cast<std::size_t>(style)).first; }
    const std::string& StyleFormat(int style) const {
        return styles_.at(static_cast<std::size_t>(style)).second;
    }
    int TextCount() const noexcept { return static_cast<int>(texts_.size()); }

  private:
    enum class TSlotKind : std::uint8_t { Untouched, Empty, Number, Text, Whole };
    struct TSlot {
        TSlotKind kind = TSlotKind::Untouched;
        std::uint16_t style = 0;
        std::uint32_t text = 0;
        double number = 0;
    };

    // The slot of a cell inside the sheet, made when missing; ERangeError outside the sheet.
    TSlot& Touch(int row, int column);
    const TSlot* SlotAt(int row, int column) const;
    TXlsCell& MakeWhole(int row, int column, TSlot& slot) const;
    std::uint32_t InternText(const std::string& text);
    std::uint16_t InternStyle(const TXlsFont& font, const std::string& format);

    std::string name_;
    std::vector<std::vector<TSlot>> rows_;
    std::vector<std::string> texts_;
    std::unordered_map<std::string, std::uint32_t> textIndex_;
    // Style 0 is the default font with the General format.
    std::vector<std::pair<TXlsFont, std::string>> styles_{{TXlsFont(), "General"}};
    int rowCount_ = 0;
    int columnCount_ = 0;
    // The cells kept whole.
    mutable std::map<std::pair<int, int>, TXlsCell> whole_;
};

template <class Visit>
void TXlsSheet::ForEachCell(Visit&& visit) const {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const std::vector<TSlot>& row = rows_[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const TSlot& slot = row[c];
            TCellView view;
            switch (slot.kind) {
                case TSlotKind::Untouched:
                    continue;
                case TSlotKind::Empty:
                    view.style = slot.style;
                    break;
                case TSlotKind::Number:
                    view.kind = TXlsCellKind::Number;
                    view.number = slot.number;
                    view.style = slot.style;
                    break;
                case TSlotKind::Text:
                    view.kind = TXlsCellKind::Text;
                    view.text = &texts_[slot.text];
                    view.textIndex = static_cast<int>(slot.text);
                    view.style = slot.style;
                    break;
                case TSlotKind::Whole: {
                    const TXlsCell& cell = whole_.at({static_cast<int>(r), static_cast<int>(c)});
                    view.kind = cell.Kind;
                    view.number = cell.Number;
                    if (cell.Kind == TXlsCellKind::Text) view.text = &cell.Text;
                    view.whole = &cell;
                    break;
                }
            }
            visit(static_cast<int>(r), static_cast<int>(c), view);
        }
    }
}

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
