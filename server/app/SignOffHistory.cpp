/*
 * Answers the two approval-history requests. Each finds a VLJOBQUE job of the session's company,
 * checks with RequireReader that the user may see the job's program, and reads the document's
 * approval steps from VLSMH across all of its jobs with Steps. ApprovalAnswer renders the steps as
 * the tagged RetVal text. HistoryPage renders them as a UTF-8 HTML table wrapped into a
 * percent-encoded data address. Both requests refuse a user other than the session's before
 * looking up any job.
 */
#include "server/app/SignOffHistory.h"

#include <pugixml.hpp>

#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/base/XmlEscape.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ServerArgs.h"
#include "server/app/SessionList.h"
#include "server/app/SignOffJobs.h"
#include "server/app/UserRights.h"

namespace {

// Requests longer than 64 KiB are refused before the XML is parsed.
constexpr std::size_t kMaxRequest = 64u << 10;

// The fields follow the order of Steps' columns; result holds the decision already turned into
// text, with the comment.
struct TApprovalStep {
    AnsiString pass, branch, role, received, decided, result, receiverId, receiverName, approverId,
        approverName;
};

struct TDocument {
    AnsiString program;
    AnsiString keyValues;
};

void RequireReader(TServerSession& session, const AnsiString& program) {
    // Any right on the program is enough; otherwise the right to confirm in the approval program
    // is; otherwise ERightsRefused is raised.
    if (!ProgramRights(session, program).empty()) return;
    if (TUserRights(session, kSignOffApprovalProgram).CanConfirm()) return;
    throw ERightsRefused("The user " + session.Identity().user + " may not see documents of program " +
                         program);
}

// The decision as the approver's language has it, with the comment.
AnsiString ResultText(DbConnection& db, const AnsiString& language, const AnsiString& decision,
                      const AnsiString& comment) {
    // A step with no decision yet shows an empty result, even if a comment is stored.
    if (decision.empty()) return AnsiString();
    const bool approved = decision == "Y";
    // Only "Y" counts as approved; any other non-empty decision gives the return word. The
    // literals are UTF-8 and are converted to the database code page, so they join the ANSI
    // comment.
    const char* word =
        language == "ENG" ? (approved ? "Approved" : "Returned") : (approved ? "核准" : "退件");
    AnsiString text = Utf8ToAnsi(word, db.CodePage());
    if (!comment.empty()) text += ": " + comment;
    return text;
}

std::vector<TApprovalStep> Steps(TServerSession& session, const TDocument& document) {
    DbConnection& db = session.Db();
    // Covers every job of the document (company, program, key values), ordered by job number and
    // then MH002, so each send's steps are adjacent and the oldest send comes first.
    const DbResult rows = db.Query(
        "SELECT H.MH003, H.MH004, H.MH005, H.MH006, H.MH007, H.MH008, H.MH009, H.MH010, H.MH011, H.MH012, "
        "H.MH013 "
        "FROM VLJOBQUE J JOIN VLSMH H ON H.MH001 = J.VL004 WHERE J.VL001 = ? AND J.VL002 = ? AND J.VL003 = ? "
        "ORDER BY J.VL004, H.MH002",
        {Variant(session.Identity().company), Variant(document.program), Variant(document.keyValues)});
    std::vector<TApprovalStep> steps;
    const auto text = [&](std::size_t r, std::size_t c) { return Trim(VarToStr(rows.Value(r, c))); };
    for (std::size_t r = 0; r < rows.RowCount(); ++r)
        steps.push_back({text(r, 0), text(r, 1), text(r, 2), text(r, 3), text(r, 4),
                         ResultText(db, session.Identity().language, text(r, 5), text(r, 10)), text(r, 6),
                         text(r, 7), text(r, 8), text(r, 9)});
    return steps;
}

AnsiString Tag(const char* name, const AnsiString& value) {
    return AnsiString("<") + name + ">" + XmlEscaped(value) + "</" + name + ">";
}

AnsiString ApprovalAnswer(const std::vector<TApprovalStep>& steps) {
    AnsiString list;
    // i advances only in the inner loop, which always consumes at least steps[i], so the outer
    // loop ends.
    for (std::size_t i = 0; i < steps.size();) {
        // One pass a send; its steps are its branch's receivers.
        const AnsiString pass = steps[i].pass;
        AnsiString receivers;
        const TApprovalStep& first = steps[i];
        // Groups adjacent steps that share a pass; the branch and role come from the group's first
        // step.
        for (; i < steps.size() && steps[i].pass == pass; ++i) {
            const TApprovalStep& s = steps[i];
            receivers += Tag("RecTime", s.received) + Tag("ApproveTime", s.decided) +
                         Tag("ApproveRet", s.result) + Tag("RecPersonId", s.receiverId) +
                         Tag("RecPersonName", s.receiverName) + Tag("ApprovePersonId", s.approverId) +
                         Tag("ApprovePersonName", s.approverName);
        }
        list += "<PassNoInfo>" + Tag("PassNo", pass) + "<BranchInfoList><BranchInfo>" +
                Tag("BranchNo", first.branch) + Tag("FlowRole", first.role) + receivers +
                "</BranchInfo></BranchInfoList></PassNoInfo>";
    }
    // A success always carries ErrNum 0, even when the document has no steps.
    return "<RetVal><ApproveInfo><PassNoInfoList>" + list +
           "</PassNoInfoList></ApproveInfo><RetInfo><ErrNum>0</ErrNum><ErrDis></ErrDis></RetInfo></RetVal>";
}

AnsiString ErrorAnswer(const AnsiString& number, const AnsiString& text) {
    return "<RetVal><ApproveInfo></ApproveInfo><RetInfo>" + Tag("ErrNum", number) + Tag("ErrDis", text) +
           "</RetInfo></RetVal>";
}

// Keeps letters, digits and "-._~"; every other byte becomes %XX in uppercase, so a space gives
// "%20" and the UTF-8 byte 0xE7 gives "%E7".
std::string PercentEncoded(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// The history page (UTF-8 HTML) as a data address.
std::string HistoryPage(DbConnection& db, const TDocument& document,
                        const std::vector<TApprovalStep>& steps) {
    const auto cell = [&](const AnsiString& ansi) {
        // Each value is converted from the database code page to UTF-8, then escaped for the page.
        return "<td>" + XmlEscaped(AnsiToUtf8(ansi, db.CodePage()), true) + "</td>";
    };
    std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>签核状况</title></head><body><h3>" +
        XmlEscaped(AnsiToUtf8(document.program + " " + document.keyValues, db.CodePage()), true) +
        "</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr><th>关号</th><th>支号</th>"
        "<th>流程角色</th><th>要求时间</th><th>签核时间</th><th>签核状态</th><th>收件者编号</th>"
        "<th>收件者</th><th>签核者编号</th><th>签核者</th></tr>";
    for (const TApprovalStep& s : steps)
        html += "<tr>" + cell(s.pass) + cell(s.branch) + cell(s.role) + cell(s.received) + cell(s.decided) +
                cell(s.result) + cell(s.receiverId) + cell(s.receiverName) + cell(s.approverId) +
                cell(s.approverName) + "</tr>";
    // The output holds only the kept characters and "%", so the address can go between the URL
    // tags with no further escaping.
    return "data:text/html;charset=utf-8," + PercentEncoded(html + "</table></body></html>");
}

}  // namespace

Variant GetSignOffApproval(TServerSession& session, const Variant& params) {
    TRequest r("GetVLApprove", params);
    r.RequireCount(3, "[user, flow, key condition, code page]");
    // Compared without case after trimming; another user's history is refused.
    if (!SameText(Trim(r.Text(0, "the user")), session.Identity().user))
        r.Fail("a session reads the sign-off history for its own user only");
    const AnsiString condition = Trim(r.Text(2, "the key condition"));
    // The length is checked before the condition reaches the query.
    if (condition.size() > 400) r.Fail("the key condition is too long");
    DbConnection& db = session.Db();
    // The condition is matched against VL007, not the key values; newest job first, so the first
    // row names the document of the latest matching job.
    const DbResult job =
        db.Query("SELECT VL002, VL003 FROM VLJOBQUE WHERE VL001 = ? AND VL007 = ? ORDER BY VL004 DESC",
                 {Variant(session.Identity().company), Variant(condition)});
    // Unlike CallWebService, a missing job answers ErrNum "1" instead of raising an error.
    if (job.Empty()) return Variant(ErrorAnswer("1", "No sign-off job of the document " + condition));
    const TDocument document{Trim(VarToStr(job.Value(0, 0))), Trim(VarToStr(job.Value(0, 1)))};
    // The rights check comes after the lookup, because the program is known only from the job.
    RequireReader(session, document.program);
    return Variant(ApprovalAnswer(Steps(session, document)));
}

Variant CallSignOffWebService(TServerSession& session, const Variant& params) {
    TRequest r("CallWebService", params);
    r.RequireCount(3, "[address, method, request, \"N\"]");
    const AnsiString text = r.Text(2, "the request");
    if (text.size() > kMaxRequest) r.Fail("the request is longer than 64 KiB");
    pugi::xml_document request;
    // Read as Latin-1 so that any byte of the ANSI text loads; only text that is not well-formed
    // XML fails.
    if (!request.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_latin1))
        r.Fail("the request is no XML text");
    // A missing node gives empty text, so a request without a method fails the check below.
    const AnsiString method = request.select_node("/Request/RequestMethod").node().text().as_string();
    if (Trim(method) != "GetApproveOpinion") r.Fail("the request method must be GetApproveOpinion");
    const AnsiString user = request.select_node("/Request/LogOnInfo/VLLogonID").node().text().as_string();
    if (!SameText(Trim(user), session.Identity().user)) r.Fail("a session asks for its own user only");
    const AnsiString sheet =
        Trim(request.select_node("/Request/RequestContent/ContentText/Form/TargetSheetNo")
                 .node()
                 .text()
                 .as_string());
    int number = 0;
    // The sheet number must parse as an integer; "abc" is refused.
    if (!TryStrToInt(sheet, number)) r.Fail("the sheet number must be a job number, not '" + sheet + "'");
    DbConnection& db = session.Db();
    const DbResult job = db.Query("SELECT VL002, VL003 FROM VLJOBQUE WHERE VL001 = ? AND VL004 = ?",
                                  {Variant(session.Identity().company), Variant(number)});
    // Here a missing job raises EAppServerError instead of returning an error answer.
    if (job.Empty())
        throw EAppServerError("No sign-off job " + sheet + " of company " + session.Identity().company);
    const TDocument document{Trim(VarToStr(job.Value(0, 0))), Trim(VarToStr(job.Value(0, 1)))};
    RequireReader(session, document.program);
    // The steps are read the same way as for GetVLApprove, with the same grouping order.
    const std::string url = HistoryPage(db, document, Steps(session, document));
    return Variant(AnsiString("<Response><ResponseContent><ContentText><URL>" + url +
                              "</URL></ContentText></ResponseContent></Response>"));
}
