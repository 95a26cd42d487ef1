/*
 * Builds the late-bound spreadsheet object model on TAutoObject. An application owns a shared
 * AppState, workbooks and sheets hold a shared_ptr to a BookState, and cells and fonts hold a
 * CellRef, so each object handed out is a new view onto the same workbook data. Each member is a
 * getter, setter or method lambda that captures this and works on TXlsWorkbook directly. SaveAs
 * writes the .xls file, and while the application is visible a saved or opened file is handed once
 * to the desktop's opener. Closing a workbook only drops it from the application's list.
 */
#include "tools/XlsAutomation.h"

#include <climits>
#include <memory>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "tools/ShellOpen.h"
#include "tools/XlsBook.h"

namespace {

// "G/通用格式": the local name of the general number format.
constexpr const char* kLocalGeneral = "G/\xE9\x80\x9A\xE7\x94\xA8\xE6\xA0\xBC\xE5\xBC\x8F";
constexpr int kColorIndexAutomatic = -4105;
constexpr int kUnderlineNone = -4142;
constexpr int kUnderlineSingle = 2;

// The standard palette (file colour indexes 8 to 63) as RGB.
constexpr unsigned kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The workbook data shared by every automation object that names it; fileName stays empty until
// SaveAs or Open sets it.
struct BookState {
    TXlsWorkbook book;
    AnsiString fileName;
    bool shown = false;  // handed to the desktop's opener
};

// A visible application shows each saved workbook once, through the desktop's opener.
void ShowSavedBook(BookState& book) {
    // A book already shown, or one never saved or opened, is skipped, so the opener runs at most
    // once per file name.
    if (book.shown || book.fileName.empty()) return;
    book.shown = true;
    ShellOpenDocument(book.fileName);
}

// sheetsInNewWorkbook starts at 3, and Workbooks.Add creates that many sheets.
struct AppState {
    std::vector<std::shared_ptr<BookState>> books;
    bool visible = false;
    int sheetsInNewWorkbook = 3;
};

// An OLE string is converted from UTF-16 directly, so its characters do not pass through the
// process code page.
std::string TextOf(const Variant& v) {
    return VarType(v) == varOleStr ? WideToUtf8(v.AsWideString()) : AnsiToUtf8(VarToStr(v));
}

// Texts go back to automation as an AnsiString converted from the workbook's UTF-8.
Variant TextVariant(const std::string& utf8) {
    return Variant(Utf8ToAnsi(utf8));
}

// The palette colour nearest to a colour given as automation gives it (red in the low byte).
std::uint16_t NearestPaletteColor(int bgr) {
    // Automation colours keep red in the low byte, while kPalette keeps it in the high byte. The
    // loop compares squared RGB distance and keeps the first minimum. Example: bgr 0x0000FF gives
    // r=255, g=0, b=0, which equals entry 2 (0xFF0000) at distance 0, so the result is 10.
    const int r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
    int best = 0;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < 56; ++i) {
        const int pr = static_cast<int>(kPalette[i] >> 16), pg = static_cast<int>((kPalette[i] >> 8) & 0xFF),
                  pb = static_cast<int>(kPalette[i] & 0xFF);
        const long d = static_cast<long>(pr - r) * (pr - r) + static_cast<long>(pg - g) * (pg - g) +
                       static_cast<long>(pb - b) * (pb - b);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // File colour indexes start at 8, so position i in kPalette is file index i + 8.
    return static_cast<std::uint16_t>(best + 8);
}

int PaletteColorAsRgb(std::uint16_t index) {
    // An index outside 8..63 reads back as 0.
    if (index < 8 || index > 63) return 0;
    const unsigned rgb = kPalette[index - 8];
    // Swaps red and blue back into automation order, the reverse of the unpacking in
    // NearestPaletteColor.
    return static_cast<int>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
}

// One cell of a sheet, addressed as automation counts (1-based).
struct CellRef {
    std::shared_ptr<BookState> book;
    int sheet = 0;
    int row = 1;
    int column = 1;

    // Automation counts from 1 and the workbook from 0, hence the -1 on both axes. Cell creates
    // the cell when it is missing, while Find returns null for one never addressed.
    TXlsCell& Cell() const { return book->book.Sheet(sheet).Cell(row - 1, column - 1); }
    const TXlsCell* Find() const { return book->book.Sheet(sheet).Find(row - 1, column - 1); }
    void SetValue(const Variant& value) const {
        TXlsSheet& s = book->book.Sheet(sheet);
        // Clearing keeps the cell addressed, along with its font and format, but marks it Empty,
        // so AppendSheet writes no record for it.
        if (VarIsClear(value)) {
            TXlsCell& cell = s.Cell(row - 1, column - 1);
            cell.Kind = TXlsCellKind::Empty;
            cell.Text.clear();
            return;
        }
        if (VarIsArray(value) || VarType(value) == varDispatch)
            throw EOleError("A cell takes a number or a text, not " + VarTypeAsText(VarType(value)));
        const int type = VarType(value);
        // Dates and booleans are stored through AsFloat as plain numbers and read back as numbers,
        // not as a date or boolean variant.
        if (VarIsNumeric(value) || type == varDate || type == varBoolean) {
            s.SetNumber(row - 1, column - 1, value.AsFloat());
        } else {
            s.SetText(row - 1, column - 1, TextOf(value));
        }
    }
    Variant Value() const {
        const TXlsCell* cell = Find();
        // A cell never addressed, or one that was cleared, reads as an empty Variant.
        if (!cell || cell->Kind == TXlsCellKind::Empty) return Variant();
        if (cell->Kind == TXlsCellKind::Number) return Variant(cell->Number);
        return TextVariant(cell->Text);
    }
};

class TFontObject : public TAutoObject {
  public:
    // Every accessor goes through Font() and so through CellRef::Cell, which means that even
    // reading a font property creates the cell when it is missing.
    explicit TFontObject(CellRef cell) : cell_(std::move(cell)) {
        DefineProperty(
            "Name", [this](Args&) { return TextVariant(Font().Name); },
            [this](Args&, const Variant& v) { Font().Name = TextOf(v); });
        DefineProperty(
            "Size", [this](Args&) { return Variant(Font().Size); },
            [this](Args&, const Variant& v) {
                const double size = v.AsFloat();
                // The 1 to 409 bound is checked before anything is stored; FontBody later writes
                // the size in twentieths of a point.
                if (size < 1 || size > 409) throw EOleError("A font size lies between 1 and 409 points");
                Font().Size = size;
            });
        DefineProperty(
            "Bold", [this](Args&) { return Variant(Font().Bold); },
            [this](Args&, const Variant& v) { Font().Bold = v.AsBoolean(); });
        DefineProperty(
            "Italic", [this](Args&) { return Variant(Font().Italic); },
            [this](Args&, const Variant& v) { Font().Italic = v.AsBoolean(); });
        DefineProperty(
            "FontStyle",
            [this](Args&) {
                const TXlsFont& f = Font();
                return Variant(f.Bold && f.Italic ? "Bold Italic"
                               : f.Bold           ? "Bold"
                               : f.Italic         ? "Italic"
                                                  : "Regular");
            },
            [this](Args&, const Variant& v) {
                // Any text holding "bold" and/or "italic", in any case, sets those flags; anything
                // else, such as "Regular", clears both.
                const AnsiString style = LowerCase(VarToStr(v));
                Font().Bold = style.find("bold") != AnsiString::npos;
                Font().Italic = style.find("italic") != AnsiString::npos;
            });
        DefineProperty(
            "Underline",
            [this](Args&) { return Variant(Font().Underline ? kUnderlineSingle : kUnderlineNone); },
            [this](Args&, const Variant& v) {
                const int kind = v.AsInteger();
                // Only 0 and the none constant turn underline off; every other value turns it on
                // and reads back as 2.
                Font().Underline = kind != kUnderlineNone && kind != 0;
            });
        DefineProperty(
            "Strikethrough", [this](Args&) { return Variant(Font().StrikeOut); },
            [this](Args&, const Variant& v) { Font().StrikeOut = v.AsBoolean(); });
        DefineProperty(
            "Color", [this](Args&) { return Variant(PaletteColorAsRgb(Font().Color)); },
            [this](Args&, const Variant& v) { Font().Color = NearestPaletteColor(v.AsInteger()); });
        DefineProperty(
            "ColorIndex",
            [this](Args&) {
                const std::uint16_t c = Font().Color;
                // File indexes 8..63 map to automation indexes 1..56 (file 10 reads as 3); any
                // other colour reads as kColorIndexAutomatic.
                return Variant(c >= 8 && c <= 63 ? c - 7 : kColorIndexAutomatic);
            },
            [this](Args&, const Variant& v) {
                const int index = v.AsInteger();
                // Both 0 and the automatic constant reset the font to kXlsAutoColor; index 3 is
                // stored as file index 10.
                if (index == kColorIndexAutomatic || index == 0) {
                    Font().Color = kXlsAutoColor;
                } else if (index >= 1 && index <= 56) {
                    Font().Color = static_cast<std::uint16_t>(index + 7);
                } else {
                    throw EOleError("A colour index lies between 1 and 56");
                }
            });
    }

  private:
    TXlsFont& Font() const { return cell_.Cell().Font; }
    CellRef cell_;
};

class TCellObject : public TAutoObject {
  public:
    explicit TCellObject(CellRef cell) : cell_(std::move(cell)) {
        // The address is checked at once, as a range outside the sheet cannot be made.
        (void)cell_.Cell();
        DefineProperty(
            "Value", [this](Args&) { return cell_.Value(); },
            [this](Args&, const Variant& v) { cell_.SetValue(v); });
        // Select only reports success and changes no state.
        DefineMethod("Select", [](Args&) { return Variant(true); });
        // A cell with no format, or one never addressed, reads as "General"; the local form swaps
        // only that one name.
        auto getFormat = [this](bool local) {
            const TXlsCell* cell = cell_.Find();
            const std::string format = cell ? cell->Format : "General";
            return TextVariant(local && format == "General" ? kLocalGeneral : format);
        };
        auto putFormat = [this](const Variant& v) {
            std::string format = TextOf(v);
            // An empty format and the local general name are both stored as "General", so the two
            // properties stay in step.
            if (format.empty() || format == kLocalGeneral) format = "General";
            cell_.Cell().Format = format;
        };
        DefineProperty(
            "NumberFormat", [getFormat](Args&) { return getFormat(false); },
            [putFormat](Args&, const Variant& v) { putFormat(v); });
        DefineProperty(
            "NumberFormatLocal", [getFormat](Args&) { return getFormat(true); },
            [putFormat](Args&, const Variant& v) { putFormat(v); });
        // Each read of Font builds a new TFontObject over a copy of this CellRef, which shares the
        // same BookState.
        DefineProperty("Font", [this](Args&) { return CreateAutoObject<TFontObject>(cell_); });
    }

  private:
    CellRef cell_;
};

class TSheetObject : public TAutoObject {
  public:
    TSheetObject(std::shared_ptr<BookState> book, int sheet) : book_(std::move(book)), sheet_(sheet) {
        DefineProperty(
            "Name", [this](Args&) { return TextVariant(book_->book.Sheet(sheet_).Name()); },
            [this](Args&, const Variant& v) { book_->book.Sheet(sheet_).SetName(TextOf(v)); });
        // Cells takes two arguments, row and column. The put form sets the value without building
        // a cell object, while the get form checks the address in TCellObject's constructor.
        DefineProperty(
            "Cells", [this](Args& a) { return CreateAutoObject<TCellObject>(Ref(a)); },
            [this](Args& a, const Variant& v) { Ref(a).SetValue(v); }, 2);
    }

  private:
    // Row and column are not range-checked here; automation row 0 becomes row -1 and raises
    // ERangeError in CheckInSheet once the cell is touched.
    CellRef Ref(const Args& a) const { return CellRef{book_, sheet_, a[0].AsInteger(), a[1].AsInteger()}; }
    std::shared_ptr<BookState> book_;
    int sheet_;
};

class TWorkbookObject : public TAutoObject {
  public:
    TWorkbookObject(std::shared_ptr<AppState> app, std::shared_ptr<BookState> book)
        : app_(std::move(app)), book_(std::move(book)) {
        // ActiveSheet always returns a view of sheet 0.
        DefineProperty("ActiveSheet", [this](Args&) { return CreateAutoObject<TSheetObject>(book_, 0); });
        DefineMethod(
            "SaveAs",
            [this](Args& a) {
                const AnsiString fileName = VarToStr(a[0]);
                if (fileName.empty()) throw EOleError("SaveAs needs a file name");
                // The file is written before any state changes, so a failing SaveToFile leaves the
                // name and the shown flag as they were.
                book_->book.SaveToFile(fileName);
                // A new file name lets the book be shown again, while saving again under the same
                // name does not reopen it.
                if (book_->fileName != fileName) book_->shown = false;
                book_->fileName = fileName;
                if (app_->visible) ShowSavedBook(*book_);
                return Variant();
            },
            1);
        DefineMethod("Close", [this](Args&) {
            // Close only removes the book from the application's list; this object and any sheet
            // or cell objects still hold the BookState and keep working.
            std::erase(app_->books, book_);
            return Variant();
        });
        DefineProperty("FullName", [this](Args&) { return Variant(book_->fileName); });
    }

  private:
    std::shared_ptr<AppState> app_;
    std::shared_ptr<BookState> book_;
};

// The text of a file as UTF-8: UTF-16 (little-endian) or UTF-8 by its byte-order mark, else the
// process's code page.
std::string TextFileToUtf8(const AnsiString& bytes) {
    // Example: the bytes FF FE 41 00 give one char16_t 0x0041; the i + 1 bound drops an odd
    // trailing byte.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        WideString wide;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return WideToUtf8(wide);
    }
    // rfind at position 0 is a starts-with test: the UTF-8 mark is stripped and the rest is taken
    // as UTF-8 already.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
    return AnsiToUtf8(bytes);
}

// A tab-separated text as a one-sheet workbook: one row a line, one cell a value.
TXlsWorkbook WorkbookFromText(const AnsiString& bytes, const std::string& sheetName) {
    const std::string text = TextFileToUtf8(bytes);
    TXlsWorkbook book;
    TXlsSheet& sheet = book.AddSheet(sheetName.empty() ? "Sheet1" : sheetName);
    int row = 0;
    std::size_t start = 0;
    // Lines split on LF, and a trailing CR is removed, so both line endings work. A last line with
    // no newline is still read, while a trailing newline adds no extra row.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int column = 0;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', from);
            const std::string value =
                line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
            // Empty fields are skipped but still move the column on, so "a\t\tb" puts a in column
            // 0 and b in column 2. Every value is stored as text, numbers included.
            if (!value.empty()) sheet.SetText(row, column, value);
            if (tab == std::string::npos) break;
            from = tab + 1;
            ++column;
        }
        ++row;
        start = end + 1;
    }
    return book;
}

class TWorkbooksObject : public TAutoObject {
  public:
    explicit TWorkbooksObject(std::shared_ptr<AppState> app) : app_(std::move(app)) {
        // Add names the sheets Sheet1..SheetN from the current SheetsInNewWorkbook and makes the
        // book the newest one, which ActiveWorkbook returns.
        DefineMethod("Add", [this](Args&) {
            auto book = std::make_shared<BookState>();
            for (int i = 1; i <= app_->sheetsInNewWorkbook; ++i)
                book->book.AddSheet("Sheet" + std::to_string(i));
            return Keep(book);
        });
        DefineMethod(
            "Open",
            [this](Args& a) {
                const AnsiString fileName = VarToStr(a[0]);
                if (!FileExists(fileName))
                    throw EOleError("The workbook \"" + fileName + "\" cannot be found");
                const AnsiString bytes = ReadFileBytes(fileName);
                auto book = std::make_shared<BookState>();
                // A compound file is parsed as a workbook. Anything else is read as tab-separated
                // text, with its sheet named after the file name without its extension.
                book->book =
                    TXlsWorkbook::IsWorkbookFile(bytes)
                        ? TXlsWorkbook::LoadFromBytes(bytes)
                        : WorkbookFromText(bytes, AnsiToUtf8(ChangeFileExt(ExtractFileName(fileName), "")));
                book->fileName = fileName;
                // An opened file is already on disk, so a visible application shows it at once.
                if (app_->visible) ShowSavedBook(*book);
                return Keep(book);
            },
            1);
        DefineProperty("Count", [this](Args&) { return Variant(static_cast<int>(app_->books.size())); });
    }

  private:
    // Keep appends, so the book added or opened last becomes ActiveWorkbook.
    Variant Keep(const std::shared_ptr<BookState>& book) {
        app_->books.push_back(book);
        return CreateAutoObject<TWorkbookObject>(app_, book);
    }
    std::shared_ptr<AppState> app_;
};

class TApplicationObject : public TAutoObject {
  public:
    TApplicationObject() : app_(std::make_shared<AppState>()) {
        DefineProperty(
            "Visible", [this](Args&) { return Variant(app_->visible); },
            [this](Args&, const Variant& v) {
                // Turning visibility on shows every saved book that has not been shown yet;
                // turning it off undoes nothing.
                app_->visible = v.AsBoolean();
                if (app_->visible) {
                    for (const auto& book : app_->books)
                        ShowSavedBook(*book);
                }
            });
        DefineProperty(
            "SheetsInNewWorkbook", [this](Args&) { return Variant(app_->sheetsInNewWorkbook); },
            [this](Args&, const Variant& v) {
                const int count = v.AsInteger();
                if (count < 1 || count > 255) throw EOleError("A new workbook has 1 to 255 sheets");
                app_->sheetsInNewWorkbook = count;
            });
        DefineProperty("Workbooks", [this](Args&) { return CreateAutoObject<TWorkbooksObject>(app_); });
        // The active workbook is the last one in the list; with none open the result is an empty
        // Variant.
        DefineProperty("ActiveWorkbook", [this](Args&) {
            if (app_->books.empty()) return Variant();
            return CreateAutoObject<TWorkbookObject>(app_, app_->books.back());
        });
        DefineMethod("Quit", [this](Args&) {
            // Quit drops all books without saving them; objects obtained earlier still hold their
            // BookState.
            app_->books.clear();
            app_->visible = false;
            return Variant();
        });
    }

  private:
    std::shared_ptr<AppState> app_;
};

}  // namespace

Variant CreateSpreadsheetApplication() {
    return CreateAutoObject<TApplicationObject>();
}

void RegisterSpreadsheetApplication() {
    // The factory builds a new application object, and so a new AppState, for each creation.
    RegisterOleObjectFactory(kSpreadsheetProgId, [] { return CreateSpreadsheetApplication(); });
}

void EnsureSpreadsheetApplication() {
    // Registers only when nothing is registered under the ProgID, so an existing registration is
    // left in place.
    if (!IsOleObjectRegistered(kSpreadsheetProgId)) RegisterSpreadsheetApplication();
}

void UnregisterSpreadsheetApplication() {
    UnregisterOleObjectFactory(kSpreadsheetProgId);
}
