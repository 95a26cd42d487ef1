#include "host/shell/ShellScreenshot.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "platform/base/Exceptions.h"

namespace {
constexpr int kTitleHeight = 22;
constexpr int kMargin = 16;
}  // namespace

QImage GrabShellWindows() {
    QApplication::processEvents();
    QList<QWidget*> windows;
    QRect bounds;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
        windows.append(w);
        bounds |= w->geometry().adjusted(0, -kTitleHeight, 0, 0);
    }
    if (windows.isEmpty()) return QImage();
    // The shell's own window at the back, the programs' windows over it and dialogs on top (the stacking
    // a window manager gives a program opened from the shell). Qt's list of top-level widgets has no
    // fixed order, so the order comes from the kind of window alone.
    const auto layer = [](QWidget* w) {
        if (qobject_cast<QMainWindow*>(w)) return 0;
        return w->windowType() == Qt::Dialog ? 2 : 1;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](QWidget* a, QWidget* b) { return layer(a) < layer(b); });
    bounds.adjust(-kMargin, -kMargin, kMargin, kMargin);
    QImage image(bounds.size(), QImage::Format_RGB32);
    image.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter painter(&image);
    painter.translate(-bounds.topLeft());
    for (QWidget* w : windows) {
        const QRect g = w->geometry();
        const QRect title(g.left(), g.top() - kTitleHeight, g.width(), kTitleHeight);
        painter.fillRect(title, QColor(0x20, 0x30, 0x50));
        painter.setPen(Qt::white);
        painter.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
        painter.drawPixmap(g.topLeft(), w->grab());
        painter.setPen(QColor(0x20, 0x30, 0x50));
        painter.drawRect(g.adjusted(0, -kTitleHeight, -1, -1));
    }
    return image;
}

void SaveShellScreenshot(const QString& fileName) {
    const QImage image = GrabShellWindows();
    if (image.isNull()) throw EInOutError("No window to take a picture of", 5);
    if (!image.save(fileName, "PNG")) throw EInOutError("Cannot write " + fileName.toStdString(), 5);
}
