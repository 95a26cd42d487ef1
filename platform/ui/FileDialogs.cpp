/*
 * Runs the open and save dialogs through one process-wide answer queue. Next takes a queued
 * answer, otherwise asks the display backend, records each dialog it handles, and raises when
 * there is neither. TOpenDialog::Execute copies its properties into a record, asks Next, splits
 * the answer into Files, and passes the first name to the virtual Accept. It repeats while Accept
 * refuses. The save dialog's Accept adds DefaultExt and may ask before reusing an existing file.
 */
#include "platform/ui/FileDialogs.h"

#include "platform/base/FileUtils.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"

ZTRQ_PUBLISHED(TOpenDialog) {
    c.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    c.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    c.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    c.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
    c.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    c.Property("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions).TypeName("TOpenOptions");
    c.Property("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}
ZTRQ_PUBLISHED(TSaveDialog) {}

TFileDialogScript& FileDialogScript() {
    // A function-local static: one script for the whole process, built on first use.
    static TFileDialogScript script;
    return script;
}

void TFileDialogScript::Reset() {
    answers_.clear();
    shown_.clear();
}

std::optional<AnsiString> TFileDialogScript::Next(TFileDialogRecord record) {
    if (answers_.empty()) {
        if (TUiBackend* backend = UiBackend(); backend && backend->HasFileDialogs()) {
            std::optional<AnsiString> chosen = backend->ShowFileDialog(record);
            record.Accepted = chosen.has_value();
            if (chosen) record.FileName = *chosen;
            shown_.push_back(std::move(record));
            return chosen;
        }
        // Recorded before raising, so a test can still see which dialog was shown.
        shown_.push_back(record);
        throw EInvalidOperation("A " + record.Kind + " (\"" + record.Title +
                                "\") was shown with no display and no scripted answer");
    }
    // A queued nullopt is a cancel: Accepted stays false and FileName keeps the dialog's own
    // value.
    std::optional<AnsiString> answer = answers_.front();
    answers_.pop_front();
    record.Accepted = answer.has_value();
    if (answer) record.FileName = *answer;
    shown_.push_back(std::move(record));
    return answer;
}

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner), files_(new TStringList) {}

TOpenDialog::~TOpenDialog() {
    delete files_;
}

bool TOpenDialog::Accept(AnsiString& fileName) {
    // Refusing shows a warning and makes Execute ask again.
    if (options_.Contains(ofFileMustExist) && !FileExists(fileName)) {
        MessageDlg(fileName + "\nFile not found.\nPlease verify the correct file name was given.", mtWarning,
                   {mbOK});
        return false;
    }
    return true;
}

bool TSaveDialog::Accept(AnsiString& fileName) {
    if (!DefaultExt().empty() && ExtractFileExt(fileName).empty()) {
        // DefaultExt is accepted with or without its dot: "txt" and ".txt" both turn "notes" into
        // "notes.txt".
        fileName += "." + (DefaultExt()[0] == '.' ? DefaultExt().substr(1) : DefaultExt());
    }
    if (Options().Contains(ofOverwritePrompt) && FileExists(fileName)) {
        // Answering No refuses the name, so Execute asks again.
        return MessageDlg(fileName + " already exists.\nDo you want to replace it?", mtWarning,
                          {mbYes, mbNo}) == mrYes;
    }
    return true;
}

bool TOpenDialog::Execute() {
    // The user is asked again while the chosen name is refused.
    for (int round = 0; round < 100; ++round) {
        TFileDialogRecord record;
        record.Kind = Kind();
        record.Title = title_;
        record.Filter = filter_;
        record.FilterIndex = filterIndex_;
        record.InitialDir = initialDir_;
        record.FileName = fileName_;
        record.DefaultExt = defaultExt_;
        record.Options = options_;
        std::optional<AnsiString> answer = FileDialogScript().Next(record);
        // A cancel returns false and leaves FileName and Files as they were.
        if (!answer) return false;
        files_->Clear();
        AnsiString rest = *answer;
        while (true) {
            // Names are split at ';' only with ofAllowMultiSelect. "a;b" gives two entries and
            // empty parts are kept; without the option the whole answer is one name.
            auto semi = options_.Contains(ofAllowMultiSelect) ? rest.find(';') : AnsiString::npos;
            files_->Add(rest.substr(0, semi));
            if (semi == AnsiString::npos) break;
            rest = rest.substr(semi + 1);
        }
        // Only the first name goes through Accept and becomes FileName; the others are stored as
        // given.
        AnsiString name = files_->Strings(0);
        if (!Accept(name)) continue;
        files_->SetStrings(0, name);
        fileName_ = name;
        return true;
    }
    throw EInvalidOperation(AnsiString(Kind()) + ": no acceptable file name was given");
}
