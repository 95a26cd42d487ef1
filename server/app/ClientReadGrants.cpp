#include "server/app/ClientReadGrants.h"

#include "platform/base/SysUtils.h"
#include "server/app/ServerSession.h"
#include "server/db/Database.h"
#include "server/db/SqlText.h"

void GrantClientReading(DbConnection& owner, const std::string& readerTarget) {
    std::string role;
    {
        DbConfig reader;
        reader.backend = DbBackend::PostgreSQL;
        reader.target = readerTarget;
        const auto connection = OpenDatabase(reader);
        const DbResult who =
            connection->Query("SELECT current_user, rolsuper FROM pg_roles WHERE rolname = current_user");
        if (who.Empty()) throw EDatabaseError("The reading role of clients' queries cannot be found");
        role = VarToStr(who.Value(0, 0));
        if (VarToStr(who.Value(0, 1)) != "0")
            throw EDatabaseError("The reading role " + role + " of clients' queries must not be a superuser");
    }
    const std::string schema = VarToStr(owner.QueryScalar("SELECT current_schema()"));
    CheckIdentifier(role);
    CheckIdentifier(schema);
    const DbResult tables = owner.Query(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND "
        "table_type = "
        "'BASE TABLE'");
    DbTransaction transaction(owner);
    owner.Execute("GRANT USAGE ON SCHEMA " + schema + " TO " + role);
    for (std::size_t i = 0; i < tables.RowCount(); ++i) {
        const std::string table = CheckIdentifier(VarToStr(tables.Value(i, 0)));
        bool secret = false;
        for (const char* const* t = kProtectedTables; *t; ++t)
            secret = secret || SameText(table, *t);
        owner.Execute((secret ? "REVOKE ALL ON " + table + " FROM " : "GRANT SELECT ON " + table + " TO ") +
                      role);
    }
    transaction.Commit();
}
