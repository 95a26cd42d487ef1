#include "host/shell/ShellOptions.h"

#include <cstdlib>

#include "host/driver/DriverErrors.h"
#include "platform/base/SysUtils.h"

namespace {
const char* const kUsage =
    "quorvel-trivane [--db FILE] [--modules FOLDER]... [--edition 90|7010] [--user U --company C "
    "--database D] [--open PROGRAM] [--mode N] [--screenshot FILE.png]";
}

AnsiString ShellDataFolder() {
    if (const char* dir = std::getenv("ZTRQ_DATA_DIR"); dir && *dir) return dir;
    const char* home = std::getenv("HOME");
    return AnsiString(home && *home ? home : "/tmp") + "/.local/share/ztrq31c";
}

AnsiString DefaultShellDatabase() {
    return ShellDataFolder() + "/demo.db";
}

TShellOptions ParseShellOptions(const std::vector<AnsiString>& args) {
    TShellOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const AnsiString& arg = args[i];
        if (i + 1 >= args.size()) throw EHostDriverError("Bad argument \"" + arg + "\"; usage: " + kUsage);
        const AnsiString& value = args[++i];
        if (arg == "--db") {
            o.databaseFile = value;
        } else if (arg == "--modules") {
            o.moduleFolders.push_back(value);
        } else if (arg == "--edition") {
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
            o.openProgram = UpperCase(value);
        } else if (arg == "--mode") {
            o.openMode = StrToIntDef(value, -1);
            if (o.openMode < 0)
                throw EHostDriverError("The open mode is a number from 0, not \"" + value + "\"");
        } else if (arg == "--screenshot") {
            o.screenshot = value;
        } else {
            throw EHostDriverError("Bad argument \"" + arg + "\"; usage: " + kUsage);
        }
    }
    if (o.databaseFile.empty()) o.databaseFile = DefaultShellDatabase();
    if (o.Unattended()) {
        if (o.user.empty()) o.user = "DS";
        if (o.openProgram.empty()) o.openProgram = "ZTRQ31";
    }
    if (o.SignInAtOnce()) {
        if (o.company.empty()) o.company = "DEMO";
        if (o.database.empty()) o.database = o.company;
        if (const char* password = std::getenv("ZTRQ_PASSWORD")) o.password = password;
    }
    return o;
}
