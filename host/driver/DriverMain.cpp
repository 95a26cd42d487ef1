// trivane-driver: runs a driver script (HostDriver.h) against the application server and prints the
// transcript.
//
//   trivane-driver [--db FILE] [--modules FOLDER]... [--edition 90|7010] SCRIPT|-
//   trivane-driver --help
//
// The server is the one the client settings name (as for the shell); in process, the database defaults
// to a fresh file in a temporary folder. "-" reads the script from the input. Exit status 0 when the
// script ran to its end, 1 when a command failed (its cause on stderr), 2 for a bad command line.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/core/HostAutomation.h"
#include "host/driver/DriverErrors.h"
#include "host/driver/HostDriver.h"
#include "host/driver/ModuleFolders.h"
#include "platform/base/CodePage.h"
#include "runtime/AppServerAddress.h"
#include "runtime/TrivaneINI.h"

namespace {

// Printed after each command-line fault, and at the top of --help.
const char* const kUsage =
    "usage: trivane-driver [--db FILE] [--modules FOLDER]... [--edition 90|7010] SCRIPT|-\n"
    "       trivane-driver --help\n";

// Writes the fault and the usage to stderr. It returns 2, the exit status for a bad command line,
// so main can return its result directly.
int Usage(const std::string& fault) {
    std::cerr << "trivane-driver: " << fault << "\n" << kUsage;
    return 2;
}

// Writes to stdout; main returns 0 right after it, without reading any script.
void Help() {
    std::cout << kUsage
              << "\n"
                 "Runs a script of commands against the programs, headless, and prints what happened: the\n"
                 "notifications, the message boxes and their answers, the pick windows, every host call.\n\n"
                 "  --db FILE           the SQLite database of the server in this process (default: a fresh\n"
                 "                      demo database in a temporary folder, removed afterwards)\n"
                 "  --modules FOLDER    where program libraries are looked for first (repeatable)\n"
                 "  --edition 90|7010   the edition of the programs (default 90)\n"
                 "  SCRIPT              the script file; - reads it from standard input\n\n"
                 "The application server is the one the client settings name, as for the shell (see\n"
                 "quorvel-trivane --help): none named, the server runs in this process.\n\n"
                 "Commands, one a line (# starts a comment; quote an argument that has blanks):\n"
                 "  signin USER COMPANY DATABASE PASSWORD   sign in\n"
                 "  programs                   list the installed programs\n"
                 "  open PROGRAM [MODE]        open a program (mode 1, a new document, unless given)\n"
                 "  info                       the open program's caption and GetInfo\n"
                 "  close                      close the last program opened\n"
                 "  dialog RESULT              the answer (a modal result) of the next message box\n"
                 "  pick NAME VALUE            the answer of the next pick window NAME\n"
                 "  pick-rows NAME ROW...      rows as the answer of a lookup window\n"
                 "  modal ... end-modal        lines run in the next modal window\n"
                 "  calls                      the host calls recorded so far\n"
                 "  expect-error TEXT          fail unless the last open failed with TEXT\n"
                 "and the commands that work the program's window (see host/driver/FormCommands.h):\n"
                 "  click NAME, key KEY, type TEXT, wheel NAME NOTCHES\n"
                 "                             the clerk's input: the mouse and the keys reach the focused\n"
                 "                             control as the window system's own input does\n"
                 "  focus NAME, column GRID FIELD, set DATASET.FIELD VALUE, edit|append|post|cancel DATASET\n"
                 "                             bypass the input (a shortcut, or what no key or click does)\n"
                 "  form, row, rows, state, expect, expect-count, expect-status, expect-dialog\n"
                 "                             what the window shows\n"
                 "Example:\n\n"
                 "  signin CHEN DEMO DEMO chen-demo\n"
                 "  open ZTRQ31 0\n"
                 "  info\n"
                 "  close\n";
}

}  // namespace

int main(int argc, char** argv) {
    AnsiString database, scriptFile;
    std::vector<AnsiString> folders;
    int edition = 90;
    // Arguments are read left to right. An option that takes a value uses the next argument only
    // when there is one (hasValue). So "--db" given as the last argument falls through to the
    // branch that reports it.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Help();
            return 0;
        } else if (arg == "--db" && hasValue) {
            database = argv[++i];
        } else if (arg == "--modules" && hasValue) {
            folders.push_back(argv[++i]);
        } else if (arg == "--edition" && hasValue) {
            // atoi gives 0 for text that is not a number, and the check below rejects that like
            // any value other than 90 or 7010.
            edition = std::atoi(argv[++i]);
            if (edition != 90 && edition != 7010)
                return Usage("the edition is 90 or 7010, not " + std::string(argv[i]));
        } else if (scriptFile.empty() && (arg == "-" || arg.rfind("--", 0) != 0)) {
            scriptFile = arg;
        } else if (arg.rfind("--", 0) == 0) {
            // With a value following, the option is unknown, so "--foo x" gives "unknown option
            // --foo". With no value following and a known option, "--db" as the last argument
            // gives "the option --db needs a value".
            return Usage(hasValue || (arg != "--db" && arg != "--modules" && arg != "--edition")
                             ? "unknown option " + arg
                             : "the option " + arg + " needs a value");
        } else {
            return Usage("one script only: " + arg);
        }
    }
    if (scriptFile.empty()) return Usage("no script given");

    // The whole script is read before the engine is built, so an unreadable file exits with 2
    // without reaching the server.
    std::stringstream script;
    if (scriptFile == "-") {
        script << std::cin.rdbuf();
    } else {
        // Binary mode passes the script's bytes through unchanged.
        std::ifstream in(scriptFile, std::ios::binary);
        if (!in) {
            std::cerr << "trivane-driver: cannot read " << scriptFile << "\n";
            return 2;
        }
        script << in.rdbuf();
    }

    THostEngineOptions options;
    try {
        // The server is the one the client settings name. If it cannot be read, the program exits
        // with 1, before any temporary folder exists.
        options.server = ReadAppServerAddress(TTrivaneIniC());
    } catch (const Exception& e) {
        std::cerr << "trivane-driver: " << AnsiToUtf8(e.Message()) << "\n";
        return 1;
    }
    std::filesystem::path tempFolder;
    // A temporary database is made only when no --db was given and the server runs in this
    // process. Otherwise database stays as given, which may be empty.
    if (database.empty() && options.server.inProcess) {
        // mkdtemp creates the folder and writes its unique suffix over the XXXXXX in place, so
        // pattern then holds the folder's path.
        char pattern[] = "/tmp/trivane-driver-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("trivane-driver: mkdtemp");
            return 2;
        }
        tempFolder = pattern;
        database = (tempFolder / "demo.db").string();
    }

    int status = 0;
    try {
        options.databaseFile = database;
        // The edition picks both the program library folders, searched after the ones given with
        // --modules, and the dependency version.
        options.moduleFolders = HostModuleFolders(folders, edition);
        options.dependencyVersion = HostVersionForEdition(edition);
        // The inner try catches a failed script command: the transcript so far is still printed
        // and the status becomes 1. A failure building the options or the driver reaches the outer
        // try instead, where no transcript is printed.
        THostDriver driver(options);
        try {
            driver.Run(script.str());
        } catch (const Exception& e) {
            std::cerr << "trivane-driver: " << AnsiToUtf8(e.Message()) << "\n";
            status = 1;
        }
        // The transcript goes to stdout as UTF-8; any failure cause has already been written to
        // stderr.
        std::cout << AnsiToUtf8(driver.Transcript());
    } catch (const Exception& e) {
        std::cerr << "trivane-driver: " << e.ClassName() << ": " << AnsiToUtf8(e.Message()) << "\n";
        status = 1;
    }
    // The temporary folder is removed on every path that reaches this point, failures included,
    // and errors from removing it are ignored.
    if (!tempFolder.empty()) {
        std::error_code ignored;  // a temporary folder left behind is harmless
        std::filesystem::remove_all(tempFolder, ignored);
    }
    return status;
}
