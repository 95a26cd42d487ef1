// Configuration readers: the host's installation folders from the registry key
// HKEY_LOCAL_MACHINE\Software\QVR\Trivane and the settings of the client file TrivaneC.ini and the
// server file TrivaneS.ini.
//
// Both readers do the whole reading in their constructors; create one, take the values needed and let it
// go (a fresh read every time). They never write configuration. Loaded() tells whether the load went
// through; ErrorRef() is "" or the message reference for the caller to show ("E;000015": the registry
// key cannot be opened; "E;000016": the client file lists no application server).
//
// On Linux the registry key comes from the registry stand-in (Registry.h, ZTRQ_REGISTRY), and the folder
// texts keep the module's backslash form ("<ClientPath>Profile\<user>\"); file functions turn them into
// Linux paths (NativePath in FileUtils.h). The installation folder values may be Linux folders such as
// "/opt/trivane/client/".
//
// The readers are plain classes: they own nothing a component would need (no owner, no streaming).
#pragma once

#include <functional>

#include "platform/base/Strings.h"
#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

class TIniFile;

// What the two readers share: installation folder, settings folder, profile, code pages and the two
// mode bytes derived from them, the support-callback flag, the file in use, the error reference and the
// work-path list.
class TTrivaneIniBase {
  public:
    virtual ~TTrivaneIniBase() = default;
    TTrivaneIniBase(const TTrivaneIniBase&) = delete;
    TTrivaneIniBase& operator=(const TTrivaneIniBase&) = delete;

    bool Loaded() const { return loaded_; }
    // The folder that holds the ini file in use (ends in a delimiter when not empty).
    const AnsiString& SettingsPath() const { return settingsPath_; }
    // "0" (shared settings) unless the registry says otherwise.
    const AnsiString& ProfileType() const { return profileType_; }
    // "Default", or the login name (at most 32 bytes) when per-user profiles are used.
    const AnsiString& ProfileUser() const { return profileUser_; }
    // "936", "950" or "437".
    const AnsiString& UICodePage() const { return uiCodePage_; }
    const AnsiString& DBCodePage() const { return dbCodePage_; }
    const AnsiString& SysCodePage() const { return sysCodePage_; }
    // 2: user-interface code page 950; 4: 936 on a system whose ANSI code page is 950; else 0.
    Byte DisplayMode() const { return displayMode_; }
    // 2: user interface 950 with database 936; 1: 936 with 950; else 0.
    Byte ConvertMode() const { return convertMode_; }
    bool SupportCallBack() const { return supportCallBack_; }
    // The full name of the ini file in use ("" when none was looked for).
    const AnsiString& IniFileName() const { return iniFileName_; }
    const AnsiString& ErrorRef() const { return errorRef_; }
    const AnsiString& ProductVersion() const { return productVersion_; }
    // One folder per entry: "name=folder" for the lines of [WorkDLLPath], each folder ending in '\' and
    // resolved against the installation folder; the single entry "<folder>C_PKG\" ("S_PKG\" for the
    // server) when the section has no lines.
    const TStringList& WorkPathList() const { return workPathList_; }

  protected:
    TTrivaneIniBase() = default;

    // Opens the registry key and reads the installation folder value (given its trailing delimiter)
    // and ProfileType. False when the key cannot be opened: ErrorRef becomes "E;000015".
    bool ReadRegistry(const AnsiString& pathValue, AnsiString& installPath);
    // Settings folder and ini file name for the installation folder and file name.
    void LocateIniFile(const AnsiString& installPath, const AnsiString& fileName);
    void ReadCodePages(const TIniFile& ini);
    void ComputeModes();
    void ReadWorkPaths(const TIniFile& ini, const AnsiString& installPath, const AnsiString& defaultFolder);

    bool loaded_ = false;
    AnsiString settingsPath_;
    AnsiString profileType_ = "0";
    AnsiString profileUser_ = "Default";
    AnsiString uiCodePage_ = "936";
    AnsiString dbCodePage_ = "936";
    AnsiString sysCodePage_ = "936";
    Byte displayMode_ = 0;
    Byte convertMode_ = 0;
    bool supportCallBack_ = false;
    AnsiString iniFileName_;
    AnsiString errorRef_;
    AnsiString productVersion_;
    TStringList workPathList_;

    // Step 1 of both loads: the defaults, the system code page and the modes derived from them.
    void SetDefaults();
};

// The client configuration (TrivaneC.ini below the registry value ClientPath).
class TTrivaneIniC : public TTrivaneIniBase {
  public:
    TTrivaneIniC();

    // The client installation folder, ending in a delimiter when not empty.
    const AnsiString& ClientPath() const { return clientPath_; }
    // 2 rows by one column per application server: row 0 the host name or address, row 1 the port
    // (an integer). Empty when no server is listed.
    const Variant& ServerList() const { return serverList_; }
    int ServerCount() const;
    // [Client Components] LangType as written ("ENG" when the file has none).
    const AnsiString& LangType() const { return langType_; }
    // The language of the screens (CHS, CHT or ENG; the language folder's name): LangType when the file
    // gives a known one; else the language of a UICodePage the file gives (936 CHS, 950 CHT, 437 ENG);
    // else the signed-in user's language (GetUserUILanguage); else that of the system code page. When
    // the file gives no UICodePage, an English screen takes the user-interface code page 437 (the
    // Chinese languages keep the system code page: Traditional texts are read in it).
    const AnsiString& Language() const { return language_; }
    // True when the file names the application servers ([Server Information] ComputerName); without it
    // the server list holds the default 127.0.0.1 and the module runs its server in process.
    bool ServerNamed() const { return serverNamed_; }
    // [Client Components] GridViewDataPath, default ClientPath + "c_Data\".
    const AnsiString& GridViewDataPath() const { return gridViewDataPath_; }
    // [UserDefine] CreateGifBeforeSendVL, "Y" by default.
    const AnsiString& SendImage() const { return sendImage_; }
    // [TaskMessageCenter Setting]; edition 9.0 only (edition 7.0.10 reads none and leaves them empty).
    const AnsiString& AutoCheckNewMsg() const { return autoCheckNewMsg_; }
    const AnsiString& CheckInterval() const { return checkInterval_; }
    const AnsiString& PopupMsg() const { return popupMsg_; }
    const AnsiString& LoginCheck() const { return loginCheck_; }

  private:
    bool Load();
    void ReadServers(const TIniFile& ini);
    void ChooseLanguage(const TIniFile* ini);

    AnsiString clientPath_;
    Variant serverList_;
    AnsiString langType_ = "ENG";
    AnsiString language_;
    bool serverNamed_ = false;
    AnsiString gridViewDataPath_;
    AnsiString sendImage_ = "Y";
    AnsiString autoCheckNewMsg_;
    AnsiString checkInterval_;
    AnsiString popupMsg_;
    AnsiString loginCheck_;
};

// Rows of TTrivaneIniS::DBSettings().
enum TDBSettingsRow { dbrMain = 0, dbrTemp = 1, dbrPasswordCtrl = 2, dbrExchange = 3 };
// Columns of TTrivaneIniS::DBSettings() for the main, temporary and exchange rows.
enum TDBSettingsCol {
    dbcAlias = 0,
    dbcUserName = 1,
    dbcPassword = 2,
    dbcDBType = 3,
    dbcDBName = 4,
    dbcServerName = 5,  // the temporary row holds its driver name here
    dbcConnectionTimeOut = 6,
    dbcCommandTimeOut = 7,
};
// Columns of the password-control row.
enum TDBPasswordCtrlCol {
    dbcCtrlComputerName = 0,
    dbcCtrlServerPort = 1,
    dbcCtrlClientSocketPort = 2,
    dbcCtrlCodeOrder = 3
};

// The server configuration (TrivaneS.ini below the registry value ServerPath).
class TTrivaneIniS : public TTrivaneIniBase {
  public:
    TTrivaneIniS();

    // The server installation folder, ending in a delimiter when not empty.
    const AnsiString& ServerPath() const { return serverPath_; }
    // 4 rows (TDBSettingsRow) by 8 columns (TDBSettingsCol, TDBPasswordCtrlCol); timeouts and ports are
    // integers, the rest texts; passwords of the main and temporary databases unscrambled.
    const Variant& DBSettings() const { return dbSettings_; }
    // 1 for a main database of type "ORACLE", 2 for "DB2" (without case), else 0.
    Byte MainDBKind() const { return mainDBKind_; }
    // Edition 9.0 only (edition 7.0.10 reads neither and leaves them empty).
    const AnsiString& SystemControlAddress() const { return systemControlAddress_; }
    const AnsiString& OtherSystemControlAddress() const { return otherSystemControlAddress_; }

  private:
    bool Load();
    void ReadDatabaseSettings(const TIniFile& ini);

    AnsiString serverPath_;
    Variant dbSettings_;
    Byte mainDBKind_ = 0;
    AnsiString systemControlAddress_;
    AnsiString otherSystemControlAddress_;
};

// The text stored for an empty password.
inline constexpr const char* EmptyPasswordSentinel = "QV_Say_NoPassWord_ThePassWordIsEmpty";
// What UnscramblePassword gives for a scrambled text that is not hexadecimal.
inline constexpr const char* PasswordErrorText = "QV_Say_Password_Error";

// Keyless, reversible: byte p (1-based) rotated right by p mod 8, written as two lowercase hexadecimal
// digits. An empty password is stored as the scrambled EmptyPasswordSentinel. Files rely on this form.
AnsiString ScramblePassword(const AnsiString& password);
// The reverse. A trailing odd character is ignored; the sentinel gives ""; a pair that is not
// hexadecimal gives PasswordErrorText and is reported (SetPasswordErrorLogger).
AnsiString UnscramblePassword(const AnsiString& scrambled);

// Receives the unscramble failures: the log label (ScramblePassword("DecodeSQLSa")) and the message.
// With no logger installed (the default, or after SetPasswordErrorLogger(nullptr)) the failure is written
// to the generator log (AlertLog.h) as an exception entry under that label.
using TPasswordErrorLogger = std::function<void(const AnsiString& label, const AnsiString& message)>;
void SetPasswordErrorLogger(TPasswordErrorLogger logger);

// A folder text resolved against a base folder: unchanged when it is absolute (a drive "C:...", a share
// "\\server..." or a Linux path starting with '/'); otherwise base followed by the path without one
// leading backslash.
AnsiString ResolvePath(const AnsiString& path, const AnsiString& base);
