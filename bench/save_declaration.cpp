// Saving one declaration with 1,000 body lines and 20 fee lines into SQLite:
// - ours: through the client datasets (the head with its nested body and fee datasets, opened from
//   "pvdMain"), the wire (a TCP connection on the loopback to a wire server in this process) and the
//   application server's resolver, as one change packet;
// - baseline: the same rows inserted with prepared statements in one transaction on a plain SQLite
//   connection to the same database file.
// Each iteration deletes what it saved (untimed), so every save inserts. At the end the program prints
// the ratio ours / baseline.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/RatioReporter.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/data/SocketConnection.h"
#include "server/app/RegisterServerObjects.h"
#include "server/wire/WireServer.h"

namespace {

constexpr int kBodyLines = 1000;
constexpr int kFeeLines = 20;
constexpr const char* kNumber = "20261299999";

std::string LineNumber(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", i);
    return text;
}

// The database file, the wire server over it and a client signed in, for the whole run.
class TBenchServer {
  public:
    TBenchServer() {
        char pattern[] = "/tmp/ztrq-bench-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        ServerConfig config;
        config.database = {DbBackend::SQLite, folder_ + "/ztrq.db"};
        RegisterServerObjects(config);
        TWireServerOptions options;
        options.port = 0;
        options.progIds = {kAppServerProgId};
        options.log = [](const std::string&) {};
        server_ = std::make_unique<TWireServer>(options);
        server_->Start();
        connection_.SetAddress("127.0.0.1");
        connection_.SetPort(server_->Port());
        connection_.SetServerName(kAppServerProgId);
        const Variant request = VarArrayOf({Variant("ZTRQ31"), Variant("CHEN"), Variant("DEMO"),
                                            Variant("DEMO"), Variant(true), Variant(false)});
        connection_.AppServer().Exec("Connect", {request});
        db_ = OpenDatabase(config.database);
    }
    ~TBenchServer() {
        connection_.Close();
        server_->Stop();
        UnregisterServerObjects();
        db_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string File() const { return folder_ + "/ztrq.db"; }
    Variant AppServer() { return connection_.AppServer(); }
    // Removes the declaration saved by an iteration.
    void DeleteDeclaration() {
        db_->Execute("DELETE FROM IPSTI WHERE TI001 = '3301' AND TI002 = ?", {Variant(kNumber)});
        db_->Execute("DELETE FROM IPSTH WHERE TH001 = '3301' AND TH002 = ?", {Variant(kNumber)});
        if (db_->Execute("DELETE FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?", {Variant(kNumber)}) != 1)
            throw std::runtime_error("the declaration was not saved");
    }

  private:
    std::string folder_;
    std::unique_ptr<TWireServer> server_;
    TSocketConnection connection_;
    std::unique_ptr<DbConnection> db_;
};

TBenchServer& Server() {
    static TBenchServer server;
    return server;
}

void BM_Save_ClientDataSetWireServer(benchmark::State& state) {
    TBenchServer& server = Server();
    auto appServer = std::make_shared<TDispatchAppServer>(server.AppServer());
    for (auto _ : state) {
        state.PauseTiming();
        TClientDataSet head(nullptr), body(nullptr), fees(nullptr);
        head.SetProviderName("pvdMain");
        head.SetAppServer(appServer);
        head.SetRequest(VarArrayOf({Variant(WideString(u"1=2")), Variant(WideString())}));
        head.Open();
        body.SetDataSetField(static_cast<TDataSetField*>(head.FieldByName("qryBody")));
        body.Open();
        fees.SetDataSetField(static_cast<TDataSetField*>(head.FieldByName("qryHand")));
        fees.Open();
        state.ResumeTiming();

        head.Append();
        head.FieldByName("TG001")->SetAsString("3301");
        head.FieldByName("TG002")->SetAsString(kNumber);
        head.FieldByName("TG003")->SetAsString("20261205");
        head.FieldByName("TG006")->SetAsString("S001");
        head.FieldByName("TG017")->SetAsString("USD");
        head.FieldByName("TG018")->SetAsFloat(7.08);
        head.FieldByName("COMPANY")->SetAsString("DEMO");
        head.FieldByName("CREATOR")->SetAsString("CHEN");
        head.FieldByName("FLAG")->SetAsString("1");
        head.Post();
        TField* ti[] = {body.FieldByName("TI001"), body.FieldByName("TI002"), body.FieldByName("TI003"),
                        body.FieldByName("TI010"), body.FieldByName("TI014"), body.FieldByName("TI017"),
                        body.FieldByName("FLAG")};
        for (int i = 1; i <= kBodyLines; ++i) {
            body.Append();
            ti[0]->SetAsString("3301");
            ti[1]->SetAsString(kNumber);
            ti[2]->SetAsString(LineNumber(i));
            ti[3]->SetAsString("M0003");
            ti[4]->SetAsFloat(10 + i);
            ti[5]->SetAsFloat(2.5 * i);
            ti[6]->SetAsString("1");
            body.Post();
        }
        TField* th[] = {fees.FieldByName("TH001"), fees.FieldByName("TH002"), fees.FieldByName("TH003"),
                        fees.FieldByName("TH004"), fees.FieldByName("TH005"), fees.FieldByName("FLAG")};
        for (int i = 1; i <= kFeeLines; ++i) {
            fees.Append();
            th[0]->SetAsString("3301");
            th[1]->SetAsString(kNumber);
            th[2]->SetAsString(LineNumber(i));
            th[3]->SetAsString("F02");
            th[4]->SetAsFloat(100 * i);
            th[5]->SetAsString("1");
            fees.Post();
        }
        if (head.ApplyUpdates(0) != 0) state.SkipWithError("the server refused the save");

        state.PauseTiming();
        server.DeleteDeclaration();
        state.ResumeTiming();
    }
}

// The baseline's statements on a plain connection.
class TPlainInsert {
  public:
    explicit TPlainInsert(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file);
        sqlite3_busy_timeout(db_, 10000);
        // The server's connection settings, so both write alike.
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON");
        head_ = Prepare(
            "INSERT INTO IPSTG (TG001, TG002, TG003, TG006, TG017, TG018, COMPANY, CREATOR, FLAG) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        body_ = Prepare(
            "INSERT INTO IPSTI (TI001, TI002, TI003, TI010, TI014, TI017, FLAG) VALUES (?, ?, ?, ?, ?, ?, "
            "?)");
        fee_ =
            Prepare("INSERT INTO IPSTH (TH001, TH002, TH003, TH004, TH005, FLAG) VALUES (?, ?, ?, ?, ?, ?)");
    }
    ~TPlainInsert() {
        for (sqlite3_stmt* s : {head_, body_, fee_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    void Save() {
        Exec("BEGIN IMMEDIATE");
        Text(head_, 1, "3301");
        Text(head_, 2, kNumber);
        Text(head_, 3, "20261205");
        Text(head_, 4, "S001");
        Text(head_, 5, "USD");
        sqlite3_bind_double(head_, 6, 7.08);
        Text(head_, 7, "DEMO");
        Text(head_, 8, "CHEN");
        sqlite3_bind_int(head_, 9, 1);
        Step(head_);
        for (int i = 1; i <= kBodyLines; ++i) {
            const std::string line = LineNumber(i);
            Text(body_, 1, "3301");
            Text(body_, 2, kNumber);
            Text(body_, 3, line);
            Text(body_, 4, "M0003");
            sqlite3_bind_double(body_, 5, 10 + i);
            sqlite3_bind_double(body_, 6, 2.5 * i);
            sqlite3_bind_int(body_, 7, 1);
            Step(body_);
        }
        for (int i = 1; i <= kFeeLines; ++i) {
            const std::string line = LineNumber(i);
            Text(fee_, 1, "3301");
            Text(fee_, 2, kNumber);
            Text(fee_, 3, line);
            Text(fee_, 4, "F02");
            sqlite3_bind_double(fee_, 5, 100 * i);
            sqlite3_bind_int(fee_, 6, 1);
            Step(fee_);
        }
        Exec("COMMIT");
    }

  private:
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return s;
    }
    static void Text(sqlite3_stmt* s, int i, const std::string& text) {
        sqlite3_bind_text(s, i, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Step(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(s);
    }
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* head_ = nullptr;
    sqlite3_stmt* body_ = nullptr;
    sqlite3_stmt* fee_ = nullptr;
};

void BM_Save_PreparedInserts(benchmark::State& state) {
    TBenchServer& server = Server();
    TPlainInsert plain(server.File());
    for (auto _ : state) {
        plain.Save();
        state.PauseTiming();
        server.DeleteDeclaration();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Save_ClientDataSetWireServer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Save_PreparedInserts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("save", "BM_Save_ClientDataSetWireServer", "BM_Save_PreparedInserts");
    benchmark::Shutdown();
    return 0;
}
