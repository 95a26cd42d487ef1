#include "host/shell/SignInDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/base/CodePage.h"

namespace {
QString Text(const AnsiString& ansi) {
    return QString::fromStdString(AnsiToUtf8(ansi));
}
AnsiString Ansi(const QLineEdit* edit) {
    return Utf8ToAnsi(edit->text().trimmed().toStdString());
}
}  // namespace

TSignInDialog::TSignInDialog(const THostIdentity& initial, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Trivane - Sign in");
    auto* form = new QFormLayout(this);
    user_ = new QLineEdit(Text(initial.user.empty() ? "DS" : initial.user), this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    password_->setObjectName("password");
    company_ = new QLineEdit(Text(initial.company.empty() ? "DEMO" : initial.company), this);
    database_ = new QLineEdit(Text(initial.database.empty() ? "DEMO" : initial.database), this);
    form->addRow("&User:", user_);
    form->addRow("&Password:", password_);
    form->addRow("&Company:", company_);
    form->addRow("&Database:", database_);
    auto* hint = new QLabel(
        "Demo users: DS (administrator), CHEN, LIN, WU, ZHAO, QIAN;\n"
        "each one's password is the user in lower case and \"-demo\" (ds-demo, chen-demo, ...)",
        this);
    hint->setStyleSheet("color: gray");
    form->addRow(hint);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

THostIdentity TSignInDialog::Identity() const {
    return {Ansi(user_), Ansi(company_), Ansi(database_), password_->text().toStdString()};
}
