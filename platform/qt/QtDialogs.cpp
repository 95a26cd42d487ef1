// Message dialogs shown for real: a QMessageBox with the dialog's text, caption, buttons (their
// captions, the default one, the one Escape presses) and font.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <map>

#include "platform/qt/QtBackendImpl.h"
#include "platform/qt/QtConvert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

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
