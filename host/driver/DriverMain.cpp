// trivane-driver: runs a driver script (HostDriver.h) against the embedded server and prints the
// transcript.
//
//   trivane-driver [--db FILE] [--modules FOLDER]... [--edition 90|7010] SCRIPT|-
//
// The database defaults to a fresh file in a temporary folder; "-" reads the script from the input.
// Exit status 0 when the script ran to its end, 1 when a command failed, 2 for a bad command line.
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

namespace {

int Usage() {
    std::cerr << "usage: trivane-driver [--db FILE] [--modules FOLDER]... [--edition 90|7010] SCRIPT|-\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    AnsiString database, scriptFile;
    std::vector<AnsiString> folders;
    int edition = 90;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--db" && hasValue) {
            database = argv[++i];
        } else if (arg == "--modules" && hasValue) {
            folders.push_back(argv[++i]);
        } else if (arg == "--edition" && hasValue) {
            edition = std::atoi(argv[++i]);
        } else if (scriptFile.empty() && (arg == "-" || arg.rfind("--", 0) != 0)) {
            scriptFile = arg;
        } else {
            return Usage();
        }
    }
    if (scriptFile.empty() || (edition != 90 && edition != 7010)) return Usage();

    std::stringstream script;
    if (scriptFile == "-") {
        script << std::cin.rdbuf();
    } else {
        std::ifstream in(scriptFile, std::ios::binary);
        if (!in) {
            std::cerr << "trivane-driver: cannot read " << scriptFile << "\n";
            return 2;
        }
        script << in.rdbuf();
    }

    std::filesystem::path tempFolder;
    if (database.empty()) {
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
        THostEngineOptions options;
        options.databaseFile = database;
        options.moduleFolders = HostModuleFolders(folders, edition);
        options.dependencyVersion = HostVersionForEdition(edition);
        THostDriver driver(options);
        try {
            driver.Run(script.str());
        } catch (const Exception& e) {
            std::cerr << "trivane-driver: " << AnsiToUtf8(e.Message()) << "\n";
            status = 1;
        }
        std::cout << AnsiToUtf8(driver.Transcript());
    } catch (const Exception& e) {
        std::cerr << "trivane-driver: " << e.ClassName() << ": " << e.Message() << "\n";
        status = 1;
    }
    if (!tempFolder.empty()) {
        std::error_code ignored;  // a temporary folder left behind is harmless
        std::filesystem::remove_all(tempFolder, ignored);
    }
    return status;
}
