/*
 * Builds the preview window: a line with the page count and the PDF path, above a scroll area that
 * stacks each page as a boxed image, centred horizontally, with 12-pixel spacing.
 */
#include "host/print/PrintPreview.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "host/print/PrintRender.h"

TPrintPreviewWindow::TPrintPreviewWindow(const std::vector<TPrintPage>& pages, const QString& title,
                                         const QString& pdfFile) {
    setWindowTitle(QStringLiteral("打印预览 - ") + title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* info = new QLabel(QStringLiteral("共 %1 页    %2").arg(pages.size()).arg(pdfFile), this);
    info->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(info);
    auto* scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Dark);
    auto* sheet = new QWidget(scroll);
    auto* sheets = new QVBoxLayout(sheet);
    sheets->setSpacing(12);
    sheets->setContentsMargins(12, 12, 12, 12);
    for (const TPrintPage& page : pages) {
        auto* picture = new QLabel(sheet);
        // At 80 dpi a page is 661 × 935 pixels (210 × 80 / 25.4 rounded), which fits the
        // 740-pixel-wide window.
        picture->setPixmap(QPixmap::fromImage(RenderPrintPage(page, 80)));
        picture->setFrameShape(QFrame::Box);
        sheets->addWidget(picture, 0, Qt::AlignHCenter);
    }
    scroll->setWidget(sheet);
    layout->addWidget(scroll);
    resize(740, 900);
}
