/*
 * Implements the shell's main window, which links the engine to the screen. SignIn fills the
 * program list from the engine, OpenProgram and OpenMessage start runs, and Watch routes each
 * run's notifications to the status bar. The constructor registers three observers on the engine
 * that capture this window. The destructor closes every program before clearing them, so no
 * callback reaches a dead window. Closing the window asks each program window to close, newest
 * first, and ends the application only when all of them agree.
 */
#include "host/shell/ShellWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "host/core/HostErrors.h"
#include "host/shell/MessageCentreWindow.h"
#include "platform/base/CodePage.h"
#include "platform/ui/Application.h"

// Converts from the process code page through UTF-8; every engine text reaches a widget this way.
QString ShellText(const AnsiString& ansi) {
    return QString::fromStdString(AnsiToUtf8(ansi));
}

TShellWindow::TShellWindow(THostEngine& engine, bool modalErrors)
    : engine_(engine), modalErrors_(modalErrors), language_(ShellLanguage()) {
    setWindowTitle("Trivane");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    who_ = new QLabel(central);
    layout->addWidget(who_);
    programs_ = new QTreeWidget(central);
    programs_->setColumnCount(4);
    programs_->setRootIsDecorated(false);
    // Only the name column stretches; FillPrograms sizes the other three to their contents.
    programs_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(programs_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    open_ = new QPushButton(central);
    open_->setObjectName("open");
    // Stays disabled until a row is selected, as set by the selection handler below.
    open_->setEnabled(false);
    buttons->addWidget(open_);
    layout->addLayout(buttons);
    // The message centre is created before its window, which holds a reference to it; activating a
    // link in that window calls OpenMessage.
    centre_ = std::make_unique<THostMessageCentre>(engine_);
    messages_ = new TMessageCentreWindow(
        *centre_, [this](std::size_t index) { OpenMessage(index); }, central);
    layout->addWidget(messages_);
    setCentralWidget(central);
    Retranslate();
    // Retranslate does not set the sign-in label or the status line, so they are set here.
    who_->setText(Tr(TShellText::NotSignedIn));
    statusBar()->showMessage(Tr(TShellText::Ready));
    resize(720, 560);

    connect(programs_, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
    connect(programs_, &QTreeWidget::itemSelectionChanged, this,
            [this] { open_->setEnabled(!programs_->selectedItems().isEmpty()); });
    connect(open_, &QPushButton::clicked, this, [this] { OpenSelected(); });
    // The engine hands over a bare reference, so the matching shared_ptr is looked up among the
    // engine's runs; a run not found there is not watched.
    engine_.SetProgramObserver([this](TProgramRun& run) {
        for (const auto& r : engine_.Runs())
            if (r.get() == &run) Watch(r);
    });
    // Printing and linked programs: what became of them is told in the status bar, a failure in a box.
    engine_.SetPrintObserver([this](const TPrintJob& job) {
        // A failed job goes to an error box only; a good one shows its PDF path in the status bar.
        if (!job.error.empty()) {
            ShowError("Print", ShellText(job.request.printProgram + ": " + job.error));
            return;
        }
        statusBar()->showMessage(ShellText(job.request.printProgram + ": " + job.pdf));
    });
    engine_.SetNotInstalledObserver([this](const TNotInstalledProgram& program) {
        statusBar()->showMessage(ShellText("The program " + program.code +
                                           " is not installed here (condition: " + program.condition + ")"));
    });
}

TShellWindow::~TShellWindow() {
    // The programs report to this window while they close: close them while it still stands.
    CloseAllPrograms();
    // Observers are cleared only after the programs are closed, since closing them may still call
    // back.
    engine_.SetProgramObserver(nullptr);
    engine_.SetPrintObserver(nullptr);
    engine_.SetNotInstalledObserver(nullptr);
}

void TShellWindow::Retranslate() {
    programs_->setHeaderLabels(
        {Tr(TShellText::Program), Tr(TShellText::Name), Tr(TShellText::System), Tr(TShellText::Module)});
    open_->setText(Tr(TShellText::Open));
    messages_->Retranslate(language_);
}

void TShellWindow::CloseAllPrograms() {
    // Each pass closes the newest run; the loop ends only once CloseProgram has taken every run
    // out of Runs().
    while (!engine_.Runs().empty())
        engine_.CloseProgram(*engine_.Runs().back());
}

bool TShellWindow::SignIn(const THostIdentity& identity) {
    try {
        engine_.SignIn(identity);
    } catch (const Exception& e) {
        ShowError(Tr(TShellText::SignInFailed), ShellText(e.Message()));
        return false;
    }
    // The user's language, unless the client settings name another (the programs follow the same rule).
    language_ = ShellLanguage();
    Retranslate();
    who_->setText(Tr(TShellText::SignedIn)
                      .arg(ShellText(identity.user), ShellText(identity.company),
                           ShellText(identity.database), ServerText()));
    FillPrograms();
    // The count is of the rows just filled, whether installed or not.
    statusBar()->showMessage(Tr(TShellText::ProgramCount).arg(programs_->topLevelItemCount()));
    return true;
}

QString TShellWindow::ServerText() const {
    const THostEngineOptions& options = engine_.Options();
    // In process, the server is named by its database file; otherwise the engine describes it.
    return options.server.inProcess ? Tr(TShellText::InProcess).arg(ShellText(options.databaseFile))
                                    : ShellText(engine_.ServerText());
}

void TShellWindow::FillPrograms() {
    programs_->clear();
    for (const THostProgram& p : engine_.Programs()) {
        // A program counts as installed when the engine finds a module path for it; the others
        // show "-" in grey in the module column.
        const bool installed = !engine_.ModulePath(p.code).empty();
        auto* item =
            new QTreeWidgetItem(programs_, {ShellText(p.code), ShellText(p.name), ShellText(p.subsystem),
                                            installed ? Tr(TShellText::Installed) : "-"});
        // The code is kept in the item data, where OpenSelected reads it.
        item->setData(0, Qt::UserRole, ShellText(p.code));
        if (!installed) item->setForeground(3, Qt::gray);
    }
    for (int c : {0, 2, 3})
        programs_->resizeColumnToContents(c);
}

void TShellWindow::OpenSelected() {
    const auto items = programs_->selectedItems();
    if (!items.isEmpty()) OpenProgram(items.front()->data(0, Qt::UserRole).toString().toStdString());
}

bool TShellWindow::OpenProgram(const AnsiString& code) {
    // MatchFixedString ignores case; the matching row is made current so the list shows which
    // program is opening.
    for (QTreeWidgetItem* item : programs_->findItems(ShellText(code), Qt::MatchFixedString, 0))
        programs_->setCurrentItem(item);
    statusBar()->showMessage(Tr(TShellText::Opening).arg(ShellText(code)));
    std::shared_ptr<TProgramRun> run;
    try {
        // The shell's window handle is passed as the owner of the program's window.
        run = engine_.OpenProgram(code, true, static_cast<HWND>(winId()));
    } catch (const Exception& e) {
        ShowError(Tr(TShellText::ProgramFailed).arg(ShellText(code)), ShellText(e.Message()));
        return false;
    }
    // There are two kinds of failure: a thrown Exception, or a run that comes back unopened with
    // its cause in run->error.
    if (!run->Opened()) {
        statusBar()->showMessage(Tr(TShellText::NotOpened).arg(ShellText(code)));
        ShowError(ShellText(code + " " + run->program.name),
                  Tr(TShellText::ProgramFailed).arg(ShellText(code)) + "\n\n" + ShellText(run->error));
        return false;
    }
    Watch(run);
    return true;
}

bool TShellWindow::OpenMessage(std::size_t index) {
    std::shared_ptr<TProgramRun> run;
    try {
        run = centre_->Open(index, static_cast<HWND>(winId()));
    } catch (const Exception& e) {
        ShowError(Tr(TShellText::MessageCentre), ShellText(e.Message()));
        return false;
    }
    if (!run->Opened()) {
        ShowError(ShellText(run->program.code), ShellText(run->error));
        return false;
    }
    Watch(run);
    return true;
}

void TShellWindow::Watch(const std::shared_ptr<TProgramRun>& run) {
    const auto show = [this, code = run->program.code](const THostNotification& n) {
        statusBar()->showMessage(ShellText(code) + ": " + ShellNotificationText(n.code, language_));
    };
    // Notifications posted before the subscription are replayed first, so none is lost between
    // opening the program and subscribing.
    for (const THostNotification& n : run->module->Notifications())
        show(n);
    // A weak pointer, so the subscription does not keep the run alive after the engine drops it.
    std::weak_ptr<TProgramRun> weak = run;
    run->module->Subscribe([this, show, weak](const THostNotification& n) {
        show(n);
        if (n.code != HOST_NOTIFY_DESTROYED) return;
        // The program's window went away: free its controller once the module has returned.
        QTimer::singleShot(0, this, [this, weak] {
            if (auto r = weak.lock()) engine_.CloseProgram(*r);
        });
    });
}

QString TShellWindow::StatusText() const {
    return statusBar()->currentMessage();
}

void TShellWindow::ShowError(const QString& title, const QString& text) {
    // The text is stored before anything is shown, so LastErrorText holds it even while a modal
    // box is waiting.
    lastErrorText_ = text;
    if (modalErrors_) {
        QMessageBox::critical(this, title, text);
        return;
    }
    // Only one non-modal box is kept: the previous one is deleted. errorBox_ is a QPointer, so it
    // becomes null once its box closes and deletes itself.
    if (errorBox_) errorBox_->deleteLater();
    errorBox_ = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, this);
    errorBox_->setAttribute(Qt::WA_DeleteOnClose);
    errorBox_->setModal(false);
    errorBox_->show();
    // Over the lower part of the window, leaving the program list readable.
    errorBox_->adjustSize();
    // The box is centred across the window, with its bottom 60 pixels above the window's bottom
    // edge.
    errorBox_->move(geometry().center().x() - errorBox_->width() / 2,
                    geometry().bottom() - errorBox_->height() - 60);
}

void TShellWindow::closeEvent(QCloseEvent* event) {
    // The programs close with the shell, each as its own window closes: one that holds work not saved
    // asks first, and when the user keeps it, the shell stays open with it.
    const std::vector<std::shared_ptr<TProgramRun>> runs = engine_.Runs();
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        // The first program that refuses stops the close; programs closed before it stay closed.
        if (!engine_.CloseProgramWindow(**it)) {
            event->ignore();
            return;
        }
    }
    // Every window agreed, so the runs are freed and the application ends.
    CloseAllPrograms();
    Application->Terminate();
    event->accept();
}
