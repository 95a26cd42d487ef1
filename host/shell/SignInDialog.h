// The sign-in window: user, password, company and database, in the language of the client settings.
// The password is never shown and is not
// kept once the window has given it.
#pragma once

#include <QDialog>

#include "host/driver/HostEngine.h"

class QLineEdit;

class TSignInDialog : public QDialog {
    Q_OBJECT
  public:
    // language: that of its texts (CHS, CHT, ENG).
    TSignInDialog(const THostIdentity& initial, const AnsiString& language, QWidget* parent = nullptr);
    THostIdentity Identity() const;

  private:
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* company_;
    QLineEdit* database_;
};
