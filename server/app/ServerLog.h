// The server's own log, and what a client is told of a failure that is the server's business.
//
// A client hears the server's deliberate refusals as they are (EAppServerError and its kin: a refused
// sign-in, a bad request, a refused query or right). Anything else (a failing statement with its SQL, a
// lost database, a fault of the server's code) goes to the log, one line under a new incident number,
// and the client is told the catalogue message E 900002 with that number.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/base/SysTypes.h"
#include "server/db/DbConnection.h"

// Writes one line (with a time stamp) to the server's log: stderr, or the sink set.
void ServerLog(const std::string& line);
// Sends the log's lines to sink (nullptr: stderr again).
void SetServerLogSink(std::function<void(const std::string&)> sink);

// True when e is for the client's ears: a refusal the server made on purpose, or a request the client
// got wrong.
bool IsClientFailure(const std::exception& e) noexcept;

// Logs e (what: the call it ended) under a new incident number and returns the message the client gets
// in its place: E 900002 in language, read through db when it can be (a fixed text when not).
AnsiString ReportInternalFailure(DbConnection* db, const AnsiString& language, const std::string& what,
                                 const std::exception& e);

// Called while an exception is handled: raises it again when the client may hear it (IsClientFailure, a
// silent abort), else EAppServerError with ReportInternalFailure's message.
[[noreturn]] void RaiseForClient(const std::exception& e, DbConnection* db, const AnsiString& language,
                                 const std::string& what);
