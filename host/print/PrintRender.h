// Drawing the pages of a print document with Qt: into a PDF file, into page images (GIF or JPG), and
// onto the preview window's pixmaps.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

#include "host/print/PrintLayout.h"

class QPainter;

// Draws the page on the painter, whose device is dotsPerMm dots a millimetre.
void PaintPrintPage(QPainter& painter, const TPrintPage& page, double dotsPerMm);
// Writes the pages as an A4 PDF. Raises std::runtime_error when the file cannot be written.
void WritePrintPdf(const std::vector<TPrintPage>& pages, const QString& fileName, const QString& title);
// The page as an image of dpi dots an inch, white ground.
QImage RenderPrintPage(const TPrintPage& page, int dpi);
// Writes one image a page: base + ".gif" (or ".jpg") for the first page, base + "_2" ... for the others.
// Returns the files written. Raises std::runtime_error when one cannot be written.
std::vector<QString> WritePrintImages(const std::vector<TPrintPage>& pages, const QString& base,
                                      const QString& kind);
