/*
 * Serves the attachment window's list, fetch, add and remove calls over table ATTACH, all along
 * one path. The request is checked for shape, then ReadDocument upper-cases and vets the program,
 * bounds the key text and hands both to CheckAttachmentRight. That check needs the program's right
 * letter and, when asked for or when the user is base-limited, the document's head row within his
 * base data. Every ATTACH statement then picks the document's rows by program, the session's
 * company and the key text, bound in that order by Keys. Adding numbers the file and inserts it
 * within one transaction.
 */
#include "server/app/Attachments.h"

#include "platform/base/Base64.h"
#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientSql.h"
#include "server/app/DocumentLayout.h"
#include "server/app/ServerArgs.h"
#include "server/app/ServerDates.h"
#include "server/app/SessionList.h"
#include "server/app/UserRights.h"
#include "server/db/SqlText.h"

namespace {

// Right letters (0-based positions): use, edit.
constexpr std::size_t kUseRight = 0;
// Positions index the letter string of ProgramRights; a string too short to reach a position
// counts as no right.
constexpr std::size_t kEditRight = 2;
// Bounds a key text before it reaches any query; a longer one fails the request.
constexpr std::size_t kMaxKeyText = 200;
// Bound on a file name after its folder part has been removed.
constexpr std::size_t kMaxFileName = 255;

struct TAttachmentRequest {
    AnsiString program;
    AnsiString keyText;
};

// Parameters in the order of the placeholders of kDocumentRows: program, the session's company
// (never one from the client), key text; callers append FILENO or the insert's values after them.
DbParams Keys(TServerSession& session, const TAttachmentRequest& a) {
    return {Variant(a.program), Variant(session.Identity().company), Variant(a.keyText)};
}

constexpr const char* kDocumentRows = "PARENT = ? AND COMPANYID = ? AND KEYVALUES = ?";

// True when the program's document with the key text is there, and within the user's base data.
bool DocumentIsThere(TServerSession& session, const TAttachmentRequest& a, const TUserRights& rights) {
    const TDocumentLayout layout = LoadDocumentLayout(session, a.program);
    std::vector<Variant> values;
    AnsiString rest = a.keyText;
    // The key text is split on "||" into one value per head key: with two keys, "A||B" gives A and
    // B, "A" gives A and an empty value, and "A||B||C" leaves C unused.
    for (std::size_t i = 0; i < layout.head.keys.size(); ++i) {
        const std::size_t bar = rest.find("||");
        values.emplace_back(rest.substr(0, bar));
        rest = bar == AnsiString::npos ? AnsiString() : rest.substr(bar + 2);
    }
    std::string condition;
    // Table and key names come from the program's layout, not from the request, so only the values
    // are bound.
    for (std::size_t i = 0; i < layout.head.keys.size(); ++i)
        condition += (i ? " AND " : "") + layout.head.keys[i] + " = ?";
    const DbResult head =
        session.Db().Query("SELECT * FROM " + layout.head.table + " WHERE " + condition, values);
    // A document of base data out of the user's reach is none of his, its files neither.
    const auto permitted = rights.RowFilter(layout.head.table, head.Columns());
    // Only the first head row is tested; a null filter means the user has no limit on this table,
    // so any row found passes.
    return !head.Empty() && (!permitted || permitted(head.Row(0)));
}

// The document of a request, when the user has the right to the program's attachments (right: use or
// edit) and the document is his: there, and within his base data (a user limited in none lists, reads
// and removes the files of a document that is gone as well; only adding needs it there: mustBeThere).
TAttachmentRequest ReadDocument(TServerSession& session, const TRequest& r, std::size_t right,
                                bool mustBeThere) {
    TAttachmentRequest a;
    // Upper-cased and checked as an identifier before the program name reaches the rights and
    // layout lookups.
    a.program = UpperCase(r.RequiredText(0, "the program"));
    CheckIdentifier(a.program);
    a.keyText = r.RequiredText(1, "the document's key text");
    if (a.keyText.size() > kMaxKeyText) r.Fail("the document's key text is too long");
    // right == kEditRight turns the position back into the change flag that CheckAttachmentRight
    // expects.
    CheckAttachmentRight(session, r.What(), a.program, a.keyText, right == kEditRight, mustBeThere);
    return a;
}

}  // namespace

void CheckAttachmentRight(TServerSession& session, const char* call, const AnsiString& program,
                          const AnsiString& keyText, bool change, bool mustBeThere) {
    const std::size_t right = change ? kEditRight : kUseRight;
    const AnsiString letters = ProgramRights(session, program);
    // For letters "Y?N" use is granted and edit refused; an empty string refuses both.
    if (letters.size() <= right || letters[right] != 'Y')
        throw ERightsRefused("The user " + session.Identity().user + " may not " +
                             (change ? "change" : "read") + " the attachments of '" + program + "'");
    const TUserRights rights(session, program);
    // The head query runs only when the call demands the document or the user is base-limited, so
    // an unlimited user may still list, read or remove the files of a document whose head is gone.
    if ((mustBeThere || rights.LimitsBaseData()) && !DocumentIsThere(session, {program, keyText}, rights))
        throw EBadRequest(AnsiString("\"") + call + "\": the document " + keyText + " of '" + program +
                          "' is not there");
}

Variant AttachmentList(TServerSession& session, const Variant& params) {
    TRequest r("AttachmentList", params);
    r.RequireCount(2, "[program, key text]");
    const TAttachmentRequest a = ReadDocument(session, r, kUseRight, false);
    // Ordered by FILENO, so files are listed in the order they were numbered.
    const DbResult files = session.Db().Query(
        std::string("SELECT FILENO, FILENAME, FILESIZE, CREATOR, CREATE_DATE FROM ATTACH WHERE ") +
            kDocumentRows + " ORDER BY FILENO",
        Keys(session, a));
    return files.RowArrays();
}

Variant AttachmentGet(TServerSession& session, const Variant& params) {
    TRequest r("AttachmentGet", params);
    r.RequireCount(3, "[program, key text, file number]");
    const TAttachmentRequest a = ReadDocument(session, r, kUseRight, false);
    DbParams keys = Keys(session, a);
    keys.push_back(Variant(r.Integer(2, "the file number")));
    const DbResult file = session.Db().Query(
        std::string("SELECT FILENAME, CONTENT FROM ATTACH WHERE ") + kDocumentRows + " AND FILENO = ?", keys);
    // A file number of another document, or of a file already removed, finds no row and fails as a
    // bad request.
    if (file.Empty()) r.Fail("the document has no such file");
    return VarArrayOf({file.Value(0, 0), file.Value(0, 1)});
}

Variant AttachmentAdd(TServerSession& session, const Variant& params) {
    TRequest r("AttachmentAdd", params);
    r.RequireCount(4, "[program, key text, file name, content]");
    const TAttachmentRequest a = ReadDocument(session, r, kEditRight, true);
    AnsiString name = r.RequiredText(2, "the file name");
    // Any folder part is dropped at the last slash or backslash: "C:\docs\a.pdf" is stored as
    // "a.pdf", while "docs/" becomes empty and fails below.
    const std::size_t folder = name.find_last_of("/\\");
    if (folder != AnsiString::npos) name = name.substr(folder + 1);
    if (Trim(name).empty() || name.size() > kMaxFileName) r.Fail("the file name is empty or too long");
    if (VarIsArray(r.Value(3))) r.Fail("the content is not a text");
    // The text is bounded at (kMaxAttachmentBytes + 2) / 3 * 4 characters, the base64 length of
    // the largest file: (16777216 + 2) / 3 * 4 = 22369624.
    const AnsiString content = VarToStr(r.Value(3));
    // The size is bounded before the content is looked at.
    if (content.size() > (kMaxAttachmentBytes + 2) / 3 * 4)
        r.Fail("the file is larger than " + IntToStr(static_cast<int>(kMaxAttachmentBytes / 1024 / 1024)) +
               " MB");
    // Decoding only proves the text is base64 and measures the file; FILESIZE gets the decoded
    // byte count, while CONTENT keeps the text as sent.
    std::size_t size = 0;
    try {
        size = Base64Decode(content).size();
    } catch (const EConvertError&) {
        r.Fail("the content is not base64");
    }
    DbConnection& db = session.Db();
    // The transaction spans the MAX(FILENO) read and the insert; a document's first file gets 0 +
    // 1 = 1.
    DbTransaction transaction(db);
    const int number =
        static_cast<int>(
            db.QueryScalar(std::string("SELECT COALESCE(MAX(FILENO), 0) FROM ATTACH WHERE ") + kDocumentRows,
                           Keys(session, a))
                .AsInteger()) +
        1;
    DbParams values = Keys(session, a);
    // Appended after the three key values, in the order of the column list below; FLAG is written
    // as the literal 1.
    for (const Variant& v :
         {Variant(number), Variant(name), Variant(static_cast<Int64>(size)), Variant(content),
          Variant(session.Identity().company), Variant(session.Identity().user),
          Variant(session.Identity().group), Variant(TodayText())})
        values.push_back(v);
    db.Execute(
        "INSERT INTO ATTACH (PARENT, COMPANYID, KEYVALUES, FILENO, FILENAME, FILESIZE, CONTENT, COMPANY, "
        "CREATOR, "
        "USR_GROUP, CREATE_DATE, FLAG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
        values);
    // Reached only when the insert succeeded; an exception before this line leaves the transaction
    // uncommitted.
    transaction.Commit();
    return Variant(number);
}

Variant AttachmentRemove(TServerSession& session, const Variant& params) {
    TRequest r("AttachmentRemove", params);
    r.RequireCount(3, "[program, key text, file number]");
    const TAttachmentRequest a = ReadDocument(session, r, kEditRight, false);
    DbParams keys = Keys(session, a);
    keys.push_back(Variant(r.Integer(2, "the file number")));
    // The count of deleted rows tells a missing file apart: zero fails the request instead of
    // answering success.
    if (session.Db().Execute(std::string("DELETE FROM ATTACH WHERE ") + kDocumentRows + " AND FILENO = ?",
                             keys) == 0)
        r.Fail("the document has no such file");
    return Variant(AnsiString());
}
