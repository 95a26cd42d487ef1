/*
 * Builds the module library search list. The given folders come first, then the work folders of
 * the client configuration when it loads, then the edition's build folder two levels above the
 * host executable's folder. Duplicates are kept.
 */
#include "host/driver/ModuleFolders.h"

#include "host/driver/DriverErrors.h"
#include "platform/base/FileUtils.h"
#include "runtime/TrivaneINI.h"

AnsiString EditionFolderName(int edition) {
    if (edition == 90) return "edition-9.0";
    if (edition == 7010) return "edition-7.0.10";
    // Any edition other than 90 and 7010 raises, which also stops HostModuleFolders.
    throw EHostDriverError("Unknown edition " + std::to_string(edition) + " (90 or 7010)");
}

std::vector<AnsiString> HostModuleFolders(const std::vector<AnsiString>& given, int edition) {
    std::vector<AnsiString> folders = given;
    const TTrivaneIniC client;
    if (client.Loaded()) {
        const TStringList& work = client.WorkPathList();
        for (int i = 0; i < work.Count(); ++i) {
            const AnsiString& entry = work.Strings(i);
            // "name=folder" lines, or a bare folder when the section is empty.
            const std::size_t eq = entry.find('=');
            folders.push_back(eq == AnsiString::npos ? entry : entry.substr(eq + 1));
        }
    }
    // <build>/host/<part>/<executable> -> <build>/<edition folder>/
    const AnsiString exeFolder = ExtractFilePath(ParamStr(0));
    // e.g. edition 90 with an executable in <build>/host/shell/ gives
    // "<build>/host/shell/../../edition-9.0/".
    folders.push_back(exeFolder + "../../" + EditionFolderName(edition) + "/");
    return folders;
}
