// The scripted headless driver: runs module libraries through the host contract against the embedded
// server, answers dialogs (DialogScript()) and pick windows (TScriptedPicks) from a script, and writes
// a transcript of what happened: notifications, errors, dialogs shown and every host call.
//
// A script is one command a line; '#' starts a comment; arguments are separated by blanks, and an
// argument with blanks is written in double quotes:
//   signin USER COMPANY DATABASE PASSWORD  sign in (a refusal fails the script)
//   programs                         list the installed programs
//   open PROGRAM [MODE]              open the program in the host's open mode (1 unless MODE is given;
//                                    a module's failure is written, the script goes on)
//   info                             the open program's GetInfo and caption
//   close                            close the last program opened (the host's close: nothing is asked);
//                                    the commands go back to the window of the program opened before it,
//                                    when that one is still open
//   close-window                     close the last program's window as the clerk does: the program asks
//                                    about work not saved (answered like any dialog) and may stay open
//                                    ("close refused"); closed, as close
//   dialog RESULT                    queue the answer (a modal result number) of the next dialog
//   file PATH                        queue the answer (a file name) of the next file dialog
//   pick NAME VALUE                  queue the answer of the next pick window NAME (TScriptedPicks.h)
//   pick-rows NAME ROW [ROW...]      queue rows as the answer: each ROW its values separated by ","
//                                    (a lookup window's answer: "pick-rows F2GetData 3301")
//   modal ... end-modal              the lines between are run in the next modal window the program
//                                    opens (its commands work on that window); a modal window that
//                                    has no lines waiting, or that they leave open, is cancelled
//   calls                            write the host calls recorded so far, and forget them
//   expect-error TEXT                fail unless the last open failed with a message containing TEXT
//   messages                         list the links the message centre received ("message N PROGRAM
//                                    COMPANY CONDITION: TEXT", or "message N unreadable: TEXT")
//   open-message N                   open the program of message N on its document, as open does
// and the commands that work the open program's window (FormCommands.h).
// The transcript tells of every print job ("print|preview|images PROGRAM KEYS -> FILES", or "... failed:
// REASON") and of every program asked for that is not installed here ("not installed CODE condition
// TEXT").
// With nothing queued a dialog is answered with its default button.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "host/driver/FormCommands.h"
#include "host/driver/HostEngine.h"
#include "host/driver/MessageCentre.h"
#include "host/driver/ScriptedPicks.h"
#include "platform/ui/Forms.h"

class THostDriver {
  public:
    explicit THostDriver(THostEngineOptions options);
    ~THostDriver();
    THostDriver(const THostDriver&) = delete;
    THostDriver& operator=(const THostDriver&) = delete;

    THostEngine& Engine() noexcept { return engine_; }
    TScriptedPicks& Picks() noexcept { return *picks_; }
    THostMessageCentre& MessageCentre() noexcept { return *centre_; }

    // Runs the script's lines; returns the transcript (one line per event). Raises EHostDriverError
    // naming the line for a command that cannot run or an expectation not met.
    AnsiString Run(const AnsiString& script);
    // Runs one command (its words).
    void Execute(const std::vector<AnsiString>& words);

    const AnsiString& Transcript() const noexcept { return transcript_; }
    // The last program the script opened (nullptr before any).
    const std::shared_ptr<TProgramRun>& LastRun() const noexcept { return last_; }

  private:
    void Write(const AnsiString& line);
    void WriteDialogs();
    // A modal window of the program: the next waiting lines are run in it.
    void RunModal(TCustomForm* form);
    // Writes how an open went and attaches the commands to its window.
    void Opened(std::shared_ptr<TProgramRun> run);

    THostEngine engine_;
    std::shared_ptr<TScriptedPicks> picks_;
    TFormCommands forms_;
    std::unique_ptr<THostMessageCentre> centre_;
    std::shared_ptr<TProgramRun> last_;
    // The programs opened and still open, with their windows, the last opened last.
    std::vector<std::pair<std::shared_ptr<TProgramRun>, TCustomForm*>> windows_;
    AnsiString transcript_;
    std::size_t dialogsWritten_ = 0;
    // The lines of each modal block, in the order the script gave them, and the block being read.
    std::deque<std::vector<AnsiString>> modalScripts_;
    std::vector<AnsiString>* readingModal_ = nullptr;
    TModalHandler previousModalHandler_;
};

// The words of a script line (quotes removed; "" inside quotes is one quote).
std::vector<AnsiString> SplitScriptLine(const AnsiString& line);
