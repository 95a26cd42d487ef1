// The open and save dialogs. Headless, the file names come from a script (FileDialogScript: a queue of
// answers, each a file name or a cancel) and every dialog shown is recorded; without a scripted answer
// Execute shows the display backend's file dialog when it has one, else raises EInvalidOperation. The save
// dialog adds DefaultExt to a name without an extension and, with ofOverwritePrompt, asks before keeping the
// name of an existing file.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Component.h"

ZTRQ_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
          ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
          ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofEnableSizing);
using TOpenOptions = TSet<TOpenOption>;

// One file dialog as shown.
struct TFileDialogRecord {
    AnsiString Kind;  // "OpenDialog" or "SaveDialog"
    AnsiString Title;
    AnsiString Filter;
    int FilterIndex = 1;
    AnsiString InitialDir;
    AnsiString FileName;
    AnsiString DefaultExt;
    TOpenOptions Options;
    bool Accepted = false;
};

class TFileDialogScript {
  public:
    void Answer(const AnsiString& fileName) { answers_.emplace_back(fileName); }
    void AnswerCancel() { answers_.emplace_back(std::nullopt); }
    int PendingAnswers() const noexcept { return static_cast<int>(answers_.size()); }
    const std::vector<TFileDialogRecord>& Shown() const noexcept { return shown_; }
    void Reset();
    // The next answer for the dialog (recorded): a scripted one first, else the display backend's dialog;
    // raises when there is neither.
    std::optional<AnsiString> Next(TFileDialogRecord record);

  private:
    std::deque<std::optional<AnsiString>> answers_;
    std::vector<TFileDialogRecord> shown_;
};

TFileDialogScript& FileDialogScript();

class TOpenDialog : public TComponent {
    ZTRQ_CLASS(TOpenDialog, TComponent)
  public:
    explicit TOpenDialog(TComponent* owner);
    ~TOpenDialog() override;

    const AnsiString& FileName() const noexcept { return fileName_; }
    void SetFileName(const AnsiString& name) { fileName_ = name; }
    const AnsiString& Filter() const noexcept { return filter_; }
    void SetFilter(const AnsiString& filter) { filter_ = filter; }
    int FilterIndex() const noexcept { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }
    const AnsiString& InitialDir() const noexcept { return initialDir_; }
    void SetInitialDir(const AnsiString& dir) { initialDir_ = dir; }
    const AnsiString& DefaultExt() const noexcept { return defaultExt_; }
    void SetDefaultExt(const AnsiString& ext) { defaultExt_ = ext; }
    const AnsiString& Title() const noexcept { return title_; }
    void SetTitle(const AnsiString& title) { title_ = title; }
    TOpenOptions Options() const noexcept { return options_; }
    void SetOptions(TOpenOptions options) { options_ = options; }
    // The chosen files (one unless ofAllowMultiSelect; several names separated by ";" in an answer).
    TStrings* Files() const noexcept { return files_; }

    // True when the user chose a file (FileName and Files are set).
    virtual bool Execute();

  protected:
    virtual const char* Kind() const { return "OpenDialog"; }
    // Checks or adjusts the chosen name; false sends the user back to the dialog.
    virtual bool Accept(AnsiString& fileName);

  private:
    AnsiString fileName_;
    AnsiString filter_;
    int filterIndex_ = 1;
    AnsiString initialDir_;
    AnsiString defaultExt_;
    AnsiString title_;
    TOpenOptions options_{ofHideReadOnly, ofEnableSizing};
    TStringList* files_;
};

class TSaveDialog : public TOpenDialog {
    ZTRQ_CLASS(TSaveDialog, TOpenDialog)
  public:
    using TOpenDialog::TOpenDialog;

  protected:
    const char* Kind() const override { return "SaveDialog"; }
    bool Accept(AnsiString& fileName) override;
};
