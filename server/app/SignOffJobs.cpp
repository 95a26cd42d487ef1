/*
 * Runs the sign-off queue in VLJOBQUE. ParseJob checks a sender's INSERTVLJOB request. In one
 * transaction, TJobInsert checks rights, the document's state and the flow settings, numbers the
 * job, writes it with state 'S', writes the VLSME form row and sets the document's status to "S".
 * Before answering, ListSignOffJobs and DecideSignOffJob move every 'S' job of the company to '1',
 * write the in-approval status and add a VLSMH step. A decision then closes the job and its step,
 * carries out approved unconfirm, void or unvoid actions, and writes the final status.
 */
#include "server/app/SignOffJobs.h"

#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ConfirmColumns.h"
#include "server/app/DocumentLayout.h"
#include "server/app/ServerArgs.h"
#include "server/app/ServerDates.h"
#include "server/app/SignOffColumns.h"
#include "server/app/UserRights.h"

namespace {

// The request name, used in error messages.
constexpr const char* kInsert = "INSERTVLJOB";
// Run refuses a head with no keys or with more than this many.
constexpr int kMaxKeys = 10;
// The page images a job carries, at most.
constexpr std::size_t kMaxImageBytes = 8u << 20;
// Bounded refuses any text longer than this many bytes with EBadRequest.
constexpr std::size_t kMaxText = 4000;

// Run's answer: queued, no flow sends this action to sign-off, or no active user may approve.
enum TInsertAnswer { kQueued = 0, kNoFlow = 1, kNoApprover = 2 };

struct TSignOffJob {
    AnsiString company, program, keyValues, user, keyCondition, fieldValues, descriptions, flow, action;
    AnsiString programText, status, urgency, person, printFormat, tables, kind, imageSizes, image;
};

AnsiString Bounded(const AnsiString& text, const char* what) {
    if (text.size() > kMaxText)
        throw EBadRequest(AnsiString("\"") + kInsert + "\": " + what + " is too long");
    return text;
}

// Element i must be an array of integers from 0 to 255, written as uppercase hexadecimal, so {1,
// 255} gives "01FF"; the byte count is checked before converting.
AnsiString HexOfBytes(const TRequest& request, int i) {
    const std::vector<Variant> bytes = ArrayElements(request.Value(i), "\"INSERTVLJOB\": the page images");
    if (bytes.size() > kMaxImageBytes) request.Fail("the page images exceed 8 MiB");
    static const char digits[] = "0123456789ABCDEF";
    AnsiString hex;
    hex.reserve(bytes.size() * 2);
    for (const Variant& b : bytes) {
        const int value = b.AsInteger();
        if (value < 0 || value > 255) request.Fail("the page images must be bytes");
        hex += digits[value >> 4];
        hex += digits[value & 15];
    }
    return hex;
}

TSignOffJob ParseJob(TServerSession& session, const Variant& params) {
    TRequest outer(kInsert, params);
    outer.RequireCount(1, "[job]");
    // Edition 9.0 wraps the job in a one-element array; edition 7.0.10 sends it as it is.
    const bool wrapped = outer.Count() == 1 && VarIsArray(outer.Value(0));
    const TRequest r = wrapped ? outer.Nested(0, "the job") : outer;
    r.RequireCount(11, "[company, program, key values, user, job record, ...]");
    TSignOffJob job;
    job.company = Trim(r.Text(0, "the company"));
    job.program = UpperCase(r.RequiredText(1, "the program"));
    job.keyValues = Bounded(Trim(r.Text(2, "the key values")), "the key values");
    job.user = Trim(r.Text(3, "the user"));
    const TSessionIdentity& id = session.Identity();
    // Company and user must match the session's, compared without case.
    if (!SameText(job.company, id.company) || !SameText(job.user, id.user))
        r.Fail("a session sends jobs for its own user and company only");
    const TRequest record = r.Nested(4, "the job record");
    record.RequireCount(15, "the job record");
    // The record's program (element 2) and key values (element 9) must name the same document as
    // the outer elements.
    if (!SameText(Trim(record.Text(2, "the record's program")), job.program) ||
        Trim(record.Text(9, "the record's key values")) != job.keyValues)
        record.Fail("the job record names another document");
    job.keyCondition = Bounded(Trim(record.Text(3, "the key condition")), "the key condition");
    job.fieldValues = Bounded(record.Text(4, "the field values"), "the field values");
    job.flow = Bounded(Trim(record.Text(5, "the flow")), "the flow");
    job.action = Trim(record.Text(6, "the action"));
    // Only "0" to "3" pass; later code indexes tables and columns by action[0] - '0' and needs
    // this range.
    if (job.action.size() != 1 || job.action[0] < '0' || job.action[0] > '3')
        record.Fail("the action must be 0, 1, 2 or 3, not '" + job.action + "'");
    job.programText = Bounded(record.Text(7, "the program text"), "the program text");
    // Any urgency other than "2" is stored as "1".
    job.urgency = Trim(record.Text(12, "the urgency")) == "2" ? "2" : "1";
    job.person = Bounded(Trim(record.Text(13, "the related person")), "the related person");
    job.printFormat = Bounded(Trim(record.Text(14, "the print format")), "the print format");
    // The tables and descriptions are optional; a record with fewer than 17 elements leaves them
    // empty.
    if (record.Count() >= 17) {
        job.tables = Bounded(record.Text(15, "the tables"), "the tables");
        job.descriptions = Bounded(record.Text(16, "the field descriptions"), "the field descriptions");
    }
    // After the 11 fixed elements: (image bytes, image sizes,) job kind.
    const int rest = r.Count() - 11;
    if (rest >= 2 && VarIsArray(r.Value(11))) {
        job.image = HexOfBytes(r, 11);
        job.imageSizes = Bounded(Trim(r.Text(12, "the image sizes")), "the image sizes");
    }
    if (rest == 1 || rest == 3) job.kind = Trim(r.Text(r.Count() - 1, "the job kind"));
    return job;
}

// Splits on "||" into count values, with the last taking the rest whole: "A||B||C||D" with count 3
// gives "A", "B", "C||D". Missing parts come out empty.
DbParams SplitKeys(const AnsiString& keyValues, std::size_t count) {
    DbParams keys;
    AnsiString rest = keyValues;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = k + 1 < count ? rest.find("||") : AnsiString::npos;
        keys.emplace_back(Trim(rest.substr(0, at)));
        rest = at == AnsiString::npos ? AnsiString() : rest.substr(at + 2);
    }
    return keys;
}

// Reads table.keys[0] to [count - 1], so count must not exceed the number of key names.
std::string KeyWhere(const TDocumentTable& table, std::size_t count) {
    std::string where;
    for (std::size_t k = 0; k < count; ++k)
        where += (where.empty() ? " WHERE " : " AND ") + table.keys[k] + " = ?";
    return where;
}

bool IsIn(const AnsiString& text, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (text == v) return true;
    return false;
}

// The action applies to a document with this confirm code and sign-off status.
bool ActionApplies(const AnsiString& action, const AnsiString& code, const AnsiString& status) {
    // An empty or "N" confirm code counts as an open document.
    const bool open = code.empty() || code == "N";
    switch (action[0]) {
        case '0':
        case '2':
            // Actions 0 and 2 need an open document (action 0 also accepts "U"), action 1 needs
            // "Y" and action 3 needs "V". Only action 1 accepts an approved status "3".
            return (open || (action == "0" && code == "U")) && IsIn(status, {"", "0", "2", "N"});
        case '1':
            return code == "Y" && IsIn(status, {"", "0", "3", "N"});
        default:
            return code == "V" && IsIn(status, {"", "0", "N"});
    }
}

// The status of a document while its job waits for the approver, by the job's action.
AnsiString InApprovalStatus(const AnsiString& action) {
    static const char* const statuses[] = {"1", "4", "5", "6"};
    // Action "0" gives "1", "1" gives "4", "2" gives "5" and "3" gives "6"; the action must be "0"
    // to "3".
    return statuses[action[0] - '0'];
}

// The flow of the document type's sign-off of the action (the type's own row, else the '****' row); ""
// when the settings do not send the action to sign-off. A row without a flow name signs off in the
// default flow.
AnsiString FlowOf(DbConnection& db, const AnsiString& company, const AnsiString& program,
                  const AnsiString& type, const AnsiString& action) {
    const Variant flows = db.QueryScalar(
        "SELECT PARAM_VALUE FROM SYS_PARAM WHERE COMPANY = ? AND PARAM_CODE = 'SYS174'", {Variant(company)});
    // Both queries share one layout: type, flow name, then the settings of actions 0 to 3 in
    // columns 2 to 5. VLSMC has no setting for action 3 and supplies 'N' there. Row 0 is the one
    // used.
    const std::string sql =
        Trim(VarToStr(flows)) == "Y"
            ? "SELECT MC002, MC009, MC006, MC007, MC008, 'N' FROM VLSMC WHERE MC001 = ? AND (MC002 = ? OR "
              "MC002 = "
              "'****') ORDER BY MC002 DESC"
            : "SELECT MQ002, MQ004, MQ003, MQ006, MQ007, MQ008 FROM ADMMQ WHERE MQ001 = ? AND (MQ002 = ? OR "
              "MQ002 = '****') ORDER BY MQ002 DESC";
    const DbResult rows = db.Query(sql, {Variant(program), Variant(type)});
    if (rows.Empty()) return AnsiString();
    // Action "2" reads column 4.
    const std::size_t column = 2 + static_cast<std::size_t>(action[0] - '0');
    const AnsiString setting = Trim(VarToStr(rows.Value(0, column)));
    // Action 0 goes to sign-off on "Y", "C" or "y"; the other actions only on "Y".
    const bool signsOff = action == "0" ? IsIn(setting, {"Y", "C", "y"}) : setting == "Y";
    if (!signsOff) return AnsiString();
    const AnsiString flow = Trim(VarToStr(rows.Value(0, 1)));
    return flow.empty() ? AnsiString("DEFAULT") : flow;
}

bool HasApprover(DbConnection& db) {
    // Counts active users (MF007 'Y') who have MF005 'Y', or an ADMMG row for the approval program
    // with 'Y' at position 5 of MG006. That row is either their own with an empty MG009, or the
    // '**********' row whose MG009 equals their MF004.
    return db.QueryScalar(
                 "SELECT COUNT(*) FROM ADMMF F WHERE F.MF007 = 'Y' AND (F.MF005 = 'Y' OR EXISTS (SELECT 1 "
                 "FROM "
                 "ADMMG G WHERE G.MG002 = ? AND SUBSTR(G.MG006, 5, 1) = 'Y' AND ((G.MG001 = F.MF001 AND "
                 "G.MG009 = '') OR (G.MG001 = '**********' AND G.MG009 = F.MF004))))",
                 {Variant(kSignOffApprovalProgram)})
               .AsInteger() > 0;
}

class TJobInsert {
  public:
    TJobInsert(TServerSession& session, TSignOffJob job)
        : session_(session), db_(session.Db()), job_(std::move(job)) {}

    int Run() {
        const TUserRights rights(session_, job_.program);
        // Adding or editing in the program is enough to send its documents.
        if (!rights.CanAdd() && !rights.CanEdit())
            throw ERightsRefused("The user " + job_.user + " has no right to send documents of program " +
                                 job_.program + " for sign-off");
        const TDocumentLayout layout = LoadDocumentLayout(session_, job_.program);
        const TDocumentTable& head = layout.head;
        if (head.keys.empty() || head.keys.size() > kMaxKeys)
            throw EAppServerError("The program " + job_.program + " has no document keys");
        const DbParams keys = SplitKeys(job_.keyValues, head.keys.size());
        // The checks and all the writes run in this one transaction; the two early returns below
        // leave it without a commit.
        DbTransaction transaction(db_);
        CheckDocument(rights, layout, keys);
        // The first key value serves as the document type.
        if (FlowOf(db_, job_.company, job_.program, VarToStr(keys.front()), job_.action).empty())
            return kNoFlow;
        if (!HasApprover(db_)) return kNoApprover;
        // Read inside the transaction; an empty queue gives job 1.
        const Int64 number = db_.QueryScalar("SELECT COALESCE(MAX(VL004), 0) + 1 FROM VLJOBQUE").AsInteger();
        const AnsiString now = SignOffTimeText();
        // status_ (VL012) keeps the status the document had before queuing; DecideSignOffJob
        // restores it when a job of action 1, 2 or 3 is returned.
        db_.Execute(
            "INSERT INTO VLJOBQUE (VL001, VL002, VL003, VL004, VL005, VL006, VL007, VL008, VL009, VL010, "
            "VL011, "
            "VL012, VL013, VL014, VL015, VL016, VL017, VL018, VL019, VL020, VL021, COMPANY, CREATOR, "
            "USR_GROUP, "
            "CREATE_DATE, FLAG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', ?, ?, ?, ?, ?, "
            "?, ?, ?, 1)",
            {Variant(job_.company),
             Variant(job_.program),
             Variant(job_.keyValues),
             Variant(static_cast<int>(number)),
             Variant(job_.action),
             Variant(job_.kind),
             Variant(job_.keyCondition),
             Variant(job_.fieldValues),
             Variant(job_.descriptions),
             Variant(job_.flow),
             Variant(job_.programText),
             Variant(status_),
             Variant(job_.urgency),
             Variant(job_.person),
             Variant(job_.printFormat),
             Variant(job_.tables),
             Variant(job_.user),
             Variant(now),
             Variant(job_.imageSizes),
             Variant(job_.image),
             Variant(job_.company),
             Variant(job_.user),
             Variant(session_.Identity().group),
             Variant(TodayText())});
        // The form row and the "S" status are written before the commit, together with the job.
        WriteForm(keys, number);
        WriteSignOffStatus(db_, job_.program, head, keys, "S", job_.user);
        transaction.Commit();
        return kQueued;
    }

  private:
    void CheckDocument(const TUserRights& rights, const TDocumentLayout& layout, const DbParams& keys) {
        const TDocumentTable& head = layout.head;
        const char* statusColumn = SignOffStatusColumn(job_.program);
        const TConfirmColumns* confirm = FindConfirmColumns(job_.program);
        // A program must have both a sign-off status column and confirm columns.
        if (!statusColumn || !confirm)
            throw EAppServerError("The documents of " + job_.program + " are not signed off");
        const DbResult row = db_.Query("SELECT * FROM " + head.table + KeyWhere(head, keys.size()), keys);
        const auto filter = rights.RowFilter(head.table, row.Columns());
        // A row the user's row filter hides gets the same message as a missing row.
        if (row.Empty() || (filter && !filter(row.Row(0))))
            throw EAppServerError("The document " + job_.keyValues + " of " + job_.program +
                                  " does not exist");
        const AnsiString open = Trim(VarToStr(db_.QueryScalar(
            "SELECT VL004 FROM VLJOBQUE WHERE VL001 = ? AND VL002 = ? AND VL003 = ? AND VL017 IN ('S', '1')",
            {Variant(job_.company), Variant(job_.program), Variant(job_.keyValues)})));
        // A job in state 'S' or '1' for the same document blocks a second one.
        if (!open.empty())
            throw EAppServerError("The document " + job_.keyValues +
                                  " is already waiting for sign-off (job " + open + ")");
        const auto text = [&](const char* column) {
            const int at = row.ColumnIndex(column);
            // A missing column reads as "".
            return at < 0 ? AnsiString()
                          : UpperCase(Trim(VarToStr(row.Value(0, static_cast<std::size_t>(at)))));
        };
        const AnsiString code = text(confirm->code);
        status_ = text(statusColumn);
        if (!ActionApplies(job_.action, code, status_))
            throw EAppServerError("The document " + job_.keyValues + " (confirm code " + code +
                                  ", sign-off status " + status_ + ") cannot be sent for this sign-off");
    }

    // The form the status view asks the web service by: five key slots, keys 6 on joined to the fifth.
    void WriteForm(const DbParams& keys, Int64 number) {
        DbParams slots{Variant(job_.program)};
        for (std::size_t k = 0; k < 5; ++k)
            slots.emplace_back(k < keys.size() ? VarToStr(keys[k]) : AnsiString());
        for (std::size_t k = 5; k < keys.size(); ++k)
            slots[5] = Variant(VarToStr(slots[5]) + "||" + VarToStr(keys[k]));
        // The previous form of the same slots is deleted first, so each document keeps one form.
        db_.Execute(
            "DELETE FROM VLSME WHERE ME001 = ? AND ME002 = ? AND ME003 = ? AND ME004 = ? AND ME005 = ? AND "
            "ME006 = ?",
            slots);
        // TargetSheetNo carries the job number, which CallWebService reads back from its request.
        const AnsiString form = "<Response><ResponseContent><ContentText><Form><TargetFormID>" + job_.flow +
                                "</TargetFormID><TargetSheetNo>" + IntToStr(static_cast<int>(number)) +
                                "</TargetSheetNo></Form></ContentText></ResponseContent></Response>";
        DbParams row = slots;
        row.insert(row.end(), {Variant(form), Variant(job_.company), Variant(job_.user)});
        db_.Execute(
            "INSERT INTO VLSME (ME001, ME002, ME003, ME004, ME005, ME006, ME007, COMPANY, CREATOR, FLAG) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
            row);
    }

    TServerSession& session_;
    DbConnection& db_;
    TSignOffJob job_;
    AnsiString status_;
};

// --- The approver's side --------------------------------------------------------------------------------

void RequireApprover(TServerSession& session) {
    // Only users who may confirm in the approval program may list jobs or decide on them.
    if (!TUserRights(session, kSignOffApprovalProgram).CanConfirm())
        throw ERightsRefused("The user " + session.Identity().user +
                             " has no right to approve sign-off jobs (" + kSignOffApprovalProgram + ")");
}

struct TOpenJob {
    int number = 0;
    AnsiString program, keyValues, action, state, status, person;
};

std::vector<TOpenJob> OpenJobs(DbConnection& db, const AnsiString& company, const char* states) {
    // states is pasted into the SQL text; callers pass quoted literals.
    const DbResult rows = db.Query(std::string("SELECT VL004, VL002, VL003, VL005, VL017, VL012, VL014 FROM "
                                               "VLJOBQUE WHERE VL001 = ? AND VL017 IN (") +
                                       states + ") ORDER BY VL004",
                                   {Variant(company)});
    std::vector<TOpenJob> jobs;
    for (std::size_t i = 0; i < rows.RowCount(); ++i)
        jobs.push_back({rows.Value(i, 0).AsInteger(), Trim(VarToStr(rows.Value(i, 1))),
                        Trim(VarToStr(rows.Value(i, 2))), Trim(VarToStr(rows.Value(i, 3))),
                        Trim(VarToStr(rows.Value(i, 4))), Trim(VarToStr(rows.Value(i, 5))),
                        Trim(VarToStr(rows.Value(i, 6)))});
    return jobs;
}

AnsiString UserName(DbConnection& db, const AnsiString& user) {
    return Trim(VarToStr(db.QueryScalar("SELECT MF002 FROM ADMMF WHERE MF001 = ?", {Variant(user)})));
}

// A queued job taken into approval: the job "1", the document in approval by the action, the step
// received now by the flow's role for the document's related person.
void TakeIntoApproval(TServerSession& session, const TOpenJob& job) {
    DbConnection& db = session.Db();
    const TDocumentLayout layout = LoadDocumentLayout(session, job.program);
    const DbParams keys = SplitKeys(job.keyValues, layout.head.keys.size());
    // Only a job still in state 'S' moves to '1'.
    db.Execute("UPDATE VLJOBQUE SET VL017 = '1', FLAG = FLAG + 1 WHERE VL004 = ? AND VL017 = 'S'",
               {Variant(job.number)});
    WriteSignOffStatus(db, job.program, layout.head, keys, InApprovalStatus(job.action),
                       session.Identity().user);
    // Counts the document's jobs up to and including this one, so a third send gives pass "3",
    // shown as PassNo in the history.
    const Variant pass = db.QueryScalar(
        "SELECT COUNT(*) FROM VLJOBQUE WHERE VL001 = ? AND VL002 = ? AND VL003 = ? AND VL004 <= ?",
        {Variant(session.Identity().company), Variant(job.program), Variant(job.keyValues),
         Variant(job.number)});
    const Variant flow = db.QueryScalar("SELECT VL010 FROM VLJOBQUE WHERE VL004 = ?", {Variant(job.number)});
    // Step row 1 of the job. The related person and their name are the receiver, and the time is
    // now; DecideSignOffJob fills in the decision columns.
    db.Execute(
        "INSERT INTO VLSMH (MH001, MH002, MH003, MH004, MH005, MH006, MH009, MH010, COMPANY, CREATOR, FLAG) "
        "VALUES (?, 1, ?, '1', ?, ?, ?, ?, ?, ?, 1)",
        {Variant(job.number), Variant(IntToStr(pass.AsInteger())), flow, Variant(SignOffTimeText()),
         Variant(job.person), Variant(UserName(db, job.person)), Variant(session.Identity().company),
         Variant(session.Identity().user)});
}

void TakeQueuedIntoApproval(TServerSession& session) {
    for (const TOpenJob& job : OpenJobs(session.Db(), session.Identity().company, "'S'"))
        TakeIntoApproval(session, job);
}

// The confirm codes of an approved unconfirm ("N", the confirmer cleared), void ("V") or unvoid ("N").
void CarryOut(TServerSession& session, const TOpenJob& job, const TDocumentLayout& layout,
              const DbParams& keys) {
    const TConfirmColumns* columns = FindConfirmColumns(job.program);
    if (!columns) throw EAppServerError("The documents of " + job.program + " have no confirm code");
    DbConnection& db = session.Db();
    // A void (action "2") sets "V"; actions "1" and "3" set "N", and action "1" also clears the
    // confirmer column.
    const Variant code(job.action == "2" ? "V" : "N");
    std::string set = std::string(columns->code) + " = ?";
    if (job.action == "1") set += std::string(", ") + columns->user + " = ''";
    DbParams params{code};
    params.insert(params.end(), keys.begin(), keys.end());
    db.Execute("UPDATE " + layout.head.table + " SET " + set + KeyWhere(layout.head, keys.size()), params);
    for (const TDocumentTable& detail : layout.details) {
        // Only details whose field is "qryBody" get the body code. They are matched on their first
        // keys.size() key columns with the head's key values.
        if (!SameText(detail.fieldName, "qryBody")) continue;
        db.Execute("UPDATE " + detail.table + " SET " + columns->bodyCode +
                       " = ?, FLAG = CASE WHEN FLAG >= 999 THEN 1 ELSE FLAG + 1 END" +
                       KeyWhere(detail, keys.size()),
                   params);
    }
}

}  // namespace

AnsiString SignOffTimeText() {
    // Local time with seconds, for example "2024-01-31 08:05:09".
    return FormatDateTime("yyyy-mm-dd hh:nn:ss", Now());
}

Variant InsertSignOffJob(TServerSession& session, const Variant& params) {
    return Variant(TJobInsert(session, ParseJob(session, params)).Run());
}

Variant ListSignOffJobs(TServerSession& session, const Variant&) {
    RequireApprover(session);
    DbConnection& db = session.Db();
    // The takeover is committed on its own before the query, so the list shows the jobs it just
    // moved.
    DbTransaction transaction(db);
    TakeQueuedIntoApproval(session);
    transaction.Commit();
    const DbResult rows = db.Query(
        "SELECT VL004, VL002, VL003, VL005, VL017, VL018, VL019, VL013, VL014, VL008, VL020 FROM VLJOBQUE "
        "WHERE "
        "VL001 = ? "
        "AND VL017 IN ('S', '1') ORDER BY VL004",
        {Variant(session.Identity().company)});
    return rows.RowArrays();
}

Variant DecideSignOffJob(TServerSession& session, const Variant& params) {
    TRequest r("SignOffDecide", params);
    // The comment is optional, so two elements are enough.
    r.RequireCount(2, "[job, decision, comment]");
    const int number = r.Integer(0, "the job");
    const AnsiString decision = Trim(r.Text(1, "the decision"));
    if (decision != "3" && decision != "2") r.Fail("the decision must be 3 (approve) or 2 (return)");
    const AnsiString comment = r.Count() > 2 ? Trim(r.Text(2, "the comment")) : AnsiString();
    if (comment.size() > 255) r.Fail("the comment is longer than 255 bytes");
    RequireApprover(session);
    DbConnection& db = session.Db();
    const TSessionIdentity& id = session.Identity();
    DbTransaction transaction(db);
    // Moving queued jobs first lets the caller decide on a job sent since its last list; the job
    // must then be in state '1'.
    TakeQueuedIntoApproval(session);
    TOpenJob job;
    for (const TOpenJob& open : OpenJobs(db, id.company, "'1'"))
        if (open.number == number) job = open;
    // Job numbers start at 1, so number 0 means no open job matched.
    if (job.number == 0)
        throw EAppServerError("The sign-off job " + IntToStr(number) + " of company " + id.company +
                              " is not waiting for approval");
    const TDocumentLayout layout = LoadDocumentLayout(session, job.program);
    const DbParams keys = SplitKeys(job.keyValues, layout.head.keys.size());
    const AnsiString now = SignOffTimeText();
    db.Execute(
        "UPDATE VLJOBQUE SET VL017 = ?, VL022 = ?, VL023 = ?, VL024 = ?, MODIFIER = ?, MODI_DATE = ?, "
        "FLAG = FLAG + 1 WHERE VL004 = ?",
        {Variant(decision), Variant(id.user), Variant(now), Variant(comment), Variant(id.user),
         Variant(TodayText()), Variant(number)});
    // Updates the step rows of the job; TakeIntoApproval writes one per job (MH002 = 1).
    db.Execute("UPDATE VLSMH SET MH007 = ?, MH008 = ?, MH011 = ?, MH012 = ?, MH013 = ? WHERE MH001 = ?",
               {Variant(now), Variant(decision == "3" ? "Y" : "N"), Variant(id.user),
                Variant(UserName(db, id.user)), Variant(comment), Variant(number)});
    // Action 0 ends with "3" or "2". Other actions end with "0" when approved and carried out, or
    // with the stored pre-queue status when returned: a returned void of a document at "0"
    // restores "0".
    AnsiString status = decision == "3" ? "3" : "2";
    if (job.action != "0") {
        if (decision == "3") CarryOut(session, job, layout, keys);
        status = decision == "3" ? AnsiString("0") : job.status;
    }
    WriteSignOffStatus(db, job.program, layout.head, keys, status, id.user);
    transaction.Commit();
    // Success is an empty text; failures raise an error.
    return Variant(AnsiString());
}
