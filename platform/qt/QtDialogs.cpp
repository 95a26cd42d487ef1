// Dialogs shown for real: message dialogs as a QMessageBox with the dialog's text, caption, buttons
// (their captions, the default one, the one Escape presses) and font; open and save dialogs as a
// QFileDialog.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <map>

#include "platform/qt/QtBackendImpl.h"
#include "platform/qt/QtConvert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"

namespace {
QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return QMessageBox::Warning;
        case mtError:
            return QMessageBox::Critical;
        case mtInformation:
            return QMessageBox::Information;
        case mtConfirmation:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
    }
}

QMessageBox::ButtonRole RoleOf(TModalResult result) {
    switch (result) {
        case mrOk:
        case mrYes:
        case mrYesToAll:
        case mrAll:
        case mrRetry:
        case mrIgnore:
            return QMessageBox::AcceptRole;
        case mrNo:
        case mrNoToAll:
            return QMessageBox::RejectRole;
        default:
            return QMessageBox::RejectRole;
    }
}
}  // namespace

int TQtBackend::ShowMessageDialog(const TDialogRecord& dialog) {
    QMessageBox box;
    box.setIcon(IconOf(dialog.Type));
    AnsiString caption = dialog.Caption;
    if (caption.empty()) caption = MsgDlgTypeCaption(dialog.Type);
    if (caption.empty()) caption = Application->Title();
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(dialog.Text));
    if (!dialog.FontName.empty()) {
        TFont font;
        font.SetName(dialog.FontName);
        if (dialog.FontHeight != 0) font.SetHeight(dialog.FontHeight);
        box.setFont(ToQFont(font));
    }
    std::map<QAbstractButton*, TModalResult> results;
    // Escape presses Cancel, else No, else OK (as the message form decides).
    QAbstractButton* escape = nullptr;
    int escapeRank = 4;
    for (const TDialogButton& b : dialog.Buttons) {
        QPushButton* button = box.addButton(ToQString(b.Caption), RoleOf(b.Result));
        results[button] = b.Result;
        if (b.Default) box.setDefaultButton(button);
        const int rank = b.Result == mrCancel ? 1 : b.Result == mrNo ? 2 : b.Result == mrOk ? 3 : 4;
        if (rank < escapeRank) {
            escapeRank = rank;
            escape = button;
        }
    }
    if (dialog.Buttons.empty()) results[box.addButton(QMessageBox::Ok)] = mrOk;
    if (escape) box.setEscapeButton(escape);
    box.exec();
    auto it = results.find(box.clickedButton());
    if (it != results.end()) return it->second;
    // Closed without a button (the window's close box): Escape's answer.
    return escape ? results[escape] : mrCancel;
}

// --- Open and save dialogs -------------------------------------------------------------------------------

namespace {
QStringList NameFilters(const AnsiString& filter) {
    // "Text files (*.txt)|*.txt|All files|*.*": pairs of a description and patterns separated by ";".
    // Qt reads the patterns from the parentheses at the end of each filter.
    QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString tail = QLatin1Char('(') + patterns + QLatin1Char(')');
        if (!description.endsWith(tail)) description += QLatin1Char(' ') + tail;
        filters << description;
    }
    return filters;
}
}  // namespace

std::optional<AnsiString> TQtBackend::ShowFileDialog(const TFileDialogRecord& record) {
    const bool save = record.Kind == "SaveDialog";
    QFileDialog dialog(QApplication::activeWindow(), ToQString(record.Title));
    // Qt's own dialog: the same on every desktop, and one a test can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) {
        // The save dialog asks about an existing file itself (ofOverwritePrompt).
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else if (record.Options.Contains(ofAllowMultiSelect)) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        // A name that does not exist yet is the open dialog's to refuse (ofFileMustExist).
        dialog.setFileMode(record.Options.Contains(ofFileMustExist) ? QFileDialog::ExistingFile
                                                                    : QFileDialog::AnyFile);
    }
    const QStringList filters = NameFilters(record.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = std::clamp(record.FilterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!record.InitialDir.empty()) dialog.setDirectory(ToQString(record.InitialDir));
    if (!record.FileName.empty()) dialog.selectFile(ToQString(record.FileName));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return FromQString(chosen.join(QLatin1Char(';')));
}
