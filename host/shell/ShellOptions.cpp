/*
 * Turns the shell's command line into a TShellOptions, and supplies the --help text and the
 * default data folder and database path. ParseShellOptions walks the arguments once and takes the
 * word after each value option as its value. It then fills in defaults in a fixed order: the
 * database file, then the --screenshot defaults, then the sign-in defaults and the password from
 * ZTRQ_PASSWORD. Every bad argument raises EHostDriverError, and most of these messages end with
 * the short synopsis kUsage, which ShellUsage extends with the long description.
 */
#include "host/shell/ShellOptions.h"

#include <cstdlib>
#include <set>

#include "host/driver/DriverErrors.h"
#include "platform/base/SysUtils.h"

namespace {
const char* const kUsage =
    "usage: quorvel-trivane [--db FILE] [--modules FOLDER]... [--edition 90|7010]\n"
    "                       [--user U [--company C] [--database D]] [--open PROGRAM] [--mode N]\n"
    "                       [--screenshot FILE.png]\n"
    "       quorvel-trivane --help";
}

std::string ShellUsage() {
    return std::string(kUsage) +
           "\n\n"
           "The host shell: signs a user in on the application server, lists the programs and opens them.\n\n"
           "  --db FILE           the SQLite database of the server in this process (created with the demo\n"
           "                      company when missing; default $ZTRQ_DATA_DIR/demo.db, else\n"
           "                      ~/.local/share/ztrq31c/demo.db)\n"
           "  --modules FOLDER    where program libraries are looked for first (repeatable); then the\n"
           "                      client settings' [WorkDLLPath] folders, then the edition's build folder\n"
           "  --edition 90|7010   the edition of the programs: 9.0 (default) or 7.0.10\n"
           "  --user U            sign in at once as U (password in $ZTRQ_PASSWORD), company C and\n"
           "  --company C         database D (DEMO unless given); without --user the shell asks\n"
           "  --database D\n"
           "  --open PROGRAM      open the program after signing in (ZTRQ31 with --screenshot)\n"
           "  --mode N            the open mode: 0 shows the documents (default), 1 adds a new one\n"
           "  --screenshot FILE   unattended: sign in (DS unless --user), open, save a picture of the\n"
           "                      windows to FILE, print its path and exit; dialogs take their default\n"
           "                      answers and every failure is printed with its cause (exit status 1)\n"
           "  --help              this text\n\n"
           "The application server is the one the client settings name ([Server Information] of\n"
           "TrivaneC.ini in the registry's ClientPath; the registry file is $ZTRQ_REGISTRY, else\n"
           "~/.config/ztrq31c/registry.ini):\n"
           "  no ComputerName     the server runs in this process over the SQLite file --db\n"
           "  ComputerName=HOST   the daemon (appserver) at HOST, port ServerPort (default 211) or\n"
           "                      HOST:PORT; 127.0.0.1 and localhost alike; the daemon listens on 2110\n"
           "                      unless told otherwise. Sign-in, programs and documents all come\n"
           "                      from the daemon's database (SQLite or PostgreSQL).\n"
           "The screens speak the language of [Client Components] LangType (CHS, CHT, ENG) when the\n"
           "client settings give one, else that of [CodePage] UICodePage (936, 950, 437) when given,\n"
           "else the signed-in user's language.\n";
}

AnsiString ShellDataFolder() {
    // A set, non-empty ZTRQ_DATA_DIR is used as it stands; an empty one counts as unset.
    if (const char* dir = std::getenv("ZTRQ_DATA_DIR"); dir && *dir) return dir;
    const char* home = std::getenv("HOME");
    // Without HOME, or with an empty one, the folder falls under /tmp, giving
    // /tmp/.local/share/ztrq31c.
    return AnsiString(home && *home ? home : "/tmp") + "/.local/share/ztrq31c";
}

AnsiString DefaultShellDatabase() {
    return ShellDataFolder() + "/demo.db";
}

TShellOptions ParseShellOptions(const std::vector<AnsiString>& args) {
    TShellOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const AnsiString& arg = args[i];
        // --help only sets the flag and parsing goes on, so a bad argument after it still throws.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        // Any word not starting with -- is rejected, whether it is a stray value or a short option
        // other than -h.
        if (arg.compare(0, 2, "--") != 0)
            throw EHostDriverError("Unexpected argument \"" + arg + "\" (options start with --)\n" + kUsage);
        static const std::set<AnsiString> kValueOptions{"--db",   "--modules", "--edition",
                                                        "--user", "--company", "--database",
                                                        "--open", "--mode",    "--screenshot"};
        if (!kValueOptions.count(arg)) throw EHostDriverError("Unknown option " + arg + "\n" + kUsage);
        // A value option given as the last word has nothing to take.
        if (i + 1 >= args.size()) throw EHostDriverError("The option " + arg + " needs a value\n" + kUsage);
        // The next word is taken as the value whatever it is, so "--db --user" makes "--user" the
        // database file; the ++i also keeps the loop from reading it as an option.
        const AnsiString& value = args[++i];
        if (arg == "--db") {
            // When an option is repeated the last one wins, except --modules, which gathers every
            // folder in the order given.
            o.databaseFile = value;
        } else if (arg == "--modules") {
            o.moduleFolders.push_back(value);
        } else if (arg == "--edition") {
            // A non-number reads as 0 and so is refused like any edition other than 90 or 7010.
            o.edition = StrToIntDef(value, 0);
            if (o.edition != 90 && o.edition != 7010)
                throw EHostDriverError("The edition is 90 or 7010, not \"" + value + "\"");
        } else if (arg == "--user") {
            o.user = value;
        } else if (arg == "--company") {
            o.company = value;
        } else if (arg == "--database") {
            o.database = value;
        } else if (arg == "--open") {
            // The program code is kept in upper case, so --open ztrq31 opens ZTRQ31.
            o.openProgram = UpperCase(value);
        } else if (arg == "--mode") {
            // A non-number reads as -1 and is refused; any number from 0 up passes here.
            o.openMode = StrToIntDef(value, -1);
            if (o.openMode < 0)
                throw EHostDriverError("The open mode is a number from 0, not \"" + value + "\"");
        } else if (arg == "--screenshot") {
            o.screenshot = value;
        } else {
            throw EHostDriverError("Unknown option " + arg + "\n" + kUsage);
        }
    }
    // Defaults are filled in after the loop, so the order of the options on the line does not
    // matter.
    if (o.databaseFile.empty()) o.databaseFile = DefaultShellDatabase();
    // This runs before the sign-in defaults: filling in user DS makes SignInAtOnce true, so
    // --screenshot alone ends with user DS, company DEMO and database DEMO.
    if (o.Unattended()) {
        if (o.user.empty()) o.user = "DS";
        if (o.openProgram.empty()) o.openProgram = "ZTRQ31";
    }
    if (o.SignInAtOnce()) {
        if (o.company.empty()) o.company = "DEMO";
        // The database defaults to the company after the company's own default is set, so --user U
        // --company ACME gives database ACME.
        if (o.database.empty()) o.database = o.company;
        // An unset ZTRQ_PASSWORD leaves the password empty; without --user or --screenshot the
        // variable is never read.
        if (const char* password = std::getenv("ZTRQ_PASSWORD")) o.password = password;
    }
    return o;
}
