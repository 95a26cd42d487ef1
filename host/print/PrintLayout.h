// The pages of a print document: texts and lines placed on A4 portrait pages, in millimetres from the
// page's top left corner. The head fields and the table rows are laid out here; the painter (Qt) only
// draws what it is given, clipping each text to its box.
//
// Every page has the company name and the title on top and "第 n/N 页" with the print time at the
// bottom; the head fields come on the first page in the layout's columns; each table has its title, a
// title row repeated on every page it runs over, its rows and a "合计" row with the totals of the
// columns that have them; the totals fields and the remark follow.
#pragma once

#include <string>
#include <vector>

#include "host/print/PrintDocument.h"

struct TPrintItem {
    enum Kind { Text, Line, Box };
    Kind kind = Text;
    double x = 0, y = 0, w = 0, h = 0;  // mm; a line runs from (x, y) to (x + w, y + h)
    std::string text;                   // UTF-8
    double points = 9;
    bool bold = false;
    int align = 0;  // 0 left, 1 centre, 2 right
};

struct TPrintPage {
    std::vector<TPrintItem> items;
};

inline constexpr double kPageWidth = 210, kPageHeight = 297, kMargin = 15;

// printedAt: the print time as the footer shows it ("YYYY/MM/DD hh:mm").
std::vector<TPrintPage> LayoutPrintDocument(const TPrintDocument& document, const std::string& printedAt);
// The width a text takes, in units of a Latin character (a CJK character counts two).
double TextUnits(const std::string& utf8);
