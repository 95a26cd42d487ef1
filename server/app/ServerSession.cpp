#include "server/app/ServerSession.h"

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ServerArgs.h"

TServerSession::TServerSession(std::unique_ptr<DbConnection> db, const ServerConfig& config)
    : db_(std::move(db)), config_(config) {
    if (!db_) throw EAppServerError("The application server needs a database connection");
}

void TServerSession::Refuse(const AnsiString& reason) {
    state_ = State::Refused;
    refusal_ = reason;
    identity_ = TSessionIdentity();
    throw ESessionRefused("Connect refused: " + reason);
}

void TServerSession::Connect(const Variant& request) {
    if (state_ == State::Refused) throw ESessionRefused("Connect refused: " + refusal_);
    AnsiString program, user, company, database;
    try {
        TRequest r("Connect", request);
        r.RequireCount(6, "[program code, user, company, database, session flag, callback flag]");
        program = UpperCase(Trim(r.Text(0, "the program code")));
        user = Trim(r.Text(1, "the user"));
        company = Trim(r.Text(2, "the company"));
        database = Trim(r.Text(3, "the database"));
    } catch (const EBadRequest& e) {
        Refuse(e.Message());
    }
    if (program.empty()) Refuse("no program code was given");
    if (user.empty()) Refuse("no user was given");
    if (company.empty()) Refuse("no company was given");

    DbResult users = db_->Query(
        "SELECT MF001, MF004, MF005, MF006, MF007 FROM ADMMF WHERE UPPER(MF001) = UPPER(?)", {Variant(user)});
    if (users.Empty()) Refuse("the user '" + user + "' does not exist");
    if (VarToStr(users.Value(0, "MF007")) != "Y") Refuse("the user '" + user + "' is not active");

    DbResult companies =
        db_->Query("SELECT MA001, MA003 FROM ADMMA WHERE UPPER(MA001) = UPPER(?)", {Variant(company)});
    if (companies.Empty()) Refuse("the company '" + company + "' does not exist");
    const AnsiString storedDatabase = VarToStr(companies.Value(0, "MA003"));
    if (!SameText(storedDatabase, database)) {
        Refuse("the database '" + database + "' is not the database of company '" +
               VarToStr(companies.Value(0, "MA001")) + "'");
    }
    if (db_->QueryScalar("SELECT COUNT(*) FROM ADMMB WHERE MB001 = ?", {Variant(program)}).AsInteger() == 0)
        Refuse("the program '" + program + "' is not defined");

    TSessionIdentity id;
    id.program = program;
    id.user = VarToStr(users.Value(0, "MF001"));
    id.company = VarToStr(companies.Value(0, "MA001"));
    id.database = storedDatabase;
    id.group = VarToStr(users.Value(0, "MF004"));
    id.language = VarToStr(users.Value(0, "MF006"));
    if (id.language.empty()) id.language = "CHS";
    id.superUser = VarToStr(users.Value(0, "MF005")) == "Y";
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

const TSessionIdentity& TServerSession::Identity() const {
    RequireConnected();
    return identity_;
}

AnsiString TServerSession::ProgramSetting(const AnsiString& name) {
    return ProgramSetting(Identity().program, name);
}

AnsiString TServerSession::ProgramSetting(const AnsiString& program, const AnsiString& name) {
    return VarToStr(Db().QueryScalar("SELECT MC003 FROM ADMMC WHERE MC001 = ? AND MC002 = ?",
                                     {Variant(program), Variant(name)}));
}
