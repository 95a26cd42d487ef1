/*
 * Makes document numbers as a date-part prefix followed by a zero-padded serial. NumberingRule
 * reads the document type from CMSMQ. MQ004 chooses how much of the date forms the prefix, and
 * MQ005 gives the serial's width; a type that does not number by date gets no rule.
 * ProposeDocumentNumber shows the next number without taking it. TakeDocumentNumber and
 * TakeCounterNumber advance the counter (DocumentCounters.h) to take one.
 */
#include "server/app/DocumentNumbering.h"

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/db/DocumentCounters.h"
#include "server/db/SqlText.h"

namespace {

// The widest number column of the documents.
constexpr int kMaxNumberLength = 11;

// For a 6-character prefix and 5 serial digits, serial 42 becomes the prefix then "00042"; a
// serial too wide for its digits raises instead of widening the number.
AnsiString FormatNumber(const TNumberingRule& rule, Int64 serial) {
    AnsiString digits = IntToStr(serial);
    if (static_cast<int>(digits.size()) > rule.serialDigits) {
        throw EAppServerError("The document numbers of " + rule.prefix + " are used up (" +
                              IntToStr(rule.serialDigits) + " digits)");
    }
    return rule.prefix + StringOfChar('0', rule.serialDigits - static_cast<int>(digits.size())) + digits;
}

// The highest serial that a stored document of this type and date part already has.
Int64 HighestStoredSerial(DbConnection& db, const AnsiString& table, const AnsiString& typeColumn,
                          const AnsiString& numberColumn, const AnsiString& documentType,
                          const TNumberingRule& rule) {
    // MAX compares text, so the LIKE and LENGTH filters keep only numbers with this prefix and the
    // full width, where the text order is the numeric order.
    const std::string sql = "SELECT MAX(" + CheckIdentifier(numberColumn) + ") FROM " +
                            CheckIdentifier(table) + " WHERE " + CheckIdentifier(typeColumn) + " = ? AND " +
                            numberColumn + " LIKE ? AND LENGTH(" + numberColumn + ") = ?";
    const Variant highest =
        db.QueryScalar(sql, {Variant(documentType), Variant(rule.prefix + "%"),
                             Variant(static_cast<int>(rule.prefix.size()) + rule.serialDigits)});
    if (highest.IsNull()) return 0;
    // The part after the prefix is the serial; text that is not a number counts as 0.
    return StrToInt64Def(VarToStr(highest).substr(rule.prefix.size()), 0);
}

}  // namespace

std::optional<TNumberingRule> NumberingRule(DbConnection& db, const AnsiString& documentType,
                                            const AnsiString& date) {
    DbResult type = db.Query("SELECT MQ004, MQ005 FROM CMSMQ WHERE MQ001 = ?", {Variant(documentType)});
    if (type.Empty()) throw EAppServerError("The document type '" + documentType + "' is not defined");
    // Kind "1" keeps the first 8 characters of date, "2" the first 6 and "3" the first 4; any
    // other kind returns no rule.
    const AnsiString kind = Trim(VarToStr(type.Value(0, 0)));
    TNumberingRule rule;
    if (kind == "1")
        rule.prefix = date.substr(0, 8);
    else if (kind == "2")
        rule.prefix = date.substr(0, 6);
    else if (kind == "3")
        rule.prefix = date.substr(0, 4);
    else
        return std::nullopt;
    const Variant digits = type.Value(0, 1);
    // With MQ005 null, the serial fills the number up to 11 characters: a prefix of 8 leaves 3
    // digits.
    rule.serialDigits =
        digits.IsNull() ? kMaxNumberLength - static_cast<int>(rule.prefix.size()) : digits.AsInteger();
    // A prefix of 6 with MQ005 set to 6 would give 12 characters and is refused, as is a width of
    // 0 or less.
    if (rule.serialDigits <= 0 ||
        static_cast<int>(rule.prefix.size()) + rule.serialDigits > kMaxNumberLength) {
        throw EAppServerError("The document type '" + documentType + "' has a serial of " +
                              IntToStr(rule.serialDigits) + " digits, which does not fit a document number");
    }
    return rule;
}

AnsiString ProposeDocumentNumber(DbConnection& db, const AnsiString& company, const AnsiString& table,
                                 const AnsiString& typeColumn, const AnsiString& numberColumn,
                                 const AnsiString& documentType, const TNumberingRule& rule) {
    // The larger of the counter and the highest stored serial is taken, which covers numbers saved
    // without the counter. Nothing is reserved, so two callers can be offered the same number.
    const Int64 last = std::max(LastCounterValue(db, company, table, documentType, rule.prefix),
                                HighestStoredSerial(db, table, typeColumn, numberColumn, documentType, rule));
    return FormatNumber(rule, last + 1);
}

AnsiString TakeDocumentNumber(DbConnection& db, const AnsiString& company, const AnsiString& table,
                              const AnsiString& typeColumn, const AnsiString& numberColumn,
                              const AnsiString& documentType, const TNumberingRule& rule) {
    const std::string used = "SELECT COUNT(*) FROM " + CheckIdentifier(table) + " WHERE " +
                             CheckIdentifier(typeColumn) + " = ? AND " + CheckIdentifier(numberColumn) +
                             " = ?";
    // Each pass advances the counter, and a number already stored is skipped. The loop ends on a
    // free number, or when FormatNumber raises because the digits are used up.
    while (true) {
        const AnsiString number = TakeCounterNumber(db, company, table, documentType, rule);
        if (db.QueryScalar(used, {Variant(documentType), Variant(number)}).AsInteger() == 0) return number;
    }
}

AnsiString TakeCounterNumber(DbConnection& db, const AnsiString& company, const AnsiString& table,
                             const AnsiString& documentType, const TNumberingRule& rule) {
    return FormatNumber(rule, NextCounterValue(db, company, table, documentType, rule.prefix));
}
