/*
 * Implements the lookup server object. The constructor registers its late-bound members, and each
 * member works on the object's session_ and provider_. GetF2Data checks every element of the
 * 11-element request and the database name. It then finds the definition, works out base-data
 * limits and prepares the provider. It also checks that the definition's columns and search column
 * are in what the query returns, and builds the layout. AS_GetRecords then pages through that
 * prepared provider, so it returns rows only after a GetF2Data that succeeded.
 */
#include "server/app/LookupServer.h"

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/data/AppServer.h"
#include "platform/data/PacketStream.h"
#include "server/app/AppServerErrors.h"
#include "server/app/LookupLayout.h"
#include "server/app/ServerArgs.h"

namespace {

// The number of elements a GetF2Data request must have.
constexpr int kRequestSize = 11;

// A text element as UTF-16: wide text as it is, ANSI text from the connection's code page.
WideString WideText(const Variant& value, int codePage, const char* what) {
    // Wide text is kept as it is; any other value is converted from the connection's code page.
    if (VarType(value) == varOleStr) return value.AsWideString();
    return MultiByteToWide(codePage, ScalarText(value, what));
}

}  // namespace

TLookupServer::TLookupServer(std::unique_ptr<DbConnection> db, const ServerConfig& config)
    : TSessionServerObject(std::move(db), config, "the lookup server") {
    // The number after each lambda is the member's argument count: 1, 2, 7 and 5.
    DefineMethod(
        "Connect",
        [this](Args& a) {
            session_.Connect(a[0]);
            return Variant(0);
        },
        1);
    DefineMethod(
        "GetF2Data",
        [this](Args& a) {
            AnsiString layout;
            const bool prepared = GetF2Data(a[0], layout);
            // The layout goes back through the var argument on both outcomes, so a false answer
            // carries its reason.
            a[1] = Variant(layout);
            return Variant(prepared);
        },
        2);
    DefineMethod(
        "AS_GetRecords",
        [this](Args& a) {
            // The provider name is trimmed and compared without regard to case.
            const AnsiString provider = Trim(ScalarText(a[0], "\"AS_GetRecords\": the provider"));
            if (!SameText(provider, TLookupProvider::kName))
                throw EAppServerError("\"AS_GetRecords\": unknown provider '" + provider + "' (" +
                                      TLookupProvider::kName + ")");
            const int count = TRequest("AS_GetRecords", a[1]).Integer(0, "the record count");
            // An empty options argument counts as 0, which means no reset.
            const int options =
                VarIsEmpty(a[3]) ? 0 : TRequest("AS_GetRecords", a[3]).Integer(0, "the options");
            if ((options & grReset) != 0) provider_.Reset();
            int recsOut = 0;
            // A signed-in user's lookups read what his own queries may read: the prices and amounts he
            // may see, the rows of his base data (ServerSession.h).
            DbConnection& db = session_.Connected() ? session_.ClientDb() : session_.RawDb();
            const TDataPacket packet =
                provider_.NextPacket(db, count, recsOut, session_.Config().maxAnswerBytes);
            // The row count goes back through the var argument recsOut.
            a[2] = Variant(recsOut);
            return PacketToVariant(packet);
        },
        7);
    DefineMethod(
        "AS_ApplyUpdates",
        [](Args&) -> Variant {
            throw EAppServerError(AnsiString("\"") + TLookupProvider::kName + "\" is read-only");
        },
        5);
}

Variant CreateLookupServer(std::unique_ptr<DbConnection> db, const ServerConfig& config) {
    return CreateAutoObject<TLookupServer>(std::move(db), config);
}

void TLookupServer::CheckDatabase(const AnsiString& database) {
    if (Trim(database).empty()) throw EBadRequest("\"GetF2Data\": the database name is empty");
    // The name must match an MA003 of ADMMA without regard to case; a count of 0 raises
    // EBadRequest.
    const Variant found = session_.RawDb().QueryScalar(
        "SELECT COUNT(*) FROM ADMMA WHERE UPPER(MA003) = UPPER(?)", {Variant(Trim(database))});
    if (found.AsInteger() == 0)
        throw EBadRequest("\"GetF2Data\": the database '" + database + "' is not served here");
}

TBaseLimits TLookupServer::Limits(const TLookupDefinition& definition, const AnsiString& baseLimited) {
    // A lookup with no base-data column is never limited, whatever BaseLimited or the session say.
    if (!definition.HasBaseData()) return {};
    // A signed-in user's limits hold whatever the request says; without a user, the request's word.
    if (session_.Connected()) return LoadBaseLimits(session_);
    // Reached only when nobody has signed in. If BaseLimited is not "Y" there are no limits; "Y"
    // raises below.
    if (baseLimited != "Y") return {};
    throw EAppServerError("\"GetF2Data\": " + definition.kind + " " + definition.subKind +
                          " lists base data under base-data limits: \"Connect\" first, so the server "
                          "knows whose limits apply");
}

bool TLookupServer::GetF2Data(const Variant& request, AnsiString& layout) {
    layout.clear();
    // Clearing first means any raise below leaves nothing for AS_GetRecords to fetch.
    provider_.Clear();
    if (!VarIsArray(request)) throw EBadRequest("\"GetF2Data\": the request must be an array of 11 elements");
    TRequest r("GetF2Data", request);
    if (r.Count() != kRequestSize)
        r.Fail("the request has " + IntToStr(r.Count()) + " elements, 11 expected");
    const AnsiString kind = UpperCase(r.RequiredText(0, "the kind"));
    const AnsiString subKind = UpperCase(Trim(r.Text(1, "the sub-kind")));
    const std::vector<Variant> keys = ArrayElements(r.Value(2), "\"GetF2Data\": the key values");
    // Each key is read only so a non-scalar value raises; the text is discarded.
    for (const auto& k : keys)
        ScalarText(k, "\"GetF2Data\": a key value");
    // An empty flag counts as 1. The value is only checked to be 0 or 1 and plays no further part.
    const int retry = VarIsClear(r.Value(3)) ? 1 : r.Integer(3, "the retry flag");
    if (retry != 0 && retry != 1) r.Fail("the retry flag must be 0 or 1");
    const WideString search =
        WideText(r.Value(4), session_.RawDb().CodePage(), "\"GetF2Data\": the search text");
    CheckDatabase(r.Text(5, "the database"));
    // The product id, when present, is only checked to be an integer.
    if (!VarIsClear(r.Value(6))) r.Integer(6, "the product id");
    // Elements 7 to 9 are read only so that a value which is not text raises.
    for (int i = 7; i <= 9; ++i)
        r.Text(i, "an unused element");
    const AnsiString baseLimited = UpperCase(Trim(r.Text(10, "BaseLimited")));
    if (!baseLimited.empty() && baseLimited != "N" && baseLimited != "Y")
        r.Fail("BaseLimited must be \"\", \"N\" or \"Y\", not '" + baseLimited + "'");

    auto definition = FindLookup(session_.RawDb(), kind, subKind);
    if (!definition) {
        // Unknown kinds answer false with this reason instead of raising.
        layout = "No lookup is defined for the kind '" + kind + "' and the sub-kind '" + subKind + "'";
        return false;
    }
    TBaseLimits limits = Limits(*definition, baseLimited);
    provider_.Prepare(std::move(*definition), keys, search, std::move(limits));
    // Runs the prepared query for no rows. Every column definition and the search column must name
    // one of its columns, compared without regard to case, or the definition is reported broken.
    const std::vector<std::string> fields = provider_.Fields(session_.RawDb());
    auto check = [&](const std::string& field) {
        for (const auto& f : fields)
            if (SameText(f, field)) return;
        throw EDatabaseError("The lookup definition " + kind + " " + subKind + " names the column " + field +
                             ", which its query does not return");
    };
    for (const auto& c : provider_.Definition().columns)
        check(c.field);
    check(provider_.Definition().searchColumn);
    // The layout follows the order of the query's result columns, and a field with no definition
    // shows hidden.
    layout = BuildLookupLayout(provider_.Definition(), fields,
                               LoadLookupBlocks(session_.RawDb(), provider_.Definition(), fields));
    return true;
}
