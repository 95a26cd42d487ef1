// The shell's own texts in the languages of the screens (CHS, CHT, ENG). Before anyone signs in the
// shell speaks the language of the client settings (TTrivaneIniC::Language); once a user signs in, that
// of the user's screens (the same rule, now with the user's language), as the programs it opens do.
#pragma once

#include <QString>

#include "platform/base/SysTypes.h"

enum class TShellText {
    NotSignedIn,
    SignedIn,  // %1 user, %2 company, %3 database, %4 server
    Program,
    Name,
    System,
    Module,
    Installed,
    Open,
    Ready,
    ProgramCount,  // %1
    Opening,       // %1 program
    NotOpened,     // %1 program
    SignInTitle,
    User,
    Password,
    Company,
    Database,
    DemoHint,
    Ok,
    Cancel,
    SignInFailed,
    ProgramFailed,  // %1 program
    InProcess,      // %1 database file
    Created,        // the programs' notifications
    Shown,
    Hidden,
    Destroyed,
    Closed,
    Error,
    MessageCentre,  // the message centre's list below the programs
    Time,
    Job,
    CompanyColumn,
    Document,
    OpenDocument,
};

// The text in the language ("CHS", "CHT", "ENG"; any other gives English).
QString ShellTr(TShellText text, const AnsiString& language);

// A program's notification (HOST_NOTIFY_CREATED ...) in the language; another code in hexadecimal.
QString ShellNotificationText(int code, const AnsiString& language);

// The language of the shell's screens now: the client settings' language (see TTrivaneIniC::Language).
AnsiString ShellLanguage();
