// The host's pick windows as its lookup-window services ("Com_Kivrel", HostServices.h), shown as modal
// forms: with the Qt backend in real windows, headless through a modal handler (Forms.h) that plays the
// user.
//
//   F2GetData(19-element request)   the lookup window (PickLookupForm.h) over the lookup server, asked
//       with the 11-element request made from it (LookupRequest); several rows may be picked when
//       element 9 is not 0; element 4, the start text, positions the window. Answers the picked rows
//       (an array of rows, each an array of the lookup's returned values), Unassigned when cancelled.
//   ShowInputDay(flag, date, database)  the date picker (PickDateForm.h): "YYYYMMDD", "" when cancelled.
//   GetPhrase2(user, company, owner, var text)  the lookup window over the phrases of the user and of
//       everyone (lookup "PHRASE" "01"), positioned on the text: 0 with the phrase in text, -1 (text
//       unchanged) when cancelled.
//   ShowCharaters(user, company, var value, flag, number)  the special-character picker (PickCharForm.h)
//       opened on page value, collecting several characters when flag is true: [the characters], and
//       the page shown last in value; Unassigned when cancelled.
//   GetCalcValue(text, owner)  the calculator (PickCalcForm.h) starting at text: the value, "" when
//       cancelled.
//   CallHelp(system, help id)  the help topic from the help folder (PickHelp.h), or the plain word
//       that no help is installed.
// A lookup the server does not define, or a request of the wrong shape, raises EPickError.
#pragma once

#include <functional>

#include "host/core/HostServices.h"

struct TPickServicesOptions {
    // The folder of the help topics (PickHelp.h); no help is installed when unset or empty.
    std::function<AnsiString()> helpFolder;
    // Opens a help topic file; the desktop's opener when unset.
    std::function<bool(const AnsiString& path)> openHelp;
    // The lookup server object to ask; by default a new "KivrelS.Class1" for each window.
    std::function<Variant()> lookupServer;
    // The signed-in user's language ("CHS", "CHT", "ENG"); CHS when unset or empty.
    std::function<AnsiString()> language;
    // The signed-in database name: the phrase picker's request carries none.
    std::function<AnsiString()> database;
    // The sign-in of each lookup server object, [program code, user, company, database, session flag,
    // callback flag] as the server's "Connect" takes it, so that the user's base-data limits apply to
    // requests that ask for them; unset or Empty: the object is not signed in.
    std::function<Variant()> signIn;
};

class TPickServices : public IHostServices {
  public:
    explicit TPickServices(TPickServicesOptions options = {});

    Variant F2GetData(const Variant& request) override;
    AnsiString ShowInputDay(bool rocYear, const AnsiString& date, const AnsiString& database) override;
    int GetPhrase2(const AnsiString& user, const AnsiString& company, HWND owner, AnsiString& text) override;
    Variant ShowCharaters(const AnsiString& user, const AnsiString& company, int& value, bool flag,
                          const AnsiString& number) override;
    AnsiString GetCalcValue(const AnsiString& text, HWND owner) override;
    void CallHelp(const AnsiString& system, const AnsiString& helpId) override;

    // The lookup server's request for a pick request: [kind, sub-kind, key values, 1, "", database,
    // product id, "", "", "", BaseLimited] from elements 0, 1, 2, 6, 10 and 14.
    static Variant LookupRequest(const Variant& pickRequest);

  private:
    Variant LookupServer() const;
    AnsiString Language() const;
    // Shows the lookup window; the picked rows or Unassigned.
    Variant ShowLookup(const Variant& lookupRequest, bool multiSelect, const AnsiString& startText);

    TPickServicesOptions options_;
};
