// The print preview window: the pages one under the other, as they will be printed.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "host/print/PrintLayout.h"

class QLabel;

class TPrintPreviewWindow : public QWidget {
  public:
    TPrintPreviewWindow(const std::vector<TPrintPage>& pages, const QString& title, const QString& pdfFile);
};
