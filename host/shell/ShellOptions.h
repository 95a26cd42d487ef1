// The shell's command line (ShellUsage() is the full text of --help).
//
//   quorvel-trivane [--db FILE] [--modules FOLDER]... [--edition 90|7010]
//                   [--user U [--company C] [--database D]] [--open PROGRAM] [--mode N]
//                   [--screenshot FILE.png]
//   quorvel-trivane --help
//
// Programs open in the host's open mode N: 0 (the default) shows the program's documents, 1 starts a new
// one.
// With --user the shell signs in at once instead of asking, with the password in the environment
// variable ZTRQ_PASSWORD (never on the command line, where anyone on the machine could read it). With
// --screenshot it runs unattended: it signs in (DS / DEMO / DEMO unless given), opens the program
// (ZTRQ31 unless given), saves a picture of its windows to FILE, prints the file's path and exits; the
// module's dialogs take their default answers, and every failure is printed with its cause.
#pragma once

#include <string>
#include <vector>

#include "platform/base/SysTypes.h"

struct TShellOptions {
    AnsiString databaseFile;  // default: DefaultShellDatabase()
    std::vector<AnsiString> moduleFolders;
    int edition = 90;
    AnsiString user, company, database;
    std::string password;  // from ZTRQ_PASSWORD
    AnsiString openProgram;
    int openMode = 0;
    AnsiString screenshot;
    bool help = false;

    bool SignInAtOnce() const { return !user.empty(); }
    bool Unattended() const { return !screenshot.empty(); }
};

// Raises EHostDriverError, naming the fault, for a bad command line.
TShellOptions ParseShellOptions(const std::vector<AnsiString>& args);
// The text --help prints.
std::string ShellUsage();

// $ZTRQ_DATA_DIR, else $HOME/.local/share/ztrq31c: where the demo client folder and database live.
AnsiString ShellDataFolder();
// ShellDataFolder() + "/demo.db".
AnsiString DefaultShellDatabase();
