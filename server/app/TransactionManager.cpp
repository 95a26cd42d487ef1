/*
 * Confirms or unconfirms one document for the session's user. RunTransactionManager parses the
 * request array. TDocumentTransaction then checks the program, the user's right, the key count and
 * the confirm date. Inside one database transaction it checks the head row for existence,
 * base-data reach, FLAG, confirm code and sign-off, and unless the call is DoCheck it writes the
 * confirm code to the head and its body lines. Refusals travel as ETransactionRefused and come
 * back as a five-element answer; EBadRequest is not caught here.
 */
#include "server/app/TransactionManager.h"

#include <cmath>
#include <vector>

#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/CatalogueRefusals.h"
#include "server/app/ConfirmColumns.h"
#include "server/app/DocumentLayout.h"
#include "server/app/ServerArgs.h"
#include "server/app/ServerDates.h"
#include "server/app/SignOffColumns.h"
#include "server/app/UserRights.h"
#include "server/app/ValidatorMethods.h"
#include "server/db/SqlText.h"

namespace {

constexpr const char* kCall = "TransactionManager";
// Fixed elements of the parameter array besides the head keys.
constexpr int kFixedParams = 7;
// Together with kFixedParams this bounds the parameter array to 8 to 17 elements.
constexpr int kMaxKeys = 10;
// The body lines' dataset field in the program's layout.
constexpr const char* kBodyField = "qryBody";
// FLAG counts changes from 1 to 999.
constexpr const char* kNextFlag = "FLAG = CASE WHEN FLAG >= 999 THEN 1 ELSE FLAG + 1 END";

// The number goes back to the caller as the answer's third element.
enum TFailure {
    kUnknownProgram = 1,
    kNoRight = 2,
    kNotFound = 3,
    kChanged = 4,
    kConfirmCode = 5,
    kConfirmDate = 6,
    kSignOff = 7,
};

// A refusal: the error code and the catalogue message (kind E) with its arguments. It never leaves this
// unit: RunTransactionManager answers it.
class ETransactionRefused : public EAppServerError {
  public:
    ETransactionRefused(int failure, const char* code, std::vector<AnsiString> args)
        : EAppServerError(AnsiString("The transaction was refused (E ") + code + ")"),
          failure(failure),
          code(code),
          args(std::move(args)) {}
    const char* ClassName() const noexcept override { return "ETransactionRefused"; }

    int failure;
    const char* code;
    // The catalogue arguments, also sent back as the third element of the description.
    std::vector<AnsiString> args;
};

// What ParseRequest takes out of the request; keys keep the order of the head's key columns, since
// KeyCondition pairs them by position.
struct TTransactionRequest {
    bool check = false;    // "DoCheck"
    bool confirm = false;  // "DO" (else "UNDO")
    AnsiString transactionProgram;
    AnsiString program;
    std::vector<Variant> keys;
    double flag = 0;
    AnsiString date;
};

TTransactionRequest ParseRequest(TServerSession& session, const Variant& params) {
    TRequest r(kCall, params);
    r.RequireCount(3, "[call, request, information]");
    TTransactionRequest t;
    const AnsiString call = Trim(r.Text(0, "the call"));
    if (!SameText(call, "DoIt2") && !SameText(call, "DoCheck")) r.Fail("the call must be DoIt2 or DoCheck");
    t.check = SameText(call, "DoCheck");

    const TRequest info = r.Nested(2, "the information");
    info.RequireCount(2, "[object name, transaction program]");
    t.transactionProgram = UpperCase(Trim(info.Text(1, "the transaction program")));

    const TRequest request = r.Nested(1, "the request");
    request.RequireCount(10, "the transaction request");
    if (!SameText(Trim(request.Text(0, "the transaction name")), "TXN" + t.transactionProgram))
        request.Fail("the transaction name must be TXN" + t.transactionProgram);
    const TSessionIdentity& id = session.Identity();
    // Company and user are sent in the request but must equal the session's, ignoring case.
    if (!SameText(Trim(request.Text(1, "the company")), id.company) ||
        !SameText(Trim(request.Text(3, "the user")), id.user))
        request.Fail("a session runs transactions for its own user and company only");

    const TRequest p = request.Nested(5, "the parameter array");
    // Everything beyond the fixed elements is a key. With 2 keys the array has 9 elements: the
    // action at 2, keys at 3 and 4, the FLAG at 5, the confirm date at 7 and the program at 8.
    // Elements 0, 1 and 6 are not read.
    const int keys = p.Count() - kFixedParams;
    if (keys < 1 || keys > kMaxKeys)
        p.Fail("the parameter array must hold 1 to " + IntToStr(kMaxKeys) + " key values and " +
               IntToStr(kFixedParams) + " more elements");
    const AnsiString word = UpperCase(Trim(p.Text(2, "the action")));
    if (word != "DO" && word != "UNDO") p.Fail("the action must be DO or UNDO, not '" + word + "'");
    t.confirm = word == "DO";
    for (int k = 0; k < keys; ++k)
        t.keys.push_back(Variant(Trim(p.Text(3 + k, "a key value"))));
    t.flag = p.Number(keys + 3, "the FLAG");
    t.date = Trim(p.Text(keys + 5, "the confirm date"));
    t.program = UpperCase(Trim(p.Text(keys + 6, "the program code")));
    return t;
}

bool IsRealDate(const AnsiString& text) {
    // Accepts only an 8-digit YYYYMMDD text whose digits name a real calendar day, with the year
    // at least 1753.
    if (text.size() != 8) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int year = StrToInt(text.substr(0, 4));
    return year >= 1753 && IsValidDate(year, StrToInt(text.substr(4, 2)), StrToInt(text.substr(6, 2)));
}

AnsiString CodeText(const Variant& code) {
    // A missing code counts as N, so a document that was never confirmed can be confirmed.
    return code.IsNull() || code.IsEmpty() ? AnsiString("N") : UpperCase(Trim(VarToStr(code)));
}

AnsiString FlagText(double flag) {
    // Rounds to the nearest whole number for the message, so 4.0 shows as 4.
    return IntToStr(static_cast<int>(std::lround(flag)));
}

// " WHERE K1 = ? AND K2 = ?" over the first keys.size() columns.
std::string KeyCondition(const std::vector<std::string>& columns, std::size_t count) {
    // count must not exceed columns.size(); callers pass the request's key count, which
    // ParseRequest keeps at 1 or more.
    std::string where;
    for (std::size_t k = 0; k < count; ++k)
        where += (where.empty() ? " WHERE " : " AND ") + columns[k] + " = ?";
    return where;
}

// Carries one request through its checks and the write. It holds references to the session, its
// connection and the request, so it lives only for the call in RunTransactionManager.
class TDocumentTransaction {
  public:
    TDocumentTransaction(TServerSession& session, const TTransactionRequest& request)
        : session_(session), db_(session.Db()), request_(request) {
        // keyText_ names the document in messages: keys A and 7 give A-7.
        for (const Variant& key : request_.keys)
            keyText_ += (keyText_.empty() ? "" : "-") + VarToStr(key);
    }

    void Run() {
        // The confirm columns belong to one program, and the program code sent must be that one.
        const TConfirmColumns* columns = FindConfirmColumns(request_.transactionProgram);
        if (!columns) throw ETransactionRefused{kUnknownProgram, "200601", {request_.transactionProgram}};
        if (!SameText(request_.program, columns->program))
            throw EBadRequest(AnsiString("\"") + kCall + "\": the transaction " +
                              request_.transactionProgram + " confirms documents of " + columns->program +
                              ", not of " + request_.program);
        CheckRight(*columns);
        const TDocumentLayout layout = LoadDocumentLayout(session_, request_.program);
        // The key count must match the head's keys, because the keys are bound to the head's key
        // columns by position.
        if (layout.head.keys.size() != request_.keys.size())
            throw EBadRequest(AnsiString("\"") + kCall + "\": " + IntToStr(int(request_.keys.size())) +
                              " key values for the " + IntToStr(int(layout.head.keys.size())) +
                              " head keys of " + request_.program);
        // Only a confirm writes the date, so an unconfirm is not refused over that element.
        if (request_.confirm && !IsRealDate(request_.date))
            throw ETransactionRefused{kConfirmDate, "200608", {request_.date}};
        // The checks and the write share one transaction, and any refusal from here on is thrown
        // before Commit.
        DbTransaction transaction(db_);
        CheckDocument(*columns, layout);
        if (request_.check) return;  // the transaction rolls back: a check changes nothing
        Write(*columns, layout);
        transaction.Commit();
    }

  private:
    void CheckRight(const TConfirmColumns& columns) {
        const TUserRights rights(session_, columns.program);
        // Confirm and unconfirm are separate rights of the confirmed program, and each is refused
        // with its own code.
        if (request_.confirm ? rights.CanConfirm() : rights.CanUnconfirm()) return;
        throw ETransactionRefused{kNoRight,
                                  request_.confirm ? "200602" : "200603",
                                  {session_.Identity().user, AnsiString(columns.program)}};
    }

    void CheckDocument(const TConfirmColumns& columns, const TDocumentLayout& layout) {
        const TDocumentTable& head = layout.head;
        // Existence is checked before base data, so a document outside the user's reach is refused
        // with the same code as a missing one.
        const DbResult row = db_.Query("SELECT " + std::string(columns.code) + ", FLAG FROM " + head.table +
                                           KeyCondition(head.keys, head.keys.size()),
                                       request_.keys);
        if (row.Empty()) throw ETransactionRefused{kNotFound, "200604", {keyText_}};
        CheckBaseData(layout);
        const double stored = row.Value(0, 1).IsNull() ? 0 : row.Value(0, 1).AsFloat();
        // Both sides are rounded, so a stored 5.0 matches a sent 5. Any other difference means the
        // document was saved after the client read it.
        if (std::lround(stored) != std::lround(request_.flag))
            throw ETransactionRefused{
                kChanged, "200605", {keyText_, FlagText(request_.flag), FlagText(stored)}};
        const AnsiString code = CodeText(row.Value(0, 0));
        // Confirm starts from N or U, unconfirm from Y or U. Confirming a Y document or
        // unconfirming an N one is refused, with the code found.
        const bool allowed = request_.confirm ? code == "N" || code == "U" : code == "Y" || code == "U";
        if (!allowed)
            throw ETransactionRefused{kConfirmCode, request_.confirm ? "200606" : "200607", {keyText_, code}};
        CheckSignOff(columns, head);
    }

    // A document in sign-off waits for the approver; a type that signs off confirmations is confirmed
    // once approved. "DoCheck" asks whether the transaction could run once approved (the form checks so
    // before it sends a document for sign-off).
    void CheckSignOff(const TConfirmColumns& columns, const TDocumentTable& head) {
        // Programs without a sign-off status column skip these checks.
        if (!SignOffStatusColumn(columns.program)) return;
        const AnsiString status = StoredSignOffStatus(db_, columns.program, head, request_.keys);
        if (IsInSignOff(status)) throw ETransactionRefused{kSignOff, "200611", {keyText_, status}};
        // What remains is a real confirm of a document not yet approved (status 3). Such a
        // document is refused when the setting read for the company, the program and the first key
        // value is Y, C or y.
        if (!request_.confirm || request_.check || status == "3") return;
        const AnsiString setting = ConfirmSignOffSetting(db_, session_.Identity().company, columns.program,
                                                         VarToStr(request_.keys.front()));
        if (setting == "Y" || setting == "C" || setting == "y")
            throw ETransactionRefused{kSignOff, "200610", {keyText_}};
    }

    // A user limited to some base data confirms only what the transaction writes within them: a head out
    // of reach is no document of the user's (as a read leaves it out); a body line out of reach refuses.
    void CheckBaseData(const TDocumentLayout& layout) {
        const TUserRights rights(session_, request_.program);
        if (!rights.LimitsBaseData()) return;
        const std::size_t keys = request_.keys.size();
        // True when every row of the table under the request's keys passes the user's row filter,
        // or when there is no filter. A table with no such rows passes.
        auto permitted = [&](const TDocumentTable& table) {
            const DbResult rows =
                db_.Query("SELECT * FROM " + table.table + KeyCondition(table.keys, keys), request_.keys);
            const auto filter = rights.RowFilter(table.table, rows.Columns());
            for (std::size_t r = 0; filter && r < rows.RowCount(); ++r)
                if (!filter(rows.Row(r))) return false;
            return true;
        };
        if (!permitted(layout.head)) throw ETransactionRefused{kNotFound, "200604", {keyText_}};
        // Only the body-lines table is checked, the same one Write updates.
        for (const TDocumentTable& detail : layout.details)
            if (SameText(detail.fieldName, kBodyField) && !permitted(detail))
                throw ETransactionRefused{kNoRight, "200609", {session_.Identity().user, keyText_}};
    }

    void Write(const TConfirmColumns& columns, const TDocumentLayout& layout) {
        const TSessionIdentity& id = session_.Identity();
        const Variant code(request_.confirm ? "Y" : "N");
        const Variant today(TodayText());
        const TDocumentTable& head = layout.head;
        // Parameters follow the placeholders in order: code, then the confirm user (empty on
        // unconfirm, which clears it), modifier and today. The confirm date follows on confirm
        // only, then the keys, and last the FLAG for the AND FLAG = ? condition.
        DbParams params{code, Variant(request_.confirm ? id.user : AnsiString()), Variant(id.user), today};
        std::string set =
            std::string(columns.code) + " = ?, " + columns.user + " = ?, MODIFIER = ?, MODI_DATE = ?";
        if (request_.confirm) {
            set += std::string(", ") + columns.date + " = ?";
            params.push_back(Variant(request_.date));
        }
        params.insert(params.end(), request_.keys.begin(), request_.keys.end());
        params.push_back(Variant(request_.flag));
        // The FLAG condition again: a change committed since the check (another server) is refused here.
        const std::string where = KeyCondition(head.keys, head.keys.size());
        if (db_.Execute("UPDATE " + head.table + " SET " + set + ", " + kNextFlag + where + " AND FLAG = ?",
                        params) != 1) {
            const Variant now = db_.QueryScalar("SELECT FLAG FROM " + head.table + where, request_.keys);
            if (now.IsNull()) throw ETransactionRefused{kNotFound, "200604", {keyText_}};
            throw ETransactionRefused{
                kChanged, "200605", {keyText_, FlagText(request_.flag), FlagText(now.AsFloat())}};
        }
        // Body lines take the code, the modifier and the date, and count their own FLAG on. Their
        // first key columns are bound to the head key values, and any number of lines, zero
        // included, is accepted.
        for (const TDocumentTable& detail : layout.details) {
            if (!SameText(detail.fieldName, kBodyField)) continue;
            DbParams lines{code, Variant(id.user), today};
            lines.insert(lines.end(), request_.keys.begin(), request_.keys.end());
            db_.Execute("UPDATE " + detail.table + " SET " + columns.bodyCode +
                            " = ?, MODIFIER = ?, MODI_DATE = ?, " + kNextFlag +
                            KeyCondition(detail.keys, request_.keys.size()),
                        lines);
        }
    }

    TServerSession& session_;
    DbConnection& db_;
    const TTransactionRequest& request_;
    AnsiString keyText_;
};

// The answer array: [succeeded, empty text, failure number, description, message text].
Variant Answer(bool succeeded, int failure, const Variant& description, const AnsiString& text) {
    return VarArrayOf(
        {Variant(succeeded), Variant(AnsiString()), Variant(failure), description, Variant(text)});
}

}  // namespace

Variant RunTransactionManager(TServerSession& session, const Variant& params) {
    // Errors from parsing are not caught here; only ETransactionRefused becomes an answer.
    const TTransactionRequest request = ParseRequest(session, params);
    try {
        TDocumentTransaction(session, request).Run();
    } catch (const ETransactionRefused& refusal) {
        std::vector<Variant> args;
        for (const AnsiString& a : refusal.args)
            args.emplace_back(a);
        // The description is ["E", code, arguments], and the text is the catalogue message in the
        // session's language, filled with the same arguments.
        const Variant description = VarArrayOf({Variant("E"), Variant(refusal.code), VarArrayOf(args)});
        return Answer(
            false, refusal.failure, description,
            CatalogueText(session.Db(), session.Identity().language, "E", refusal.code, refusal.args));
    }
    // Success carries failure 0, an empty description and no text, both for a write and for a
    // DoCheck that passed.
    return Answer(true, 0, Variant(), AnsiString());
}
