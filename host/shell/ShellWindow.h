// The shell's main window: who is signed in and on which server, the installed programs (double-click
// or Open starts one in its own window), and a status line with the notifications of the programs. A
// program that fails is reported in a message box, with its cause, and the shell goes on.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <memory>

#include "host/driver/HostEngine.h"
#include "host/shell/ShellTexts.h"

class QLabel;
class THostMessageCentre;
class TMessageCentreWindow;

class QPushButton;
class QTreeWidget;

class TShellWindow : public QMainWindow {
    Q_OBJECT
  public:
    // modalErrors: errors wait for the user in a modal box; otherwise the box is shown and the shell
    // goes on at once (unattended runs and tests).
    TShellWindow(THostEngine& engine, bool modalErrors);
    ~TShellWindow() override;

    // Signs in and lists the programs; false (with the reason shown) when the server refuses. The
    // window then speaks the user's language.
    bool SignIn(const THostIdentity& identity);
    // The language the window speaks (CHS, CHT, ENG).
    const AnsiString& Language() const { return language_; }
    // Opens a program in its own window; false when it failed (the error is shown).
    bool OpenProgram(const AnsiString& code);

    QTreeWidget* ProgramList() const { return programs_; }
    // The message centre the programs post their links to, and its list below the programs.
    THostMessageCentre& MessageCentre() const { return *centre_; }
    TMessageCentreWindow* MessageCentreWindow() const { return messages_; }
    // Opens the program of a message-centre link on its document; false when it failed (shown).
    bool OpenMessage(std::size_t index);
    QString StatusText() const;
    // The last error box shown (nullptr when none is up).
    QMessageBox* ErrorBox() const { return errorBox_; }
    // The text of the last error shown ("" when none was): what an unattended run prints as the cause.
    const QString& LastErrorText() const { return lastErrorText_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QString Tr(TShellText text) const { return ShellTr(text, language_); }
    // The window's texts in language_.
    void Retranslate();
    // Where the server is, in the window's language.
    QString ServerText() const;
    void ShowError(const QString& title, const QString& text);
    void Watch(const std::shared_ptr<TProgramRun>& run);
    void FillPrograms();
    void OpenSelected();
    void CloseAllPrograms();

    THostEngine& engine_;
    bool modalErrors_;
    AnsiString language_;
    QLabel* who_ = nullptr;
    QTreeWidget* programs_ = nullptr;
    QPushButton* open_ = nullptr;
    QPointer<QMessageBox> errorBox_;
    QString lastErrorText_;
    std::unique_ptr<THostMessageCentre> centre_;
    TMessageCentreWindow* messages_ = nullptr;
};

// ANSI text of the platform (the process code page) to a QString.
QString ShellText(const AnsiString& ansi);
