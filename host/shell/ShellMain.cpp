// quorvel-trivane: the host shell. Its file name carries the host's product name, which is how a
// module's document form knows it runs inside the host (and not started on its own).
//
// See ShellOptions.h for the command line.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "host/core/HostAutomation.h"
#include "host/core/PickServices.h"
#include "host/driver/DriverErrors.h"
#include "host/driver/ModuleFolders.h"
#include "host/shell/ShellOptions.h"
#include "host/shell/ShellPicks.h"
#include "host/shell/ShellScreenshot.h"
#include "host/shell/ShellTexts.h"
#include "host/shell/ShellWindow.h"
#include "host/shell/SignInDialog.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Registry.h"
#include "platform/base/SysUtils.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "runtime/AppServerAddress.h"
#include "runtime/TrivaneINI.h"

namespace {

// Asks until the server accepts a sign-in; false when the user gives up.
bool AskSignIn(TShellWindow& window) {
    THostIdentity identity;
    for (;;) {
        TSignInDialog dialog(identity, window.Language(), &window);
        if (dialog.exec() != QDialog::Accepted) return false;
        identity = dialog.Identity();
        if (window.SignIn(identity)) return true;
    }
}

// An unattended run's failure, printed with its cause.
void PrintFailure(const QString& what, const QString& cause) {
    std::cerr << "quorvel-trivane: " << what.toStdString();
    if (!cause.isEmpty()) std::cerr << ": " << cause.toStdString();
    std::cerr << std::endl;
}

// The message boxes an unattended run answered for nobody: printed, so that what they said is not lost.
void PrintDialogsShown() {
    for (const TDialogRecord& d : DialogScript().Shown())
        std::cerr << "quorvel-trivane: message box \"" << AnsiToUtf8(d.Caption)
                  << "\": " << AnsiToUtf8(d.Text) << std::endl;
}

// The unattended run: the program opened (or its failure shown), then the picture and the exit.
void TakeScreenshotAndQuit(const TShellOptions& options, int& status) {
    try {
        SaveShellScreenshot(ShellText(options.screenshot));
        std::cout << "screenshot: " << std::filesystem::absolute(options.screenshot).string() << std::endl;
    } catch (const Exception& e) {
        std::cerr << "quorvel-trivane: " << AnsiToUtf8(e.Message()) << std::endl;
        status = 1;
    }
    Application->Terminate();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Trivane");
    TShellOptions options;
    try {
        std::vector<AnsiString> args(argv + 1, argv + argc);
        options = ParseShellOptions(args);
    } catch (const Exception& e) {
        std::cerr << "quorvel-trivane: " << AnsiToUtf8(e.Message()) << std::endl;
        return 2;
    }
    if (options.help) {
        std::cout << ShellUsage();
        return 0;
    }
    StartQtBackend();
    if (options.Unattended()) DialogScript().AnswerDefault(true);

    int status = 0;
    try {
        THostEngineOptions engineOptions;
        // The server the client settings name, for the shell as for its programs.
        engineOptions.server = ReadAppServerAddress(TTrivaneIniC());
        if (engineOptions.server.inProcess) ForceDirectories(ExtractFilePath(options.databaseFile));
        engineOptions.databaseFile = options.databaseFile;
        engineOptions.moduleFolders = HostModuleFolders(options.moduleFolders, options.edition);
        engineOptions.dependencyVersion = HostVersionForEdition(options.edition);
        engineOptions.openMode = options.openMode;
        // A preview has a window of its own unless the shell runs without anyone at the screen.
        engineOptions.printer.previewWindow = !options.Unattended();
        THostEngine engine(engineOptions);
        // The pick windows are real dialogs here (the scripted driver answers them from its script).
        engine.SetPickServices(MakeShellPickServices(engine));

        TShellWindow window(engine, !options.Unattended());
        window.move(40, 60);
        window.show();
        if (options.SignInAtOnce()) {
            if (!window.SignIn({options.user, options.company, options.database, options.password}) &&
                options.Unattended()) {
                PrintFailure("sign-in of " + ShellText(options.user) + " failed", window.LastErrorText());
                return 1;
            }
        } else if (!AskSignIn(window)) {
            return 0;
        }
        if (!options.openProgram.empty()) {
            QTimer::singleShot(0, &window, [&] {
                const bool opened = window.OpenProgram(options.openProgram);
                std::cout << options.openProgram << (opened ? ": opened" : ": not opened") << std::endl;
                if (!opened && options.Unattended()) {
                    PrintFailure(ShellText(options.openProgram) + " did not open", window.LastErrorText());
                    status = 1;
                }
            });
        }
        if (options.Unattended()) {
            QTimer::singleShot(1500, &window, [&] { TakeScreenshotAndQuit(options, status); });
        }
        Application->Run();
        if (options.Unattended()) PrintDialogsShown();
    } catch (const Exception& e) {
        std::cerr << "quorvel-trivane: " << e.ClassName() << ": " << AnsiToUtf8(e.Message()) << std::endl;
        if (!options.Unattended()) QMessageBox::critical(nullptr, "Trivane", ShellText(e.Message()));
        return 1;
    }
    StopQtBackend();
    return status;
}
