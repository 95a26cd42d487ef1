/*
 * Runs the host engine. The constructor registers the in-process server objects when configured.
 * It then builds the services chain: TServices, wrapped by the recording services, behind the
 * recorded host automation object, which is registered with the OLE servers and the attachment
 * factory. SignIn connects, takes a ticket, keeps the identity without its password, hands the
 * server to TServices, and reads the language and program list. OpenProgram, LookupServer and
 * ExecWork rely on that signed-in state. Modules call back through TServices, whose ExecWork
 * reaches the engine's ExecWork or Print. The destructor frees the modules first, then unregisters
 * and releases the rest.
 */
#include "host/driver/HostEngine.h"

#include <algorithm>

#include "host/core/HostErrors.h"
#include "host/core/HostOleServers.h"
#include "host/driver/AttachmentWindow.h"
#include "host/driver/DriverErrors.h"
#include "platform/base/FileUtils.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/base/UserLanguage.h"
#include "platform/classes/Messages.h"
#include "platform/data/SocketConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "runtime/TrivaneINI.h"
#include "server/app/RegisterServerObjects.h"
#include "server/app/host/ServerHostServices.h"

// The services behind the engine's host object: the server's answers once signed in, the pick windows
// from the pick services, "ExecWork" from the engine.
class THostEngine::TServices : public IHostServices {
  public:
    // Holds the engine by reference. The engine owns this object through services_.
    explicit TServices(THostEngine& engine) : engine_(engine) {}

    // Each sign-in replaces the wrapper, and the previous one is freed here. Until the first
    // sign-in, every server-backed call goes through Server() with server_ null.
    void SetServer(const Variant& server) { server_ = std::make_unique<TServerHostServices>(server); }
    void SetPicks(std::shared_ptr<IHostServices> picks) { picks_ = std::move(picks); }

    AnsiString GetMessage(const AnsiString& kind, const AnsiString& code) override {
        return Server("GetMessage").GetMessage(kind, code);
    }
    // A print request found in caller and options goes to the engine's Print. Otherwise the
    // program code is the caller array's third element. For example, with low bound 0 it is
    // caller[2], trimmed. The unnamed int and the out Variant are left untouched.
    int ExecWork(const Variant& caller, const Variant& parameters, const Variant& options, int,
                 Variant&) override {
        TPrintRequest print;
        if (ReadPrintRequest(caller, options, print)) return engine_.Print(print);
        return engine_.ExecWork(Trim(VarToStr(caller[VarArrayLowBound(caller, 1) + 2])), parameters);
    }
    void CallHelp(const AnsiString& system, const AnsiString& helpId) override {
        Picks("CallHelp").CallHelp(system, helpId);
    }
    // Once the engine is signed in this does nothing, because its own session already serves the
    // form.
    void Connect() override {
        // The host's own session serves a form started without the host.
        if (!engine_.SignedIn()) NotServed("Connect");
    }
    bool CheckValue(const THostValidatorContext& context, const AnsiString& kind, const AnsiString& code,
                    const AnsiString& database, const Variant& params, Variant& row) override {
        return Server("CheckValue").CheckValue(context, kind, code, database, params, row);
    }
    bool QueryData(const THostValidatorContext& context, const AnsiString& kind, const AnsiString& code,
                   const AnsiString& database, const Variant& params, Variant& row) override {
        return Server("QueryData").QueryData(context, kind, code, database, params, row);
    }
    bool QueryMaxSeq(const THostValidatorContext& context, const THostMaxSeqRequest& request,
                     AnsiString& result) override {
        return Server("QueryMaxSeq").QueryMaxSeq(context, request, result);
    }
    Variant GetCounter(const AnsiString& name, const Variant& params, const AnsiString& company,
                       const AnsiString& database) override {
        return Server("GETCOUNTER").GetCounter(name, params, company, database);
    }
    Variant GetSysInfo(const AnsiString& company) override {
        return Server("GetSysInfo").GetSysInfo(company);
    }
    Variant F2GetData(const Variant& request) override { return Picks("F2GetData").F2GetData(request); }
    AnsiString ShowInputDay(bool rocYear, const AnsiString& date, const AnsiString& database) override {
        return Picks("ShowInputDay").ShowInputDay(rocYear, date, database);
    }
    int GetPhrase2(const AnsiString& user, const AnsiString& company, HWND owner, AnsiString& text) override {
        return Picks("GetPhrase2").GetPhrase2(user, company, owner, text);
    }
    Variant ShowCharaters(const AnsiString& user, const AnsiString& company, int& value, bool flag,
                          const AnsiString& number) override {
        return Picks("ShowCharaters").ShowCharaters(user, company, value, flag, number);
    }
    AnsiString GetCalcValue(const AnsiString& text, HWND owner) override {
        return Picks("GetCalcValue").GetCalcValue(text, owner);
    }

  private:
    // Routes the server-backed calls. Before SetServer, server_ is null and NotServed is called
    // with the call's name.
    IHostServices& Server(const char* call) {
        if (!server_) NotServed(call);
        return *server_;
    }
    // Pick and help calls come here. A nullptr given to SetPickServices leaves picks_ empty and
    // lands in NotServed too.
    IHostServices& Picks(const char* call) {
        if (!picks_) NotServed(call);
        return *picks_;
    }

    THostEngine& engine_;
    std::unique_ptr<TServerHostServices> server_;
    // Shared with whoever called SetPickServices. server_, by contrast, is owned here alone.
    std::shared_ptr<IHostServices> picks_;
};

namespace {

// The host object of the engine: the host automation object, with the members it answers itself
// (not relayed to the services) recorded in the call log too.
class TRecordedHostAutomation : public THostAutomation {
  public:
    // The recorder serves twice: the base relays the services through it, and the copy kept here
    // logs the members answered locally.
    TRecordedHostAutomation(std::shared_ptr<TRecordingHostServices> recorder, THostAutomationOptions options)
        : THostAutomation(recorder, options), recorder_(std::move(recorder)) {}

    // Only DependencyVersion and ProductID (any letter case) are logged here. Every other member
    // goes straight to the base, which relays through the recorder. The log entry is added on
    // success and, before the rethrow, on failure, so failed calls appear in the log too.
    Variant Invoke(const AnsiString& member, InvokeKind kind, Args& args) override {
        if (!SameText(member, "DependencyVersion") && !SameText(member, "ProductID"))
            return THostAutomation::Invoke(member, kind, args);
        THostCallRecord call{member, args, Variant(), {}, AnsiString(), false};
        try {
            call.result = THostAutomation::Invoke(member, kind, args);
        } catch (const Exception& e) {
            call.failed = true;
            call.error = e.Message();
            recorder_->Add(call);
            throw;
        }
        recorder_->Add(call);
        return call.result;
    }

  private:
    std::shared_ptr<TRecordingHostServices> recorder_;
};

}  // namespace

std::vector<int> TProgramRun::NotificationCodes() const {
    // A run whose library failed to load has no module, so it reports no codes.
    return module ? module->NotificationCodes() : std::vector<int>();
}

AnsiString NotificationName(int code) {
    switch (code) {
        case HOST_NOTIFY_CREATED:
            return "created";
        case HOST_NOTIFY_SHOWN:
            return "shown";
        case HOST_NOTIFY_HIDDEN:
            return "hidden";
        case HOST_NOTIFY_DESTROYED:
            return "destroyed";
        case HOST_NOTIFY_CLOSED:
            return "closed";
        default:
            // IntToHex pads to three digits, so code 31 gives "0x01F".
            return "0x" + IntToHex(code, 3);
    }
}

THostEngine::THostEngine(THostEngineOptions options) : options_(std::move(options)) {
    // The in-process server needs a database file. migrate is set so the file can be created and
    // brought up to date. processUser is evaluated later, at each module session, so it follows
    // the current sign-in and gives "" before one.
    if (options_.server.inProcess) {
        if (options_.databaseFile.empty()) throw EHostDriverError("The host engine needs a database file");
        ServerConfig config;
        config.database.target = options_.databaseFile;
        config.migrate = true;
        // The modules' sessions in this process are the signed-in user's (none before the sign-in).
        config.processUser = [this] { return SignedIn() ? identity_.user : AnsiString(); };
        RegisterServerObjects(config);
    }
    // Construction order matters: the recorder wraps services_, and the host object and OLE
    // servers are built over the recorder.
    services_ = std::make_shared<TServices>(*this);
    recorder_ = std::make_shared<TRecordingHostServices>(services_);
    THostAutomationOptions automation;
    automation.dependencyVersion = options_.dependencyVersion;
    hostObject_ = CreateAutoObject<TRecordedHostAutomation>(recorder_, automation);
    RegisterHostOleServers(recorder_, automation);
    // The factory captures this, so it is unregistered in the destructor. Counters use identity_
    // as it is when each attachment object is created, so they follow the latest sign-in.
    RegisterOleObjectFactory(kAttachmentProgId, [this] {
        return CreateAttachmentObject(
            [this](const AnsiString& function, const Variant& params) {
                return recorder_->GetCounter(function, params, identity_.company, identity_.database);
            },
            IncludeTrailingPathDelimiter(ClientFolder()) + "c_temp/attach/");
    });
}

// Priority: the printer option, then a non-blank client path from the client INI, then "client/"
// beside the database. For example, "/tmp/demo.db" gives "/tmp/client/".
AnsiString THostEngine::ClientFolder() const {
    if (!options_.printer.clientFolder.empty()) return options_.printer.clientFolder;
    const TTrivaneIniC client;
    return client.Loaded() && !Trim(client.ClientPath()).empty()
               ? NativePath(client.ClientPath())
               : ExtractFilePath(options_.databaseFile) + "client/";
}

THostEngine::~THostEngine() {
    // Modules first: their forms may still call the host while they close.
    for (auto& run : runs_) {
        // Each module is destroyed on its own try, so one failing module does not stop the others
        // from being freed.
        try {
            if (run->module) run->module->Destroy();
        } catch (...) {
            // Freeing a module while the host shuts down: nothing is left to report the failure to.
        }
    }
    runs_.clear();
    UnregisterOleObjectFactory(kAttachmentProgId);
    UnregisterHostOleServers();
    // The session's server object is released before the connections it was obtained through are
    // reset.
    server_ = Variant();
    lookupConnection_.reset();
    connection_.reset();
    if (options_.server.inProcess) UnregisterServerObjects();
    // Clears the UI language that SignIn set for the process.
    SetUserUILanguage("");
}

AnsiString THostEngine::ServerText() const {
    if (options_.server.inProcess) return "in process (" + options_.databaseFile + ")";
    // For example, host "srv" and port 2110 read "srv:2110".
    return options_.server.host + ":" + IntToStr(options_.server.port);
}

std::unique_ptr<TSocketConnection> THostEngine::DaemonConnection(const char* progId,
                                                                 const THostIdentity& identity,
                                                                 const AnsiString& program) const {
    // The password is not set here. Connect adds it for the sign-in, while the lookup connection
    // presents only the ticket.
    auto connection = std::make_unique<TSocketConnection>();
    connection->SetAddress(options_.server.host);
    connection->SetPort(options_.server.port);
    connection->SetServerName(progId);
    connection->SetProgramCode(program);
    connection->SetUserName(identity.user);
    connection->SetCompany(identity.company);
    connection->SetDatabaseName(identity.database);
    connection->SetTicket(identity.ticket);
    return connection;
}

Variant THostEngine::LookupServer() {
    // In process, each call makes a new object. For the daemon, a connected lookupConnection_ is
    // reused, and it is rebuilt otherwise. It is built from identity_, which holds the ticket and
    // not the password.
    if (options_.server.inProcess) return CreateOleObject(kLookupServerProgId);
    if (!SignedIn()) throw EHostDriverError("Sign in before asking the lookup server");
    if (!lookupConnection_ || !lookupConnection_->Connected()) {
        // The sign-in ticket goes with the hello.
        lookupConnection_ = DaemonConnection(kLookupServerProgId, identity_, program_);
    }
    return lookupConnection_->AppServer();
}

Variant THostEngine::Connect(const THostIdentity& identity, const AnsiString& program) {
    // The Connect request, in order: program, user, company, database, true, false, password.
    const Variant request = VarArrayOf({Variant(program), Variant(identity.user), Variant(identity.company),
                                        Variant(identity.database), Variant(true), Variant(false),
                                        Variant(AnsiString(identity.password))});
    if (options_.server.inProcess) {
        Variant server = CreateOleObject(kAppServerProgId);
        try {
            server.Exec("Connect", {request});
        } catch (const Exception& e) {
            throw EHostDriverError("Sign-in refused: " + e.Message());
        }
        return server;
    }
    // The daemon path first reaches the AppServer through a fresh connection, then calls Connect
    // on it. Socket errors are reported as unreachable or gone away, and every other exception as
    // a refused sign-in.
    auto connection = DaemonConnection(kAppServerProgId, identity, program);
    connection->SetPassword(identity.password);
    Variant server;
    try {
        server = connection->AppServer();
    } catch (const ESocketError& e) {
        // The clients' default port is not the daemon's: say so when that is the likely cause.
        const AnsiString hint =
            options_.server.port == kDefaultServerPort
                ? " (it listens on 2110 unless given --port: name that port, ServerPort=2110)"
                : AnsiString();
        throw EHostDriverError("The application server at " + ServerText() + " cannot be reached (" +
                               e.Message() + "); is the daemon (appserver) running there" + hint + "?");
    } catch (const Exception& e) {
        // The daemon checks the password in the connection's hello.
        throw EHostDriverError("Sign-in refused: " + e.Message());
    }
    try {
        server.Exec("Connect", {request});
    } catch (const ESocketError& e) {
        throw EHostDriverError("The application server at " + ServerText() + " went away (" + e.Message() +
                               ")");
    } catch (const Exception& e) {
        throw EHostDriverError("Sign-in refused: " + e.Message());
    }
    // The previous session's connection (if any) closes once the new one stands.
    connection_ = std::move(connection);
    return server;
}

std::string THostEngine::SignInTicket(const Variant& server) const {
    // In process there is no daemon to issue a ticket, so the programs' sessions carry "".
    if (options_.server.inProcess) return "";
    try {
        return VarToStr(server.Exec("SignInTicket"));
    } catch (const Exception& e) {
        throw EHostDriverError("The application server at " + ServerText() +
                               " gave no sign-in ticket for the programs (" + e.Message() + ")");
    }
}

void THostEngine::SignIn(const THostIdentity& identity, const AnsiString& program) {
    // Connect and SignInTicket run before any member changes. If either raises, the previous
    // identity, server and programs stay as they were.
    Variant server = Connect(identity, program);
    const std::string ticket = SignInTicket(server);
    // The old lookup connection carries the previous user's ticket, so it is dropped and rebuilt
    // on next use.
    lookupConnection_.reset();
    identity_ = identity;
    identity_.password.clear();
    identity_.ticket = ticket;
    program_ = UpperCase(program);
    server_ = server;
    services_->SetServer(server_);
    // Reads the user's language with a SimpleSql counter call. The first column of the first row
    // is used; a non-array or blank answer falls back to "CHS".
    const Variant language = server_.Exec(
        "GETCOUNTER",
        {Variant("SimpleSql"),
         VarArrayOf({Variant("SELECT MF006 FROM ADMMF WHERE MF001 = " + QuotedStr(identity.user)),
                     Variant(""), Variant(""), Variant("N")})});
    language_ = VarIsArray(language) ? Trim(VarToStr(language[0][0])) : AnsiString();
    if (language_.empty()) language_ = "CHS";
    // The language is set for the process before ReadPrograms, which receives it too.
    SetUserUILanguage(language_);
    programs_ = ReadPrograms(server_, language_);
}

const THostProgram* THostEngine::FindProgram(const AnsiString& code) const {
    // A linear, case-insensitive search. The returned pointer is into programs_, so it is
    // invalidated by the next SignIn.
    for (const THostProgram& p : programs_)
        if (SameText(p.code, code)) return &p;
    return nullptr;
}

AnsiString THostEngine::ModulePath(const AnsiString& code) const {
    // A program's library carries the edition letter after the code: ZTRQ31 -> libZTRQ31C.so.
    const AnsiString file = TModuleLibrary::FileNameOf(UpperCase(code) + "C");
    // Folders are searched in the order given, and the first existing file wins.
    for (const AnsiString& folder : options_.moduleFolders) {
        const AnsiString path = IncludeTrailingPathDelimiter(NativePath(folder)) + file;
        if (FileExists(path)) return path;
    }
    return AnsiString();
}

void THostEngine::SetPickServices(std::shared_ptr<IHostServices> picks) {
    // Passing nullptr makes the pick and help calls unavailable again.
    services_->SetPicks(std::move(picks));
}

std::shared_ptr<TProgramRun> THostEngine::OpenProgram(const AnsiString& code, bool visible, HWND window,
                                                      int mode, const Variant& params) {
    // This check stays outside the try, so it raises instead of filling run->error.
    if (!SignedIn()) throw EHostDriverError("Sign in before opening a program");
    auto run = std::make_shared<TProgramRun>();
    const THostProgram* program = FindProgram(code);
    // An unknown code still gets a program entry, the upper-cased code with empty fields, so the
    // returned run names what was asked.
    run->program = program ? *program : THostProgram{UpperCase(code), AnsiString(), AnsiString()};
    try {
        if (!program) throw EHostModuleError("The program " + code + " is not installed");
        // Rights are read before the library is loaded, so a user with no rights never loads the
        // module.
        run->rights = ReadHostRights(server_, identity_.user, program->code);
        if (run->rights == 0)
            throw EHostDriverError("The user " + identity_.user + " has no rights to run " + program->code);
        run->module = std::make_unique<THostModule>(
            TModuleLibrary::LoadFromFolders(TModuleLibrary::FileNameOf(program->code + "C"),
                                            options_.moduleFolders),
            hostObject_);
        // Counts the dialogs already shown, so only the texts of boxes shown during this Open are
        // collected as the reason.
        const std::size_t shownBefore = DialogScript().Shown().size();
        if (!run->module->Open(THostSession{identity_.user, identity_.company, identity_.database, window,
                                            AnsiString(), identity_.ticket})) {
            // The module tells why in its own message boxes: their texts are the cause.
            AnsiString why;
            const auto& shown = DialogScript().Shown();
            for (std::size_t i = shownBefore; i < shown.size(); ++i)
                why += (why.empty() ? "" : "\n") + shown[i].Text;
            throw EHostCallError("The program " + program->code + " did not open" +
                                 (why.empty() ? AnsiString() : ": " + why));
        }
        if (!VarIsEmpty(params) && !run->module->SetParams(params))
            throw EHostCallError("The program " + program->code + " did not take its parameters");
        // A user who may not add opens the program showing its documents instead.
        int openMode = mode < 0 ? options_.openMode : mode;
        if (openMode == 1 && !(run->rights & kRightAdd)) openMode = 0;
        run->module->SetMode(openMode, run->rights);
        if (visible) run->module->SetVisible(true);
    } catch (const Exception& e) {
        run->error = e.Message();
        if (run->module) {
            try {
                run->module->Destroy();
            } catch (const Exception& closing) {
                run->error += "\n" + closing.Message();
            }
        }
        return run;
    }
    runs_.push_back(run);
    return run;
}

void THostEngine::CloseProgram(TProgramRun& run) {
    // keep holds the run's shared_ptr until the end. Otherwise erasing it from runs_ could free
    // the run while its module is still being closed. Runs not in runs_, such as failed opens, are
    // closed too.
    const auto found =
        std::find_if(runs_.begin(), runs_.end(), [&](const auto& r) { return r.get() == &run; });
    std::shared_ptr<TProgramRun> keep;
    if (found != runs_.end()) {
        keep = *found;
        runs_.erase(found);
    }
    // Close(0) is skipped for an empty form, and Destroy is skipped for a module already
    // destroyed, so a second call does nothing.
    if (run.module && !run.module->Destroyed()) {
        if (!run.module->IsEmpty()) run.module->Close(0);
        run.module->Destroy();
    }
}

bool THostEngine::CloseProgramWindow(TProgramRun& run) {
    // With no live, non-empty module there is no window to ask, so the run is just freed.
    if (!run.module || run.module->Destroyed() || run.module->IsEmpty()) {
        CloseProgram(run);
        return true;
    }
    if (const HWND window = run.module->GetHandle()) {
        SendMessage(window, WM_CLOSE);
        // A window that closes frees itself through a posted message.
        Application->ProcessMessages();
        if (!run.module->Destroyed() && !run.module->IsEmpty() && run.module->GetVisible()) return false;
    }
    // Also reached when the module has no window handle.
    CloseProgram(run);
    return true;
}

int THostEngine::ExecWork(const AnsiString& code, const Variant& parameters) {
    // The caller's condition (a link's, a query menu's): the first parameter, when it is a text.
    AnsiString condition;
    // The condition is taken only from a non-empty array whose first element is not itself an
    // array.
    if (VarIsArray(parameters) && VarArrayHighBound(parameters, 1) >= VarArrayLowBound(parameters, 1)) {
        const Variant first = parameters[VarArrayLowBound(parameters, 1)];
        if (!VarIsArray(first)) condition = VarToStr(first);
    }
    // A program counts as missing when it is either absent from the list or has no library file.
    // Either way it is logged, the observer is told, and kExecWorkNotFound is returned.
    if (!FindProgram(code) || ModulePath(code).empty()) {
        notInstalled_.push_back({UpperCase(code), condition});
        if (notInstalledObserver_) notInstalledObserver_(notInstalled_.back());
        return kExecWorkNotFound;
    }
    // With a condition the program opens in mode 0 with params [0, condition]. Without one it uses
    // the default mode and Empty params.
    const std::shared_ptr<TProgramRun> run =
        OpenProgram(code, true, 0, condition.empty() ? -1 : 0,
                    condition.empty() ? Variant() : VarArrayOf({Variant(0), Variant(condition)}));
    // -6 when the module loaded but refused Open, SetParams, or a later step. -5 when the rights
    // stayed 0, with no module loaded. -2 otherwise, for example when the library failed to load.
    if (!run->Opened()) return run->module ? -6 : run->rights == 0 ? -5 : -2;
    // The observer hears only of programs that opened.
    if (observer_) observer_(*run);
    return 0;
}

int THostEngine::Print(const TPrintRequest& request) {
    // Copies the printer options with the client folder resolved, so each job uses the folder as
    // it is now.
    THostPrinterOptions options = options_.printer;
    options.clientFolder = ClientFolder();
    // identity_ supplies the database, which is "" before any sign-in.
    const AnsiString database = identity_.database;
    // A failed job is kept too. Its error decides the result: 0 when it is empty, -6 otherwise.
    printJobs_.push_back(THostPrinter(options).Run(*services_, request, database));
    if (printObserver_) printObserver_(printJobs_.back());
    return printJobs_.back().error.empty() ? 0 : -6;
}
