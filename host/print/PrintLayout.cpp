/*
 * Turns a print document into pages of placed items. TPager holds the pages and the current
 * vertical position in millimetres, and every new page starts with the company line, the title and
 * a rule. FieldGrid, Table and the totals and remark steps in LayoutPrintDocument all write at
 * pager.Y() and move it down. Before each block they call Ensure, which opens a new page when the
 * block would pass Bottom(). Finish has to run last, because the footers need the final page
 * count. TextUnits gives the relative column widths of tables.
 */
#include "host/print/PrintLayout.h"

#include <algorithm>

namespace {

// Every position and height in this file is in millimetres, measured from the page's top left
// corner.
constexpr double kRow = 6.5;    // a row of the head or a table
// Bottom() stops content at 297 - 15 - 12 = 270 mm. The footers drawn by Finish sit 6 mm high at
// 276 mm, inside this room.
constexpr double kFooter = 12;  // the footer's room above the bottom margin

// The constructor opens the first page, so pages_ is never empty and Add's pages_.back() always
// has a page to write on.
class TPager {
  public:
    TPager(const TPrintDocument& d) : d_(d) { NewPage(); }

    // Footers are added only after all content is laid out, because "n/N" needs the final count.
    // The page number is centred across the full width, and the print time and user are
    // left-aligned in 120 mm on the same line.
    std::vector<TPrintPage> Finish(const std::string& printedAt) {
        const std::size_t count = pages_.size();
        for (std::size_t i = 0; i < count; ++i) {
            TPrintItem footer =
                Text(kMargin, kPageHeight - kMargin - 6, kPageWidth - 2 * kMargin, 6,
                     "第 " + std::to_string(i + 1) + "/" + std::to_string(count) + " 页", 8, false, 2);
            pages_[i].items.push_back(footer);
            pages_[i].items.push_back(Text(kMargin, kPageHeight - kMargin - 6, 120, 6,
                                           "打印时间: " + printedAt + "  打印人员: " + d_.user, 8, false, 0));
        }
        return pages_;
    }

    double Bottom() const { return kPageHeight - kMargin - kFooter; }
    // Returns a reference so that callers advance the position themselves after placing a row.
    double& Y() { return y_; }
    // Only moves to a new page. A block taller than a page is still placed there whole.
    void Ensure(double height) {
        if (y_ + height > Bottom()) NewPage();
    }
    void Add(const TPrintItem& item) { pages_.back().items.push_back(item); }

    static TPrintItem Text(double x, double y, double w, double h, const std::string& text, double points,
                           bool bold, int align) {
        TPrintItem item;
        item.x = x;
        item.y = y;
        item.w = w;
        item.h = h;
        item.text = text;
        item.points = points;
        item.bold = bold;
        item.align = align;
        return item;
    }
    // The height stays 0, so the line runs horizontally from x to x + w.
    static TPrintItem Rule(double x, double y, double w) {
        TPrintItem item;
        item.kind = TPrintItem::Line;
        item.x = x;
        item.y = y;
        item.w = w;
        return item;
    }
    static TPrintItem Frame(double x, double y, double w, double h) {
        TPrintItem item;
        item.kind = TPrintItem::Box;
        item.x = x;
        item.y = y;
        item.w = w;
        item.h = h;
        return item;
    }

  private:
    // The top of every page: y goes 15 → 23 → 33 → 36, so content on each page starts at 36 mm.
    // The company code stands in when the company name is empty.
    void NewPage() {
        pages_.emplace_back();
        const double width = kPageWidth - 2 * kMargin;
        y_ = kMargin;
        Add(Text(kMargin, y_, width, 7, d_.companyName.empty() ? d_.company : d_.companyName, 12, true, 1));
        y_ += 8;
        Add(Text(kMargin, y_, width, 9, d_.title, 16, true, 1));
        y_ += 10;
        Add(Rule(kMargin, y_, width));
        y_ += 3;
    }

    const TPrintDocument& d_;
    std::vector<TPrintPage> pages_;
    double y_ = 0;
};

// A field missing from the values shows an empty text and skips FormatPrintValue.
std::string Value(const std::map<std::string, std::string>& values, const TPrintField& field) {
    const auto found = values.find(field.name);
    return found == values.end() ? std::string() : FormatPrintValue(field, found->second);
}

// Fields as "label: value" in columns.
void FieldGrid(TPager& pager, const std::vector<TPrintField>& fields,
               const std::map<std::string, std::string>& values, int columns) {
    // With 2 columns each cell is 180 / 2 = 90 mm wide. The label takes 36 mm, and the value takes
    // 51 mm starting 36 mm in, which leaves 3 mm between cells.
    const double width = (kPageWidth - 2 * kMargin) / columns;
    // Each pass fills one grid row of up to `columns` fields. Ensure runs per row, so a grid can
    // continue on the next page.
    for (std::size_t i = 0; i < fields.size(); i += static_cast<std::size_t>(columns)) {
        pager.Ensure(kRow);
        for (int c = 0; c < columns && i + static_cast<std::size_t>(c) < fields.size(); ++c) {
            const TPrintField& f = fields[i + static_cast<std::size_t>(c)];
            const double x = kMargin + c * width;
            pager.Add(TPager::Text(x, pager.Y(), width * 0.4, kRow, f.label + ":", 9, true, 0));
            // Fields with decimals are numbers and are right-aligned; all others are left-aligned.
            pager.Add(TPager::Text(x + width * 0.4, pager.Y(), width * 0.6 - 3, kRow, Value(values, f), 9,
                                   false, f.decimals >= 0 ? 2 : 0));
        }
        pager.Y() += kRow;
    }
}

// Each cell is a box with its text inset 0.8 mm on both sides. texts and aligns need at least
// widths.size() entries.
void TableRow(TPager& pager, const std::vector<double>& widths, const std::vector<std::string>& texts,
              const std::vector<int>& aligns, bool bold) {
    double x = kMargin;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        pager.Add(TPager::Frame(x, pager.Y(), widths[c], kRow));
        pager.Add(TPager::Text(x + 0.8, pager.Y(), widths[c] - 1.6, kRow, texts[c], 8.5, bold, aligns[c]));
        x += widths[c];
    }
    pager.Y() += kRow;
}

// A table without columns adds nothing, not even its title.
void Table(TPager& pager, const TPrintTable& table) {
    if (table.columns.empty()) return;
    std::vector<double> units;
    std::vector<std::string> titles;
    std::vector<int> aligns;
    for (const TPrintField& column : table.columns) {
        // A column's weight is the widest of its label, its formatted values and its total, at
        // least 3 units, plus 1 unit of padding.
        double widest = TextUnits(column.label);
        for (const auto& row : table.rows)
            widest = std::max(widest, TextUnits(Value(row, column)));
        if (column.total) widest = std::max(widest, TextUnits(PrintColumnTotal(table, column)));
        units.push_back(std::max(3.0, widest) + 1);
        titles.push_back(column.label);
        aligns.push_back(column.decimals >= 0 ? 2 : 0);
    }
    double sum = 0;
    for (double u : units)
        sum += u;
    std::vector<double> widths;
    for (double u : units)
        widths.push_back(u / sum * (kPageWidth - 2 * kMargin));

    pager.Y() += 2;
    // Keeps the title, the header row and at least one data row together on one page.
    pager.Ensure(3 * kRow);
    pager.Add(TPager::Text(kMargin, pager.Y(), kPageWidth - 2 * kMargin, kRow, table.title, 10, true, 0));
    pager.Y() += kRow;
    TableRow(pager, widths, titles, std::vector<int>(titles.size(), 1), true);
    for (const auto& row : table.rows) {
        // When the next row would pass the bottom, Ensure(2 * kRow) is certain to open a new page,
        // and the header row is repeated there.
        if (pager.Y() + kRow > pager.Bottom()) {
            pager.Ensure(2 * kRow);
            TableRow(pager, widths, titles, std::vector<int>(titles.size(), 1), true);
        }
        std::vector<std::string> texts;
        for (const TPrintField& column : table.columns)
            texts.push_back(Value(row, column));
        TableRow(pager, widths, texts, aligns, false);
    }
    // The totals row appears only when some column is marked total. Its first cell is then set to
    // "合计", whatever that column's total would have been.
    bool anyTotal = false;
    std::vector<std::string> totals;
    for (const TPrintField& column : table.columns) {
        anyTotal = anyTotal || column.total;
        totals.push_back(column.total ? PrintColumnTotal(table, column) : std::string());
    }
    if (!anyTotal) return;
    totals[0] = "合计";
    // Only one row is checked here, so a totals row that moves to a new page has no repeated
    // header.
    pager.Ensure(kRow);
    TableRow(pager, widths, totals, aligns, true);
}

}  // namespace

// Counts UTF-8 lead bytes: ASCII counts 1, lead bytes 0xC0–0xDF count 1, lead bytes from 0xE0 up
// count 2, and continuation bytes 0x80–0xBF count nothing. For example, "ab合计" has 1 + 1 + 2 + 2 =
// 6 units.
double TextUnits(const std::string& utf8) {
    double units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80)
            units += 1;
        else if (c >= 0xC0)
            units += c >= 0xE0 ? 2 : 1;
    }
    return units;
}

// The order is fixed: the head grid in the document's column count, then each table, then the
// totals, then the remark, and then the footers.
std::vector<TPrintPage> LayoutPrintDocument(const TPrintDocument& document, const std::string& printedAt) {
    TPager pager(document);
    FieldGrid(pager, document.head, document.headValues, document.headColumns);
    for (const TPrintTable& table : document.tables)
        Table(pager, table);
    if (!document.totals.empty()) {
        // A 3 mm gap and a rule separate the totals, which are read from headValues and laid out
        // in three columns.
        pager.Y() += 3;
        pager.Ensure(kRow);
        pager.Add(TPager::Rule(kMargin, pager.Y(), kPageWidth - 2 * kMargin));
        pager.Y() += 1;
        FieldGrid(pager, document.totals, document.headValues, 3);
    }
    if (!document.remark.name.empty()) {
        const auto found = document.headValues.find(document.remark.name);
        // The remark is printed only when it has a value, and that value is shown raw, without
        // FormatPrintValue.
        if (found != document.headValues.end() && !found->second.empty()) {
            pager.Ensure(kRow);
            pager.Add(TPager::Text(kMargin, pager.Y(), kPageWidth - 2 * kMargin, kRow,
                                   document.remark.label + ": " + found->second, 9, false, 0));
            pager.Y() += kRow;
        }
    }
    return pager.Finish(printedAt);
}
