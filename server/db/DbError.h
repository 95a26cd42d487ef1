// Errors of the SQL layer.
//
// A failure reported by a backend is raised as ESqlError, an EDBEngineError carrying one entry with the
// backend's code and message, the SQLSTATE (PostgreSQL's, or the nearest one for an SQLite code) and a
// portable kind that callers test instead of backend-specific codes (a unique-key clash, a busy or
// conflicting concurrent writer, ...). Misuse of the layer itself (a bad identifier, a parameter that
// cannot be bound, a wrong parameter count) raises EDatabaseError.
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
};

class ESqlError : public EDBEngineError {
  public:
    ESqlError(AnsiString message, int code, std::string sqlState, DbErrorKind kind)
        : EDBEngineError(message, {{code, message}}), sqlState_(std::move(sqlState)), kind_(kind) {}

    // Five characters, "" when unknown.
    const std::string& SqlState() const noexcept { return sqlState_; }
    DbErrorKind Kind() const noexcept { return kind_; }

  private:
    std::string sqlState_;
    DbErrorKind kind_;
};
