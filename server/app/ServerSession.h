// One client's session on the application server: its database connection, who signed in ("Connect")
// and the state that the server's methods keep between calls.
//
// A session starts unconnected. "Connect" checks the program, user, company and database against the
// program definitions, users and companies, and that the user may use the program (its rights are the
// session's: a client cannot choose a program to be granted more); a refused "Connect" leaves the
// session refused for good, so every later call (another "Connect" included) fails with the reason it
// was refused.
//
// Who may sign in (ServerConfig.h): a seventh element of the "Connect" request is the user's password,
// checked against its hash at the pace of failures (SignIn.h). Without it, "Connect" names the
// user the connection already signed in (SignInAuthenticated, the daemon's hello) or the user the host
// of this process signed in; with neither, a password is needed unless this process is trusted.
//
// Clients' own SQL runs on a second connection of the session (ClientDb), confined to reading the
// tables a client may read (every one but those holding secrets: kProtectedTables), of them the rows of
// the user's base data, with the user's hidden columns as NULL (ClientReadLimits.h) and a time limit.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "server/app/ServerConfig.h"
#include "server/app/TableColumns.h"
#include "server/db/DbConnection.h"

struct TSessionRights;

struct TSessionIdentity {
    AnsiString program;   // program code, upper case
    AnsiString user;      // user id as stored
    AnsiString company;   // company code as stored
    AnsiString database;  // database name as stored for the company
    AnsiString group;     // the user's group
    AnsiString language;  // CHS, CHT or ENG
    bool superUser = false;
};

class TServerSession {
  public:
    TServerSession(std::unique_ptr<DbConnection> db, const ServerConfig& config);

    // Signs in with [program code, user, company, database, session flag, callback flag(, password)].
    // Raises ESessionRefused with the reason and leaves the session refused.
    void Connect(const Variant& request);
    // Signs in with the same request for a user whose password (byPassword) or sign-in ticket the
    // transport checked already (peer: the client's address, for the log and the pace of failures). A
    // later "Connect" must name the same user.
    void SignInAuthenticated(const Variant& request, const std::string& peer, bool byPassword = true);
    bool Connected() const noexcept { return state_ == State::Connected; }
    // True when the user proved who he is with his password (not a ticket): such a session may have a
    // sign-in ticket issued (SignInTickets.h).
    bool SignedInByPassword() const noexcept { return byPassword_; }

    // The connection and the identity of a connected session; raise ESessionRefused otherwise.
    DbConnection& Db();
    // The connection that runs the queries clients write (see above), opened on first use.
    DbConnection& ClientDb();
    // Ends the work of both connections and refuses any more (the client went, or the server stops).
    // Safe from another thread.
    void Interrupt() noexcept;
    const TSessionIdentity& Identity() const;
    const ServerConfig& Config() const noexcept { return config_; }
    // The connection whatever the state (for the refusal test and for checks before Connect).
    DbConnection& RawDb() noexcept { return *db_; }

    // A program setting (ADMMC) of the session's program, "" when not set.
    AnsiString ProgramSetting(const AnsiString& name);
    // A program setting of any program.
    AnsiString ProgramSetting(const AnsiString& program, const AnsiString& name);

    // State kept between calls.
    bool autoNumber = false;  // "SetIsSeq": assign the final document number when the next packet saves
    AnsiString lastSeqNo;     // "WhatIs"("SEQNO"): the number the last saved new document received
    int topRow = 0;           // "SetTopRow": the row limit of the next head query (0: none)
    AnsiString schemeUser;    // "LoadTable": the saved query schemes the provider lists
    AnsiString schemeProgram;
    TTableColumnCache tableColumns;               // the columns of the tables the session reads and writes
    std::shared_ptr<TSessionRights> savedRights;  // what the last save was judged by (UserRights.h)

  private:
    enum class State { New, Connected, Refused };
    [[noreturn]] void Refuse(const AnsiString& reason);
    void RequireConnected() const;
    void SignIn(const Variant& request, bool authenticated);
    // Checks who signs in (see above; password: the one the request gave, if it gave one); refuses when
    // that is not the user the request names.
    void CheckWho(const AnsiString& user, const std::string* password);

    std::unique_ptr<DbConnection> db_;
    ServerConfig config_;
    State state_ = State::New;
    AnsiString refusal_;
    TSessionIdentity identity_;
    // The user the connection signed in, and from where ("local" in this process).
    AnsiString signedInUser_;
    std::string peer_ = "local";
    bool byPassword_ = false;
    // Guards clientDb_ and interrupted_ against Interrupt from another thread.
    std::mutex lock_;
    std::unique_ptr<DbConnection> clientDb_;
    bool interrupted_ = false;
};

// The tables that hold secrets (upper case): never read by a client's query.
extern const char* const kProtectedTables[];

// The "Connect" request [program code, user, company, database, session flag, callback flag] of a
// connection whose hello named these.
Variant ConnectRequest(const AnsiString& program, const AnsiString& user, const AnsiString& company,
                       const AnsiString& database);
