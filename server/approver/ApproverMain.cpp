// signoff-approver: the approver's side of the sign-off flow on the command line. It signs in like any
// client (the approval program VLSQ01, whose confirm right makes an approver), to the daemon or straight
// to an SQLite database, and lists the jobs waiting, approves or returns one with a comment.
//
//   signoff-approver (--server HOST[:PORT] | --sqlite FILE) --user USER [--company DEMO] [--database DEMO]
//                    list | approve JOB [COMMENT] | return JOB [COMMENT]
//
// The password is $ZTRQ_PASSWORD, else the first line of the standard input. Exit status 0 when done; 1
// with the reason on standard error otherwise (2 for a wrong command line).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/data/SocketConnection.h"
#include "server/app/RegisterServerObjects.h"

namespace {

// Sent as the program code both in the socket connection settings and as the first element of the
// Connect array.
constexpr const char* kApprovalProgram = "VLSQ01";

const char* const kUsage =
    "usage: signoff-approver (--server HOST[:PORT] | --sqlite FILE) --user USER [--company CODE]\n"
    "                        [--database NAME] list | approve JOB [COMMENT] | return JOB [COMMENT]\n"
    "The password is $ZTRQ_PASSWORD, else the first line of the standard input.\n";

struct TOptions {
    // Company and database default to DEMO; a repeated option overwrites the earlier value.
    std::map<std::string, std::string> values{{"company", "DEMO"}, {"database", "DEMO"}};
    std::vector<std::string> command;
};

TOptions ParseOptions(int argc, char** argv) {
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Anything not starting with "--" is a command word wherever it stands, so "approve --user
        // ann 12" gives the command [approve, 12].
        if (arg.rfind("--", 0) != 0) {
            options.command.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(2);
        if (name != "server" && name != "sqlite" && name != "user" && name != "company" && name != "database")
            throw std::invalid_argument("unknown option " + arg);
        // Every option takes the next argument as its value, even one starting with "--".
        if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
        options.values[name] = argv[++i];
    }
    // Equal counts mean both or neither were given; exactly one is required.
    if (options.values.count("server") == options.values.count("sqlite"))
        throw std::invalid_argument("give --server or --sqlite");
    if (!options.values.count("user")) throw std::invalid_argument("--user is required");
    const auto& c = options.command;
    const bool list = c.size() == 1 && c[0] == "list";
    // approve and return take a job and an optional comment: "approve 12" and "return 12 text"
    // pass, "approve" alone fails.
    const bool decide = (c.size() == 2 || c.size() == 3) && (c[0] == "approve" || c[0] == "return");
    if (!list && !decide) throw std::invalid_argument("the command must be list, approve or return");
    return options;
}

std::string Password() {
    // The environment wins; otherwise one line is read, and an empty or closed input gives an
    // empty password.
    if (const char* given = std::getenv("ZTRQ_PASSWORD")) return given;
    std::string line;
    std::getline(std::cin, line);
    return line;
}

AnsiString Text(const Variant& value) {
    // Null and Empty become ""; other values are trimmed and converted from code page 936 to
    // UTF-8.
    return VarIsNull(value) || VarIsEmpty(value) ? AnsiString()
                                                 : AnsiString(AnsiToUtf8(Trim(VarToStr(value)), 936));
}

void List(const Variant& jobs) {
    static const char* const actions[] = {"confirm", "unconfirm", "void", "unvoid"};
    if (!VarIsArray(jobs)) {
        std::puts("no jobs waiting");
        return;
    }
    for (int i = VarArrayLowBound(jobs, 1); i <= VarArrayHighBound(jobs, 1); ++i) {
        const Variant& j = jobs[i];
        const AnsiString action = Text(j[3]);
        // Column 3 holds the action as a digit: "0" to "3" index actions, so "2" prints void; any
        // other text is printed as it stands.
        const int a = action.size() == 1 && action[0] >= '0' && action[0] <= '3' ? action[0] - '0' : -1;
        const AnsiString sizes = Text(j[10]);
        // Column 10 lists page sizes separated by ';': "A4;A4;A3" counts 3 pages, an empty text 0.
        const long pages = sizes.empty() ? 0 : 1 + std::count(sizes.begin(), sizes.end(), ';');
        std::printf("job %s  %s %s  %s  from %s at %s  urgency %s  person %s  pages %ld  %s\n",
                    Text(j[0]).c_str(), Text(j[1]).c_str(), Text(j[2]).c_str(),
                    a < 0 ? action.c_str() : actions[a], Text(j[5]).c_str(), Text(j[6]).c_str(),
                    Text(j[7]).c_str(), Text(j[8]).c_str(), pages, Text(j[9]).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    TOptions options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "signoff-approver: %s\n%s", e.what(), kUsage);
        return 2;
    }
    try {
        const std::string password = Password();
        const AnsiString user = options.values["user"];
        const AnsiString company = options.values["company"];
        const AnsiString database = options.values["database"];
        TSocketConnection connection;
        Variant server;
        // With --sqlite the server objects are registered in-process over that file, migrated
        // first, and created by prog id; the socket connection stays unused.
        if (options.values.count("sqlite")) {
            ServerConfig config;
            config.database.target = options.values["sqlite"];
            config.migrate = true;
            RegisterServerObjects(config);
            server = CreateOleObject(kAppServerProgId);
        } else {
            const std::string address = options.values["server"];
            // The port follows the last colon: "host:2110" gives host "host" and port 2110;
            // without a colon the whole text is the host and no port is set; a non-numeric port
            // makes stoi throw, exiting with status 1.
            const std::size_t colon = address.rfind(':');
            connection.SetAddress(address.substr(0, colon));
            if (colon != std::string::npos) connection.SetPort(std::stoi(address.substr(colon + 1)));
            connection.SetServerName(kAppServerProgId);
            connection.SetProgramCode(kApprovalProgram);
            connection.SetUserName(user);
            connection.SetCompany(company);
            connection.SetDatabaseName(database);
            connection.SetPassword(password);
            server = connection.AppServer();
        }
        // Both paths sign in with Connect, passing program, user, company, database, two flags and
        // the password in one array.
        server.Exec("Connect", {VarArrayOf({Variant(kApprovalProgram), Variant(user), Variant(company),
                                            Variant(database), Variant(true), Variant(false),
                                            Variant(AnsiString(password))})});
        const auto& c = options.command;
        if (c[0] == "list") {
            // Jobs are listed and decided through the server's GETCOUNTER member, its first
            // argument naming the operation.
            List(server.Exec("GETCOUNTER", {Variant("SignOffJobs"), Variant()}));
        } else {
            // The comment goes from UTF-8 to code page 936, the reverse of Text.
            const AnsiString comment = c.size() > 2 ? Utf8ToAnsi(c[2], 936) : AnsiString();
            // The job must parse as an integer, else stoi throws and the exit status is 1; approve
            // is sent as "3", return as "2".
            server.Exec("GETCOUNTER",
                        {Variant("SignOffDecide"),
                         VarArrayOf({Variant(std::stoi(c[1])), Variant(c[0] == "approve" ? "3" : "2"),
                                     Variant(comment)})});
            std::printf("job %s %s\n", c[1].c_str(), c[0] == "approve" ? "approved" : "returned");
        }
        // Undoes the --sqlite registration before the successful exit.
        if (options.values.count("sqlite")) UnregisterServerObjects();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "signoff-approver: %s\n", e.what());
        return 1;
    }
}
