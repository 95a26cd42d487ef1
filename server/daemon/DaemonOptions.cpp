// Reading the daemon's command line.
#include "server/daemon/DaemonOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/IniFiles.h"
#include "platform/base/SysUtils.h"

namespace {

// Reads text as a base-10 whole number in [lo, hi], or throws EConvertError naming the option and
// the range. The empty check is needed because strtoll on "" stops at the terminator, so the *end
// test alone would pass. errno catches overflow (ERANGE) before the range check. Trailing
// characters, as in "80x", fail the *end test. For --port, "70000" parses but exceeds 65535 and is
// refused.
long long WholeNumber(const std::string& option, const std::string& text, long long lo, long long hi) {
    char* end = nullptr;
    // strtoll sets errno only on failure, so it is cleared first. A stale value from an earlier
    // call would otherwise reject a good number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < lo || value > hi) {
        throw EConvertError("Invalid value '" + text + "' for " + option + " (a whole number from " +
                            std::to_string(lo) + " to " + std::to_string(hi) + " expected)");
    }
    return value;
}

// Seconds, fractions allowed; 0 waits for ever.
int Milliseconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // Seconds become whole milliseconds: "1.5" gives 1500, and "0.0004" rounds to 0. strtod
    // accepts "inf" and "nan", but isfinite refuses them. The cap of 2,000,000 s keeps the result,
    // at most 2,000,000,000 ms, inside an int.
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > 2'000'000) {
        throw EConvertError("Invalid value '" + text + "' for " + option + " (seconds expected)");
    }
    return static_cast<int>(std::lround(seconds * 1000));
}

// The options a configuration file's [section] key stands for.
struct TConfigKey {
    const char* section;
    const char* key;
    const char* option;
};
// Maps each INI setting to the command-line option it becomes. Section and key are compared
// without case, so "[server] port" also matches. Options missing from this table, such as
// --config, --serve and --set-password, cannot come from a file, so one file can never pull in
// another.
constexpr TConfigKey kConfigKeys[] = {
    {"Server", "Address", "--address"},
    {"Server", "Port", "--port"},
    {"Server", "MaxConnections", "--max-connections"},
    {"Server", "MaxUserConnections", "--max-user-connections"},
    {"Server", "MaxFrameSize", "--max-frame-size"},
    {"Server", "MemoryBudget", "--memory-budget"},
    {"Server", "UserMemoryBudget", "--user-memory-budget"},
    {"Server", "ReadTimeout", "--read-timeout"},
    {"Server", "IdleTimeout", "--idle-timeout"},
    {"Server", "HelloTimeout", "--hello-timeout"},
    {"Server", "TlsCertificate", "--tls-cert"},
    {"Server", "TlsKey", "--tls-key"},
    {"Database", "SQLite", "--sqlite"},
    {"Database", "PostgreSQL", "--pg"},
    {"Database", "PostgreSQLReader", "--pg-reader"},
    {"Database", "CodePage", "--codepage"},
    {"Database", "StatementTimeout", "--statement-timeout"},
};

}  // namespace

// Flattens the file into option/value pairs in section and key order: [Server] Port=2110 gives
// "--port", "2110". Values are not checked here; ParseDaemonOptions checks each one when it
// reaches it. One unknown key rejects the whole file.
std::vector<std::string> ConfigFileArguments(const std::string& fileName) {
    if (!FileExists(fileName)) throw EConvertError("The configuration file " + fileName + " does not exist");
    TIniFile ini(fileName, true);
    std::vector<std::string> args;
    TStringList sections;
    ini.ReadSections(sections);
    for (int s = 0; s < sections.Count(); ++s) {
        TStringList keys;
        ini.ReadSection(sections[s], keys);
        for (int k = 0; k < keys.Count(); ++k) {
            const TConfigKey* known = nullptr;
            // Every (section, key) pair in the table is distinct, so at most one entry matches.
            for (const TConfigKey& c : kConfigKeys) {
                if (SameText(c.section, sections[s]) && SameText(c.key, keys[k])) known = &c;
            }
            if (!known) {
                throw EConvertError("Unknown setting [" + sections[s] + "] " + keys[k] + " in " + fileName);
            }
            args.emplace_back(known->option);
            // An empty value such as "Port=" is still passed on, so WholeNumber refuses it later
            // instead of it being dropped.
            args.push_back(ini.ReadString(sections[s], keys[k], ""));
        }
    }
    return args;
}

// Returns true as soon as a served ProgID equals one of the two built-in ones and no --serve
// PROGID=LIBRARY pair names it (case ignored). For example, with only "--serve
// HUVEK44S.Class1=libx.so" given, that object comes from the library and the result is false.
bool ServesBuiltInObjects(const TDaemonOptions& options) {
    for (const AnsiString& progId : options.server.progIds) {
        bool fromLibrary = false;
        for (const auto& library : options.libraries)
            fromLibrary = fromLibrary || SameText(library.first, progId);
        if (!fromLibrary && (SameText(progId, "HUVEK44S.Class1") || SameText(progId, "KivrelS.Class1")))
            return true;
    }
    return false;
}

// Walks the arguments in order, and every option except --help takes the next argument as its
// value, so later settings overwrite earlier ones. The list is copied because --config splices the
// file's pairs in right after its own value, where the loop meets them next. With "--port 1
// --config f --port 3", the file's Port overrides 1, and 3 overrides the file.
TDaemonOptions ParseDaemonOptions(const std::vector<std::string>& given) {
    TDaemonOptions options;
    options.server.port = kDaemonDefaultPort;
    // The first --serve replaces the ProgIDs already in the server options, and later ones add to
    // the list.
    bool servesGiven = false;
    std::vector<std::string> args = given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        // A final argument other than --help has no value. It may be an unknown option or a known
        // one missing its value, so the message covers both.
        if (i + 1 >= args.size()) throw EConvertError("Unknown option or missing value: " + option);
        // The ++i consumes the value, so the next pass starts at the following option.
        const std::string& value = args[++i];
        TWireServerOptions& s = options.server;
        if (option == "--address") {
            s.address = value;
        } else if (option == "--port") {
            s.port = static_cast<int>(WholeNumber(option, value, 0, 65535));
        } else if (option == "--max-frame-size") {
            // Frame sizes run from 64 bytes to 0xFFFFFFFF, the largest 32-bit unsigned value.
            s.limits.maxFrameSize = static_cast<std::size_t>(WholeNumber(option, value, 64, 0xFFFFFFFFll));
        } else if (option == "--read-timeout") {
            s.limits.readTimeoutMs = Milliseconds(option, value);
        } else if (option == "--idle-timeout") {
            s.limits.idleTimeoutMs = Milliseconds(option, value);
        } else if (option == "--hello-timeout") {
            s.helloTimeoutMs = Milliseconds(option, value);
            // Unlike the other timeouts, the hello timeout must be positive after rounding, so
            // both "0" and "0.0004" are refused.
            if (s.helloTimeoutMs <= 0) throw EConvertError("Invalid value '" + value + "' for " + option);
        } else if (option == "--statement-timeout") {
            options.statementTimeoutMs = Milliseconds(option, value);
        } else if (option == "--tls-cert") {
            s.tlsCertificateFile = value;
        } else if (option == "--tls-key") {
            s.tlsKeyFile = value;
        } else if (option == "--pg-reader") {
            if (value.empty()) throw EConvertError("Invalid value '' for " + option);
            options.database.readerTarget = value;
        } else if (option == "--set-password") {
            // The user name is trimmed before the check and before it is stored, so " admin "
            // becomes "admin" and a blank value is refused.
            if (Trim(value).empty()) throw EConvertError("Invalid value '' for " + option);
            options.setPasswordUser = Trim(value);
        } else if (option == "--max-connections") {
            s.maxConnections = static_cast<int>(WholeNumber(option, value, 1, 100000));
        } else if (option == "--max-user-connections") {
            s.maxConnectionsPerUser = static_cast<int>(WholeNumber(option, value, 1, 100000));
        } else if (option == "--memory-budget") {
            // The budget is given in megabytes, from 1 to 1,048,576, and stored in bytes by
            // shifting left 20 places: 1024 becomes 1,073,741,824.
            options.memoryBudget = static_cast<std::size_t>(WholeNumber(option, value, 1, 1 << 20)) << 20;
        } else if (option == "--user-memory-budget") {
            options.userMemoryBudget = static_cast<std::size_t>(WholeNumber(option, value, 1, 1 << 20)) << 20;
        } else if (option == "--config") {
            // The file's settings take effect here: options after it override them.
            const std::vector<std::string> fromFile = ConfigFileArguments(value);
            // The file's pairs are inserted just after i, so they are parsed next. An option given
            // before --config is therefore overridden by the file.
            args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, fromFile.begin(), fromFile.end());
        } else if (option == "--sqlite" || option == "--pg") {
            if (value.empty()) throw EConvertError("Invalid value '' for " + option);
            // --sqlite and --pg share one backend and one target, so whichever comes last wins.
            options.database.backend = option == "--pg" ? DbBackend::PostgreSQL : DbBackend::SQLite;
            options.database.target = value;
            options.databaseGiven = true;
        } else if (option == "--codepage") {
            const auto codePage = WholeNumber(option, value, 0, 65535);
            // The range check first refuses non-numbers with the general message. After that, only
            // the four listed code pages are accepted.
            if (codePage != 936 && codePage != 950 && codePage != 437 && codePage != 65001)
                throw EConvertError("Invalid value '" + value + "' for --codepage (936, 950, 437 or 65001)");
            options.database.codePage = static_cast<int>(codePage);
        } else if (option == "--serve") {
            if (!servesGiven) s.progIds.clear();
            servesGiven = true;
            // The value splits at the first '='. "A=lib.so" serves ProgID "A" from "lib.so". "A"
            // alone has no '=', so substr takes the whole text and A is served without a library.
            // "=lib.so" leaves an empty ProgID and is refused.
            const auto equals = value.find('=');
            const AnsiString progId = value.substr(0, equals);
            if (progId.empty())
                throw EConvertError("Invalid value '" + value + "' for --serve (a ProgID expected)");
            s.progIds.push_back(progId);
            if (equals != std::string::npos) options.libraries.emplace_back(progId, value.substr(equals + 1));
        } else {
            throw EConvertError("Unknown option: " + option);
        }
    }
    return options;
}

std::string DaemonUsage() {
    return "usage: appserver [options]\n"
           "The application server daemon: serves the application and lookup server objects to the\n"
           "clients (the shell, the driver, the programs) over TCP, on SQLite or PostgreSQL. A client\n"
           "reaches it through its settings: [Server Information] ComputerName=HOST, ServerPort=PORT.\n\n"
           "  --address ADDR            address to listen on (default 127.0.0.1)\n"
           "  --port N                  port to listen on (default 2110; 0 picks a free one; 211, the\n"
           "                            clients' default ServerPort, needs root or CAP_NET_BIND_SERVICE)\n"
           "  --serve PROGID[=LIBRARY]  a server object clients may ask for, from a library when given\n"
           "                            (repeatable; default HUVEK44S.Class1 and KivrelS.Class1)\n"
           "  --sqlite FILE             the database of the server objects: an SQLite file, created,\n"
           "                            migrated and seeded on first start (default: the client path's\n"
           "                            data/ztrq.db, else $XDG_DATA_HOME or $HOME/.local/share, then\n"
           "                            ztrq31c/data/ztrq.db)\n"
           "  --pg CONNINFO             the database: PostgreSQL (a libpq connection string of the\n"
           "                            daemon's own role, no superuser needed), migrated\n"
           "  --pg-reader CONNINFO      PostgreSQL: the role clients' queries run as, which may only\n"
           "                            read (required with --pg; see server/daemon/README.md)\n"
           "  --statement-timeout SECONDS  longest a statement may run, a client's query or one of the\n"
           "                            daemon's own (default 30)\n"
           "  --codepage N              the code page of text at the database's edge (default 936)\n"
           "  --tls-cert FILE           the server's certificate chain (PEM): TLS for every client on\n"
           "                            another machine (required beyond the loopback address)\n"
           "  --tls-key FILE            the certificate's private key (PEM)\n"
           "  --set-password USER       set USER's password to the first line of standard input, then\n"
           "                            stop (with --sqlite or --pg)\n"
           "  --config FILE             settings from an INI file ([Server] Address, Port,\n"
           "                            MaxConnections, MaxUserConnections, MaxFrameSize,\n"
           "                            MemoryBudget, UserMemoryBudget,\n"
           "                            ReadTimeout, IdleTimeout,\n"
           "                            HelloTimeout, TlsCertificate, TlsKey; [Database] SQLite or\n"
           "                            PostgreSQL, PostgreSQLReader, CodePage, StatementTimeout);\n"
           "                            later options win\n"
           "  --max-connections N       signed-in connections served at once (default 64)\n"
           "  --max-user-connections N  signed-in connections of one user at once (default 16)\n"
           "  --max-frame-size BYTES    largest frame read or written (default 67108864)\n"
           "  --memory-budget MB        memory the calls under way may hold at once (their frames,\n"
           "                            arguments, rows and answers; default 1024); a call past it fails\n"
           "  --user-memory-budget MB   the same for the calls of one user (default 256)\n"
           "  --read-timeout SECONDS    longest wait inside a frame (default 30)\n"
           "  --idle-timeout SECONDS    longest wait between frames (default 28800; 0 for ever)\n"
           "  --hello-timeout SECONDS   the time a new connection has to sign in (default 10)\n";
}
