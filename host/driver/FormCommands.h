// Script commands that work a program's open window the way a clerk would: click a button or menu item,
// press a key, type into a field, and check what the window shows. The program's window is the form the
// host's Open created; everything is found by component name in its tree (the form, its data module,
// their datasets) and, for a window another one owns, among its owner's data (not its controls), so a
// script needs no knowledge of the program's classes.
//
//   form                             write the window's name, caption and status bar panels
//   click NAME                       click the button or menu item NAME (a disabled one fails the script)
//   focus NAME                       give the control NAME the focus, as a click into it would
//   column GRID FIELD                move the grid GRID to the column of FIELD
//   key KEY                          press KEY on the window ("F5", "Esc", "Ctrl+S", "Enter", ...)
//   wheel NAME NOTCHES               turn the mouse wheel over the control NAME by NOTCHES (negative:
//                                    towards the clerk, down a list), the mouse in its middle
//   type TEXT                        type TEXT into the control that has the focus
//   edit DATASET | append DATASET | post DATASET | cancel DATASET
//                                    the dataset operation itself (as the grid does for a new line)
//   set DATASET.FIELD VALUE          type VALUE into the field (its edit text)
//   row DATASET FIELD[,FIELD...]     write the current record's position and the fields' texts
//   rows DATASET FIELD[,FIELD...]    the same for every record of a browsing dataset (the current one stays
//                                    current)
//   state NAME[,NAME...]             write whether each control or menu item is enabled, hidden or
//                                    checked (and an edit's text)
//   expect DATASET.FIELD VALUE       fail unless the field's text is VALUE
//   expect-count DATASET N           fail unless the dataset holds N records
//   expect-status PANEL TEXT         fail unless status panel PANEL shows TEXT
//   expect-dialog TEXT               fail unless the last dialog shown contains TEXT
// An exception the program raises while it works is written as an "error" line and the script goes on,
// as the clerk would see a message and carry on.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/SysTypes.h"

class TComponent;
class TCustomForm;
class TDataSet;
class TField;

class TFormCommands {
  public:
    using TWriter = std::function<void(const AnsiString&)>;

    explicit TFormCommands(TWriter write) : write_(std::move(write)) {}

    // The forms open now; the window of a program opened after this call is the first form not in it.
    void RememberForms();
    // Takes the first form that was not there at RememberForms as the program's window (none: no window).
    void AttachNewForm();
    void Detach() { form_ = nullptr; }
    // The window the commands work on (a modal window over the program's, while it is open).
    TCustomForm* Attached() const noexcept { return form_; }
    void Attach(TCustomForm* form) { form_ = form; }

    // True when the command is one of these (and was run); false for a command this set does not know.
    bool Execute(const std::vector<AnsiString>& words);

  private:
    TCustomForm& Form() const;
    TComponent& Find(const AnsiString& name) const;
    TDataSet& DataSet(const AnsiString& name) const;
    TField& Field(const AnsiString& dottedName) const;
    void WriteRow(TDataSet& dataSet, const AnsiString& name, const AnsiString& fields);
    void Guarded(const std::function<void()>& action);

    TWriter write_;
    std::vector<TCustomForm*> before_;
    TCustomForm* form_ = nullptr;
};
