/*
 * Loads the client or server settings from the registry and an ini file, and turns stored
 * passwords to and from a hex text of bit-rotated bytes. TTrivaneIniC and TTrivaneIniS each run
 * Load from their constructor and keep the result in loaded_. Both use the shared base steps in
 * order: SetDefaults, ReadRegistry for the installation folder, LocateIniFile for a per-user or
 * shared file, ReadCodePages, ComputeModes once the code pages are final, and ReadWorkPaths. Load
 * returns false when the registry key or folder is missing or, for the client, no server is
 * listed; the missing key and the missing servers also set errorRef_.
 */
#include "runtime/TrivaneINI.h"

#include <cctype>
#include <mutex>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/IniFiles.h"
#include "platform/base/Registry.h"
#include "platform/base/SysUtils.h"
#include "platform/base/UserLanguage.h"
#include "runtime/AlertLog.h"
#include "runtime/EditionTraits.h"

namespace {

// The language of a code page's screens ("" for another code page).
AnsiString CodePageLanguage(const AnsiString& codePage) {
    if (codePage == "936") return "CHS";
    if (codePage == "950") return "CHT";
    if (codePage == "437") return "ENG";
    return AnsiString();
}

// The text upper-cased when it names a language of the screens, else "".
AnsiString KnownLanguage(const AnsiString& text) {
    // Trims and upper-cases before comparing, so " eng" gives "ENG"; anything else, an empty value
    // included, gives "".
    const AnsiString language = UpperCase(Trim(text));
    return language == "CHS" || language == "CHT" || language == "ENG" ? language : AnsiString();
}

constexpr const char* kHostKey = "Software\\QVR\\Trivane";
constexpr const char* kKeyMissing = "E;000015";
constexpr const char* kNoServers = "E;000016";
constexpr std::size_t kMaxUserName = 32;

// The folder text with a trailing backslash, unless it already ends in a delimiter.
AnsiString WithTrailingBackslash(const AnsiString& folder) {
    // An empty folder becomes a single backslash.
    if (!folder.empty() && IsPathDelimiter(folder.back())) return folder;
    return folder + "\\";
}

// "1", "Y", "YES" and "TRUE" (any case) are true.
bool IsTrueText(const AnsiString& value) {
    const AnsiString upper = UpperCase(Trim(value));
    return upper == "1" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

// Rotations are taken modulo 8, so a count of 8 (the eighth character) leaves the byte unchanged
// and 9 acts like 1.
unsigned char RotateRight(unsigned char b, unsigned n) {
    n %= 8;
    return n == 0 ? b : static_cast<unsigned char>((b >> n) | (b << (8 - n)));
}

unsigned char RotateLeft(unsigned char b, unsigned n) {
    n %= 8;
    return n == 0 ? b : static_cast<unsigned char>((b << n) | (b >> (8 - n)));
}

// Both cases are accepted, so upper-case hex unscrambles although ScramblePassword writes lower
// case; -1 marks any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::mutex& LoggerMutex() {
    static std::mutex mutex;
    return mutex;
}

TPasswordErrorLogger& Logger() {
    static TPasswordErrorLogger logger;
    return logger;
}

// Writes the failure to the installed logger, or to the generator log when none is installed.
void ReportBadPair(const AnsiString& pair) {
    // The logger is copied under the lock and called after it is released, so a logger may call
    // SetPasswordErrorLogger without deadlock.
    TPasswordErrorLogger logger;
    {
        std::lock_guard lock(LoggerMutex());
        logger = Logger();
    }
    const AnsiString label = ScramblePassword("DecodeSQLSa");
    const AnsiString message = Utf8ToAnsi("解析 Sa 时发生错误!", 936);
    if (logger) {
        logger(label, message);
        return;
    }
    // The error object is built only to be passed to LogException and is never thrown; the caller
    // still returns PasswordErrorText.
    const EConvertError error("'$" + pair + "' is not a valid integer value");
    LogException(&error, label, message);
}

}  // namespace

// --- Passwords and paths ------------------------------------------------------------------------------

AnsiString ScramblePassword(const AnsiString& password) {
    // An empty password is scrambled as EmptyPasswordSentinel instead, and UnscramblePassword maps
    // that sentinel back to an empty text.
    const AnsiString plain = password.empty() ? AnsiString(EmptyPasswordSentinel) : password;
    static const char* const digits = "0123456789abcdef";
    AnsiString result;
    result.reserve(plain.size() * 2);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Byte i is rotated right by i+1 bits and written as two lower-case hex digits. Example:
        // "A" (0x41) at position 0 rotates right by 1 to 0xA0, giving "a0".
        const unsigned char b =
            RotateRight(static_cast<unsigned char>(plain[i]), static_cast<unsigned>(i + 1));
        result.push_back(digits[b >> 4]);
        result.push_back(digits[b & 0x0F]);
    }
    return result;
}

AnsiString UnscramblePassword(const AnsiString& scrambled) {
    AnsiString plain;
    // Reads two digits per byte and ignores an odd trailing character. Byte k is rotated left by
    // k+1, which undoes ScramblePassword: "a0" gives 0xA0, rotated left by 1 to 0x41, "A".
    for (std::size_t i = 0; i + 1 < scrambled.size(); i += 2) {
        const int high = HexDigit(scrambled[i]);
        const int low = HexDigit(scrambled[i + 1]);
        if (high < 0 || low < 0) {
            ReportBadPair(scrambled.substr(i, 2));
            // The first bad pair ends decoding: it is reported, and PasswordErrorText replaces the
            // whole result.
            return PasswordErrorText;
        }
        const auto pair = static_cast<unsigned char>(high * 16 + low);
        plain.push_back(static_cast<char>(RotateLeft(pair, static_cast<unsigned>(i / 2 + 1))));
    }
    return plain == EmptyPasswordSentinel ? AnsiString() : plain;
}

void SetPasswordErrorLogger(TPasswordErrorLogger logger) {
    std::lock_guard lock(LoggerMutex());
    Logger() = std::move(logger);
}

AnsiString ResolvePath(const AnsiString& path, const AnsiString& base) {
    // A path counts as absolute when it starts with a drive letter and colon, two backslashes, or
    // a slash; it is then returned unchanged.
    const bool drive =
        path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    const bool share = path.compare(0, 2, "\\\\") == 0;
    const bool linuxAbsolute = !path.empty() && path[0] == '/';
    if (drive || share || linuxAbsolute) return path;
    return base + (!path.empty() && path[0] == '\\' ? path.substr(1) : path);
}

// --- Shared steps -------------------------------------------------------------------------------------

void TTrivaneIniBase::SetDefaults() {
    profileType_ = "0";
    profileUser_ = "Default";
    dbCodePage_ = "936";
    const int acp = GetACP();
    // Only the two Chinese ANSI code pages are kept; any other system code page is treated as
    // "437", and the screen code page starts equal to it.
    sysCodePage_ = (acp == 936 || acp == 950) ? IntToStr(acp) : AnsiString("437");
    uiCodePage_ = sysCodePage_;
    supportCallBack_ = false;
    ComputeModes();
}

bool TTrivaneIniBase::ReadRegistry(const AnsiString& pathValue, AnsiString& installPath) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // A missing key sets errorRef_ and fails. A missing value only leaves installPath empty, which
    // both Load methods also treat as failure.
    if (!reg.OpenKeyReadOnly(kHostKey)) {
        errorRef_ = kKeyMissing;
        return false;
    }
    installPath = reg.ReadString(pathValue);
    const AnsiString profileType = reg.ReadString("ProfileType");
    if (!profileType.empty()) profileType_ = profileType;
    if (!installPath.empty()) installPath = WithTrailingBackslash(installPath);
    return true;
}

void TTrivaneIniBase::LocateIniFile(const AnsiString& installPath, const AnsiString& fileName) {
    if (profileType_ != "0") {
        profileUser_ = GetUserName().substr(0, kMaxUserName);
        settingsPath_ = installPath + "Profile\\" + profileUser_ + "\\";
    } else {
        settingsPath_ = installPath;
    }
    iniFileName_ = settingsPath_ + fileName;
    if (!FileExists(iniFileName_)) {
        // No per-user file: the shared one in the installation folder (the profile user stays).
        settingsPath_ = installPath;
        iniFileName_ = settingsPath_ + fileName;
    }
}

void TTrivaneIniBase::ReadCodePages(const TIniFile& ini) {
    productVersion_ = ini.ReadString("ProductVersion", "Version", "");
    uiCodePage_ = ini.ReadString("CodePage", "UICodePage", sysCodePage_);
    dbCodePage_ = ini.ReadString("CodePage", "DBCodePage", "936");
}

void TTrivaneIniBase::ComputeModes() {
    // Each mode depends only on the current code pages, so it must be recomputed whenever one of
    // them changes; this is why the client's Load calls it three times.
    if (uiCodePage_ == "950") {
        displayMode_ = 2;
    } else if (uiCodePage_ == "936" && sysCodePage_ == "950") {
        displayMode_ = 4;
    } else {
        displayMode_ = 0;
    }
    // Screen 950 with database 936 gives 2 and the reverse gives 1; equal code pages, or 437 on
    // either side, give 0.
    if (uiCodePage_ == "950" && dbCodePage_ == "936") {
        convertMode_ = 2;
    } else if (uiCodePage_ == "936" && dbCodePage_ == "950") {
        convertMode_ = 1;
    } else {
        convertMode_ = 0;
    }
}

void TTrivaneIniBase::ReadWorkPaths(const TIniFile& ini, const AnsiString& installPath,
                                    const AnsiString& defaultFolder) {
    ini.ReadSectionValues("WorkDLLPath", workPathList_);
    // An empty or missing WorkDLLPath section leaves one entry, installPath plus the default
    // folder, written as a bare value without a name.
    if (workPathList_.Count() == 0) {
        workPathList_.Add(installPath + defaultFolder);
        return;
    }
    for (int i = 0; i < workPathList_.Count(); ++i) {
        // Each value gets a trailing backslash and is resolved against installPath; the entry is
        // rewritten as name=folder and keeps its name.
        const AnsiString folder =
            ResolvePath(WithTrailingBackslash(workPathList_.ValueFromIndex(i)), installPath);
        workPathList_.SetStrings(i, workPathList_.Names(i) + "=" + folder);
    }
}

// --- Client -------------------------------------------------------------------------------------------

TTrivaneIniC::TTrivaneIniC() {
    loaded_ = Load();
}

bool TTrivaneIniC::Load() {
    SetDefaults();
    // Choosing before the registry is read sets language_ and uiCodePage_ even when Load fails
    // early. The modes are recomputed because choosing English switches the screen code page to
    // 437.
    ChooseLanguage(nullptr);
    ComputeModes();
    if (!ReadRegistry("ClientPath", clientPath_) || clientPath_.empty()) return false;
    LocateIniFile(clientPath_, "TrivaneC.ini");
    const TIniFile ini(iniFileName_);

    // LangType must be read before ChooseLanguage(&ini), which takes langType_ as its first
    // source.
    langType_ = ini.ReadString("Client Components", "LangType", "ENG");
    gridViewDataPath_ = ini.ReadString("Client Components", "GridViewDataPath", clientPath_ + "c_Data\\");
    sendImage_ = ini.ReadString("UserDefine", "CreateGifBeforeSendVL", "Y");
    ReadCodePages(ini);
    ChooseLanguage(&ini);
    supportCallBack_ = IsTrueText(ini.ReadString("Server Information", "SupportCallBack", "0"));
    if constexpr (Edition::Is90) {
        autoCheckNewMsg_ = ini.ReadString("TaskMessageCenter Setting", "AutoCheckNewMsg", "1");
        checkInterval_ = ini.ReadString("TaskMessageCenter Setting", "CheckInterval", "1");
        popupMsg_ = ini.ReadString("TaskMessageCenter Setting", "PopupMsg", "1");
        loginCheck_ = ini.ReadString("TaskMessageCenter Setting", "LoginCheck", "0");
    }
    ComputeModes();

    ReadServers(ini);
    // A failure in ReadServers stops Load before the work paths are read.
    if (!errorRef_.empty()) return false;
    ReadWorkPaths(ini, clientPath_, "C_PKG\\");
    return true;
}

void TTrivaneIniC::ChooseLanguage(const TIniFile* ini) {
    const bool uiCodePageGiven = ini && ini->ValueExists("CodePage", "UICodePage");
    AnsiString language;
    // The sources are tried in this order: a known LangType from the file, the language of an
    // explicitly given UICodePage, the user's interface language, the current screen code page,
    // and finally "CHS".
    if (ini && ini->ValueExists("Client Components", "LangType")) language = KnownLanguage(langType_);
    if (language.empty() && uiCodePageGiven) language = CodePageLanguage(uiCodePage_);
    if (language.empty()) language = KnownLanguage(GetUserUILanguage());
    if (language.empty()) language = CodePageLanguage(uiCodePage_);
    language_ = language.empty() ? AnsiString("CHS") : language;
    // English forces screen code page 437 only when the file does not set UICodePage; an explicit
    // setting is kept.
    if (!uiCodePageGiven && language_ == "ENG") uiCodePage_ = "437";
}

void TTrivaneIniC::ReadServers(const TIniFile& ini) {
    serverNamed_ = ini.ValueExists("Server Information", "ComputerName");
    AnsiString hosts = ini.ReadString("Server Information", "ComputerName", "127.0.0.1");
    const int port = ini.ReadInteger("Server Information", "ServerPort", 211);
    // One trailing ';' is dropped. A present but empty value, or a lone ';', leaves no hosts and
    // sets kNoServers.
    if (!hosts.empty() && hosts.back() == ';') hosts.pop_back();
    if (hosts.empty()) {
        errorRef_ = kNoServers;
        return;
    }
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    // Splits on every ';' and keeps empty parts, so "a;;b" gives three hosts, the middle one
    // empty.
    for (;;) {
        const std::size_t end = hosts.find(';', start);
        parts.push_back(hosts.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
        if (end == AnsiString::npos) break;
        start = end + 1;
    }
    // Two rows with one column per host: row 0 holds the host, row 1 the single port read for all
    // of them.
    serverList_ = VarArrayCreate({0, 1, 0, static_cast<int>(parts.size()) - 1}, varVariant);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        serverList_.PutElement({0, static_cast<int>(i)}, parts[i]);
        serverList_.PutElement({1, static_cast<int>(i)}, port);
    }
}

int TTrivaneIniC::ServerCount() const {
    // Counts columns from the bounds of the second dimension; the count is 0 when serverList_
    // holds no array.
    return VarIsArray(serverList_) ? VarArrayHighBound(serverList_, 2) - VarArrayLowBound(serverList_, 2) + 1
                                   : 0;
}

// --- Server -------------------------------------------------------------------------------------------

TTrivaneIniS::TTrivaneIniS() {
    loaded_ = Load();
}

bool TTrivaneIniS::Load() {
    SetDefaults();
    // With no server folder configured there is no file to read: looking for "TrivaneS.ini" in the
    // current folder would read whatever happens to be there.
    if (!ReadRegistry("ServerPath", serverPath_) || serverPath_.empty()) return false;
    LocateIniFile(serverPath_, "TrivaneS.ini");
    const TIniFile ini(iniFileName_);

    ReadCodePages(ini);
    ReadDatabaseSettings(ini);
    supportCallBack_ = IsTrueText(ini.ReadString("DBPasswordCtrl", "SupportCallBack", ""));
    ComputeModes();
    ReadWorkPaths(ini, serverPath_, "S_PKG\\");
    return true;
}

void TTrivaneIniS::ReadDatabaseSettings(const TIniFile& ini) {
    const char* const dbe = "DBE Setting";
    // A 4 by 8 array of variants indexed by the dbr row and dbc column constants; the
    // password-control row uses its own dbcCtrl columns.
    dbSettings_ = VarArrayCreate({0, 3, 0, 7}, varVariant);
    const auto put = [this](int row, int col, const Variant& value) {
        dbSettings_.PutElement({row, col}, value);
    };

    const AnsiString mainType = ini.ReadString(dbe, "MainDBType", "MSSQL");
    const AnsiString mainServer = ini.ReadString(dbe, "MainServerName", "");
    put(dbrMain, dbcAlias, ini.ReadString(dbe, "MainAlias", "Quorvel"));
    put(dbrMain, dbcUserName, ini.ReadString(dbe, "MainUserName", "sa"));
    // Main and temp passwords are stored scrambled and are unscrambled here. A malformed value
    // becomes PasswordErrorText and is reported through ReportBadPair.
    put(dbrMain, dbcPassword, UnscramblePassword(ini.ReadString(dbe, "XXXXXX", "")));
    put(dbrMain, dbcDBType, mainType);
    put(dbrMain, dbcDBName, ini.ReadString(dbe, "MainDBName", ""));
    put(dbrMain, dbcServerName, mainServer);
    put(dbrMain, dbcConnectionTimeOut, ini.ReadInteger(dbe, "MainConnectionTimeOut", 300));
    put(dbrMain, dbcCommandTimeOut, ini.ReadInteger(dbe, "MainCommandTimeOut", 3000));

    put(dbrTemp, dbcAlias, ini.ReadString(dbe, "TempAlias", "QuorvelTemp"));
    put(dbrTemp, dbcUserName, ini.ReadString(dbe, "TempUserName", "sa"));
    put(dbrTemp, dbcPassword, UnscramblePassword(ini.ReadString(dbe, "TempPassword", "")));
    put(dbrTemp, dbcDBType, ini.ReadString(dbe, "TempDBType", "PARADOX"));
    put(dbrTemp, dbcDBName, ini.ReadString(dbe, "TempDBName", ""));
    put(dbrTemp, dbcServerName, ini.ReadString(dbe, "TempDriverName", "PostgreSQL"));
    put(dbrTemp, dbcConnectionTimeOut, ini.ReadInteger(dbe, "TempConnectionTimeOut", 300));
    put(dbrTemp, dbcCommandTimeOut, ini.ReadInteger(dbe, "TempCommandTimeOut", 3000));

    put(dbrPasswordCtrl, dbcCtrlComputerName, Trim(ini.ReadString("DBPasswordCtrl", "ComputerName", "")));
    put(dbrPasswordCtrl, dbcCtrlServerPort, ini.ReadInteger("DBPasswordCtrl", "ServerPort", 211));
    put(dbrPasswordCtrl, dbcCtrlClientSocketPort,
        ini.ReadInteger("DBPasswordCtrl", "ClientSocketPort", 1024));
    put(dbrPasswordCtrl, dbcCtrlCodeOrder,
        ini.ReadString(dbe, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN"));

    put(dbrExchange, dbcAlias, ini.ReadString(dbe, "EctAlias", "EDIDATA"));
    put(dbrExchange, dbcUserName, ini.ReadString(dbe, "EctUserName", "sa"));
    put(dbrExchange, dbcPassword, ini.ReadString(dbe, "EctPassword", ""));  // stored as it is, not scrambled

    const AnsiString upperType = UpperCase(mainType);
    // The upper-cased main type gives 1 or 2 for the two names tested, and 0 for any other type,
    // the default included.
    mainDBKind_ = upperType == "ORACLE" ? 1 : (upperType == "DB2" ? 2 : 0);

    if constexpr (Edition::Is90) {
        systemControlAddress_ = Trim(ini.ReadString(dbe, "SystemControlAddress", ""));
        // Each control address falls back to the main server name when the file leaves it empty or
        // blank.
        if (systemControlAddress_.empty()) systemControlAddress_ = mainServer;
        otherSystemControlAddress_ = Trim(ini.ReadString(dbe, "OtherSystemControlAddress", ""));
        if (otherSystemControlAddress_.empty()) otherSystemControlAddress_ = mainServer;
    }
}
