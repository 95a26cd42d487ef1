/*
 * Holds one client's session: it signs a user in against the user, company and program tables,
 * keeps the resulting identity, and hands out two database connections. Db is the main connection.
 * ClientDb lazily opens a separate reader, confined to the readable tables, the hidden columns,
 * the row limits, a timeout and an answer size, all built for the current identity. Db, ClientDb
 * and Identity each call RequireConnected first, and a refusal makes the session unusable from
 * then on. Interrupt reaches both connections, and also a reader opened after it.
 */
#include "server/app/ServerSession.h"

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientReadLimits.h"
#include "server/app/ColumnRights.h"
#include "server/app/ServerArgs.h"
#include "server/app/SessionList.h"
#include "server/app/SignIn.h"

// The password hashes and sign-in tickets, and what belongs to one user: settings and saved query schemes.
const char* const kProtectedTables[] = {"SYS_USER_PASSWORD", "SYS_SIGNIN_TICKET", "SYS_USERDEFINE",
                                        "SYS_CONDITION", nullptr};

namespace {

// Walks the list up to its nullptr sentinel; names compare exactly, so callers upper-case them
// first.
bool IsProtected(const std::string& table) {
    for (const char* const* t = kProtectedTables; *t; ++t)
        if (table == *t) return true;
    return false;
}

// Every table of the database a client may read.
std::set<std::string> ReadableTables(DbConnection& db) {
    // SQLite lists its tables from sqlite_master without its internal sqlite* tables; other
    // backends list the tables of the current schema.
    const DbResult tables =
        db.Backend() == DbBackend::SQLite
            ? db.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")
            : db.Query(
                  "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()");
    std::set<std::string> readable;
    for (std::size_t i = 0; i < tables.RowCount(); ++i) {
        // Upper-cased so the comparison with the upper-case protected names ignores how the name
        // is stored.
        const std::string name = UpperCase(VarToStr(tables.Value(i, 0)));
        if (!IsProtected(name)) readable.insert(name);
    }
    return readable;
}

}  // namespace

Variant ConnectRequest(const AnsiString& program, const AnsiString& user, const AnsiString& company,
                       const AnsiString& database) {
    // The six elements SignIn requires: program, user, company, database, then true and false for
    // the session and callback flags, with no password element.
    return VarArrayOf({Variant(program), Variant(user), Variant(company), Variant(database), Variant(true),
                       Variant(false)});
}

TServerSession::TServerSession(std::unique_ptr<DbConnection> db, const ServerConfig& config)
    : db_(std::move(db)), config_(config) {
    // Refused at construction, so db_ is non-null in every other method.
    if (!db_) throw EAppServerError("The application server needs a database connection");
}

// The state, the reason and a cleared identity are recorded before throwing, so later SignIn and
// RequireConnected calls repeat this reason.
void TServerSession::Refuse(const AnsiString& reason) {
    state_ = State::Refused;
    refusal_ = reason;
    identity_ = TSessionIdentity();
    throw ESessionRefused("Connect refused: " + reason);
}

void TServerSession::Connect(const Variant& request) {
    SignIn(request, false);
}

// The peer is stored before SignIn, which skips CheckWho here; the signed-in user is then what
// later password-less Connects on this session must match.
void TServerSession::SignInAuthenticated(const Variant& request, const std::string& peer, bool byPassword) {
    peer_ = peer;
    SignIn(request, true);
    signedInUser_ = identity_.user;
    byPassword_ = byPassword;
}

void TServerSession::CheckWho(const AnsiString& user, const std::string* password) {
    if (password) {
        // A retry delay is refused before the result is looked at, so even an accepted password
        // sent too soon is refused.
        const TSignInCheck check = CheckPassword(*db_, user, *password, peer_);
        if (check.retryAfterSeconds > 0) Refuse(SignInTooSoonText(*db_, check.retryAfterSeconds));
        if (!check.accepted) Refuse(SignInRefusedText(*db_));
        byPassword_ = true;
        return;
    }
    // Without a password: the user this connection, or this process's host, signed in.
    AnsiString expected = signedInUser_;
    // The process user applies only when this connection has no signed-in user of its own.
    const bool hosted = expected.empty() && config_.processUser;
    if (hosted) expected = config_.processUser();
    if (!expected.empty()) {
        // The comparison ignores case: expecting "ADMIN" accepts "admin".
        if (!SameText(expected, user))
            Refuse("this connection is signed in as " + expected + ", not " + user);
        return;
    }
    // No expected user is known here: a hosted object whose processUser gives "", or
    // requirePassword, demands a password; otherwise the trusted process signs in without one.
    if (hosted || config_.requirePassword) Refuse("a password is required to sign in");
}

void TServerSession::SignIn(const Variant& request, bool authenticated) {
    // A refused session stays refused, even for a correct later request.
    if (state_ == State::Refused) throw ESessionRefused("Connect refused: " + refusal_);
    AnsiString program, user, company, database;
    std::string password;
    bool passwordGiven = false;
    try {
        TRequest r("Connect", request);
        // A seventh element, when present, is the password; an empty text still counts as given
        // and is checked.
        r.RequireCount(6, "[program code, user, company, database, session flag, callback flag]");
        program = UpperCase(Trim(r.Text(0, "the program code")));
        user = Trim(r.Text(1, "the user"));
        company = Trim(r.Text(2, "the company"));
        database = Trim(r.Text(3, "the database"));
        if (r.Count() > 6) {
            password = r.Text(6, "the password");
            passwordGiven = true;
        }
    } catch (const EBadRequest& e) {
        // Malformed arguments refuse the whole session, not just this call.
        Refuse(e.Message());
    }
    if (program.empty()) Refuse("no program code was given");
    if (user.empty()) Refuse("no user was given");
    if (company.empty()) Refuse("no company was given");
    if (!authenticated) CheckWho(user, passwordGiven ? &password : nullptr);

    DbResult users = db_->Query(
        "SELECT MF001, MF004, MF005, MF006, MF007 FROM ADMMF WHERE UPPER(MF001) = UPPER(?)", {Variant(user)});
    if (users.Empty()) Refuse("the user '" + user + "' does not exist");
    // Only MF007 = "Y" counts as active.
    if (VarToStr(users.Value(0, "MF007")) != "Y") Refuse("the user '" + user + "' is not active");

    DbResult companies =
        db_->Query("SELECT MA001, MA003 FROM ADMMA WHERE UPPER(MA001) = UPPER(?)", {Variant(company)});
    if (companies.Empty()) Refuse("the company '" + company + "' does not exist");
    const AnsiString storedDatabase = VarToStr(companies.Value(0, "MA003"));
    // The client's database must name the company's stored database, ignoring case.
    if (!SameText(storedDatabase, database)) {
        Refuse("the database '" + database + "' is not the database of company '" +
               VarToStr(companies.Value(0, "MA001")) + "'");
    }
    // The program code must match exactly; it was upper-cased above.
    if (db_->QueryScalar("SELECT COUNT(*) FROM ADMMB WHERE MB001 = ?", {Variant(program)}).AsInteger() == 0)
        Refuse("the program '" + program + "' is not defined");

    TSessionIdentity id;
    id.program = program;
    // User and company were matched case-insensitively; the identity takes the stored spellings
    // from MF001 and MA001.
    id.user = VarToStr(users.Value(0, "MF001"));
    id.company = VarToStr(companies.Value(0, "MA001"));
    id.database = storedDatabase;
    id.group = VarToStr(users.Value(0, "MF004"));
    id.language = VarToStr(users.Value(0, "MF006"));
    if (id.language.empty()) id.language = "CHS";
    id.superUser = VarToStr(users.Value(0, "MF005")) == "Y";
    // The rights of a session are its program's: a program the user was not granted is no session of his.
    if (!id.superUser) {
        const DbResult granted = db_->Query(ProgramRightsQuery(), ProgramRightsParams(id, program));
        TRightRows rows;
        for (std::size_t i = 0; i < granted.RowCount(); ++i)
            rows.emplace_back(VarToStr(granted.Value(i, 0)), VarToStr(granted.Value(i, 1)));
        // No right letters for this program refuses the sign-in; super users (MF005 = "Y") skip
        // this check.
        if (RightLettersOf(id, rows).empty())
            Refuse("the user '" + id.user + "' has no right to use the program '" + program + "'");
    }
    // A different user or program drops the cached reader, whose confinement was built for the
    // previous identity, and the next ClientDb builds a new one; the lock is held because
    // Interrupt reads clientDb_.
    if (identity_.user != id.user || identity_.program != id.program) {
        // Another user or program: the reading connection's hidden columns were someone else's.
        std::lock_guard guard(lock_);
        clientDb_.reset();
    }
    identity_ = id;
    state_ = State::Connected;
}

void TServerSession::RequireConnected() const {
    if (state_ == State::Refused) throw ESessionRefused("The session was refused: " + refusal_);
    if (state_ != State::Connected)
        throw ESessionRefused("The session is not signed in: call \"Connect\" first");
}

DbConnection& TServerSession::Db() {
    RequireConnected();
    return *db_;
}

DbConnection& TServerSession::ClientDb() {
    RequireConnected();
    {
        std::lock_guard guard(lock_);
        // Returns the cached reader while the identity is unchanged.
        if (clientDb_) return *clientDb_;
    }
    // Opened without the lock, so that Interrupt never waits for a connection being made.
    DbReadConfinement confinement;
    // The confinement comes from the main connection and the current identity: readable tables
    // exclude the protected ones, and hidden columns become the null columns.
    confinement.readableTables = ReadableTables(*db_);
    TColumnSight sight = ReadingColumnSight(*this);
    confinement.nullColumns = std::move(sight.hidden);
    const TBaseLimits limits = Utf8Limits(LoadBaseLimits(*this), db_->CodePage());
    // On SQLite the base limits become row conditions on the reader; on other backends they become
    // session settings together with the seen columns, and limitedRows records that limits apply.
    if (db_->Backend() == DbBackend::SQLite) {
        if (!limits.empty()) confinement.rowConditions = UserRowConditions(LoadRowLimitPlan(*db_), limits);
    } else {
        confinement.settings = UserReadingSettings(limits, sight.seen);
        confinement.limitedRows = !limits.empty();
    }
    confinement.statementTimeoutMs = config_.clientSqlTimeoutMs;
    // Capped at 1 GiB so that the byte count fits in an int.
    confinement.maxValueBytes = static_cast<int>(std::min<std::size_t>(config_.maxAnswerBytes, 1u << 30));
    std::unique_ptr<DbConnection> reader = db_->OpenReader(config_.database.readerTarget);
    reader->ConfineToReading(confinement);
    std::lock_guard guard(lock_);
    // An Interrupt that arrived while the reader was being opened is applied here, under the lock,
    // before the reader becomes visible.
    if (interrupted_) reader->Interrupt();
    clientDb_ = std::move(reader);
    return *clientDb_;
}

void TServerSession::Interrupt() noexcept {
    std::lock_guard guard(lock_);
    interrupted_ = true;
    // interrupted_ is never reset, so any reader opened later starts out interrupted.
    db_->Interrupt();
    if (clientDb_) clientDb_->Interrupt();
}

const TSessionIdentity& TServerSession::Identity() const {
    RequireConnected();
    return identity_;
}

AnsiString TServerSession::ProgramSetting(const AnsiString& name) {
    return ProgramSetting(Identity().program, name);
}

AnsiString TServerSession::ProgramSetting(const AnsiString& program, const AnsiString& name) {
    // Goes through Db, so it also requires a signed-in session, even when it reads another
    // program's setting.
    return VarToStr(Db().QueryScalar("SELECT MC003 FROM ADMMC WHERE MC001 = ? AND MC002 = ?",
                                     {Variant(program), Variant(name)}));
}
