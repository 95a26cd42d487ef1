// Open and save dialogs through Qt while the backend runs; scripted answers still come first.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "QtTestSupport.h"
#include "platform/ui/FileDialogs.h"

namespace {
// Answers the file dialog Qt shows next: the name typed in (accepted), or cancelled when empty. The
// dialog may refuse a name until its file system model has caught up, so the answer is given again
// until that dialog closes (cancelled after a few seconds, so that a refusing dialog cannot hang).
void AnswerQtDialog(const QString& name, QStringList* filters = nullptr, QString* title = nullptr) {
    auto* poll = new QTimer(qApp);
    auto target = std::make_shared<QPointer<QFileDialog>>();
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        if (*ticks > 0 && (!*target || !(*target)->isVisible())) {
            // That dialog is gone: the next one is another answer's.
            poll->stop();
            poll->deleteLater();
            return;
        }
        if (!*target) {
            *target = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!*target || !(*target)->isVisible()) {
                *target = nullptr;
                return;
            }
            if (filters) *filters = (*target)->nameFilters() << (*target)->selectedNameFilter();
            if (title) *title = (*target)->windowTitle();
        }
        QFileDialog* dialog = *target;
        if (++*ticks > 200 || name.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the name box (selectFile leaves a focused box alone).
        dialog->selectFile(name);
        if (auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            box->setText(QFileInfo(name).fileName());
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll->start(20);
}
}  // namespace

TEST_F(QtBackendTest, OpenDialogShowsQtFileDialogWithTheFiltersAndReturnsTheChoice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.txt");
    QFile(path).open(QIODevice::WriteOnly);
    TOpenDialog dialog(nullptr);
    dialog.SetTitle(A("打开报关单"));
    dialog.SetFilter(A("文本文件 (*.txt)|*.txt|全部|*.*;*"));
    dialog.SetFilterIndex(2);
    dialog.SetInitialDir(dir.path().toStdString());
    dialog.SetOptions({ofFileMustExist});
    QStringList filters;
    QString title;
    AnswerQtDialog(path, &filters, &title);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), path.toStdString());
    EXPECT_EQ(title, QString::fromUtf8("打开报关单"));
    // The description keeps its own patterns; the other gets them; the second is chosen.
    EXPECT_EQ(filters, (QStringList{QString::fromUtf8("文本文件 (*.txt)"), QString::fromUtf8("全部 (*.* *)"),
                                    QString::fromUtf8("全部 (*.* *)")}));
    ASSERT_EQ(FileDialogScript().Shown().size(), 1u);
    EXPECT_TRUE(FileDialogScript().Shown()[0].Accepted);

    AnswerQtDialog(QString());
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), path.toStdString());
}

TEST_F(QtBackendTest, SaveDialogAddsTheDefaultExtensionAndScriptedAnswersComeFirst) {
    QTemporaryDir dir;
    TSaveDialog dialog(nullptr);
    dialog.SetDefaultExt("csv");
    AnswerQtDialog(dir.filePath("out"));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.filePath("out.csv").toStdString());

    FileDialogScript().Answer("/tmp/scripted.csv");
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/tmp/scripted.csv");
}
