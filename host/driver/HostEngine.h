// The host without a screen: the application server (embedded over an SQLite file, or a server daemon
// reached over TCP), the sign-in, the installed programs, and programs opened through the host contract
// with the host automation object answering from the server. The scripted driver and the Qt shell both
// stand on it.
//
//     THostEngine engine({"/tmp/demo.db", {"build/edition-9.0/"}});
//     engine.SignIn({"DS", "DEMO", "DEMO", "ds-demo"});
//     auto run = engine.OpenProgram("ZTRQ31");
//     if (!run->Opened()) ShowError(run->error);          // the module's message, the host goes on
//     engine.CloseProgram(*run);
//
// Every call the modules make to the host's services is recorded (HostCalls()). The pick windows and
// help are the host's own: they are answered by the services set with SetPickServices, or reported as
// not available. "ExecWork" opens another installed program through the engine, on the condition the
// caller gives (a program that is not installed here is recorded with it), and runs the print program
// for a print request (HostPrinter.h). The attachment window "AttachC.Class1" (AttachmentWindow.h) is
// the engine's too.
//
// The server is the one the client settings name (ReadAppServerAddress, runtime/AppServerAddress.h),
// for the host as for its modules: none named, the server objects are made in this process over
// databaseFile; a host and port, the daemon there. Sign-in, the program list, rights and the host's
// services then come from the same database as the modules' documents. The signed-in user's language
// becomes the user interface language of the process (GetUserUILanguage), which the modules' client
// configuration takes when its own settings name none.
//
// The sign-in checks the user's password on the server; the engine keeps no password. The modules' own
// sessions then go on without it: the server objects made in this process take the signed-in user (and no
// other), and a daemon gives the engine a sign-in ticket, which the programs opened get in their session
// array and their connections (and the engine's lookup connection) present in their hellos.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "host/core/HostAutomation.h"
#include "host/core/HostModule.h"
#include "host/driver/HostCallLog.h"
#include "host/driver/HostPrinter.h"
#include "host/driver/ProgramCatalog.h"
#include "runtime/AppServerAddress.h"

class TSocketConnection;

struct THostEngineOptions {
    // The application server: in process (the default) or a daemon's host and port.
    TAppServerAddress server;
    // In process: the SQLite database; created, with the schema and the demo data, when missing.
    AnsiString databaseFile;
    // Where module libraries are looked for, in order (folder texts may end in '\' or '/').
    std::vector<AnsiString> moduleFolders;
    // What the host answers to "DependencyVersion" (kHostVersion7010 for edition 7.0.10 modules).
    int dependencyVersion = kHostVersion90;
    // The open mode the host hands to SetMode when it opens a program: 0 shows the documents, 1 starts a
    // new one (see the controller's SetMode for the others).
    int openMode = 1;
    // Printing: the print program and where its files go (by default the client folder of the client
    // configuration, else "client/" beside the database file), and whether a preview has a window.
    THostPrinterOptions printer;
};

// A program "ExecWork" was asked to run that is not installed here, with the condition it was given.
struct TNotInstalledProgram {
    AnsiString code;
    AnsiString condition;
};

struct THostIdentity {
    AnsiString user;
    AnsiString company;
    AnsiString database;
    std::string password{};
    // The sign-in ticket the daemon gave (kept by the engine once signed in; "" in process).
    std::string ticket{};
};

// One program opened by the engine.
struct TProgramRun {
    THostProgram program;
    std::unique_ptr<THostModule> module;  // nullptr when the library could not be loaded
    int rights = 0;                       // the rights byte handed to SetMode
    AnsiString error;                     // why it did not open ("" when it did)

    bool Opened() const { return error.empty() && module && !module->Destroyed() && !module->IsEmpty(); }
    std::vector<int> NotificationCodes() const;
};

// A notification's name: "created", "shown", "hidden", "destroyed", "closed" (else its code in hex).
AnsiString NotificationName(int code);

class THostEngine {
  public:
    using TProgramObserver = std::function<void(TProgramRun&)>;

    // In process: opens (creating and seeding when missing) the database and registers the in-process
    // server objects. Registers the host's own automation servers.
    explicit THostEngine(THostEngineOptions options);
    // Frees every program still open and unregisters the automation servers.
    ~THostEngine();
    THostEngine(const THostEngine&) = delete;
    THostEngine& operator=(const THostEngine&) = delete;

    // Signs in on the application server with the user's password and reads the installed programs.
    // The server refuses a session without a defined program; the host's session names program
    // (default "ZTRQ31"). Raises EHostDriverError with the server's reason when it refuses (a wrong
    // password after a pause), or naming the address when the daemon cannot be reached; the user signed
    // in before, if any, stays signed in then.
    void SignIn(const THostIdentity& identity, const AnsiString& program = "ZTRQ31");
    bool SignedIn() const noexcept { return !VarIsEmpty(server_); }
    const THostIdentity& Identity() const noexcept { return identity_; }
    // The signed-in user's language (CHS, CHT, ENG).
    const AnsiString& Language() const noexcept { return language_; }
    // The signed-in session's server object.
    const Variant& Server() const noexcept { return server_; }
    // "in process (FILE)" or "HOST:PORT": where the server is, for the user to read.
    AnsiString ServerText() const;
    const THostEngineOptions& Options() const noexcept { return options_; }
    // A lookup server object ("KivrelS.Class1") for the host's lookup windows: a new one in process,
    // or the one of the host's own connection to the daemon (made on first use). Raises before sign-in
    // when the server is a daemon.
    Variant LookupServer();

    const std::vector<THostProgram>& Programs() const noexcept { return programs_; }
    const THostProgram* FindProgram(const AnsiString& code) const;
    // The module library file of a program in the module folders; "" when there is none.
    AnsiString ModulePath(const AnsiString& code) const;

    // Loads the program's module and opens it for the signed-in user: Open with the session, SetMode
    // (the open mode, -1 for the options' one, and the user's rights; a user without the add right is
    // not opened to add) and SetVisible(visible). A user without
    // any right to the program is refused before the module is loaded. A failure of the module (a missing
    // library, an Open the module refuses) is kept in the run's error with the notifications that came
    // before it, and the module is freed; the engine goes on. Raises EHostDriverError before sign-in.
    // params: what the program's SetParams takes before it is shown ([0, condition text] opens it on
    // the condition), nothing when Empty.
    std::shared_ptr<TProgramRun> OpenProgram(const AnsiString& code, bool visible = true, HWND window = 0,
                                             int mode = -1, const Variant& params = Variant());
    // Closes the program's form as its own close would, and frees its controller. Nothing is asked: work
    // the program holds unsaved is dropped (the host's contract Close).
    void CloseProgram(TProgramRun& run);
    // Closes the program's window as the user's close does (WM_CLOSE to its handle): the program asks
    // about work not saved and may refuse. True when the window closed (its controller is freed then);
    // false when the program stays open.
    bool CloseProgramWindow(TProgramRun& run);
    // The programs opened and not closed.
    const std::vector<std::shared_ptr<TProgramRun>>& Runs() const noexcept { return runs_; }
    // Called after a program was opened by "ExecWork" (the shell shows it).
    void SetProgramObserver(TProgramObserver observer) { observer_ = std::move(observer); }
    // The print jobs run so far, in order, and the programs asked for that are not installed here; the
    // observers hear of each as it happens (the shell tells the clerk).
    const std::vector<TPrintJob>& PrintJobs() const noexcept { return printJobs_; }
    const std::vector<TNotInstalledProgram>& NotInstalledPrograms() const noexcept { return notInstalled_; }
    void SetPrintObserver(std::function<void(const TPrintJob&)> observer) {
        printObserver_ = std::move(observer);
    }
    void SetNotInstalledObserver(std::function<void(const TNotInstalledProgram&)> observer) {
        notInstalledObserver_ = std::move(observer);
    }

    // Answers the pick windows and help (nullptr: not available).
    void SetPickServices(std::shared_ptr<IHostServices> picks);
    // Every host service call of every program, in order.
    TRecordingHostServices& HostCalls() noexcept { return *recorder_; }
    const Variant& HostObject() const noexcept { return hostObject_; }

  private:
    class TServices;
    int ExecWork(const AnsiString& code, const Variant& parameters);
    // The client folder the host's files go to (print files, opened attachments).
    AnsiString ClientFolder() const;
    int Print(const TPrintRequest& request);

    // The host's own session: in process, or a connection to the daemon.
    Variant Connect(const THostIdentity& identity, const AnsiString& program);
    // A sign-in ticket of the session's user from the daemon ("" in process).
    std::string SignInTicket(const Variant& server) const;
    // A connection (not opened) to the daemon for the server object, its hello naming who asks.
    std::unique_ptr<TSocketConnection> DaemonConnection(const char* progId, const THostIdentity& identity,
                                                        const AnsiString& program) const;

    THostEngineOptions options_;
    std::unique_ptr<TSocketConnection> connection_;
    std::unique_ptr<TSocketConnection> lookupConnection_;
    THostIdentity identity_;
    AnsiString language_;
    AnsiString program_;
    Variant server_;
    std::vector<THostProgram> programs_;
    std::shared_ptr<TServices> services_;
    std::shared_ptr<TRecordingHostServices> recorder_;
    Variant hostObject_;
    std::vector<std::shared_ptr<TProgramRun>> runs_;
    TProgramObserver observer_;
    std::vector<TPrintJob> printJobs_;
    std::vector<TNotInstalledProgram> notInstalled_;
    std::function<void(const TPrintJob&)> printObserver_;
    std::function<void(const TNotInstalledProgram&)> notInstalledObserver_;
};
