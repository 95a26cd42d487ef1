// The application server for the benchmarks: over a database (an SQLite file, or a schema of its own in
// the PostgreSQL cluster of ZTRQ_PG_CONNINFO, set up as the daemon needs it: the server's own role and
// the reading role of clients' queries) behind a wire server on the loopback with a client signed in,
// and the datasets of the declaration form that a client saves declarations through.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/data/SocketConnection.h"
#include "server/app/RegisterServerObjects.h"
#include "server/db/Database.h"
#include "server/wire/WireServer.h"
#include "tests/server/db/PgTestSchema.h"

namespace bench {

// The PostgreSQL connection string of the benchmarks, empty when none is set.
inline std::string PgConnInfo() {
    const char* conninfo = std::getenv("ZTRQ_PG_CONNINFO");
    return conninfo ? conninfo : "";
}

// A schema of its own in the cluster of ZTRQ_PG_CONNINFO, dropped when it goes.
inline std::unique_ptr<pgtest::TPgTestSchema> PgSchema() {
    if (PgConnInfo().empty()) throw std::runtime_error("ZTRQ_PG_CONNINFO is not set");
    return std::make_unique<pgtest::TPgTestSchema>("bench");
}

// A client signed in as the demo user, with the user's password.
inline void SignIn(TSocketConnection& connection) {
    connection.SetProgramCode("ZTRQ31");
    connection.SetUserName("CHEN");
    connection.SetCompany("DEMO");
    connection.SetDatabaseName("DEMO");
    connection.SetPassword("chen-demo");
    const Variant request = VarArrayOf({Variant("ZTRQ31"), Variant("CHEN"), Variant("DEMO"), Variant("DEMO"),
                                        Variant(true), Variant(false)});
    connection.AppServer().Exec("Connect", {request});
}

// The application server over a database behind a wire server in this process, one client signed in
// to it, and a plain connection for the set-up's SQL.
class TBenchServer {
  public:
    // Over a new database of its own (an SQLite file in a folder of its own, or a PostgreSQL schema),
    // removed when it goes.
    explicit TBenchServer(DbBackend backend = DbBackend::SQLite) {
        if (backend == DbBackend::SQLite) {
            char pattern[] = "/tmp/ztrq-bench-XXXXXX";
            if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
            folder_ = pattern;
            config_.database = {DbBackend::SQLite, folder_ + "/ztrq.db"};
        } else {
            schema_ = PgSchema();
            config_.database = schema_->Database();
        }
        Start();
    }
    // Over the SQLite file of another's, which stays.
    explicit TBenchServer(const std::string& sqliteFile) {
        config_.database = {DbBackend::SQLite, sqliteFile};
        Start();
    }
    ~TBenchServer() {
        connection_.Close();
        server_->Stop();
        UnregisterServerObjects();
        db_.reset();
        schema_.reset();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    TBenchServer(const TBenchServer&) = delete;
    TBenchServer& operator=(const TBenchServer&) = delete;

    const DbConfig& Database() const noexcept { return config_.database; }
    Variant AppServer() { return connection_.AppServer(); }
    DbConnection& Db() { return *db_; }

  private:
    void Start() {
        RegisterServerObjects(config_);
        TWireServerOptions options;
        options.port = 0;
        options.progIds = {kAppServerProgId};
        options.log = [](const std::string&) {};
        server_ = std::make_unique<TWireServer>(options);
        server_->Start();
        connection_.SetAddress("127.0.0.1");
        connection_.SetPort(server_->Port());
        connection_.SetServerName(kAppServerProgId);
        SignIn(connection_);
        db_ = OpenDatabase(config_.database);
    }

    std::string folder_;  // the folder of its own SQLite file ("" when the file is another's)
    std::unique_ptr<pgtest::TPgTestSchema> schema_;
    ServerConfig config_;
    std::unique_ptr<TWireServer> server_;
    TSocketConnection connection_;
    std::unique_ptr<DbConnection> db_;
};

// "0001" for 1: the serial of a body or fee line, four characters ("A000" for 10,000, "A001" after it).
inline std::string LineNumber(int i) {
    char text[16];
    if (i < 10000)
        std::snprintf(text, sizeof text, "%04d", i);
    else
        std::snprintf(text, sizeof text, "%c%03d", 'A' + (i - 10000) / 1000 % 26, (i - 10000) % 1000);
    return text;
}

// The datasets of the declaration form: the heads of "pvdMain" (opened on no declaration) with their
// body and fee lines, to which declarations are appended and saved as one change packet each.
class TDeclarationForm {
  public:
    explicit TDeclarationForm(const std::shared_ptr<IAppServer>& server)
        : head_(nullptr), body_(nullptr), fees_(nullptr) {
        head_.SetProviderName("pvdMain");
        head_.SetAppServer(server);
        head_.SetRequest(VarArrayOf({Variant(WideString(u"1=2")), Variant(WideString())}));
        head_.Open();
        head_.OnReconcileError = TReconcileErrorEvent(&refusal_, &TRefusal::Error);
        body_.SetDataSetField(static_cast<TDataSetField*>(head_.FieldByName("qryBody")));
        body_.Open();
        fees_.SetDataSetField(static_cast<TDataSetField*>(head_.FieldByName("qryHand")));
        fees_.Open();
    }

    // Appends a declaration of the type with that number, its body lines and its fee lines.
    void Append(const char* type, const std::string& number, int lines, int feeLines) {
        head_.Append();
        head_.FieldByName("TG001")->SetAsString(type);
        head_.FieldByName("TG002")->SetAsString(number);
        head_.FieldByName("TG003")->SetAsString("20261205");
        head_.FieldByName("TG006")->SetAsString("S001");
        head_.FieldByName("TG017")->SetAsString("USD");
        head_.FieldByName("TG018")->SetAsFloat(7.08);
        head_.FieldByName("COMPANY")->SetAsString("DEMO");
        head_.FieldByName("CREATOR")->SetAsString("CHEN");
        head_.FieldByName("FLAG")->SetAsString("1");
        head_.Post();
        TField* ti[] = {body_.FieldByName("TI001"), body_.FieldByName("TI002"), body_.FieldByName("TI003"),
                        body_.FieldByName("TI010"), body_.FieldByName("TI014"), body_.FieldByName("TI017"),
                        body_.FieldByName("FLAG")};
        for (int i = 1; i <= lines; ++i) {
            body_.Append();
            ti[0]->SetAsString(type);
            ti[1]->SetAsString(number);
            ti[2]->SetAsString(LineNumber(i));
            ti[3]->SetAsString("M0003");
            ti[4]->SetAsFloat(10 + i);
            ti[5]->SetAsFloat(2.5 * i);
            ti[6]->SetAsString("1");
            body_.Post();
        }
        TField* th[] = {fees_.FieldByName("TH001"), fees_.FieldByName("TH002"), fees_.FieldByName("TH003"),
                        fees_.FieldByName("TH004"), fees_.FieldByName("TH005"), fees_.FieldByName("FLAG")};
        for (int i = 1; i <= feeLines; ++i) {
            fees_.Append();
            th[0]->SetAsString(type);
            th[1]->SetAsString(number);
            th[2]->SetAsString(LineNumber(i));
            th[3]->SetAsString("F02");
            th[4]->SetAsFloat(100 * i);
            th[5]->SetAsString("1");
            fees_.Post();
        }
    }

    // Sends the changes; raises the server's refusal.
    void Save() {
        if (head_.ApplyUpdates(0) != 0)
            throw std::runtime_error("the server refused the save: " + refusal_.text);
    }

  private:
    // Keeps the message of a refused change.
    struct TRefusal : TObject {
        std::string text;
        void Error(TClientDataSet*, EReconcileError* e, TUpdateKind, TReconcileAction&) {
            text = e->Message();
        }
    } refusal_;
    TClientDataSet head_;
    TClientDataSet body_;
    TClientDataSet fees_;
};

}  // namespace bench
