// Many clients saving at once on PostgreSQL: 16 clients each saving 500 new declarations (a head with
// 10 body lines and 2 fee lines, one change packet each) through application server daemons, with one
// daemon and with two (the clients split between them). The ceiling is the database's own: the same
// transactions as plain SQL (prepared inserts, one transaction a declaration) from 16 libpq
// connections at once. Each client is a process of its own (this program run with --client), started
// and signed in before the clock starts.
//
//   bench_concurrent_save [--clients N] [--saves N] [--rounds N]      needs ZTRQ_PG_CONNINFO
//
// The three (the ceiling, one daemon, two daemons) run in turn, for a number of rounds (3 by default),
// each run long enough (a few seconds) that the machine's drift within it evens out.
// Prints declarations per second of each run, the CPU each side used (its clients, the daemons, the
// database's processes), and the ratio lines, each the median of the rounds': P6 is two daemons against
// the ceiling (time of the ceiling / time of ours, so 1.00 is the ceiling), P6-scale two daemons against
// one.
#include <dirent.h>
#include <libpq-fe.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchServer.h"

namespace {

constexpr const char* kType = "3398";
constexpr int kLines = 10;
constexpr int kFees = 2;

std::string NumberOf(int client, int save) {
    char text[16];
    std::snprintf(text, sizeof text, "28%02d%07d", client % 100, save);
    return text;
}

// --- The ceiling: plain SQL over libpq ----------------------------------------------------------------

class TPgConnection {
  public:
    explicit TPgConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn_));
    }
    ~TPgConnection() { PQfinish(conn_); }
    TPgConnection(const TPgConnection&) = delete;
    TPgConnection& operator=(const TPgConnection&) = delete;

    void Exec(const char* sql) { Check(PQexec(conn_, sql), PGRES_COMMAND_OK); }
    void Prepare(const char* name, const char* sql) {
        Check(PQprepare(conn_, name, sql, 0, nullptr), PGRES_COMMAND_OK);
    }
    void Run(const char* name, const std::vector<std::string>& values) {
        std::vector<const char*> params;
        for (const std::string& v : values)
            params.push_back(v.c_str());
        Check(
            PQexecPrepared(conn_, name, static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0),
            PGRES_COMMAND_OK);
    }

  private:
    void Check(PGresult* result, ExecStatusType wanted) {
        const bool ok = PQresultStatus(result) == wanted;
        const std::string message = ok ? "" : PQresultErrorMessage(result);
        PQclear(result);
        if (!ok) throw std::runtime_error(message);
    }

    PGconn* conn_;
};

void RemoveDeclarations(const std::string& conninfo) {
    TPgConnection db(conninfo);
    db.Exec("DELETE FROM IPSTI WHERE TI001 = '3398'");
    db.Exec("DELETE FROM IPSTH WHERE TH001 = '3398'");
    db.Exec("DELETE FROM IPSTG WHERE TG001 = '3398'");
}

void PlainClient(const std::string& conninfo, int client, int saves, std::string& error) {
    try {
        TPgConnection db(conninfo);
        db.Prepare("head",
                   "INSERT INTO IPSTG (TG001, TG002, TG003, TG006, TG017, TG018, COMPANY, CREATOR, FLAG) "
                   "VALUES ($1, $2, '20261205', 'S001', 'USD', 7.08, 'DEMO', 'CHEN', 1)");
        db.Prepare("line",
                   "INSERT INTO IPSTI (TI001, TI002, TI003, TI010, TI014, TI017, FLAG) "
                   "VALUES ($1, $2, $3, 'M0003', $4, $5, 1)");
        db.Prepare(
            "fee",
            "INSERT INTO IPSTH (TH001, TH002, TH003, TH004, TH005, FLAG) VALUES ($1, $2, $3, 'F02', $4, 1)");
        for (int s = 1; s <= saves; ++s) {
            const std::string number = NumberOf(client, s);
            db.Exec("BEGIN");
            db.Run("head", {kType, number});
            for (int i = 1; i <= kLines; ++i)
                db.Run("line", {kType, number, bench::LineNumber(i), std::to_string(10 + i),
                                std::to_string(2.5 * i)});
            for (int i = 1; i <= kFees; ++i)
                db.Run("fee", {kType, number, bench::LineNumber(i), std::to_string(100 * i)});
            db.Exec("COMMIT");
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
}

// CPU seconds (user and system) of this process's threads, or of its children waited for.
double CpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double RunCeiling(const std::string& conninfo, int clients, int saves) {
    std::vector<std::string> errors(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < clients; ++c)
        threads.emplace_back(PlainClient, conninfo, c, saves, std::ref(errors[static_cast<std::size_t>(c)]));
    for (std::thread& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& e : errors)
        if (!e.empty()) throw std::runtime_error("plain client: " + e);
    return seconds;
}

// The CPU seconds of a process: its own (utime, stime) and, with children, those of its children it
// has waited for (cutime, cstime); 0 when it is gone.
double ProcessCpuSeconds(int pid, bool children) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    if (text.rfind(')') == std::string::npos) return 0;
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 17 && fields >> field; ++i)
        if (i == 14 || i == 15 || (children && (i == 16 || i == 17))) ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The CPU the database server has used so far: its postmaster's children, those running and those
// ended (the connections of a run end with it).
class TDatabaseCpu {
  public:
    explicit TDatabaseCpu(const std::string& conninfo) {
        PGconn* conn = PQconnectdb(conninfo.c_str());
        const int backend = PQstatus(conn) == CONNECTION_OK ? PQbackendPID(conn) : 0;
        PQfinish(conn);
        std::ifstream status("/proc/" + std::to_string(backend) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0) postmaster_ = std::atoi(line.c_str() + 5);
    }
    double Seconds() const {
        if (postmaster_ <= 0) return 0;
        double seconds = ProcessCpuSeconds(postmaster_, true);
        DIR* proc = ::opendir("/proc");
        if (!proc) return seconds;
        while (const dirent* entry = ::readdir(proc)) {
            const int pid = std::atoi(entry->d_name);
            if (pid <= 0) continue;
            std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("PPid:", 0) != 0) continue;
                if (std::atoi(line.c_str() + 5) == postmaster_) seconds += ProcessCpuSeconds(pid, false);
                break;
            }
        }
        ::closedir(proc);
        return seconds;
    }

  private:
    int postmaster_ = 0;
};

// --- Ours: client processes over daemons ------------------------------------------------------------

// A client process: signs in, says "ready", waits for a line on its input, then saves.
int ClientMain(int port, int client, int saves) {
    try {
        TSocketConnection connection;
        connection.SetAddress("127.0.0.1");
        connection.SetPort(port);
        connection.SetServerName(kAppServerProgId);
        bench::SignIn(connection);
        bench::TDeclarationForm form(std::make_shared<TDispatchAppServer>(connection.AppServer()));
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        if (!std::getline(std::cin, go)) return 1;
        const double cpu = CpuSeconds(RUSAGE_SELF);
        for (int s = 1; s <= saves; ++s) {
            form.Append(kType, NumberOf(client, s), kLines, kFees);
            form.Save();
        }
        // The CPU of the saves alone, for the parent.
        std::printf("cpu %.6f\n", CpuSeconds(RUSAGE_SELF) - cpu);
        std::fflush(stdout);
        connection.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client %d: %s\n", client, e.what());
        return 1;
    }
    return 0;
}

std::string SelfPath() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) throw std::runtime_error("cannot find this program's path");
    return std::string(path, static_cast<std::size_t>(n));
}

// Starts a program; its input and output are pipes when asked for, its error output goes to errFile
// when one is given.
struct TChild {
    pid_t pid = -1;
    int in = -1;   // the child's standard input
    int out = -1;  // the child's standard output
};

TChild Spawn(const std::vector<std::string>& args, bool pipes, const std::string& errFile = "") {
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    if (pipes && (::pipe(inPipe) != 0 || ::pipe(outPipe) != 0)) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (pipes) {
            ::dup2(inPipe[0], 0);
            ::dup2(outPipe[1], 1);
            ::close(inPipe[0]);
            ::close(inPipe[1]);
            ::close(outPipe[0]);
            ::close(outPipe[1]);
        }
        if (!errFile.empty()) {
            std::FILE* err = std::fopen(errFile.c_str(), "w");
            if (err) ::dup2(::fileno(err), 2);
        }
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TChild child{pid, -1, -1};
    if (pipes) {
        ::close(inPipe[0]);
        ::close(outPipe[1]);
        child.in = inPipe[1];
        child.out = outPipe[0];
    }
    return child;
}

// A daemon on PostgreSQL, stopped (SIGTERM) when this goes.
class TDaemon {
  public:
    TDaemon(const std::string& appserver, const pgtest::TPgTestSchema& schema, const std::string& log)
        : log_(log) {
        child_ = Spawn({appserver, "--pg", schema.ServerTarget(), "--pg-reader", schema.ReaderTarget(),
                        "--address", "127.0.0.1", "--port", "0"},
                       false, log);
        for (int waited = 0; waited < 1200; ++waited) {
            std::ifstream in(log_);
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            const std::size_t at = s.find("listening on ");
            if (at != std::string::npos && port_ == 0) {
                const std::size_t colon = s.find(':', at + 13);
                if (colon != std::string::npos) port_ = std::atoi(s.c_str() + colon + 1);
            }
            if (port_ && s.find("database ready") != std::string::npos) return;
            int status = 0;
            if (::waitpid(child_.pid, &status, WNOHANG) == child_.pid) {
                child_.pid = -1;
                throw std::runtime_error("the daemon stopped: " + s);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw std::runtime_error("the daemon did not get ready; see " + log_);
    }
    ~TDaemon() {
        if (child_.pid > 0) {
            ::kill(child_.pid, SIGTERM);
            ::waitpid(child_.pid, nullptr, 0);
        }
        std::remove(log_.c_str());
    }
    TDaemon(const TDaemon&) = delete;
    TDaemon& operator=(const TDaemon&) = delete;
    int Port() const noexcept { return port_; }
    // The CPU seconds the daemon has used so far.
    double CpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(child_.pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    // The daemon's peak resident memory so far, in MB.
    double PeakMB() const {
        std::ifstream status("/proc/" + std::to_string(child_.pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
        return 0;
    }

  private:
    std::string log_;
    TChild child_;
    int port_ = 0;
};

double RunClients(const std::vector<const TDaemon*>& daemons, const TDatabaseCpu& database, int clients,
                  int saves) {
    const std::string self = SelfPath();
    std::vector<TChild> children;
    for (int c = 0; c < clients; ++c) {
        const TDaemon* daemon = daemons[static_cast<std::size_t>(c) % daemons.size()];
        children.push_back(Spawn(
            {self, "--client", std::to_string(daemon->Port()), std::to_string(c), std::to_string(saves)},
            true));
    }
    for (const TChild& child : children) {
        char line[16] = {};
        const ssize_t n = ::read(child.out, line, sizeof line - 1);
        if (n <= 0 || std::strncmp(line, "ready", 5) != 0)
            throw std::runtime_error("a client did not sign in");
    }
    const auto start = std::chrono::steady_clock::now();
    // The clients' CPU and the daemons' count the saves only.
    double clientsCpu = 0;
    double daemonsCpu = 0;
    for (const TDaemon* daemon : daemons)
        daemonsCpu -= daemon->CpuSeconds();
    const double databaseCpu = database.Seconds();
    for (const TChild& child : children)
        if (::write(child.in, "go\n", 3) != 3) throw std::runtime_error("a client went away");
    bool failed = false;
    for (const TChild& child : children) {
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        char said[64] = {};
        if (::read(child.out, said, sizeof said - 1) > 4 && std::strncmp(said, "cpu ", 4) == 0)
            clientsCpu += std::atof(said + 4);
        ::close(child.in);
        ::close(child.out);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failed) throw std::runtime_error("a client failed");
    for (const TDaemon* daemon : daemons)
        daemonsCpu += daemon->CpuSeconds();
    std::printf("cpu %zu daemon(s): %.2f s in the clients, %.2f s in the daemons, %.2f s in the database\n",
                daemons.size(), clientsCpu, daemonsCpu, database.Seconds() - databaseCpu);
    return seconds;
}

int Main(int clients, int saves, int rounds) {
    // A schema of its own, owned by the daemon's role; the ceiling's connections log in as that role.
    const auto schema = bench::PgSchema();
    const std::string conninfo = schema->ServerTarget();
    const std::string self = SelfPath();
    const std::string appserver = self.substr(0, self.rfind('/')) + "/../server/appserver";
    const std::string logBase = "/tmp/ztrq-bench-daemon-" + std::to_string(::getpid());
    // The first daemon brings the schema up to date before the ceiling runs.
    TDaemon first(appserver, *schema, logBase + "-1.log");
    const double total = static_cast<double>(clients) * saves;
    auto report = [&](const char* what, double seconds) {
        std::printf("%-34s %5d declarations in %7.2f s: %7.1f a second\n", what, clients * saves, seconds,
                    total / seconds);
        std::fflush(stdout);
        RemoveDeclarations(conninfo);
    };
    RemoveDeclarations(conninfo);
    // Where the CPU goes: the machine's cores are shared by the clients, the daemons and the database.
    const TDatabaseCpu database(conninfo);
    TDaemon second(appserver, *schema, logBase + "-2.log");
    // The machine's speed drifts from second to second: the three are run in turn, round after round, and
    // each ratio is the median of its rounds'.
    std::vector<double> ofCeiling, scale;
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d\n", round);
        const double ceilingCpu = CpuSeconds(RUSAGE_SELF), ceilingDatabaseCpu = database.Seconds();
        const double ceiling = RunCeiling(conninfo, clients, saves);
        // The ceiling's connections have ended: their backends' time is the postmaster's once it has them.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::printf("cpu ceiling: %.2f s in its connections, %.2f s in the database\n",
                    CpuSeconds(RUSAGE_SELF) - ceilingCpu, database.Seconds() - ceilingDatabaseCpu);
        report("ceiling: plain SQL, libpq", ceiling);
        const double one = RunClients({&first}, database, clients, saves);
        report("ours: 1 daemon", one);
        const double two = RunClients({&first, &second}, database, clients, saves);
        report("ours: 2 daemons", two);
        // Both as throughput against the reference: 1.00 is as fast as it.
        ofCeiling.push_back(ceiling / two);
        scale.push_back(one / two);
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("daemons' peak memory: %.1f MB and %.1f MB\n", first.PeakMB(), second.PeakMB());
    std::printf("ratio P6 %.3f\n", median(ofCeiling));
    std::printf("ratio P6-scale %.3f\n", median(scale));
    // Memory: the two daemons against this program, whose plain clients were the ceiling.
    bench::PrintMemory("P6", first.PeakMB() + second.PeakMB(), bench::PeakMemoryMB());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int clients = 16;
    int saves = 500;
    int rounds = 3;
    try {
        if (argc == 5 && std::strcmp(argv[1], "--client") == 0)
            return ClientMain(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
        for (int i = 1; i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--clients") == 0) clients = std::max(1, std::atoi(argv[i + 1]));
            if (std::strcmp(argv[i], "--saves") == 0) saves = std::max(1, std::atoi(argv[i + 1]));
            if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        }
        std::signal(SIGPIPE, SIG_IGN);
        return Main(clients, saves, rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_concurrent_save: %s\n", e.what());
        return 1;
    }
}
