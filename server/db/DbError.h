// Errors of the SQL layer.
//
// A failure reported by a backend is raised as ESqlError, an EDBEngineError carrying one entry with the
// backend's code and message, the SQLSTATE (PostgreSQL's, or the nearest one for an SQLite code) and a
// portable kind that callers test instead of backend-specific codes (a unique-key clash, a busy or
// conflicting concurrent writer, ...). Its message quotes the statement (for the server's log); Primary()
// is the backend's own words without it (what a client may be told). Misuse of the layer itself (a bad
// identifier, a parameter that cannot be bound, a wrong parameter count) raises EDatabaseError.
#pragma once

#include <string>

#include "platform/base/Exceptions.h"

enum class DbErrorKind {
    Other,
    UniqueViolation,      // a primary or unique key already exists
    ForeignKeyViolation,  // a referenced row is missing or still referenced
    NotNullViolation,
    Busy,        // a lock could not be had in time, or a concurrent transaction conflicted
    Syntax,      // the statement is not valid SQL, or names an unknown table or column
    Connection,  // the server cannot be reached or the connection was lost
    Cancelled,   // the statement was ended: its time ran out, or its work was cancelled (Interrupt)
};

class ESqlError : public EDBEngineError {
  public:
    ESqlError(AnsiString message, int code, std::string sqlState, DbErrorKind kind, AnsiString primary = {})
        : EDBEngineError(message, {{code, message}}),
          sqlState_(std::move(sqlState)),
          kind_(kind),
          primary_(primary.empty() ? message : std::move(primary)) {}

    // Five characters, "" when unknown.
    const std::string& SqlState() const noexcept { return sqlState_; }
    DbErrorKind Kind() const noexcept { return kind_; }
    // The backend's message without the statement.
    const AnsiString& Primary() const noexcept { return primary_; }

  private:
    std::string sqlState_;
    DbErrorKind kind_;
    AnsiString primary_;
};

// A query whose answer outgrew the size its caller allows: refused while the rows were being read, before
// the whole answer was built.
PLATFORM_DECLARE_EXCEPTION(EDbAnswerTooLarge, EDatabaseError);
