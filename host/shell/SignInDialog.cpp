/*
 * A sign-in form that starts from a given identity, filling in DS, DEMO and DEMO where the user,
 * company or database is empty, with labels in the given language. Identity reads the fields back
 * as they stand.
 */
#include "host/shell/SignInDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "host/shell/ShellTexts.h"
#include "platform/base/CodePage.h"

namespace {
QString Text(const AnsiString& ansi) {
    return QString::fromStdString(AnsiToUtf8(ansi));
}
AnsiString Ansi(const QLineEdit* edit) {
    // Each field is trimmed and converted from UTF-8 to the process code page.
    return Utf8ToAnsi(edit->text().trimmed().toStdString());
}
}  // namespace

TSignInDialog::TSignInDialog(const THostIdentity& initial, const AnsiString& language, QWidget* parent)
    : QDialog(parent) {
    // The lambda holds a reference to language, so it is used only while the constructor runs.
    const auto tr = [&language](TShellText text) { return ShellTr(text, language); };
    setWindowTitle(tr(TShellText::SignInTitle));
    auto* form = new QFormLayout(this);
    user_ = new QLineEdit(Text(initial.user.empty() ? "DS" : initial.user), this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    password_->setObjectName("password");
    company_ = new QLineEdit(Text(initial.company.empty() ? "DEMO" : initial.company), this);
    database_ = new QLineEdit(Text(initial.database.empty() ? "DEMO" : initial.database), this);
    form->addRow(tr(TShellText::User), user_);
    form->addRow(tr(TShellText::Password), password_);
    form->addRow(tr(TShellText::Company), company_);
    form->addRow(tr(TShellText::Database), database_);
    auto* hint = new QLabel(tr(TShellText::DemoHint), this);
    hint->setStyleSheet("color: gray");
    form->addRow(hint);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr(TShellText::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr(TShellText::Cancel));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

THostIdentity TSignInDialog::Identity() const {
    // The password is neither trimmed nor converted to the code page: it is passed exactly as
    // typed, in UTF-8.
    return {Ansi(user_), Ansi(company_), Ansi(database_), password_->text().toStdString()};
}
