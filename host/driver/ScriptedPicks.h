// The pick windows and help answered from a script: each call takes the next answer queued for its
// name. A call with no answer queued is reported as not available, as for a host without the window.
#pragma once

#include <deque>
#include <map>

#include "host/core/HostServices.h"

class TScriptedPicks : public IHostServices {
  public:
    // Queues the answer of the next call of name: "F2GetData" (the rows), "ShowInputDay" (the date
    // text), "GetPhrase2" (the phrase; the call answers 0), "ShowCharaters" (the value), "GetCalcValue"
    // (the text), "CallHelp" (anything: the call is accepted). Names without case.
    void Answer(const AnsiString& name, Variant value);
    int Pending(const AnsiString& name) const;

    void CallHelp(const AnsiString& system, const AnsiString& helpId) override;
    Variant F2GetData(const Variant& request) override;
    AnsiString ShowInputDay(bool rocYear, const AnsiString& date, const AnsiString& database) override;
    int GetPhrase2(const AnsiString& user, const AnsiString& company, HWND owner, AnsiString& text) override;
    Variant ShowCharaters(const AnsiString& user, const AnsiString& company, int& value, bool flag,
                          const AnsiString& number) override;
    AnsiString GetCalcValue(const AnsiString& text, HWND owner) override;

  private:
    Variant Next(const char* name);

    std::map<AnsiString, std::deque<Variant>> answers_;
};
