// The workbook's records. Globals: BOF, code page (UTF-16), window, fonts (the first four are the
// default font; index 4 does not exist in the file), number formats (164 on), 16 style formats and the
// cell formats (one per font and number format in use), the Normal style, one sheet entry per sheet,
// the shared strings and their index, EOF. Each sheet: BOF, dimensions, window, NUMBER and LABELSST
// cells, EOF.
#include "tools/XlsBook.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "tools/XlsCompound.h"

namespace {

// Record type numbers of the workbook stream; Record writes each one as the type, a 16-bit body
// length and the body.
enum : std::uint16_t {
    rtBof = 0x0809,
    rtEof = 0x000A,
    rtCodePage = 0x0042,
    rtWindow1 = 0x003D,
    rtFont = 0x0031,
    rtFormat = 0x041E,
    rtXf = 0x00E0,
    rtStyle = 0x0293,
    rtBoundSheet = 0x0085,
    rtSst = 0x00FC,
    rtExtSst = 0x00FF,
    rtContinue = 0x003C,
    rtDimensions = 0x0200,
    rtWindow2 = 0x023E,
    rtNumber = 0x0203,
    rtLabelSst = 0x00FD,
    rtLabel = 0x0204,
    rtRk = 0x027E,
};

// The largest body SharedStrings fills before it starts a CONTINUE record.
constexpr std::size_t kMaxRecord = 8224;
// Custom number formats are numbered from 164 upward; 0 is General.
constexpr int kFirstCustomFormat = 164;
// Cell formats from StyleTable come after the 16 fixed XF records, which are 15 style XFs and the
// default cell XF at 15.
constexpr int kFirstCellXf = 16;

// --- Little-endian output ---------------------------------------------------------------------------

struct Bytes {
    std::string data;
    // Each multi-byte value is appended low byte first.
    void U8(unsigned v) { data += static_cast<char>(v & 0xFF); }
    void U16(unsigned v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // The double's bit pattern goes out as two 32-bit halves, low half first.
    void F64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        U32(static_cast<std::uint32_t>(bits));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void Utf16(const WideString& w) {
        for (char16_t c : w)
            U16(c);
    }
};

// Appends the 4-byte header (type, then body length) followed by the body.
void Record(std::string& out, std::uint16_t type, const std::string& body) {
    Bytes b;
    b.U16(type);
    b.U16(static_cast<unsigned>(body.size()));
    out += b.data;
    out += body;
}

// A text of up to 255 characters with a one-byte length (sheet and font names).
void ShortText(Bytes& b, const std::string& utf8) {
    // Names longer than 255 UTF-16 units are cut to 255; the option byte 1 marks the characters as
    // 16-bit.
    WideString w = Utf8ToWide(utf8);
    if (w.size() > 255) w.resize(255);
    b.U8(static_cast<unsigned>(w.size()));
    b.U8(1);
    b.Utf16(w);
}

// --- Writing -----------------------------------------------------------------------------------------

// The fonts and cell formats that the cells use, numbered as the file numbers them.
struct StyleTable {
    std::vector<TXlsFont> fonts;           // file index: 0 for fonts[0], then 5, 6, ...
    std::vector<std::string> formats;      // file index kFirstCustomFormat + i
    std::vector<std::pair<int, int>> xfs;  // (font file index, format file index), file index 16 + i

    // The file has no font 4, so fonts 0, 1, 2 map to file indexes 0, 5, 6.
    static int FontFileIndex(std::size_t i) { return i == 0 ? 0 : static_cast<int>(i) + 4; }

    // Fonts are deduplicated by equality in order of first use; SaveToBytes adds the default font
    // first so that it gets file index 0.
    int Font(const TXlsFont& font) {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == font) return FontFileIndex(i);
        fonts.push_back(font);
        return FontFileIndex(fonts.size() - 1);
    }
    int Format(const std::string& format) {
        // Empty and "General" both use the built-in format 0 and never become FORMAT records.
        if (format.empty() || format == "General") return 0;
        for (std::size_t i = 0; i < formats.size(); ++i)
            if (formats[i] == format) return kFirstCustomFormat + static_cast<int>(i);
        formats.push_back(format);
        return kFirstCustomFormat + static_cast<int>(formats.size()) - 1;
    }
    // The last cell's style and its format: runs of cells of one style are the common case.
    const TXlsCell* last = nullptr;
    // 15 is the default cell XF, the starting value before any cell is seen.
    int lastXf = 15;

    int Xf(const TXlsCell& cell) {
        // Consecutive cells with the same font and format reuse the cached XF and skip the linear
        // searches in XfOf.
        if (last && cell.Font == last->Font && cell.Format == last->Format) return lastXf;
        last = &cell;
        lastXf = XfOf(cell);
        return lastXf;
    }
    int XfOf(const TXlsCell& cell) {
        const std::pair<int, int> key{Font(cell.Font), Format(cell.Format)};
        // The default font with General is the default cell XF 15, so it needs no extra record;
        // the first other pair becomes 16.
        if (key == std::pair<int, int>{0, 0}) return 15;
        for (std::size_t i = 0; i < xfs.size(); ++i)
            if (xfs[i] == key) return kFirstCellXf + static_cast<int>(i);
        xfs.push_back(key);
        return kFirstCellXf + static_cast<int>(xfs.size()) - 1;
    }
};

std::string FontBody(const TXlsFont& font) {
    Bytes b;
    // The size is stored in twentieths of a point: 10 pt becomes 200, and lround turns 10.03 pt
    // (200.6) into 201.
    b.U16(static_cast<unsigned>(std::lround(font.Size * 20)));
    // Bit 0 repeats the weight's boldness for readers that look there.
    b.U16((font.Bold ? 0x01 : 0) | (font.Italic ? 0x02 : 0) | (font.StrikeOut ? 0x08 : 0));
    b.U16(font.Color);
    // Weight 700 means bold and 400 normal; LoadFromBytes treats 700 or more as bold.
    b.U16(font.Bold ? 700 : 400);
    b.U16(0);
    b.U8(font.Underline ? 1 : 0);
    b.U8(0);
    b.U8(1);  // default character set
    b.U8(0);
    ShortText(b, font.Name);
    return b.data;
}

// With style true this is one of the 15 style XFs; with false it is a cell XF using the given font
// and format.
std::string XfBody(int font, int format, bool style) {
    Bytes b;
    b.U16(static_cast<unsigned>(font));
    b.U16(static_cast<unsigned>(format));
    b.U16(style ? 0xFFF5 : 0x0001);
    b.U8(0x20);  // general alignment, bottom
    b.U8(0);
    b.U8(0);
    b.U8(style ? 0x00 : 0xF8);
    b.U32(0);
    b.U32(0);
    b.U16(0x20C0);
    return b.data;
}

// The shared strings: SST with CONTINUE records, and the index of every eighth string (EXTSST).
struct SharedStrings {
    std::vector<std::string> records;  // bodies; the first is the SST's, the rest CONTINUEs
    struct Mark {
        std::size_t record;
        std::size_t offset;
    };
    std::vector<Mark> marks;  // where each string starts

    // total counts every text cell while strings.size() counts distinct texts; the SST header
    // holds both.
    void Build(const std::vector<WideString>& strings, std::size_t total) {
        Bytes head;
        head.U32(static_cast<std::uint32_t>(total));
        head.U32(static_cast<std::uint32_t>(strings.size()));
        records.assign(1, head.data);
        for (const WideString& w : strings) {
            // A string's 3-byte header is never split: when less room remains than the header plus
            // one character, the string starts a new CONTINUE record, and its mark records that
            // record and offset.
            if (records.back().size() + 5 > kMaxRecord) records.emplace_back();
            marks.push_back({records.size() - 1, records.back().size()});
            Bytes h;
            h.U16(static_cast<unsigned>(w.size()));
            h.U8(1);
            records.back() += h.data;
            for (char16_t c : w) {
                // Splits happen only between whole UTF-16 units, and each continuation opens with
                // option byte 1, which SegmentReader::Text reads to learn the width again.
                if (records.back().size() + 2 > kMaxRecord) {
                    // A text that goes on in the next record starts it with its option byte again.
                    records.emplace_back(1, '\x01');
                }
                Bytes ch;
                ch.U16(c);
                records.back() += ch.data;
            }
        }
    }

    // The records written at stream position start.
    std::string Write(std::size_t start) const {
        std::string out;
        std::vector<std::size_t> recordStart;
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Each record's absolute stream position is kept so that EXTSST can point at the start
            // of each string.
            recordStart.push_back(start + out.size());
            Record(out, i == 0 ? rtSst : rtContinue, records[i]);
        }
        // At least 8 strings go in a bucket, and more beyond 1024 strings so that no more than 128
        // buckets are written. Example: 2000 strings give (2000 + 127) / 128 = 16 per bucket, so
        // 125 buckets.
        std::size_t perBucket = std::max<std::size_t>(8, (marks.size() + 127) / 128);
        Bytes ext;
        ext.U16(static_cast<unsigned>(perBucket));
        for (std::size_t i = 0; i < marks.size(); i += perBucket) {
            // The absolute position skips the 4-byte record header; the second field is the offset
            // within the record, header included.
            ext.U32(static_cast<std::uint32_t>(recordStart[marks[i].record] + 4 + marks[i].offset));
            ext.U16(static_cast<unsigned>(4 + marks[i].offset));
            ext.U16(0);
        }
        Record(out, rtExtSst, ext.data);
        return out;
    }
};

// What the workbook's sheets hold, gathered before anything is written: the shared strings in order of
// first use, the cell format of each sheet style and the size of every sheet's records.
struct SheetsPlan {
    // The entries point into the sheets' own texts, and the stringIndex keys view those same
    // texts, so the plan holds only while the sheets stay unchanged.
    std::vector<const std::string*> strings;
    std::unordered_map<std::string_view, std::uint32_t> stringIndex;
    std::size_t textCells = 0;
    // Per sheet: the file's string index of each of the sheet's texts, and the cell format of each of
    // its styles (-1: not used yet).
    std::vector<std::vector<std::int64_t>> sheetStrings;
    std::vector<std::vector<int>> sheetXfs;
    std::vector<std::size_t> sheetSizes;

    std::uint32_t String(const std::string& text) {
        // emplace inserts only a new text, so a repeated text keeps the index of its first use,
        // starting at 0.
        const auto [it, added] = stringIndex.emplace(text, static_cast<std::uint32_t>(strings.size()));
        if (added) strings.push_back(&text);
        return it->second;
    }

    // The cell's format and, for a text, its string index; sheet is the sheet's position.
    int Xf(std::size_t sheet, const TXlsSheet& s, const TXlsSheet::TCellView& cell, StyleTable& styles) {
        // A cell already expanded to a TXlsCell is styled from its own font and format; otherwise
        // the sheet's style number picks an XF cached once per style.
        if (cell.whole) return styles.Xf(*cell.whole);
        int& xf = sheetXfs[sheet][static_cast<std::size_t>(cell.style)];
        if (xf < 0) {
            TXlsCell styled;
            styled.Font = s.StyleFont(cell.style);
            styled.Format = s.StyleFormat(cell.style);
            xf = styles.XfOf(styled);
        }
        return xf;
    }
    std::uint32_t StringOf(std::size_t sheet, const TXlsSheet::TCellView& cell) {
        // A text with no sheet text index is interned directly; otherwise the per-sheet cache
        // saves hashing the same text for every cell that shares it.
        if (cell.textIndex < 0) return String(*cell.text);
        std::int64_t& index = sheetStrings[sheet][static_cast<std::size_t>(cell.textIndex)];
        if (index < 0) index = String(*cell.text);
        return static_cast<std::uint32_t>(index);
    }

    // Walks every non-empty cell once, before any output, so that fonts, formats, XFs and shared
    // strings are complete and each sheet's byte size is known for the BOUNDSHEET offsets.
    void Gather(const std::vector<const TXlsSheet*>& sheets, StyleTable& styles) {
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            sheetStrings.emplace_back(static_cast<std::size_t>(sheets[i]->TextCount()), -1);
            sheetXfs.emplace_back(static_cast<std::size_t>(sheets[i]->StyleCount()), -1);
            // Each fixed record plus its 4-byte header: BOF 16+4, DIMENSIONS 14+4, WINDOW2 18+4,
            // EOF 0+4.
            std::size_t size = 20 + 18 + 22 + 4;  // BOF, DIMENSIONS, WINDOW2, EOF
            sheets[i]->ForEachCell([&](int, int, const TXlsSheet::TCellView& cell) {
                if (cell.kind == TXlsCellKind::Empty) return;
                Xf(i, *sheets[i], cell, styles);
                if (cell.kind == TXlsCellKind::Number) {
                    // NUMBER holds row, column, XF and an 8-byte double (14 bytes); LABELSST holds
                    // a 4-byte string index instead (10 bytes).
                    size += 4 + 14;
                    return;
                }
                size += 4 + 10;
                ++textCells;
                StringOf(i, cell);
            });
            sheetSizes.push_back(size);
        }
    }
};

// Appends the records of the sheet at position index.
void AppendSheet(std::string& out, std::size_t index, const TXlsSheet& sheet, SheetsPlan& plan,
                 StyleTable& styles) {
    // Writes exactly the records whose sizes Gather counted, so the BOUNDSHEET offsets computed
    // earlier match.
    Bytes bof;
    bof.U16(0x0600);
    bof.U16(0x0010);
    bof.U16(0x0DBB);
    bof.U16(0x07CC);
    bof.U32(0);
    bof.U32(6);
    Record(out, rtBof, bof.data);
    Bytes dim;
    dim.U32(0);
    dim.U32(static_cast<std::uint32_t>(sheet.RowCount()));
    dim.U16(0);
    dim.U16(static_cast<unsigned>(sheet.ColumnCount()));
    dim.U16(0);
    Record(out, rtDimensions, dim.data);
    Bytes win;
    // Only the first sheet gets different flags in its WINDOW2 record.
    win.U16(index == 0 ? 0x06B6 : 0x00B6);
    win.U16(0);
    win.U16(0);
    win.U32(0x40);
    win.U16(0);
    win.U16(0);
    win.U32(0);
    Record(out, rtWindow2, win.data);
    // Each cell record straight into the output: type, size, row, column, format, value.
    char record[18];
    // One stack buffer is reused for every cell, so no Bytes object is built for each record.
    auto put16 = [&record](std::size_t at, unsigned v) {
        record[at] = static_cast<char>(v & 0xFF);
        record[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    sheet.ForEachCell([&](int row, int column, const TXlsSheet::TCellView& cell) {
        if (cell.kind == TXlsCellKind::Empty) return;
        const bool number = cell.kind == TXlsCellKind::Number;
        put16(0, number ? rtNumber : rtLabelSst);
        put16(2, number ? 14 : 10);
        put16(4, static_cast<unsigned>(row));
        put16(6, static_cast<unsigned>(column));
        // Xf and StringOf hit the caches Gather filled, so they return the same numbers that were
        // counted.
        put16(8, static_cast<unsigned>(plan.Xf(index, sheet, cell, styles)));
        if (number) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &cell.number, sizeof bits);
            for (int i = 0; i < 8; ++i)
                record[10 + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
            out.append(record, 18);
        } else {
            const std::uint32_t string = plan.StringOf(index, cell);
            // The 32-bit shared-string index is split into two 16-bit halves, low half first.
            put16(10, string & 0xFFFF);
            put16(12, string >> 16);
            out.append(record, 14);
        }
    });
    Record(out, rtEof, "");
}

// --- Reading -----------------------------------------------------------------------------------------

struct RawRecord {
    std::uint16_t type;
    std::string body;
};

std::uint16_t U16At(const std::string& s, std::size_t at) {
    // Every read is bounds-checked, so a short body raises EXlsFileError instead of reading past
    // the string.
    if (at + 2 > s.size()) throw EXlsFileError("A workbook record is cut short");
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      (static_cast<unsigned char>(s[at + 1]) << 8));
}

std::uint32_t U32At(const std::string& s, std::size_t at) {
    return U16At(s, at) | (static_cast<std::uint32_t>(U16At(s, at + 2)) << 16);
}

double F64At(const std::string& s, std::size_t at) {
    const std::uint64_t bits = U32At(s, at) | (static_cast<std::uint64_t>(U32At(s, at + 4)) << 32);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// With bit 1 set, the upper 30 bits are a signed integer; with it clear, they are the high bits of
// a double whose low 34 bits are zero. Bit 0 divides by 100. Example: 0x192 has bit 1 set and bit
// 0 clear, and 0x192 >> 2 is 100, so the value is 100.0.
double RkValue(std::uint32_t rk) {
    double v = 0;
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100 : v;
}

// Records from the stream position on, up to and including the next EOF.
std::vector<RawRecord> ReadSubstream(const std::string& stream, std::size_t pos) {
    std::vector<RawRecord> records;
    // Reading stops at the first EOF; running out of bytes before one raises, so each substream
    // must end with EOF.
    while (pos + 4 <= stream.size()) {
        const std::uint16_t type = U16At(stream, pos);
        const std::uint16_t size = U16At(stream, pos + 2);
        if (pos + 4 + size > stream.size()) throw EXlsFileError("A workbook record is cut short");
        records.push_back({type, stream.substr(pos + 4, size)});
        pos += 4 + size;
        if (type == rtEof) return records;
    }
    throw EXlsFileError("The workbook has no end of a sheet");
}

// Reads texts that may go on across CONTINUE records (each continuation starts with an option byte).
class SegmentReader {
  public:
    explicit SegmentReader(std::vector<std::string> segments) : segments_(std::move(segments)) {}
    // Ensure first moves past spent segments, so a plain read crosses into a CONTINUE without
    // taking its option byte.
    unsigned U8() {
        Ensure();
        return static_cast<unsigned char>(segments_[seg_][pos_++]);
    }
    unsigned U16() {
        const unsigned lo = U8();
        return lo | (U8() << 8);
    }
    std::uint32_t U32() {
        const std::uint32_t lo = U16();
        return lo | (static_cast<std::uint32_t>(U16()) << 16);
    }
    std::string Text() {
        const unsigned count = U16();
        const unsigned flags = U8();
        // Option bits: 0x01 marks 16-bit characters, 0x08 adds a run count and 0x04 an extra-data
        // size; the runs and extra data are skipped after the characters.
        bool wide = (flags & 0x01) != 0;
        const unsigned runs = (flags & 0x08) ? U16() : 0;
        const std::uint32_t extra = (flags & 0x04) ? U32() : 0;
        WideString w;
        for (unsigned i = 0; i < count; ++i) {
            // When a text crosses into a CONTINUE, the first byte there states the width again,
            // and the characters that follow use it.
            if (pos_ >= segments_[seg_].size()) {
                NextSegment();
                wide = (U8() & 0x01) != 0;
            }
            w += static_cast<char16_t>(wide ? U16() : U8());
        }
        // Each formatting run takes 4 bytes.
        Skip(4 * static_cast<std::size_t>(runs) + extra);
        return WideToUtf8(w);
    }

  private:
    void Ensure() {
        while (seg_ < segments_.size() && pos_ >= segments_[seg_].size())
            NextSegment();
        // Reading past the last segment raises instead of indexing outside segments_.
        if (seg_ >= segments_.size()) throw EXlsFileError("The shared strings are cut short");
    }
    void NextSegment() {
        ++seg_;
        pos_ = 0;
        if (seg_ >= segments_.size()) throw EXlsFileError("The shared strings are cut short");
    }
    void Skip(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            U8();
    }
    std::vector<std::string> segments_;
    std::size_t seg_ = 0;
    std::size_t pos_ = 0;
};

std::string ReadShortText(const std::string& body, std::size_t at) {
    // count is in characters, so a 16-bit text takes 2*count bytes after the option byte.
    const unsigned count = static_cast<unsigned char>(body.at(at));
    const bool wide = (static_cast<unsigned char>(body.at(at + 1)) & 0x01) != 0;
    WideString w;
    for (unsigned i = 0; i < count; ++i)
        w += static_cast<char16_t>(wide ? U16At(body, at + 2 + 2 * i)
                                        : static_cast<unsigned char>(body.at(at + 2 + i)));
    return WideToUtf8(w);
}

std::string ReadLongText(const std::string& body, std::size_t at) {
    // A single segment: running past the body raises through SegmentReader.
    SegmentReader reader({body.substr(at)});
    return reader.Text();
}

// Only these built-in numbers get a text; every other built-in index loads as General and is then
// not stored.
std::string BuiltInFormat(int index) {
    switch (index) {
        case 1:
            return "0";
        case 2:
            return "0.00";
        case 3:
            return "#,##0";
        case 4:
            return "#,##0.00";
        case 49:
            return "@";
        default:
            return "General";
    }
}

}  // namespace

// --- Sheets ------------------------------------------------------------------------------------------------

namespace {

void CheckInSheet(int row, int column) {
    // Rows and columns are 0-based here, and the message adds 1 to show the automation address.
    if (row < 0 || row >= kXlsMaxRows || column < 0 || column >= kXlsMaxColumns) {
        throw ERangeError("Cell (" + std::to_string(row + 1) + ", " + std::to_string(column + 1) +
                          ") lies outside the sheet");
    }
}

}  // namespace

void TXlsSheet::SetName(const std::string& name) {
    if (name.empty()) throw EXlsFileError("A sheet needs a name");
    name_ = name;
}

// Rows and cells grow on demand. A slot becomes Empty the first time it is touched, and only then
// do the sheet's row and column counts grow.
TXlsSheet::TSlot& TXlsSheet::Touch(int row, int column) {
    CheckInSheet(row, column);
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    if (rows_.size() <= r) rows_.resize(r + 1);
    std::vector<TSlot>& cells = rows_[r];
    if (cells.size() <= c) cells.resize(c + 1);
    TSlot& slot = cells[c];
    if (slot.kind == TSlotKind::Untouched) {
        slot.kind = TSlotKind::Empty;
        rowCount_ = std::max(rowCount_, row + 1);
        columnCount_ = std::max(columnCount_, column + 1);
    }
    return slot;
}

const TXlsSheet::TSlot* TXlsSheet::SlotAt(int row, int column) const {
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
    const std::vector<TSlot>& cells = rows_[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) >= cells.size()) return nullptr;
    const TSlot& slot = cells[static_cast<std::size_t>(column)];
    // Untouched slots inside a grown row read as absent.
    return slot.kind == TSlotKind::Untouched ? nullptr : &slot;
}

// Expands a compact slot into a full TXlsCell kept in whole_ and marks the slot Whole, after which
// writes go to the map entry. It also runs from the const readers, so even Find changes how a cell
// is stored.
TXlsCell& TXlsSheet::MakeWhole(int row, int column, TSlot& slot) const {
    if (slot.kind == TSlotKind::Whole) return whole_.at({row, column});
    TXlsCell cell;
    if (slot.kind == TSlotKind::Number) {
        cell.Kind = TXlsCellKind::Number;
        cell.Number = slot.number;
    } else if (slot.kind == TSlotKind::Text) {
        cell.Kind = TXlsCellKind::Text;
        cell.Text = texts_[slot.text];
    }
    // The font and format come from the slot's interned style.
    cell.Font = styles_[slot.style].first;
    cell.Format = styles_[slot.style].second;
    TXlsCell& whole = whole_[{row, column}] = std::move(cell);
    slot.kind = TSlotKind::Whole;
    return whole;
}

std::uint32_t TXlsSheet::InternText(const std::string& text) {
    // Equal texts share a single entry in texts_.
    const auto [it, added] = textIndex_.emplace(text, static_cast<std::uint32_t>(texts_.size()));
    if (added) texts_.push_back(text);
    return it->second;
}

std::uint16_t TXlsSheet::InternStyle(const TXlsFont& font, const std::string& format) {
    for (std::size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i].first == font && styles_[i].second == format) return static_cast<std::uint16_t>(i);
    // Style numbers are 16-bit, so this raises once 65536 styles exist.
    if (styles_.size() > 0xFFFF) throw EXlsFileError("A sheet holds at most 65536 styles");
    styles_.emplace_back(font, format);
    return static_cast<std::uint16_t>(styles_.size() - 1);
}

// Cell always returns a whole cell and creates the slot when it is missing; the caller can then
// change Kind, Text, Font and Format directly.
TXlsCell& TXlsSheet::Cell(int row, int column) {
    return MakeWhole(row, column, Touch(row, column));
}

const TXlsCell* TXlsSheet::Find(int row, int column) const {
    const TSlot* slot = SlotAt(row, column);
    return slot ? &MakeWhole(row, column, const_cast<TSlot&>(*slot)) : nullptr;
}

const std::map<std::pair<int, int>, TXlsCell>& TXlsSheet::Cells() const {
    // Expands every touched slot so the returned map holds all of them; those cells then live in
    // whole_ from here on.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (std::size_t c = 0; c < rows_[r].size(); ++c)
            if (rows_[r][c].kind != TSlotKind::Untouched)
                MakeWhole(static_cast<int>(r), static_cast<int>(c), const_cast<TSlot&>(rows_[r][c]));
    return whole_;
}

void TXlsSheet::SetNumber(int row, int column, double value) {
    // NaN and infinities are refused before Touch, so a failed call does not grow the sheet.
    if (!std::isfinite(value)) throw EXlsFileError("A cell cannot hold a number that is not finite");
    TSlot& slot = Touch(row, column);
    if (slot.kind == TSlotKind::Whole) {
        TXlsCell& cell = whole_.at({row, column});
        cell.Kind = TXlsCellKind::Number;
        cell.Number = value;
        cell.Text.clear();
        return;
    }
    slot.kind = TSlotKind::Number;
    slot.number = value;
}

void TXlsSheet::SetText(int row, int column, const std::string& utf8) {
    // A character takes at least one byte: only a long text needs counting.
    if (utf8.size() > 32767 && Utf8ToWide(utf8).size() > 32767)
        throw EXlsFileError("A cell holds at most 32767 characters");
    // The length limit is checked before Touch, so a rejected text leaves the sheet unchanged.
    TSlot& slot = Touch(row, column);
    if (slot.kind == TSlotKind::Whole) {
        TXlsCell& cell = whole_.at({row, column});
        cell.Kind = TXlsCellKind::Text;
        cell.Text = utf8;
        cell.Number = 0;
        return;
    }
    slot.kind = TSlotKind::Text;
    slot.text = InternText(utf8);
    // The number is reset so that a cell turned from number to text keeps no old value.
    slot.number = 0;
}

void TXlsSheet::SetFormat(int row, int column, const std::string& format) {
    TSlot& slot = Touch(row, column);
    // The pair is interned again with the current font, so other cells sharing the old style are
    // not affected.
    if (slot.kind == TSlotKind::Whole)
        whole_.at({row, column}).Format = format;
    else
        slot.style = InternStyle(styles_[slot.style].first, format);
}

void TXlsSheet::SetFont(int row, int column, const TXlsFont& font) {
    TSlot& slot = Touch(row, column);
    // Like SetFormat, but it keeps the slot's format and swaps only the font.
    if (slot.kind == TSlotKind::Whole)
        whole_.at({row, column}).Font = font;
    else
        slot.style = InternStyle(font, styles_[slot.style].second);
}

// --- Workbook ----------------------------------------------------------------------------------------------

TXlsSheet& TXlsWorkbook::Sheet(int index) {
    // at() raises std::out_of_range for an index outside the sheets.
    return sheets_.at(static_cast<std::size_t>(index));
}

const TXlsSheet& TXlsWorkbook::Sheet(int index) const {
    return sheets_.at(static_cast<std::size_t>(index));
}

TXlsSheet& TXlsWorkbook::AddSheet(const std::string& name) {
    sheets_.emplace_back(name);
    return sheets_.back();
}

const TXlsSheet* TXlsWorkbook::FindSheet(const std::string& name) const {
    for (const TXlsSheet& sheet : sheets_)
        if (sheet.Name() == name) return &sheet;
    return nullptr;
}

bool TXlsWorkbook::IsWorkbookFile(const std::string& bytes) {
    return IsCompoundFile(bytes);
}

std::string TXlsWorkbook::SaveToBytes() const {
    // A book with no sheets is saved with one empty "Sheet1".
    const TXlsSheet defaultSheet("Sheet1");
    std::vector<const TXlsSheet*> sheets;
    for (const TXlsSheet& sheet : sheets_)
        sheets.push_back(&sheet);
    if (sheets.empty()) sheets.push_back(&defaultSheet);

    // Shared strings in order of first use, and the styles: every font and format must be known before
    // the globals are written, and the globals before the sheets.
    StyleTable styles;
    // Registering the default font first fixes it at file index 0, which XfOf compares against for
    // the default XF 15.
    styles.Font(TXlsFont());
    SheetsPlan plan;
    plan.Gather(sheets, styles);
    std::vector<WideString> strings;
    strings.reserve(plan.strings.size());
    for (const std::string* text : plan.strings)
        strings.push_back(Utf8ToWide(*text));
    const std::size_t textCells = plan.textCells;

    std::string globals;
    Bytes bof;
    bof.U16(0x0600);
    bof.U16(0x0005);
    bof.U16(0x0DBB);
    bof.U16(0x07CC);
    bof.U32(0);
    bof.U32(6);
    Record(globals, rtBof, bof.data);
    Bytes cp;
    // Code page 1200 is the UTF-16 mark, matching the 16-bit characters that ShortText, FORMAT and
    // SST write.
    cp.U16(1200);
    Record(globals, rtCodePage, cp.data);
    Bytes w1;
    for (unsigned v : {0u, 0u, 0x3000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u})
        w1.U16(v);
    Record(globals, rtWindow1, w1.data);
    // The default font is written four times to fill file fonts 0 to 3, and the rest follow from
    // file index 5, as FontFileIndex numbers them.
    for (int i = 0; i < 4; ++i)
        Record(globals, rtFont, FontBody(styles.fonts[0]));
    for (std::size_t i = 1; i < styles.fonts.size(); ++i)
        Record(globals, rtFont, FontBody(styles.fonts[i]));
    for (std::size_t i = 0; i < styles.formats.size(); ++i) {
        Bytes f;
        f.U16(static_cast<unsigned>(kFirstCustomFormat + i));
        const WideString text = Utf8ToWide(styles.formats[i]);
        f.U16(static_cast<unsigned>(text.size()));
        f.U8(1);
        f.Utf16(text);
        Record(globals, rtFormat, f.data);
    }
    // XFs 0 to 14 are style XFs and 15 is the default cell XF, so StyleTable's XFs land at 16
    // onward.
    for (int i = 0; i < 15; ++i)
        Record(globals, rtXf, XfBody(0, 0, true));
    Record(globals, rtXf, XfBody(0, 0, false));
    for (const auto& [font, format] : styles.xfs)
        Record(globals, rtXf, XfBody(font, format, false));
    Bytes style;
    style.U16(0x8000);
    style.U8(0);
    style.U8(0xFF);
    Record(globals, rtStyle, style.data);

    // Sheet entries point at the sheets' BOF records; their size is known before their offsets.
    std::vector<std::string> boundSheets;
    // The BOUNDSHEET bodies are built with a zero offset first, since their sizes depend only on
    // the names; the SST position and each sheet's start can then be found before the real offsets
    // are patched in.
    for (const TXlsSheet* sheet : sheets) {
        Bytes b;
        b.U32(0);
        b.U16(0);
        ShortText(b, sheet->Name());
        boundSheets.push_back(b.data);
    }
    std::size_t boundSize = 0;
    for (const std::string& body : boundSheets)
        boundSize += 4 + body.size();
    SharedStrings sst;
    sst.Build(strings, textCells);
    // The globals so far are followed by the BOUNDSHEETs, then SST, CONTINUE and EXTSST, then EOF,
    // so the SST lands after the BOUNDSHEET bytes.
    const std::size_t sstStart = globals.size() + boundSize;
    const std::string sstRecords = sst.Write(sstStart);
    std::size_t sheetStart = sstStart + sstRecords.size() + 4;  // + the globals' EOF
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        std::string body = boundSheets[i];
        // Patches the first four bytes with the sheet's BOF position; each following sheet starts
        // after the size Gather counted for the one before.
        for (int k = 0; k < 4; ++k)
            body[static_cast<std::size_t>(k)] = static_cast<char>((sheetStart >> (8 * k)) & 0xFF);
        Record(globals, rtBoundSheet, body);
        sheetStart += plan.sheetSizes[i];
    }
    globals += sstRecords;
    Record(globals, rtEof, "");
    // The stream size is passed before the writer runs, and it equals what AppendSheet produces
    // because Gather counted the same records.
    std::size_t streamSize = globals.size();
    for (std::size_t size : plan.sheetSizes)
        streamSize += size;
    std::string file;
    // The sheets are written inside the callback, so their records go straight into the compound
    // file output.
    AppendCompoundFile(file, "Workbook", streamSize, [&](std::string& out) {
        out += globals;
        for (std::size_t i = 0; i < sheets.size(); ++i)
            AppendSheet(out, i, *sheets[i], plan, styles);
    });
    return file;
}

void TXlsWorkbook::SaveToFile(const AnsiString& fileName) const {
    WriteFileBytes(fileName, SaveToBytes());
}

TXlsWorkbook TXlsWorkbook::LoadFromBytes(const std::string& bytes) {
    const std::string stream = ReadCompoundStream(bytes, "Workbook");
    const std::vector<RawRecord> globals = ReadSubstream(stream, 0);
    // Byte 2 of the BOF body must be 0x0005, the value SaveToBytes writes for the globals.
    if (globals.empty() || globals.front().type != rtBof || U16At(globals.front().body, 2) != 0x0005)
        throw EXlsFileError("The workbook does not start with its globals");

    std::vector<TXlsFont> fonts;
    std::map<int, std::string> formats;
    std::vector<std::pair<int, int>> xfs;
    std::vector<std::pair<std::uint32_t, std::string>> sheetEntries;
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < globals.size(); ++i) {
        const RawRecord& r = globals[i];
        if (r.type == rtFont) {
            TXlsFont font;
            // Sizes come back from twentieths of a point; bold is taken only from a weight of 700
            // or more, so bit 0 of the flags is ignored.
            font.Size = U16At(r.body, 0) / 20.0;
            const unsigned flags = U16At(r.body, 2);
            font.Italic = (flags & 0x02) != 0;
            font.StrikeOut = (flags & 0x08) != 0;
            font.Color = U16At(r.body, 4);
            font.Bold = U16At(r.body, 6) >= 700;
            font.Underline = r.body.at(10) != 0;
            font.Name = ReadShortText(r.body, 14);
            fonts.push_back(font);
            // The file has no font 4: the fifth record is font 5.
            if (fonts.size() == 4) fonts.push_back(font);
        } else if (r.type == rtFormat) {
            // FORMAT records are keyed by their own number, so a file's custom numbers need not
            // start at 164.
            formats[U16At(r.body, 0)] = ReadLongText(r.body, 2);
        } else if (r.type == rtXf) {
            xfs.emplace_back(U16At(r.body, 0), U16At(r.body, 2));
        } else if (r.type == rtBoundSheet) {
            sheetEntries.emplace_back(U32At(r.body, 0), ReadShortText(r.body, 6));
        } else if (r.type == rtSst) {
            // The first 8 bytes of the SST body are the total and distinct counts, and the
            // CONTINUE records directly after it are joined as segments.
            std::vector<std::string> segments{r.body.substr(8)};
            for (std::size_t k = i + 1; k < globals.size() && globals[k].type == rtContinue; ++k)
                segments.push_back(globals[k].body);
            SegmentReader reader(std::move(segments));
            // Only the distinct count is read, with one Text call per string.
            const std::uint32_t count = U32At(r.body, 4);
            for (std::uint32_t k = 0; k < count; ++k)
                strings.push_back(reader.Text());
        }
    }

    TXlsWorkbook book;
    // Sheets are loaded in BOUNDSHEET order, each from its recorded stream offset.
    for (const auto& [pos, name] : sheetEntries) {
        TXlsSheet& sheet = book.AddSheet(name);
        for (const RawRecord& r : ReadSubstream(stream, pos)) {
            // Only value cells are read; all other records are skipped.
            if (r.type != rtNumber && r.type != rtLabelSst && r.type != rtLabel && r.type != rtRk) continue;
            const int row = U16At(r.body, 0);
            const int column = U16At(r.body, 2);
            // What another program wrote is taken as it is, even where this writer would refuse it.
            auto number = [&](double value) {
                // A non-finite number bypasses SetNumber's check by writing the whole cell
                // directly.
                if (std::isfinite(value)) {
                    sheet.SetNumber(row, column, value);
                } else {
                    TXlsCell& cell = sheet.Cell(row, column);
                    cell.Kind = TXlsCellKind::Number;
                    cell.Number = value;
                }
            };
            auto text = [&](const std::string& value) {
                // A text that SetText rejects, such as an overlong one, is stored through Cell
                // instead.
                try {
                    sheet.SetText(row, column, value);
                } catch (const EXlsFileError&) {
                    TXlsCell& cell = sheet.Cell(row, column);
                    cell.Kind = TXlsCellKind::Text;
                    cell.Text = value;
                }
            };
            if (r.type == rtNumber) {
                number(F64At(r.body, 6));
            } else if (r.type == rtRk) {
                number(RkValue(U32At(r.body, 6)));
            } else if (r.type == rtLabel) {
                text(ReadLongText(r.body, 6));
            } else {
                const std::uint32_t index = U32At(r.body, 6);
                // An index past the shared strings raises, unlike the lenient handling of numbers
                // and texts.
                if (index >= strings.size())
                    throw EXlsFileError("A cell names a shared string that is missing");
                text(strings[index]);
            }
            const std::size_t xf = U16At(r.body, 4);
            // An out-of-range XF leaves the default style, and a font equal to the default is not
            // set, so default-styled cells stay compact.
            if (xf < xfs.size()) {
                const auto [font, format] = xfs[xf];
                if (static_cast<std::size_t>(font) < fonts.size() && !(fonts[font] == TXlsFont()))
                    sheet.SetFont(row, column, fonts[font]);
                const auto f = formats.find(format);
                // A custom FORMAT wins over the built-in table; General is not stored because it
                // is already the default.
                const std::string formatText = f != formats.end() ? f->second : BuiltInFormat(format);
                if (formatText != "General") sheet.SetFormat(row, column, formatText);
            }
        }
    }
    return book;
}

TXlsWorkbook TXlsWorkbook::LoadFromFile(const AnsiString& fileName) {
    return LoadFromBytes(ReadFileBytes(fileName));
}
