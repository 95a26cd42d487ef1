// Document numbers: a date part chosen by the document type's numbering kind (CMSMQ.MQ004: 1 by day
// "YYYYMMDD", 2 by month "YYYYMM", 3 by year "YYYY", 4 manual) followed by a serial of MQ005 digits
// with leading zeros. The serials come from the document counters (SYS_COUNTER) per company, table,
// document type and date part.
//
// A number shown while a document is entered ("QueryMaxSeq") is only a proposal and takes nothing; the
// final number is taken when the document is saved, in the saving transaction, and skips serials that
// a manually numbered document already uses.
#pragma once

#include <optional>

#include "platform/base/SysTypes.h"
#include "server/db/DbConnection.h"

struct TNumberingRule {
    AnsiString prefix;     // the date part
    int serialDigits = 0;  // digits of the serial
};

// The rule of a document type on a date ("YYYYMMDD"); none for a manually numbered type. Raises
// EAppServerError for an unknown document type or a bad date.
std::optional<TNumberingRule> NumberingRule(DbConnection& db, const AnsiString& documentType,
                                            const AnsiString& date);

// The next number a new document of this type would get, without taking it.
AnsiString ProposeDocumentNumber(DbConnection& db, const AnsiString& company, const AnsiString& table,
                                 const AnsiString& typeColumn, const AnsiString& numberColumn,
                                 const AnsiString& documentType, const TNumberingRule& rule);

// Takes the next free number for a new document (in the caller's transaction).
AnsiString TakeDocumentNumber(DbConnection& db, const AnsiString& company, const AnsiString& table,
                              const AnsiString& typeColumn, const AnsiString& numberColumn,
                              const AnsiString& documentType, const TNumberingRule& rule);
// Takes the next serial's number without looking whether a stored document uses it: for a save that
// inserts the document with it at once, the document type and number being its table's key, so that a
// number in use fails the insert and the save (rolled back, the serial given back) is made again with
// TakeDocumentNumber.
AnsiString TakeCounterNumber(DbConnection& db, const AnsiString& company, const AnsiString& table,
                             const AnsiString& documentType, const TNumberingRule& rule);
