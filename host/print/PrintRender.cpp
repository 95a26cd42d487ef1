/*
 * Paints layout pages with QPainter on any device by turning millimetres into dots with a single
 * factor. The PDF path uses a 300 dpi writer, and the image path renders into white RGB32 images.
 * RenderPrintPage serves both the preview (80 dpi) and the page images (96 dpi). For GIF,
 * WritePrintImages converts each page to 8-bit grey and passes the raw pixels to EncodeGreyGif.
 * JPG pages are saved by Qt at quality 90.
 */
#include "host/print/PrintRender.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

#include "host/print/GifWriter.h"

namespace {

constexpr double kMmPerInch = 25.4;

QFont PageFont(double points, bool bold, double dotsPerMm) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setStyleHint(QFont::SansSerif);
    // Sizes in dots of the device, so that one layout serves the PDF and the images alike.
    font.setPixelSize(std::max(1, static_cast<int>(points / 72.0 * kMmPerInch * dotsPerMm + 0.5)));
    font.setBold(bold);
    return font;
}

}  // namespace

void PaintPrintPage(QPainter& painter, const TPrintPage& page, double dotsPerMm) {
    const auto dots = [dotsPerMm](double mm) { return mm * dotsPerMm; };
    QPen pen(Qt::black);
    // The pen is 0.2 mm wide but at least 1 dot. At 300 dpi that is about 2.4 dots; at 80 dpi it
    // rises from 0.63 to 1.
    pen.setWidthF(std::max(1.0, dots(0.2)));
    painter.setPen(pen);
    for (const TPrintItem& item : page.items) {
        switch (item.kind) {
            case TPrintItem::Line:
                painter.drawLine(QPointF(dots(item.x), dots(item.y)),
                                 QPointF(dots(item.x + item.w), dots(item.y + item.h)));
                break;
            case TPrintItem::Box:
                painter.drawRect(QRectF(dots(item.x), dots(item.y), dots(item.w), dots(item.h)));
                break;
            case TPrintItem::Text: {
                painter.setFont(PageFont(item.points, item.bold, dotsPerMm));
                const QRectF box(dots(item.x), dots(item.y), dots(item.w), dots(item.h));
                const Qt::Alignment horizontal = item.align == 1   ? Qt::AlignHCenter
                                                 : item.align == 2 ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
                // Long texts are shortened with an ellipsis at the right so that they fit the box
                // width.
                const QString text = painter.fontMetrics().elidedText(
                    QString::fromStdString(item.text), Qt::ElideRight, static_cast<int>(box.width()));
                painter.drawText(box, static_cast<int>(horizontal | Qt::AlignVCenter), text);
                break;
            }
        }
    }
}

void WritePrintPdf(const std::vector<TPrintPage>& pages, const QString& fileName, const QString& title) {
    QPdfWriter writer(fileName);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("trivane-print"));
    writer.setResolution(300);
    // Zero margins make the layout's millimetres line up with the physical page from its corner.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("The PDF file " + fileName.toStdString() + " cannot be written");
    // The resolution is read back from the writer, so the factor matches what the device actually
    // uses (about 11.81 dots a millimetre at 300 dpi).
    const double dotsPerMm = writer.resolution() / kMmPerInch;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The writer already starts on a page, so a new one is added only before the second and
        // later pages.
        if (i > 0) writer.newPage();
        PaintPrintPage(painter, pages[i], dotsPerMm);
    }
    painter.end();
}

QImage RenderPrintPage(const TPrintPage& page, int dpi) {
    const double dotsPerMm = dpi / kMmPerInch;
    // The image size is rounded to whole pixels. At 96 dpi a page is 794 × 1123.
    QImage image(static_cast<int>(kPageWidth * dotsPerMm + 0.5),
                 static_cast<int>(kPageHeight * dotsPerMm + 0.5), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintPrintPage(painter, page, dotsPerMm);
    painter.end();
    return image;
}

std::vector<QString> WritePrintImages(const std::vector<TPrintPage>& pages, const QString& base,
                                      const QString& kind) {
    // The kind is compared with "GIF" ignoring case, and any other kind writes JPG.
    const bool gif = kind.compare(QStringLiteral("GIF"), Qt::CaseInsensitive) == 0;
    std::vector<QString> files;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // For example, base "out/p" with 3 GIF pages gives out/p.gif, out/p_2.gif and out/p_3.gif.
        const QString name = base + (i == 0 ? QString() : QStringLiteral("_%1").arg(i + 1)) +
                             (gif ? QStringLiteral(".gif") : QStringLiteral(".jpg"));
        const QImage image = RenderPrintPage(pages[i], 96);
        bool written = false;
        if (gif) {
            const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
            std::vector<std::uint8_t> pixels;
            // Copies row by row because QImage pads each scanline to 4 bytes. A 794-pixel grey row
            // occupies 796 bytes, and the encoder gets exactly width × height bytes.
            pixels.reserve(static_cast<std::size_t>(grey.width()) * static_cast<std::size_t>(grey.height()));
            for (int y = 0; y < grey.height(); ++y) {
                const uchar* line = grey.constScanLine(y);
                pixels.insert(pixels.end(), line, line + grey.width());
            }
            const std::string bytes = EncodeGreyGif(grey.width(), grey.height(), pixels);
            QFile file(name);
            // A page counts as written only when the file opens and every byte is written.
            written = file.open(QIODevice::WriteOnly) &&
                      file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                          static_cast<qint64>(bytes.size());
        } else {
            written = image.save(name, "JPG", 90);
        }
        // Stops at the first failure. Images already written stay on disk.
        if (!written) throw std::runtime_error("The page image " + name.toStdString() + " cannot be written");
        files.push_back(name);
    }
    return files;
}
