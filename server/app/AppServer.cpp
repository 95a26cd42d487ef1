/*
 * Builds the application server's automation object, whose constructor registers named methods in
 * four groups: session, saved query schemes, services and data providers. Each method is a lambda
 * that works on the shared session_ and its database connection. Out values go back into argument
 * slots (a[2], a[3], a[4], a[6]) beside the returned Variant. The main and colour providers are
 * created on first use and kept across calls, so AS_GetRecords keeps fetching packets from an
 * opened provider until a reset reopens it.
 */
#include "server/app/AppServer.h"

#include "platform/base/SysUtils.h"
#include "platform/data/AppServer.h"
#include "platform/data/PacketStream.h"
#include "platform/data/PacketView.h"
#include "server/app/AppServerErrors.h"
#include "server/app/BaseDataRights.h"
#include "server/app/DocumentNumbering.h"
#include "server/app/DocumentResolver.h"
#include "server/app/QuerySchemes.h"
#include "server/app/ServerArgs.h"
#include "server/app/ServerDates.h"
#include "server/app/ServerFunctions.h"
#include "server/app/SessionList.h"
#include "server/app/SignInTickets.h"
#include "server/app/ValidatorMethods.h"
#include "server/db/SqlText.h"

namespace {

// The "||" dialect (SQL type 0 is the other dialect's "+" and TOP).
constexpr int kSqlTypeStandard = 1;

// The customisation document's setting.
constexpr const char* kFormatUser = "";
// GetFormat matches SETTING_PATH against this text, with USER_ID set to kFormatUser.
constexpr const char* kFormatPath = "FormFormat";

// Reads argument i as a scalar text; `what` names that argument in the error ScalarText raises.
AnsiString Arg(const TAutoObject::Args& a, std::size_t i, const char* what) {
    return ScalarText(a[i], what);
}

}  // namespace

// The session object, the connection and the configuration go to the base class, then the four
// member groups are defined in order.
TAppServer::TAppServer(std::unique_ptr<DbConnection> db, const ServerConfig& config)
    : TSessionServerObject(std::move(db), config, "the application server") {
    DefineSessionMembers();
    DefineSchemeMembers();
    DefineServiceMembers();
    DefineProviderMembers();
}

Variant CreateAppServer(std::unique_ptr<DbConnection> db, const ServerConfig& config) {
    return CreateAutoObject<TAppServer>(std::move(db), config);
}

void TAppServer::DefineSessionMembers() {
    // Hands the first argument to session_.Connect and always answers 0.
    DefineMethod(
        "Connect",
        [this](Args& a) {
            session_.Connect(a[0]);
            return Variant(0);
        },
        1);
    DefineMethod("SvrData", [this](Args&) { return Variant(BuildSessionList(session_)); });
    // The user is read before the check; a session not signed in by password gets ESessionRefused
    // instead of a ticket.
    DefineMethod("SignInTicket", [this](Args&) {
        const AnsiString user = session_.Identity().user;
        if (!session_.SignedInByPassword())
            throw ESessionRefused("A sign-in ticket is issued to a session signed in with the password only");
        return Variant(AnsiString(IssueSignInTicket(session_.Db(), user)));
    });
    DefineMethod(
        "WhatIs", [this](Args& a) { return WhatIs(Arg(a, 0, "\"WhatIs\": what")); }, 1);
    // Answers 0 while no main provider exists, that is, before AS_GetRecords has asked for the
    // main provider.
    DefineMethod("GetRecCount", [this](Args&) {
        session_.Db();
        return Variant(mainProvider_ ? mainProvider_->RecordCount(session_) : 0);
    });
    DefineMethod(
        "GetBaseLimitedRecs", [this](Args& a) { return BaseLimitedRecs(session_, a[0], a[1], a[2]); }, 3);
    DefineMethod(
        "GetFormat",
        [this](Args& a) {
            // The program code is trimmed and upper-cased before the lookup, so " so01 " looks up
            // "SO01"; the row is the session company's.
            const AnsiString program = UpperCase(Trim(Arg(a, 0, "\"GetFormat\": the program code")));
            return Variant(VarToStr(
                session_.Db().QueryScalar("SELECT SETTING_VALUE FROM SYS_USERDEFINE WHERE COMPANY = ? AND "
                                          "USER_ID = ? AND PROGRAM_ID = ? AND "
                                          "SETTING_PATH = ?",
                                          {Variant(session_.Identity().company), Variant(kFormatUser),
                                           Variant(program), Variant(kFormatPath)})));
        },
        1);
    DefineMethod(
        "SetIsSeq",
        [this](Args& a) {
            session_.Db();
            // The flag is element 0 of the request in the first argument.
            session_.autoNumber = TRequest("SetIsSeq", a[0]).Boolean(0, "the numbering flag");
            return Variant();
        },
        1);
    DefineMethod(
        "SetTopRow",
        [this](Args& a) {
            session_.Db();
            const int rows = TRequest("SetTopRow", a[0]).Integer(0, "the row limit");
            // Only negative limits are refused; 0 is accepted and stored like any other value.
            if (rows < 0) throw EBadRequest("\"SetTopRow\": the row limit must not be negative");
            session_.topRow = rows;
            return Variant();
        },
        1);
}

void TAppServer::DefineSchemeMembers() {
    DefineMethod(
        "LoadTable",
        [this](Args& a) {
            LoadSchemeTable(session_, a[0]);
            return Variant();
        },
        1);
    DefineMethod(
        "InsertConTable", [this](Args& a) { return Variant(InsertScheme(session_, a[0])); }, 1);
    DefineMethod(
        "DeleteConTable", [this](Args& a) { return Variant(DeleteScheme(session_, a[0])); }, 1);
    DefineMethod(
        "ChangeConName", [this](Args& a) { return Variant(RenameScheme(session_, a[0], a[1])); }, 2);
}

void TAppServer::DefineServiceMembers() {
    DefineMethod(
        "CheckValue",
        [this](Args& a) {
            // The matching row goes back into argument slot 4; the result tells whether one was
            // found.
            Variant row;
            const bool found = RunCodeCheck(session_.Db(), Arg(a, 0, "\"CheckValue\": the table code"),
                                            Arg(a, 1, "\"CheckValue\": the sub-kind"), a[3], row);
            a[4] = row;
            return Variant(found);
        },
        5);
    DefineMethod(
        "QueryData",
        [this](Args& a) {
            Variant rows;
            const bool found = RunCodeQuery(session_.Db(), Arg(a, 0, "\"QueryData\": the table code"),
                                            Arg(a, 1, "\"QueryData\": the sub-kind"), a[3], rows);
            a[4] = rows;
            return Variant(found);
        },
        5);
    DefineMethod(
        "QueryMaxSeq", [this](Args& a) { return QueryMaxSeq(a); }, 7);
    DefineMethod(
        "GetMessage",
        [this](Args& a) {
            // The language is argument 2 when it is given and not empty, else the session's; a
            // call with two arguments uses the session language.
            const AnsiString language = a.size() > 2 && !VarIsEmpty(a[2])
                                            ? Arg(a, 2, "\"GetMessage\": the language")
                                            : session_.Identity().language;
            return Variant(CatalogueMessage(session_.Db(), Arg(a, 0, "\"GetMessage\": the kind"),
                                            Arg(a, 1, "\"GetMessage\": the code"), language));
        },
        2);
    DefineMethod(
        "GetSysInfo",
        [this](Args& a) {
            // The trimmed company is compared without case, and the read then uses the session's
            // own company text rather than the argument.
            const AnsiString company = Trim(Arg(a, 0, "\"GetSysInfo\": the company"));
            if (!SameText(company, session_.Identity().company))
                throw EBadRequest("\"GetSysInfo\": a session reads the parameters of its own company only");
            return SystemInfo(session_.Db(), session_.Identity().company);
        },
        1);
    DefineMethod(
        "GETCOUNTER",
        [this](Args& a) {
            // The optional third argument is a request whose element 0 is a company; a blank
            // company passes, and any other must match the session's.
            if (a.size() > 2 && !VarIsEmpty(a[2])) {
                TRequest where("GETCOUNTER", a[2]);
                const AnsiString company = Trim(where.Text(0, "the company"));
                if (!company.empty() && !SameText(company, session_.Identity().company))
                    where.Fail("a session runs server functions for its own company only");
            }
            return RunServerFunction(session_, Arg(a, 0, "\"GETCOUNTER\": the function name"), a[1]);
        },
        2);
}

void TAppServer::DefineProviderMembers() {
    // Maps a provider name, trimmed and without case, to 0 for the main provider, 1 for the query
    // schemes and 2 for the colours; any other name throws.
    auto provider = [](const Variant& name, const char* call) {
        const AnsiString text = Trim(ScalarText(name, call));
        if (SameText(text, TMainProvider::kName)) return 0;
        if (SameText(text, kSchemeProviderName)) return 1;
        if (SameText(text, TColorProvider::kName)) return 2;
        throw EAppServerError(AnsiString("\"") + call + "\": unknown provider '" + text + "'");
    };
    DefineMethod(
        "AS_GetRecords",
        [this, provider](Args& a) {
            const int which = provider(a[0], "AS_GetRecords");
            const bool schemes = which == 1;
            // The count is element 0 of argument 1; the options come from argument 3, or 0 when it
            // is empty.
            const int count = TRequest("AS_GetRecords", a[1]).Integer(0, "the record count");
            const int options =
                VarIsEmpty(a[3]) ? 0 : TRequest("AS_GetRecords", a[3]).Integer(0, "the options");
            // The scheme provider answers with the whole scheme packet in one call and puts its
            // row count in slot 2.
            if (schemes) {
                const TDataPacket packet = SchemePacket(session_);
                a[2] = Variant(static_cast<int>(packet.rows.size()));
                return PacketToVariant(packet);
            }
            if (which == 2) {
                // Created on first call and kept; reopened with the parameters in slot 6 when the
                // options carry grReset or it is not open, then NextPacket gives the following
                // packet and its record count, which goes to slot 2.
                if (!colorProvider_) colorProvider_ = std::make_unique<TColorProvider>();
                if ((options & grReset) != 0 || !colorProvider_->IsOpen())
                    colorProvider_->Open(session_, a[6]);
                int recsOut = 0;
                const TDataPacket packet = colorProvider_->NextPacket(session_, count, recsOut);
                a[2] = Variant(recsOut);
                return PacketToVariant(packet);
            }
            // Same lifecycle as the colour provider: lazy creation, reopening on grReset or when
            // closed, one packet per call.
            if (!mainProvider_) mainProvider_ = std::make_unique<TMainProvider>();
            if ((options & grReset) != 0 || !mainProvider_->IsOpen()) mainProvider_->Open(session_, a[6]);
            int recsOut = 0;
            const TDataPacket packet = mainProvider_->NextPacket(session_, count, recsOut);
            a[2] = Variant(recsOut);
            return PacketToVariant(packet);
        },
        7);
    DefineMethod(
        "AS_ApplyUpdates",
        [this, provider](Args& a) {
            const int which = provider(a[0], "AS_ApplyUpdates");
            // Only the main provider takes updates; schemes and colours refuse every delta.
            if (which == 1) {
                throw EAppServerError(
                    "Saved query schemes change through InsertConTable, DeleteConTable and ChangeConName "
                    "only");
            }
            if (which == 2) throw EAppServerError("The colours of \"pvdColor\" are computed, not saved");
            int errorCount = 0;
            std::string copy;
            const TPacketView delta(PacketBytes(a[1], copy));
            // The error count goes to slot 3; an error packet with no fields and no rows answers
            // an empty Variant.
            const TDataPacket errors = ApplyDocumentDelta(session_, delta, errorCount);
            a[3] = Variant(errorCount);
            return errors.fields.empty() && errors.rows.empty() ? Variant() : PacketToVariant(errors);
        },
        5);
}

// The item is trimmed and upper-cased, so " today " answers TODAY; SQLTYPE is always the "||"
// dialect, 1.
Variant TAppServer::WhatIs(const AnsiString& what) {
    session_.Db();
    const AnsiString key = UpperCase(Trim(what));
    if (key == "TODAY") return Variant(TodayText());
    if (key == "SQLTYPE") return Variant(kSqlTypeStandard);
    if (key == "SEQNO") return Variant(session_.lastSeqNo);
    throw EBadRequest("\"WhatIs\": unknown item '" + what + "' (TODAY, SQLTYPE or SEQNO)");
}

// Arguments: 0 the number field, 1 the field list, 2 the key values, 3 the date, 4 the program;
// the proposed number goes to slot 6.
Variant TAppServer::QueryMaxSeq(Args& a) {
    DbConnection& db = session_.Db();
    const AnsiString numberField = UpperCase(Trim(Arg(a, 0, "\"QueryMaxSeq\": the number field")));
    const AnsiString fieldList = Arg(a, 1, "\"QueryMaxSeq\": the field list");
    const std::vector<Variant> keys = ArrayElements(a[2], "\"QueryMaxSeq\": the key values");
    const AnsiString date = ClientDate(Arg(a, 3, "\"QueryMaxSeq\": the date"), "\"QueryMaxSeq\": the date");
    const AnsiString program = UpperCase(Trim(Arg(a, 4, "\"QueryMaxSeq\": the program code")));

    // The field list is upper-cased before the identifier check, and there must be exactly one key
    // value per field.
    const std::vector<std::string> fields = CheckIdentifierList(UpperCase(fieldList));
    if (keys.size() != fields.size())
        throw EBadRequest("\"QueryMaxSeq\": " + IntToStr(static_cast<int>(keys.size())) + " key values for " +
                          IntToStr(static_cast<int>(fields.size())) + " fields");
    // The document type is the first key field that is not the number.
    int typeAt = -1;
    bool numberListed = false;
    // With fields {DOC_NO, DOC_TYPE, BRANCH} and number field DOC_NO, numberListed becomes true
    // and typeAt 1, so the type is the second key value; a list without the number field or
    // without any other field is refused.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == numberField)
            numberListed = true;
        else if (typeAt < 0)
            typeAt = static_cast<int>(i);
    }
    if (!numberListed || typeAt < 0)
        throw EBadRequest(
            "\"QueryMaxSeq\": the field list must hold the document type and the number field " +
            numberField);
    // The head table comes from the program's M11_TABLE setting; an empty setting is an error.
    const AnsiString table = session_.ProgramSetting(program, "M11_TABLE");
    if (table.empty())
        throw EAppServerError("\"QueryMaxSeq\": the program '" + program + "' has no head table");
    const AnsiString type = Trim(ScalarText(keys[static_cast<std::size_t>(typeAt)], "the document type"));
    if (type.empty()) throw EBadRequest("\"QueryMaxSeq\": the document type is empty");

    // Without a numbering rule for the type and date, slot 6 gets an empty text and the answer is
    // false; otherwise slot 6 gets the proposed number and the answer is true.
    const auto rule = NumberingRule(db, type, date);
    if (!rule) {
        a[6] = Variant(AnsiString());
        return Variant(false);
    }
    a[6] = Variant(ProposeDocumentNumber(db, session_.Identity().company, table,
                                         fields[static_cast<std::size_t>(typeAt)], numberField, type, *rule));
    return Variant(true);
}
