// The provider "pvdMain" and the resolver as the client uses them: declarations fetched with their lines,
// and change packets of new, changed and deleted rows built from what was read.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/data/AppServer.h"
#include "server/app/CatalogueRefusals.h"
#include "tests/server/DeclarationPackets.h"
#include "tests/server/app/AppServerFixture.h"

using declpackets::TValues;

class DocumentTestBase : public AppServerTest {
  protected:
    static TDataPacket Fetch(const Variant& server, const char* condition, int count = 20,
                             int* recs = nullptr) {
        TDispatchAppServer app(server);
        int recsOut = 0;
        Variant request = VarArrayOf({Variant(Utf8ToWide(condition)), Variant(WideString())});
        TDataPacket packet =
            app.AS_GetRecords("pvdMain", count, recsOut, grMetaData | grReset, "", Variant(), request);
        if (recs) *recs = recsOut;
        return packet;
    }
    static TDataPacket Next(const Variant& server, int count, int& recs) {
        TDispatchAppServer app(server);
        Variant owner;
        return app.AS_GetRecords("pvdMain", count, recs, 0, "", Variant(), owner);
    }
    // Applies a delta; the errors the server reported (and the rows it read back, when asked).
    static std::vector<TUpdateErrorInfo> Apply(const Variant& server, const TDataPacket& delta,
                                               std::vector<TAppliedRow>* applied = nullptr) {
        TDispatchAppServer app(server);
        int errorCount = 0;
        Variant owner;
        const TApplyResult result =
            ReadApplyResultPacket(app.AS_ApplyUpdates("pvdMain", delta, 0, errorCount, owner));
        EXPECT_EQ(static_cast<std::size_t>(errorCount), result.errors.size());
        if (applied) *applied = result.applied;
        return result.errors;
    }
    static const TPacketFieldDefs& Nested(const TPacketFieldDefs& fields, const char* name) {
        return declpackets::Nested(fields, name);
    }
    static Variant Value(const TPacketFieldDefs& fields, const TPacketRow& row, const char* name) {
        const int at = FindPacketField(fields, name);
        EXPECT_GE(at, 0) << name;
        return row.values.at(static_cast<std::size_t>(at));
    }
    static TPacketRow NewRow(const TPacketFieldDefs& fields, const TValues& values) {
        return declpackets::NewRow(fields, values);
    }
    // The pair of an update: the row as read and the same row with values changed.
    static void AddModified(TPacketRowSet& rows, const TPacketFieldDefs& fields, const TPacketRow& read,
                            const TValues& values) {
        declpackets::AddModified(rows, fields, read, values);
    }
    // The catalogue message E code with its arguments, as a user of language reads it.
    std::string Told(const char* language, const char* code, const std::vector<AnsiString>& args) {
        return CatalogueText(Db(), language, "E", code, args);
    }
    static TDataPacket Delta(const TDataPacket& read) {
        TDataPacket delta;
        delta.kind = pkDelta;
        delta.fields = read.fields;
        return delta;
    }
    // A new declaration of type 3301 with the proposed number, two body lines and one fee line.
    static TDataPacket NewDeclaration(const TPacketFieldDefs& fields, const char* number) {
        return declpackets::NewDeclaration(fields, number, 2, 1);
    }
};
