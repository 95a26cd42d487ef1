/*
 * Dispatches named server functions through a case-insensitive lookup and implements the two
 * general SQL functions. RunServerFunction trims and upper-cases the name, then passes the session
 * and the raw params to the handler, which reads its own arguments through TRequest. SimpleSql
 * runs a client's select through QueryClientSql and projects the chosen columns. TransactionSql
 * parses every statement into an accepted write and checks attachment rights. Only when all of
 * them pass does it execute them in one transaction.
 */
#include "server/app/ServerFunctions.h"

#include <functional>
#include <map>

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/Attachments.h"
#include "server/app/BusinessFunctions.h"
#include "server/app/ClientSql.h"
#include "server/app/PrintData.h"
#include "server/app/QuantityFunctions.h"
#include "server/app/ServerArgs.h"
#include "server/app/ShippingInstructions.h"
#include "server/app/SignOffHistory.h"
#include "server/app/SignOffJobs.h"
#include "server/app/TransactionManager.h"
#include "server/app/UdfQueries.h"
#include "server/app/UserSettings.h"
#include "server/app/ValidatorMethods.h"
#include "server/db/SqlText.h"

namespace {

using TServerFunction = std::function<Variant(TServerSession&, const Variant&)>;

// Built once on first use as a function-local static; the keys are upper-case to match the
// normalised name that RunServerFunction looks up.
const std::map<AnsiString, TServerFunction>& Functions() {
    static const std::map<AnsiString, TServerFunction> functions = {
        {"SIMPLESQL", SimpleSql},
        {"TRANSACTIONSQL", TransactionSql},
        {"GETUSERDEFINE", GetUserDefine},
        {"SETUSERDEFINE", SetUserDefine},
        {"QUERYUDFDATA", QueryUdfData},
        {"EXCHANGERATE", ExchangeRate},
        {"CALENDAR", WorkingDayCalendar},
        {"UNITCONVERT", UnitConvert},
        {"ZTRQ31", ShippingInstructionLines},
        {"CHANGETAX", ChangeTax},
        {"QTYDTOS", QuantityInStockUnit},
        {"QTYADD", AddQuantities},
        {"TRANSACTIONMANAGER", RunTransactionManager},
        {"INSERTVLJOB", InsertSignOffJob},
        {"GETVLAPPROVE", GetSignOffApproval},
        {"CALLWEBSERVICE", CallSignOffWebService},
        {"SIGNOFFJOBS", ListSignOffJobs},
        {"SIGNOFFDECIDE", DecideSignOffJob},
        {"PRINTDATA", PrintData},
        {"ATTACHMENTLIST", AttachmentList},
        {"ATTACHMENTGET", AttachmentGet},
        {"ATTACHMENTADD", AttachmentAdd},
        {"ATTACHMENTREMOVE", AttachmentRemove},
    };
    return functions;
}

}  // namespace

Variant RunServerFunction(TServerSession& session, const AnsiString& name, const Variant& params) {
    const auto found = Functions().find(UpperCase(Trim(name)));
    // The message quotes the name as the client sent it, before trimming and upper-casing.
    if (found == Functions().end()) throw EAppServerError("Unknown server function \"" + name + "\"");
    return found->second(session, params);
}

Variant SimpleSql(TServerSession& session, const Variant& params) {
    TRequest r("SimpleSql", params);
    r.RequireCount(1, "[select text, field list, database, \"N\"]");
    DbConnection& db = session.Db();
    // The select text is read with the database's code page; a non-text value fails with the
    // quoted label.
    const std::string sql = ClientSqlText(r.Value(0), db.CodePage(), "\"SimpleSql\": the select text");
    const AnsiString fieldList = Trim(r.Text(1, "the field list"));
    const DbResult result = QueryClientSql(session, sql);

    std::vector<int> columns;
    if (fieldList.empty()) {
        for (std::size_t c = 0; c < result.ColumnCount(); ++c)
            columns.push_back(static_cast<int>(c));
    } else {
        // Fields are matched by name against the result's columns, and a name the query lacks
        // fails the whole call. Example: a list naming A and C over columns A, B, C gives columns
        // {0, 2}, so each row is [A, C].
        for (const auto& field : CheckIdentifierList(fieldList)) {
            const int column = result.ColumnIndex(field);
            if (column < 0) r.Fail("the query returns no column " + field + " of the field list");
            columns.push_back(column);
        }
    }
    // The field list is resolved before this test, so a bad list fails even when no row comes
    // back; Empty then means no rows.
    if (result.Empty()) return Variant();
    std::vector<Variant> rows;
    for (std::size_t i = 0; i < result.RowCount(); ++i) {
        std::vector<Variant> row;
        for (int c : columns)
            row.push_back(result.Value(i, static_cast<std::size_t>(c)));
        rows.push_back(VarArrayOf(row));
    }
    return VarArrayOf(rows);
}

Variant TransactionSql(TServerSession& session, const Variant& params) {
    TRequest r("TransactionSQL", params);
    r.RequireCount(1, "[[statement, ...], text]");
    DbConnection& db = session.Db();
    std::vector<TAcceptedWrite> writes;
    // Each element is one statement; a single non-array value counts as one statement, and Empty
    // as none, which leaves nothing to execute.
    for (const Variant& statement : ArrayElements(r.Value(0), "\"TransactionSQL\": the statements")) {
        const std::string sql = ClientSqlText(statement, db.CodePage(), "\"TransactionSQL\": a statement");
        // Blank statements are skipped, not refused.
        if (Trim(sql).empty()) continue;
        // Parsing binds the write to the session's company; a statement that is not accepted
        // raises here, before any transaction exists, so nothing has run yet.
        writes.push_back(ParseAcceptedWrite(sql, session.Identity().company));
        // The rows of a document's files go as the attachment window's removal goes: with the edit right
        // of the document's program, and only for a document within the user's base data.
        const TAcceptedWrite& write = writes.back();
        if (write.table == "ATTACH") {
            // A named column's value from the parsed write, converted from UTF-8 to the database
            // code page; a column the write does not name gives "".
            const auto text = [&](const char* column) {
                const auto found = write.named.find(column);
                return found == write.named.end() ? AnsiString() : Utf8ToAnsi(found->second, db.CodePage());
            };
            CheckAttachmentRight(session, "TransactionSQL", UpperCase(Trim(text("PARENT"))),
                                 text("KEYVALUES"), true, false);
        }
    }
    // Every write was parsed and checked above; the transaction opens only now, and if an Execute
    // raises, Commit is never reached.
    DbTransaction transaction(db);
    for (const auto& write : writes)
        db.Execute(write.sql, write.params);
    transaction.Commit();
    // Success is answered with the empty text.
    return Variant(AnsiString());
}
