// trivane-print: the print program the host runs for a print request. It reads the print document the
// host fetched from the server, writes it as a PDF and, when asked, page images for the sign-off, and
// shows the preview window.
//
//   trivane-print --data FILE --pdf OUT.pdf [--images BASE --image-kind GIF|JPG]
//                 [--preview [--snapshot PNG | --detach]]
//
// --snapshot saves a picture of the preview window and ends (a run without a screen); --detach leaves
// the preview window to a process of its own, so that the caller goes on at once. Exit status 0 when
// everything asked for was written; 1, with the reason on standard error, otherwise.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include "host/print/PrintDocument.h"
#include "host/print/PrintLayout.h"
#include "host/print/PrintPreview.h"
#include "host/print/PrintRender.h"

namespace {

std::map<std::string, std::string> Options(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) throw std::runtime_error("Unknown argument " + arg);
        const bool flag = arg == "--preview" || arg == "--detach";
        if (!flag && i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
        options[arg.substr(2)] = flag ? "1" : argv[++i];
    }
    if (!options.count("data") || !options.count("pdf"))
        throw std::runtime_error("--data and --pdf are required");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::map<std::string, std::string> options = Options(argc, argv);
        const bool preview = options.count("preview") > 0;
        if (preview && options.count("detach") && !options.count("snapshot")) {
            const pid_t child = fork();
            if (child < 0) throw std::runtime_error("The preview cannot be started");
            if (child > 0) return 0;
            setsid();
        }
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
        QApplication app(argc, argv);
        const TPrintDocument document = LoadPrintDocument(options.at("data"));
        const std::vector<TPrintPage> pages = LayoutPrintDocument(
            document,
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm")).toStdString());
        const QString title = QString::fromStdString(document.title + " " + document.keys);
        const QString pdf = QString::fromStdString(options.at("pdf"));
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        WritePrintPdf(pages, pdf, title);
        if (options.count("images"))
            WritePrintImages(
                pages, QString::fromStdString(options.at("images")),
                QString::fromStdString(options.count("image-kind") ? options.at("image-kind") : "GIF"));
        if (!preview) return 0;
        TPrintPreviewWindow window(pages, title, pdf);
        window.show();
        if (options.count("snapshot")) {
            app.processEvents();
            if (!window.grab().save(QString::fromStdString(options.at("snapshot"))))
                throw std::runtime_error("The preview picture cannot be written");
            return 0;
        }
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trivane-print: %s\n", e.what());
        return 1;
    }
}
