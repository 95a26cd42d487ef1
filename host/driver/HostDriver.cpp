/*
 * Runs a line-based script against a THostEngine and builds up a text transcript. Run splits the
 * script into lines and queues each modal ... end-modal block; every other non-empty line goes to
 * Execute. Execute dispatches on the lowercased first word to the engine, the message centre,
 * queued dialog, file or pick answers, or TFormCommands. When the program shows a modal form, the
 * handler installed by the constructor pops the oldest queued block and runs it against that form.
 * Dialogs are written lazily by WriteDialogs, which counts how many it has already written, so
 * they land in the transcript just before the next event.
 */
#include "host/driver/HostDriver.h"

#include "host/driver/DriverErrors.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"

namespace {

// The count includes the command word: "pick A" has 2 words against the 3 required, so it raises
// "Usage: pick NAME VALUE".
void RequireWords(const std::vector<AnsiString>& words, std::size_t count, const char* usage) {
    if (words.size() != count) throw EHostDriverError(AnsiString("Usage: ") + usage);
}

// Gives "none" when no codes were raised, so the notifications line is never left empty.
AnsiString CodesText(const std::vector<int>& codes) {
    AnsiString text;
    for (int code : codes)
        text += (text.empty() ? "" : ", ") + NotificationName(code);
    return text.empty() ? "none" : text;
}

}  // namespace

// Blanks are space, tab and CR. '#' ends the line only where a word would start; inside an
// unquoted word it is kept. A quote opens a quoted word only as a word's first character.
std::vector<AnsiString> SplitScriptLine(const AnsiString& line) {
    std::vector<AnsiString> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        AnsiString word;
        // Inside quotes a doubled quote is one quote: "a ""b""" gives the word a "b". An empty
        // pair "" gives an empty word.
        if (line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) throw EHostDriverError("Unclosed quote in: " + line);
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        word += '"';
                        i += 2;
                        continue;
                    }
                    // Nothing needs to follow the closing quote, so "a"b gives two words, a and b.
                    ++i;
                    break;
                }
                word += line[i++];
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

// Members are built in declaration order (engine_, picks_, forms_, centre_), so centre_ receives a
// constructed engine_. forms_ and the observers write through this object.
THostDriver::THostDriver(THostEngineOptions options)
    : engine_(std::move(options)),
      picks_(std::make_shared<TScriptedPicks>()),
      forms_([this](const AnsiString& line) { Write(line); }),
      centre_(std::make_unique<THostMessageCentre>(engine_)) {
    engine_.SetPickServices(picks_);
    centre_->SetObserver([this](const TMessageLink& link) {
        Write("message centre received " + IntToStr(static_cast<int>(centre_->Links().size())) + " " +
              (link.Readable() ? link.program : AnsiString("unreadable")));
    });
    engine_.SetPrintObserver([this](const TPrintJob& job) {
        // The output kind is named from the request, and the keys are joined with "||". A failed
        // job writes its reason instead of the files.
        const AnsiString what = job.request.output == TPrintRequest::TOutput::Preview  ? "preview"
                                : job.request.output == TPrintRequest::TOutput::Images ? "images"
                                                                                       : "print";
        AnsiString keys;
        for (const AnsiString& key : job.request.keys)
            keys += (keys.empty() ? "" : "||") + key;
        if (!job.error.empty()) {
            Write(what + " " + job.request.printProgram + " " + keys + " failed: " + job.error);
            return;
        }
        AnsiString files = job.pdf;
        if (!job.preview.empty()) files += " " + job.preview;
        for (const AnsiString& image : job.images)
            files += " " + image;
        Write(what + " " + job.request.printProgram + " " + keys + " -> " + files);
    });
    engine_.SetNotInstalledObserver([this](const TNotInstalledProgram& program) {
        Write("not installed " + program.code + " condition " + program.condition);
    });
    // Dialog answers are reset and default answers switched on, so a dialog with nothing queued
    // takes its default button.
    DialogScript().Reset();
    DialogScript().AnswerDefault(true);
    // The previous modal handler is kept so the destructor can put it back.
    previousModalHandler_ = SetModalHandler([this](TCustomForm* form) { RunModal(form); });
}

THostDriver::~THostDriver() {
    SetModalHandler(std::move(previousModalHandler_));
    DialogScript().Reset();
}

void THostDriver::RunModal(TCustomForm* form) {
    // Dialogs shown before this modal form are written first, so the transcript keeps the order of
    // events.
    WriteDialogs();
    Write("modal " + form->Name() + " \"" + form->Caption() + "\"");
    if (!modalScripts_.empty()) {
        // Each modal form takes the oldest queued block. A form shown when no block waits is
        // simply cancelled below.
        const std::vector<AnsiString> lines = std::move(modalScripts_.front());
        modalScripts_.pop_front();
        // The window the commands were attached to is restored afterwards, on success and on
        // exception alike, so later lines work on the outer window again.
        TCustomForm* window = forms_.Attached();
        forms_.Attach(form);
        try {
            for (const AnsiString& line : lines) {
                const std::vector<AnsiString> words = SplitScriptLine(line);
                if (!words.empty()) Execute(words);
                // Once the form has a modal result, the remaining lines of its block are skipped.
                if (form->ModalResult() != mrNone) break;
            }
        } catch (...) {
            forms_.Attach(window);
            throw;
        }
        forms_.Attach(window);
    }
    if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
    Write("end-modal " + form->Name() + " -> " + IntToStr(form->ModalResult()));
}

// Example: "a\nb" is stored as the text a\nb with a literal backslash, followed by one real line
// break.
void THostDriver::Write(const AnsiString& line) {
    // One line per event: line breaks inside a message are shown escaped.
    for (char c : line) {
        if (c == '\r') {
            transcript_ += "\\r";
        } else if (c == '\n') {
            transcript_ += "\\n";
        } else {
            transcript_ += c;
        }
    }
    transcript_ += '\n';
}

void THostDriver::WriteDialogs() {
    const auto& shown = DialogScript().Shown();
    // dialogsWritten_ indexes into the recorded list, so only dialogs shown since the last call
    // are written.
    for (; dialogsWritten_ < shown.size(); ++dialogsWritten_) {
        const TDialogRecord& d = shown[dialogsWritten_];
        Write("dialog " + d.Kind + " \"" + d.Caption + "\": " + d.Text + " -> " + IntToStr(d.Result));
    }
}

AnsiString THostDriver::Run(const AnsiString& script) {
    // Only the transcript added during this run is returned, although transcript_ keeps growing
    // across runs.
    const std::size_t start = transcript_.size();
    std::size_t lineStart = 0;
    int number = 0;
    // The <= comparison also processes the text after the last newline. "a\nb" yields the lines a
    // and b; "a\n" yields a and an empty line, which is skipped.
    while (lineStart <= script.size()) {
        std::size_t end = script.find('\n', lineStart);
        if (end == AnsiString::npos) end = script.size();
        ++number;
        const AnsiString line = script.substr(lineStart, end - lineStart);
        lineStart = end + 1;
        try {
            const std::vector<AnsiString> words = SplitScriptLine(line);
            // Block lines are stored raw rather than run, but they are still split first, so an
            // unclosed quote fails here with its line number.
            if (readingModal_) {
                if (!words.empty() && LowerCase(words[0]) == "end-modal") {
                    readingModal_ = nullptr;
                } else {
                    readingModal_->push_back(line);
                }
            } else if (!words.empty() && LowerCase(words[0]) == "modal") {
                modalScripts_.emplace_back();
                readingModal_ = &modalScripts_.back();
            } else if (!words.empty()) {
                Execute(words);
            }
        } catch (const EHostDriverError& e) {
            throw EHostDriverError("Line " + IntToStr(number) + " (" + Trim(line) + "): " + e.Message());
        }
    }
    // An unterminated block is dropped from the queue before raising, so no later modal form runs
    // it.
    if (readingModal_) {
        readingModal_ = nullptr;
        modalScripts_.pop_back();
        throw EHostDriverError("A modal block has no end-modal");
    }
    return transcript_.substr(start);
}

void THostDriver::Opened(std::shared_ptr<TProgramRun> run) {
    // last_ is set even for a failed open, so expect-error can read its error; only a successful
    // open enters windows_.
    last_ = std::move(run);
    forms_.AttachNewForm();
    WriteDialogs();
    Write("notifications " + CodesText(last_->NotificationCodes()));
    if (last_->Opened()) {
        windows_.emplace_back(last_, forms_.Attached());
        Write("opened " + last_->program.code + " rights " + IntToStr(last_->rights));
    } else {
        Write("open " + last_->program.code + " failed: " + last_->error);
    }
}

void THostDriver::Execute(const std::vector<AnsiString>& words) {
    // words must be non-empty, which Run and RunModal check before calling.
    const AnsiString command = LowerCase(words[0]);
    if (command == "signin") {
        RequireWords(words, 5, "signin USER COMPANY DATABASE PASSWORD");
        engine_.SignIn({words[1], words[2], words[3], words[4]});
        Write("signed in " + words[1] + " " + words[2] + " " + words[3] + " (" + engine_.Language() + ", " +
              IntToStr(static_cast<int>(engine_.Programs().size())) + " programs)");
    } else if (command == "programs") {
        for (const THostProgram& p : engine_.Programs())
            Write("program " + p.code + " " + p.subsystem + " " + p.name +
                  (engine_.ModulePath(p.code).empty() ? "" : " [installed]"));
    } else if (command == "open") {
        if (words.size() != 2 && words.size() != 3) throw EHostDriverError("Usage: open PROGRAM [MODE]");
        forms_.RememberForms();
        // When MODE is absent, -1 is passed. RememberForms runs before the open and AttachNewForm
        // after it, in Opened.
        Opened(engine_.OpenProgram(words[1], true, 0, words.size() == 3 ? StrToInt(words[2]) : -1));
    } else if (command == "messages") {
        int n = 0;
        for (const TMessageLink& link : centre_->Links())
            Write("message " + IntToStr(++n) +
                  (link.Readable()
                       ? " " + link.program + " " + link.company + " " + link.condition + ": " + link.summary
                       : " unreadable: " + link.text));
    } else if (command == "open-message") {
        RequireWords(words, 2, "open-message N");
        forms_.RememberForms();
        // N is 1-based, as the messages command numbers the links, and becomes a 0-based index.
        Opened(centre_->Open(static_cast<std::size_t>(StrToInt(words[1]) - 1)));
    } else if (command == "info") {
        if (!last_ || !last_->Opened()) throw EHostDriverError("No program is open");
        Write("info " + ShowValue(last_->module->GetInfo()) + " caption \"" +
              VarToStr(Variant(last_->module->GetCaption())) + "\"");
    } else if (command == "close" || command == "close-window") {
        if (!last_) throw EHostDriverError("No program was opened");
        // A copy is held because last_ may be reassigned below while run is still in use.
        const std::shared_ptr<TProgramRun> run = last_;
        // Notifications are cleared first, so the closed line shows only the codes raised by the
        // close.
        if (run->module && !run->module->Destroyed()) run->module->ClearNotifications();
        bool closed = true;
        if (command == "close") {
            engine_.CloseProgram(*run);
        } else {
            closed = engine_.CloseProgramWindow(*run);
        }
        WriteDialogs();
        if (!closed) {
            Write("close refused: " + run->program.code + " stays open");
        } else {
            forms_.Detach();
            Write("closed " + run->program.code + ": " + CodesText(run->NotificationCodes()));
            // The closed run and any other run no longer open are removed; the newest remaining
            // window becomes current. With none left, last_ still points at the closed run.
            std::erase_if(windows_, [&](const auto& w) { return w.first == run || !w.first->Opened(); });
            if (!windows_.empty()) {
                last_ = windows_.back().first;
                forms_.Attach(windows_.back().second);
            }
        }
    } else if (command == "dialog") {
        RequireWords(words, 2, "dialog RESULT");
        DialogScript().Answer(static_cast<TModalResult>(StrToInt(words[1])));
    } else if (command == "file") {
        RequireWords(words, 2, "file PATH");
        FileDialogScript().Answer(words[1]);
    } else if (command == "pick") {
        RequireWords(words, 3, "pick NAME VALUE");
        picks_->Answer(words[1], words[2]);
    } else if (command == "pick-rows") {
        // Each ROW is split on commas only (strict delimiter, so blanks do not split): "pick-rows
        // F2GetData 3301,A 3302" queues [["3301", "A"], ["3302"]] as texts.
        if (words.size() < 3) throw EHostDriverError("Usage: pick-rows NAME ROW [ROW...]");
        std::vector<Variant> rows;
        for (std::size_t i = 2; i < words.size(); ++i) {
            TStringList values;
            values.SetDelimiter(',');
            values.SetStrictDelimiter(true);
            values.SetDelimitedText(words[i]);
            std::vector<Variant> row;
            for (int v = 0; v < values.Count(); ++v)
                row.emplace_back(values[v]);
            rows.push_back(VarArrayOf(row));
        }
        picks_->Answer(words[1], VarArrayOf(rows));
    } else if (command == "calls") {
        for (const THostCallRecord& call : engine_.HostCalls().Calls())
            Write("call " + call.Text());
        // The log is cleared after writing, so the next calls command shows only newer calls.
        engine_.HostCalls().Clear();
    } else if (command == "expect-error") {
        RequireWords(words, 2, "expect-error TEXT");
        // A substring match against the last open's error; it also fails when nothing was opened.
        if (!last_ || last_->error.find(words[1]) == AnsiString::npos)
            throw EHostDriverError("Expected an open that failed with \"" + words[1] + "\", got \"" +
                                   (last_ ? last_->error : AnsiString("no open")) + "\"");
    } else if (forms_.Execute(words)) {
        WriteDialogs();
    } else {
        throw EHostDriverError("Unknown command \"" + words[0] + "\"");
    }
}
