// Script commands that work a program's open window the way a clerk would: click a button or menu item,
// press a key, type into a field, and check what the window shows. The program's window is the form the
// host's Open created; everything is found by component name in its tree (the form, its data module,
// their datasets) and, for a window another one owns, among its owner's data (not its controls), so a
// script needs no knowledge of the program's classes.
//
// The input commands (click, key, type, wheel) reach the window by the route the window system's own
// input takes (platform/ui/Keyboard.h, ClickControl): a key goes to the focused control (while a grid's
// cell is edited, its editor), a character typed into a grid opens its editor, a click focuses and presses.
// The commands marked "bypasses input" do what no key or click does, or take a shortcut a clerk does not
// have: use them for checks and set-ups, not for the clerk's work.
//
//   form                             write the window's name, caption, status bar panels and the control
//                                    that has the focus
//   click NAME                       click the button, check box or menu item NAME with the mouse (a
//                                    disabled or hidden one fails the script)
//   focus NAME                       give the control NAME the focus, as a click into it would (bypasses
//                                    input: no press reaches the control)
//   column GRID FIELD                move the grid GRID to the column of FIELD (bypasses input; a clerk
//                                    moves there with Tab, Home and the arrows)
//   key KEY                          press KEY on the window ("F5", "Esc", "Ctrl+S", "Enter", ...)
//   wheel NAME NOTCHES               turn the mouse wheel over the control NAME by NOTCHES (negative:
//                                    towards the clerk, down a list), the mouse in its middle
//   type TEXT                        type TEXT as key strokes into the control that has the focus
//   edit DATASET | append DATASET | post DATASET | cancel DATASET
//                                    the dataset operation itself (bypasses input)
//   set DATASET.FIELD VALUE          write VALUE into the field's edit text (bypasses input: for what a
//                                    clerk cannot type)
//   row DATASET FIELD[,FIELD...]     write the current record's position and the fields' texts
//   rows DATASET FIELD[,FIELD...]    the same for every record of a browsing dataset (the current one stays
//                                    current)
//   state NAME[,NAME...]             write whether each control or menu item is enabled, hidden or
//                                    checked (and an edit's text, a data grid's column and the text of
//                                    the cell it edits)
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
