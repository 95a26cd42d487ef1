// One client's session on the application server: its database connection, who signed in ("Connect")
// and the state that the server's methods keep between calls.
//
// A session starts unconnected. "Connect" checks the program, user, company and database against the
// program definitions, users and companies; a refused "Connect" leaves the session refused for good, so
// every later call (another "Connect" included) fails with the reason it was refused.
#pragma once

#include <memory>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "server/app/ServerConfig.h"
#include "server/db/DbConnection.h"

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

    // Signs in with [program code, user, company, database, session flag, callback flag]. Raises
    // ESessionRefused with the reason and leaves the session refused.
    void Connect(const Variant& request);
    bool Connected() const noexcept { return state_ == State::Connected; }

    // The connection and the identity of a connected session; raise ESessionRefused otherwise.
    DbConnection& Db();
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
    int recordCount = 0;      // "GetRecCount": the head rows of the last head query
    int topRow = 0;           // "SetTopRow": the row limit of the next head query (0: none)
    AnsiString schemeUser;    // "LoadTable": the saved query schemes the provider lists
    AnsiString schemeProgram;

  private:
    enum class State { New, Connected, Refused };
    [[noreturn]] void Refuse(const AnsiString& reason);
    void RequireConnected() const;

    std::unique_ptr<DbConnection> db_;
    ServerConfig config_;
    State state_ = State::New;
    AnsiString refusal_;
    TSessionIdentity identity_;
};
