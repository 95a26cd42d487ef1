/*
 * Keeps a workstation's voucher-format choices in one INI section. Every write or delete goes
 * straight to the file through TIniFile, and then Load rereads the whole section into entries_, so
 * ReadVoucherFormat only ever looks at the cached lines. Both constructors load at once, and KeyOf
 * builds the same key for all three accessors.
 */
#include "tools/UserDefINI.h"

#include "platform/base/FileUtils.h"
#include "platform/base/IniFiles.h"
#include "platform/base/SysUtils.h"
#include "runtime/TrivaneINI.h"

TUserDefIni::TUserDefIni() : TUserDefIni(FileNameIn(TTrivaneIniC().ClientPath())) {}

TUserDefIni::TUserDefIni(const AnsiString& fileName) : fileName_(fileName) {
    Load();
}

AnsiString TUserDefIni::FileNameIn(const AnsiString& folder) {
    // An empty folder skips the delimiter test and yields "\UserDef.ini"; a folder that ends in
    // "/" or "\" is joined directly.
    const bool hasDelimiter = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    return folder + (hasDelimiter ? "" : "\\") + "UserDef.ini";
}

AnsiString TUserDefIni::KeyOf(const AnsiString& printProgram, const AnsiString& name) {
    return printProgram + "_" + StringReplace(name, "=", "$EQUAL$", {rfReplaceAll});
}

void TUserDefIni::Load() {
    entries_.Clear();
    if (!FileExists(fileName_)) return;
    const TIniFile ini(fileName_);
    ini.ReadSectionValues(Section, entries_);
}

AnsiString TUserDefIni::ReadVoucherFormat(const AnsiString& printProgram, const AnsiString& name) const {
    const AnsiString key = KeyOf(printProgram, name);
    // IndexOfName is tested first because Values gives an empty text both for a missing key and
    // for one stored with an empty value.
    if (entries_.IndexOfName(key) < 0) return NewFormat;
    return entries_.Values(key);
}

void TUserDefIni::WriteVoucherFormat(const AnsiString& printProgram, const AnsiString& name,
                                     const AnsiString& value) {
    // Storing the "<New>" caption means the same as having no entry, so the key is removed rather
    // than written.
    if (SameText(value, NewFormat)) {
        DeleteVoucherFormat(printProgram, name);
        return;
    }
    TIniFile ini(fileName_);
    ini.WriteString(Section, KeyOf(printProgram, name), value);
    // The cache is reread from disk rather than patched, so it shows exactly what TIniFile wrote.
    Load();
}

void TUserDefIni::DeleteVoucherFormat(const AnsiString& printProgram, const AnsiString& name) {
    if (FileExists(fileName_)) {
        TIniFile ini(fileName_);
        ini.DeleteKey(Section, KeyOf(printProgram, name));
    }
    Load();
}
