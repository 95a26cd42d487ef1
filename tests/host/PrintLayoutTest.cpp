// The print program's pages: the print document read, its values shown as the layout says, a table
// running over pages with its title row repeated and its totals at the end; and the GIF page images.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "host/print/GifWriter.h"
#include "host/print/PrintDocument.h"
#include "host/print/PrintLayout.h"

namespace {

// Builds a one-report document. The head holds a date field, and the table sums the TI017 column
// at two decimals. Each of the `lines` rows has its number in TI003 and 1234.5 in TI017.
std::string Document(int lines) {
    std::string rows;
    for (int i = 1; i <= lines; ++i)
        rows += "<row><f n=\"TI003\">" + std::to_string(i) + "</f><f n=\"TI017\">1234.5</f></row>";
    return "<printdocument program=\"ZTRQ31\" keys=\"3301||20261100001\" companyname=\"示范\" user=\"CHEN\">"
           "<report title=\"进口报关单\"><head columns=\"2\"><field name=\"TG002\" label=\"报关单号\"/>"
           "<field name=\"TG003\" label=\"报关日期\" format=\"date\"/></head>"
           "<table source=\"qryBody\" title=\"报关明细\"><column name=\"TI003\" label=\"序号\"/>"
           "<column name=\"TI017\" label=\"金额\" decimals=\"2\" total=\"Y\"/></table></report>"
           "<head><f n=\"TG002\">20261100001</f><f n=\"TG003\">20261120</f></head>"
           "<rows source=\"qryBody\">" +
           rows + "</rows></printdocument>";
}

// Keeps only the text items, in page order, and skips any other kind.
std::vector<std::string> Texts(const TPrintPage& page) {
    std::vector<std::string> texts;
    for (const TPrintItem& item : page.items)
        if (item.kind == TPrintItem::Text) texts.push_back(item.text);
    return texts;
}

int CountOf(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

TEST(PrintLayout, ValuesAsTheLayoutSaysAndTablesOverPages) {
    const TPrintDocument document = ParsePrintDocument(Document(3));
    std::vector<TPrintPage> pages = LayoutPrintDocument(document, "2026/12/12 10:00");
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string> texts = Texts(pages[0]);
    // The head value 20261120 with format="date" prints as "2026/11/20".
    EXPECT_EQ(CountOf(texts, "2026/11/20"), 1);
    // With decimals="2", 1234.5 prints as "1,234.50", once per row. The total is 3 × 1234.5 =
    // 3703.5, which prints as "3,703.50".
    EXPECT_EQ(CountOf(texts, "1,234.50"), 3);
    EXPECT_EQ(CountOf(texts, "3,703.50"), 1) << "the column's total";
    EXPECT_EQ(CountOf(texts, "第 1/1 页"), 1);

    // With 80 rows the table runs past one page.
    pages = LayoutPrintDocument(ParsePrintDocument(Document(80)), "2026/12/12 10:00");
    ASSERT_GT(pages.size(), 1u);
    for (const TPrintPage& page : pages)
        EXPECT_EQ(CountOf(Texts(page), "金额"), 1) << "every page has the table's title row";
    // The total appears on the last page only: 80 × 1234.5 = 98760, printed as "98,760.00".
    EXPECT_EQ(CountOf(Texts(pages.back()), "98,760.00"), 1);
    // Text without a printdocument root is refused with std::runtime_error.
    EXPECT_THROW(ParsePrintDocument("<report/>"), std::runtime_error);
}

TEST(PrintImages, AGifPageReadsBackPixelForPixel) {
    const int width = 300, height = 40;
    // Each pixel is (x*7 + y*13) mod 256; for example (10, 2) gives 70 + 26 = 96. Because 7 and
    // 256 share no factor, every grey level from 0 to 255 occurs.
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
    const std::string gif = EncodeGreyGif(width, height, grey);
    QImage image;
    ASSERT_TRUE(
        image.loadFromData(reinterpret_cast<const uchar*>(gif.data()), static_cast<int>(gif.size()), "GIF"));
    ASSERT_EQ(image.width(), width);
    ASSERT_EQ(image.height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(qGray(image.pixel(x, y)), grey[static_cast<std::size_t>(y * width + x)])
                << x << "," << y;
}

}  // namespace
