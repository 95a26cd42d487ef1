/*
 * Runs the script commands that work and inspect a program's window. RememberForms and
 * AttachNewForm choose that window: the first screen form not present in the earlier snapshot.
 * Commands that touch the window first check, through Form, that it is still on the screen. They
 * resolve names through Find: the form itself, then its owner tree, then the non-visual components
 * of its owners. Execute dispatches on the lower-cased first word. Script mistakes raise
 * EHostDriverError and stop the script; examples are a wrong word count, an unknown name, a
 * disabled target or an expectation not met. Exceptions the program raises inside Guarded become
 * "error" lines instead.
 */
#include "host/driver/FormCommands.h"

#include <algorithm>
#include <cstdlib>

#include "host/driver/DriverErrors.h"
#include "platform/base/SysUtils.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

// words includes the command itself, so count is the number of arguments plus one; "click NAME"
// needs 2.
void Require(const std::vector<AnsiString>& words, std::size_t count, const char* usage) {
    if (words.size() != count) throw EHostDriverError(AnsiString("Usage: ") + usage);
}

// A snapshot of the screen's forms, in the screen's order.
std::vector<TCustomForm*> OpenForms() {
    std::vector<TCustomForm*> forms;
    for (int i = 0; i < Screen->FormCount(); ++i)
        forms.push_back(Screen->Forms(i));
    return forms;
}

// Depth-first through the owner tree: the form's own components, then those of its data modules.
TComponent* FindInTree(TComponent* root, const AnsiString& name) {
    // Components root owns directly are matched first, then each owned component is searched in
    // owner order. So a shallow match beats a deeper one, and among deeper matches the first
    // branch wins.
    if (TComponent* c = root->FindComponent(name)) return c;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        if (TComponent* c = FindInTree(root->Components(i), name)) return c;
    }
    return nullptr;
}

// Only components owned directly by root are searched, and the first status bar in owner order is
// taken.
TStatusBar* FindStatusBar(TComponent* root) {
    for (int i = 0; i < root->ComponentCount(); ++i) {
        if (auto* bar = dynamic_cast<TStatusBar*>(root->Components(i))) return bar;
    }
    return nullptr;
}

// Panels are joined by "|": panels "Ready" and "3 rows" give "Ready|3 rows". No bar gives an empty
// text.
AnsiString StatusText(TStatusBar* bar) {
    if (!bar) return "";
    AnsiString text;
    for (int i = 0; i < bar->Panels()->Count(); ++i)
        text += (i ? "|" : "") + bar->Panels()->Items(i)->Text();
    return text;
}

// "enabled" or "disabled", then "hidden" for a control or item not shown, "checked" for a checked menu
// item, the text of an edit and the cells of a string grid.
AnsiString StateText(TComponent& target) {
    AnsiString text;
    // A menu item reports only enabled, hidden and checked. A control reports enabled and hidden,
    // then the parts for its type in the order below. Anything else fails the script.
    if (auto* item = dynamic_cast<TMenuItem*>(&target)) {
        text = item->Enabled() ? "enabled" : "disabled";
        if (!item->Visible()) text += ", hidden";
        if (item->Checked()) text += ", checked";
    } else if (auto* control = dynamic_cast<TControl*>(&target)) {
        text = control->Enabled() ? "enabled" : "disabled";
        if (!control->Visible()) text += ", hidden";
        if (auto* edit = dynamic_cast<TCustomEdit*>(control)) text += ", text \"" + edit->Text() + "\"";
        if (auto* grid = dynamic_cast<TDBGrid*>(control)) {
            // Where the cell cursor stands, and the text of a cell being edited.
            TField* field = grid->SelectedField();
            text += ", column " + (field ? field->FieldName() : AnsiString("-"));
            // An embedded control being shown is preferred to the in-place editor. Its text is
            // added only when it is an edit and the grid is in editor mode or shows that control.
            if (auto* editor = dynamic_cast<TCustomEdit*>(grid->ShownEmbedded() ? grid->ShownEmbedded()
                                                                                : grid->InplaceEditor());
                editor && (grid->EditorMode() || grid->ShownEmbedded())) {
                text += ", editing \"" + editor->Text() + "\"";
            }
        }
        if (auto* grid = dynamic_cast<TStringGrid*>(control)) {
            // Each row's cells joined by "|", rows by " / ".
            text += ", cells";
            // A 2 by 2 grid holding a, b over c, d gives ", cells a|b / c|d".
            for (int r = 0; r < grid->RowCount(); ++r) {
                text += r == 0 ? " " : " / ";
                for (int c = 0; c < grid->ColCount(); ++c)
                    text += (c == 0 ? "" : "|") + grid->Cells(c, r);
            }
        }
        if (auto* list = dynamic_cast<TCustomListBox*>(control)) {
            text += ", items";
            for (int i = 0; i < list->Items()->Count(); ++i)
                text += " \"" + list->Items()->Strings(i) + "\"";
        }
    } else {
        throw EHostDriverError(target.Name() + " is neither a control nor a menu item");
    }
    return text;
}

}  // namespace

void TFormCommands::RememberForms() {
    before_ = OpenForms();
}

// If every open form was already there, form_ stays null, and the next command that needs the
// window fails with "No program window is open".
void TFormCommands::AttachNewForm() {
    form_ = nullptr;
    for (TCustomForm* f : OpenForms()) {
        if (std::find(before_.begin(), before_.end(), f) == before_.end()) {
            form_ = f;
            return;
        }
    }
}

TCustomForm& TFormCommands::Form() const {
    // The window may have been freed by the program since: only a form still on the screen counts.
    const std::vector<TCustomForm*> forms = OpenForms();
    if (!form_ || std::find(forms.begin(), forms.end(), form_) == forms.end()) {
        throw EHostDriverError("No program window is open");
    }
    return *form_;
}

TComponent& TFormCommands::Find(const AnsiString& name) const {
    TCustomForm& form = Form();
    // The form itself is matched by name, ignoring case.
    if (SameText(form.Name(), name)) return form;
    if (TComponent* c = FindInTree(&form, name)) return *c;
    // A window owned by another (a sub-window of the program's) works on its owner's data as well; the
    // owner's buttons and menus are not within its reach.
    for (TComponent* root = form.Owner(); root; root = root->Owner()) {
        TComponent* c = FindInTree(root, name);
        if (c && !dynamic_cast<TControl*>(c) && !dynamic_cast<TMenuItem*>(c)) return *c;
    }
    throw EHostDriverError("The window " + form.Name() + " has no component " + name);
}

TDataSet& TFormCommands::DataSet(const AnsiString& name) const {
    auto* dataSet = dynamic_cast<TDataSet*>(&Find(name));
    if (!dataSet) throw EHostDriverError(name + " is not a dataset");
    return *dataSet;
}

// The name is split at its first dot, so "Orders.Qty" gives dataset "Orders" and field "Qty". Any
// further dots stay in the field name.
TField& TFormCommands::Field(const AnsiString& dottedName) const {
    const std::size_t dot = dottedName.find('.');
    if (dot == AnsiString::npos) throw EHostDriverError("A field is written DATASET.FIELD: " + dottedName);
    TDataSet& dataSet = DataSet(dottedName.substr(0, dot));
    TField* field = dataSet.FindField(dottedName.substr(dot + 1));
    if (!field)
        throw EHostDriverError(dottedName.substr(0, dot) + " has no field " + dottedName.substr(dot + 1));
    return *field;
}

// The driver's own errors pass through and fail the script. Any other Exception becomes an "error
// CLASS: message" line, except a silent abort, which is dropped without a line.
void TFormCommands::Guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const EHostDriverError&) {
        throw;
    } catch (const Exception& e) {
        if (!IsSilentAbort(e)) write_("error " + AnsiString(e.ClassName()) + ": " + e.Message());
    }
}

// Writes a line such as "row Orders 3/10: Qty=5 Price=2.00" from the comma-separated field list. A
// missing field throws before anything is written.
void TFormCommands::WriteRow(TDataSet& dataSet, const AnsiString& name, const AnsiString& fields) {
    AnsiString text =
        "row " + name + " " + IntToStr(dataSet.RecNo()) + "/" + IntToStr(dataSet.RecordCount()) + ":";
    TStringList names;
    names.SetCommaText(fields);
    for (int i = 0; i < names.Count(); ++i) {
        TField* field = dataSet.FindField(names[i]);
        if (!field) throw EHostDriverError(name + " has no field " + names[i]);
        text += " " + names[i] + "=" + field->Text();
    }
    write_(text);
}

bool TFormCommands::Execute(const std::vector<AnsiString>& words) {
    // An unknown command returns false so that the caller can try its own commands.
    const AnsiString command = LowerCase(words[0]);
    if (command == "form") {
        TCustomForm& form = Form();
        TWinControl* focused = form.ActiveControl();
        // The focused control is shown by its name, by its class name when it has none, or as "-".
        write_(
            "form " + form.Name() + " \"" + form.Caption() + "\" status \"" +
            StatusText(FindStatusBar(&form)) + "\" focus " +
            (focused ? (focused->Name().empty() ? focused->ClassName() : focused->Name()) : AnsiString("-")));
    } else if (command == "click") {
        Require(words, 2, "click NAME");
        TComponent& target = Find(words[1]);
        // A disabled command cannot be clicked, whatever the program would do with the click.
        if (auto* item = dynamic_cast<TMenuItem*>(&target)) {
            // The menus above the item open first, as the clerk opens them on the way (each is clicked
            // as it opens).
            std::vector<TMenuItem*> above;
            // The loop stops at a parent that has no parent of its own, the menu's root, so the
            // root is never clicked. above ends up outermost first: for File, Export, CSV it holds
            // File then Export.
            for (TMenuItem* parent = item->Parent(); parent && parent->Parent(); parent = parent->Parent())
                above.insert(above.begin(), parent);
            for (TMenuItem* menu : above) {
                if (!menu->Enabled() || !menu->Visible())
                    throw EHostDriverError(words[1] + " is in a menu that is disabled or hidden");
                Guarded([&] { menu->Click(); });
            }
            // The item's own state is checked only after the menus above it have been clicked, so
            // it reflects anything those clicks changed.
            if (!item->Enabled()) throw EHostDriverError(words[1] + " is disabled");
            Guarded([&] { item->Click(); });
        } else if (auto* control = dynamic_cast<TControl*>(&target)) {
            if (!control->EnabledAll()) throw EHostDriverError(words[1] + " is disabled");
            if (!control->Showing()) throw EHostDriverError(words[1] + " is not shown");
            // The mouse's click, as the window system gives it: the focus, the press, the release.
            Guarded([&] { ClickControl(control); });
        } else {
            throw EHostDriverError(words[1] + " cannot be clicked");
        }
    } else if (command == "focus") {
        Require(words, 2, "focus NAME");
        auto* control = dynamic_cast<TWinControl*>(&Find(words[1]));
        if (!control || !control->CanFocus()) throw EHostDriverError(words[1] + " cannot take the focus");
        Guarded([&] { control->SetFocus(); });
    } else if (command == "column") {
        Require(words, 3, "column GRID FIELD");
        auto* grid = dynamic_cast<TDBGrid*>(&Find(words[1]));
        if (!grid) throw EHostDriverError(words[1] + " is not a data grid");
        TDataSet* dataSet = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
        TField* field = dataSet ? dataSet->FindField(words[2]) : nullptr;
        if (!field) throw EHostDriverError(words[1] + " shows no field " + words[2]);
        Guarded([&] { grid->SetSelectedField(field); });
    } else if (command == "type") {
        Require(words, 2, "type TEXT");
        Guarded([&] { TypeText(&Form(), words[1]); });
    } else if (command == "key") {
        Require(words, 2, "key KEY");
        // TextToShortCut gives 0 for a key name it does not know. ShortCutToKey then splits the
        // shortcut into the key code and the shift state.
        const TShortCut shortCut = TextToShortCut(words[1]);
        if (shortCut == 0) throw EHostDriverError("Unknown key " + words[1]);
        Word key = 0;
        TShiftState shift;
        ShortCutToKey(shortCut, key, shift);
        Guarded([&] { PressKey(&Form(), key, shift); });
    } else if (command == "wheel") {
        Require(words, 3, "wheel NAME NOTCHES");
        auto* control = dynamic_cast<TControl*>(&Find(words[1]));
        if (!control) throw EHostDriverError(words[1] + " is not a control");
        if (!control->Enabled()) throw EHostDriverError(words[1] + " is disabled");
        int notches = 0;
        // A count that is not a number, that is 0, or that is beyond 100 either way is rejected
        // before anything reaches the control.
        if (!TryStrToInt(words[2], notches) || notches == 0 || std::abs(notches) > 100)
            throw EHostDriverError("wheel takes a number of notches from -100 to 100, not 0: " + words[2]);
        // The wheel turns at the middle of the client area; each notch is one WHEEL_DELTA, so -2
        // sends -2 times WHEEL_DELTA.
        const TPoint middle{control->ClientWidth() / 2, control->ClientHeight() / 2};
        Guarded([&] { control->MouseWheel({}, notches * WHEEL_DELTA, middle); });
    } else if (command == "edit" || command == "append" || command == "post" || command == "cancel") {
        Require(words, 2, "edit|append|post|cancel DATASET");
        TDataSet& dataSet = DataSet(words[1]);
        Guarded([&] {
            // Exactly one of these runs; an exception from the dataset becomes an "error" line.
            if (command == "edit") dataSet.Edit();
            if (command == "append") dataSet.Append();
            if (command == "post") dataSet.Post();
            if (command == "cancel") dataSet.Cancel();
        });
    } else if (command == "set") {
        Require(words, 3, "set DATASET.FIELD VALUE");
        TField& field = Field(words[1]);
        Guarded([&] { field.SetText(words[2]); });
    } else if (command == "row") {
        Require(words, 3, "row DATASET FIELD[,FIELD...]");
        WriteRow(DataSet(words[1]), words[1], words[2]);
    } else if (command == "rows") {
        Require(words, 3, "rows DATASET FIELD[,FIELD...]");
        TDataSet& dataSet = DataSet(words[1]);
        // Walking the records would post or drop the record being edited.
        if (dataSet.State() != dsBrowse)
            throw EHostDriverError(words[1] + " is being edited: post or cancel first");
        // The current position is restored after the walk only when RecNo was positive.
        const int current = dataSet.RecNo();
        Guarded([&] {
            for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
                WriteRow(dataSet, words[1], words[2]);
            if (current > 0) dataSet.SetRecNo(current);
        });
    } else if (command == "state") {
        Require(words, 2, "state NAME[,NAME...]");
        TStringList names;
        // Each comma-separated name is written on its own line. An unknown name stops the script
        // after the lines already written for the names before it.
        names.SetCommaText(words[1]);
        for (int i = 0; i < names.Count(); ++i)
            write_("state " + names[i] + ": " + StateText(Find(names[i])));
    } else if (command == "expect") {
        Require(words, 3, "expect DATASET.FIELD VALUE");
        // The field's display text must match exactly, case included.
        const AnsiString actual = Field(words[1]).Text();
        if (actual != words[2]) {
            throw EHostDriverError(words[1] + " is \"" + actual + "\", expected \"" + words[2] + "\"");
        }
    } else if (command == "expect-count") {
        Require(words, 3, "expect-count DATASET N");
        const int actual = DataSet(words[1]).RecordCount();
        if (actual != StrToInt(words[2])) {
            throw EHostDriverError(words[1] + " holds " + IntToStr(actual) + " records, expected " +
                                   words[2]);
        }
    } else if (command == "expect-status") {
        Require(words, 3, "expect-status PANEL TEXT");
        TStatusBar* bar = FindStatusBar(&Form());
        // Panels are counted from 0; a missing bar or an index out of range fails the script.
        const int panel = StrToInt(words[1]);
        if (!bar || panel < 0 || panel >= bar->Panels()->Count()) {
            throw EHostDriverError("The window has no status panel " + words[1]);
        }
        const AnsiString actual = bar->Panels()->Items(panel)->Text();
        if (actual != words[2]) {
            throw EHostDriverError("Status panel " + words[1] + " shows \"" + actual + "\", expected \"" +
                                   words[2] + "\"");
        }
    } else if (command == "expect-dialog") {
        Require(words, 2, "expect-dialog TEXT");
        // Only the last dialog shown is checked, and TEXT only needs to appear somewhere in it.
        const auto& shown = DialogScript().Shown();
        if (shown.empty()) throw EHostDriverError("No dialog was shown");
        if (shown.back().Text.find(words[1]) == AnsiString::npos) {
            throw EHostDriverError("The last dialog said \"" + shown.back().Text + "\", expected \"" +
                                   words[1] + "\" in it");
        }
    } else {
        return false;
    }
    return true;
}
