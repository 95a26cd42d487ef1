// The sign-in window: user, company and database (the demo company's users sign in without a
// password).
#pragma once

#include <QDialog>

#include "host/driver/HostEngine.h"

class QLineEdit;

class TSignInDialog : public QDialog {
    Q_OBJECT
  public:
    TSignInDialog(const THostIdentity& initial, QWidget* parent = nullptr);
    THostIdentity Identity() const;

  private:
    QLineEdit* user_;
    QLineEdit* company_;
    QLineEdit* database_;
};
