/*
 * Answers the host's pick and help calls from queues of scripted answers, keyed by upper-cased
 * call name. Each call takes the front answer of its queue, so answers come out in the order they
 * were queued. An absent or empty queue is reported through NotServed.
 */
#include "host/driver/ScriptedPicks.h"

#include "platform/base/SysUtils.h"

void TScriptedPicks::Answer(const AnsiString& name, Variant value) {
    // Upper-casing the key makes "f2getdata" and "F2GetData" fill the same queue.
    answers_[UpperCase(name)].push_back(std::move(value));
}

int TScriptedPicks::Pending(const AnsiString& name) const {
    const auto found = answers_.find(UpperCase(name));
    return found == answers_.end() ? 0 : static_cast<int>(found->second.size());
}

Variant TScriptedPicks::Next(const char* name) {
    auto found = answers_.find(UpperCase(name));
    if (found == answers_.end() || found->second.empty()) NotServed(name);
    Variant value = std::move(found->second.front());
    found->second.pop_front();
    return value;
}

void TScriptedPicks::CallHelp(const AnsiString&, const AnsiString&) {
    // The answer is taken from the queue and discarded.
    Next("CallHelp");
}

Variant TScriptedPicks::F2GetData(const Variant&) {
    return Next("F2GetData");
}

AnsiString TScriptedPicks::ShowInputDay(bool, const AnsiString&, const AnsiString&) {
    return VarToStr(Next("ShowInputDay"));
}

int TScriptedPicks::GetPhrase2(const AnsiString&, const AnsiString&, HWND, AnsiString& text) {
    text = VarToStr(Next("GetPhrase2"));
    // Answers 0 whatever text was queued.
    return 0;
}

Variant TScriptedPicks::ShowCharaters(const AnsiString&, const AnsiString&, int&, bool, const AnsiString&) {
    return Next("ShowCharaters");
}

AnsiString TScriptedPicks::GetCalcValue(const AnsiString&, HWND) {
    return VarToStr(Next("GetCalcValue"));
}
