// Every command of the declaration window and of the fee window, triggered once by real input: each
// toolbar button clicked, each menu item chosen from the menu bar with the mouse, each shortcut pressed;
// and F2 on every header field, body column and fee column that has a lookup (the date picker and the
// phrase picker among them). Questions are answered with Cancel (nothing is given up, deleted or voided),
// windows a command opens are closed again. Each command answers the clerk (a window, a question, a
// message, a file written, or a change the window shows) and none fails with an error.
#include <QApplication>
#include <filesystem>
#include <set>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "tests/host/ClerkTestSupport.h"

namespace {

using namespace clerktest;

// What one command did.
struct TOutcome {
    std::vector<std::string> windows;  // the classes of the windows it opened
    std::vector<std::string> dialogs;  // the texts of the messages and questions it showed
    std::vector<std::string> errors;   // errors shown to the clerk (not messages of the program's own)
    std::string before;                // what the window showed before and after
    std::string after;
    bool Answered() const { return !windows.empty() || !dialogs.empty() || before != after; }
};

class ClerkSweep : public ClerkWindowTest {
  protected:
    void StartBrowsing() {
        Start("CHEN", "chen-demo", 0);
        if (IsSkipped()) return;
        // Every question is answered Cancel where it has one (nothing is given up, deleted or voided)
        // unless the sweep itself gives up an edit to go on; a message with OK only takes its OK.
        DialogScript().AnswerWith([this](const TDialogRecord& dialog) {
            if (giveUp_ && dialog.FindButton("OK")) return TModalResult(mrOk);
            if (dialog.FindButton("Cancel")) return TModalResult(mrCancel);
            if (dialog.FindButton("No")) return TModalResult(mrNo);
            return dialog.DefaultResult() != mrNone ? dialog.DefaultResult() : dialog.Buttons.front().Result;
        });
        BackToTheSecond();
    }

    // Every declaration listed again, the second one shown (not confirmed: every command has something
    // to do); an edit or a new declaration is given up first.
    void BackToTheSecond() {
        giveUp_ = true;
        if (auto* cancel = Find<TControl>("btnCancel"); cancel && cancel->Enabled() && cancel->Showing())
            Click(cancel);
        WhenShown("TQBEForm", [this](TCustomForm* qbe) { Click(Find<TControl>("BBOK", qbe)); });
        Click(Find<TControl>("btnQuery"));
        Click(Find<TControl>("btnFirst"));
        Click(Find<TControl>("btnNext"));
        giveUp_ = false;
    }

    // What the window shows the clerk: its mode, the declaration and its place in the list, the tool
    // bar, the check marks of the menu, and the files written where the clerk finds them.
    std::string State(TCustomForm* form) const {
        bool open = false;
        for (int i = 0; i < Screen->FormCount(); ++i)
            open = open || Screen->Forms(i) == form;
        if (!open) return "closed";
        std::string state;
        if (auto* status = Find<TStatusBar>("Status", form))
            state = AnsiToUtf8(status->Panels()->Items(0)->Text());
        // The datasets are the declaration's (the fee window shows one of them).
        for (const char* dataSet : {"cdsMain", "cdsHand"}) {
            auto* ds = Find<TDataSet>(dataSet);
            if (!ds || !ds->Active()) continue;
            state += std::string(" ") + dataSet + " " + std::to_string(ds->RecNo()) + "/" +
                     std::to_string(ds->RecordCount()) + " " + std::to_string(int(ds->State()));
            if (TField* confirmed = ds->FindField("TG037")) state += " " + AnsiToUtf8(confirmed->AsString());
        }
        if (auto* bar = Find<TControl>("ToolBar1", form)) state += bar->Visible() ? " bar" : " no bar";
        if (auto* grid = Find<TDBGrid>("DBGrid", form))
            state += grid->ReadOnly() ? " read-only" : " editable";
        for (const char* item : {"miManager", "miToolBar"}) {
            if (auto* check = Find<TMenuItem>(item, form)) state += check->Checked() ? " +" : " -";
        }
        // Prints (the shell's status line names each) and the spreadsheets written for the clerk.
        std::error_code ignored;
        int files = 0;
        for (auto it = std::filesystem::directory_iterator(folder_ / "client/c_data/CHEN", ignored);
             it != std::filesystem::directory_iterator(); ++it)
            ++files;
        return state + " prints " + std::to_string(engine_->PrintJobs().size()) + " exports " +
               std::to_string(files);
    }

    // Runs the trigger while a watcher closes every window it opens (noting its class) and a popup menu
    // it drops down.
    TOutcome Trigger(TCustomForm* form, const std::function<void()>& trigger) {
        TOutcome outcome;
        outcome.before = State(form);
        const std::size_t dialogs = DialogScript().Shown().size();
        std::set<TCustomForm*> seen;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->Visible()) seen.insert(Screen->Forms(i));
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget(); popup && popup != openMenu_) {
                outcome.windows.push_back("popup menu");
                popup->close();
            }
            for (int i = 0; i < Screen->FormCount(); ++i) {
                TCustomForm* shown = Screen->Forms(i);
                if (!shown->Visible() || seen.count(shown)) continue;
                seen.insert(shown);
                outcome.windows.push_back(shown->ClassName().c_str());
                if (shown->FormState().Contains(fsModal)) {
                    shown->SetModalResult(mrCancel);
                } else {
                    shown->Close();
                }
            }
        });
        watcher.start(30);
        trigger();
        Settle();
        watcher.stop();
        for (std::size_t i = dialogs; i < DialogScript().Shown().size(); ++i) {
            const TDialogRecord& dialog = DialogScript().Shown()[i];
            // The program's messages come from its catalogue; an error reaches the clerk as a plain box.
            (dialog.Kind == "MessageBox" ? outcome.errors : outcome.dialogs)
                .push_back(AnsiToUtf8(dialog.Text));
        }
        outcome.after = State(form);
        return outcome;
    }

    void Expect(const std::string& what, const TOutcome& outcome) {
        EXPECT_TRUE(outcome.errors.empty()) << what << " failed: " << outcome.errors.front();
        EXPECT_TRUE(outcome.Answered())
            << what << " did nothing the clerk can see (" << outcome.before << ")";
    }

    // The window's toolbar buttons, shown and enabled.
    std::vector<TToolButton*> Buttons(TCustomForm* form) const {
        std::vector<TToolButton*> buttons;
        for (int i = 0; i < form->ComponentCount(); ++i) {
            auto* b = dynamic_cast<TToolButton*>(form->Components(i));
            if (b && b->Showing() && b->Enabled() && b->Style() != tbsSeparator && b->Style() != tbsDivider)
                buttons.push_back(b);
        }
        return buttons;
    }

    // The menu's commands, each with the names of the items that lead to it.
    static void Commands(TMenuItem* item, std::vector<const char*> path,
                         std::vector<std::vector<const char*>>& out) {
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* child = item->Items(i);
            if (!child->Visible() || child->IsLine()) continue;
            std::vector<const char*> next = path;
            next.push_back(child->Name().c_str());
            if (child->Count() > 0) {
                Commands(child, next, out);
            } else {
                out.push_back(next);
            }
        }
    }

    bool giveUp_ = false;
    QWidget* openMenu_ = nullptr;
};

// The Qt key of a shortcut (a function key or Ctrl with a letter).
bool QtKeyOf(TShortCut shortCut, int& key, Qt::KeyboardModifiers& modifiers) {
    Word vk = 0;
    TShiftState shift;
    ShortCutToKey(shortCut, vk, shift);
    modifiers = shift.Contains(ssCtrl) ? Qt::ControlModifier : Qt::NoModifier;
    if (vk >= VK_F1 && vk <= VK_F12) {
        key = Qt::Key_F1 + (vk - VK_F1);
        return true;
    }
    if (vk >= 'A' && vk <= 'Z') {
        key = Qt::Key_A + (vk - 'A');
        return true;
    }
    return false;
}

// Moves to the other end first, so that the move shows (a move at its end does nothing).
void FromTheOtherEnd(TDataSet* lines, const std::string& command) {
    if (!lines) return;
    if (command.find("First") != std::string::npos || command.find("Prior") != std::string::npos)
        lines->Last();
    if (command.find("Next") != std::string::npos || command.find("Last") != std::string::npos)
        lines->First();
}

// Commands that answer the clerk with nothing the sweep sees: the grid layouts saved on the server, the
// batch commands that work on the declarations marked on the list page (none are), the menu of the search
// button (on its arrow).
const std::set<std::string> kQuiet = {"NG",        "miBBSelectAll",     "miBBUnSelectAll", "miBBConfirm",
                                      "miBBPrint", "miBBCancelConfirm", "BtnSearchs"};

TEST_P(ClerkSweep, EveryCommandOfTheDeclarationWindow) {
    StartBrowsing();
    if (IsSkipped()) return;
    for (TToolButton* button : Buttons(form_)) {
        const std::string name = button->Name().c_str();
        const TOutcome outcome = Trigger(form_, [&] { Click(button); });
        if (!kQuiet.count(name)) Expect("button " + name, outcome);
        if (State(form_) != outcome.before) BackToTheSecond();
    }
    // Each menu opened once first: a menu may fill itself as it opens (the print menu its formats).
    for (int i = 0; i < form_->Menu()->Items()->Count(); ++i) {
        TMenuItem* top = form_->Menu()->Items()->Items(i);
        if (!top->Visible() || !top->Enabled() || top->Count() == 0) continue;
        ChooseMenu(form_, {top->Name().c_str()});
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    std::vector<std::vector<const char*>> commands;
    Commands(form_->Menu()->Items(), {}, commands);
    for (const auto& path : commands) {
        auto* item = Find<TMenuItem>(path.back());
        // Leaving is the last command.
        if (!item || !item->Enabled() || std::string(path.back()) == "miExit") continue;
        const TOutcome outcome = Trigger(form_, [&] { ChooseMenu(form_, path); });
        if (!kQuiet.count(path.back())) Expect(std::string("menu ") + path.back(), outcome);
        if (State(form_) != outcome.before) BackToTheSecond();
        if (item->ShortCut() == 0 || !item->Enabled()) continue;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        ASSERT_TRUE(QtKeyOf(item->ShortCut(), key, modifiers)) << path.back();
        const TOutcome pressed = Trigger(form_, [&] { Press(key, modifiers); });
        Expect(std::string("shortcut of ") + path.back(), pressed);
        if (State(form_) != pressed.before) BackToTheSecond();
    }
    giveUp_ = true;
    const TOutcome exit = Trigger(form_, [&] { ChooseMenu(form_, {"miQuit", "miExit"}); });
    // The window goes once the event loop has run (it is freed as a posted message).
    Settle(100);
    EXPECT_EQ(ShownForm("TfrmZtrq31"), nullptr)
        << "Exit closes the window: " << exit.before << " -> " << exit.after
        << (exit.dialogs.empty() ? "" : " asked " + exit.dialogs.front());
}

TEST_P(ClerkSweep, EveryCommandOfTheFeeWindow) {
    StartBrowsing();
    if (IsSkipped()) return;
    // The fee window of the first declaration (confirmed: its fees can be kept up in browse).
    Click(Find<TControl>("btnFirst"));
    bool swept = false;
    WhenShown("TfrmZtrq31HF", [&](TCustomForm* fee) {
        swept = true;
        auto* fees = Find<TDataSet>("cdsHand");
        for (TToolButton* button : Buttons(fee)) {
            FromTheOtherEnd(fees, button->Name().c_str());
            const TOutcome outcome = Trigger(fee, [&] { Click(button); });
            Expect(std::string("fee button ") + button->Name().c_str(), outcome);
        }
        std::vector<std::vector<const char*>> commands;
        Commands(fee->Menu()->Items(), {}, commands);
        for (const auto& path : commands) {
            auto* item = dynamic_cast<TMenuItem*>(fee->FindComponent(path.back()));
            if (!item || !item->Enabled() || std::string(path.back()) == "miExit") continue;
            FromTheOtherEnd(fees, path.back());
            const TOutcome outcome = Trigger(fee, [&] { ChooseMenu(fee, path); });
            // Saving or cancelling lines that are only being looked at does nothing.
            if (!kQuiet.count(path.back()) && std::string(path.back()) != "miOK" &&
                std::string(path.back()) != "miCancel")
                Expect(std::string("fee menu ") + path.back(), outcome);
        }
        ChooseMenu(fee, {"miQuit", "miExit"});
    });
    Click(Find<TControl>("btnHand"));
    Settle(100);
    EXPECT_TRUE(swept);
    EXPECT_EQ(ShownForm("TfrmZtrq31HF"), nullptr) << "Exit closes the fee window";
}

// F2 on every field that has a lookup: a lookup, date or phrase window opens.
TEST_P(ClerkSweep, EveryLookupOfTheDeclarationWindow) {
    Start("CHEN", "chen-demo", 1);
    if (IsSkipped()) return;
    DialogScript().AnswerDefault(true);
    TypeHeader();
    const char* head[] = {"edTG001", "edTG003", "edTG005", "edTG006", "edTG048", "edTG008",
                          "edTG009", "edTG011", "edTG012", "edTG015", "edTG013", "edTG014",
                          "edTG038", "edTG016", "edTG017", "edTG018", "edTG027", "edTG043",
                          "edTG044", "edTG045", "edTG046", "edTG028"};
    auto* pages = Find<TPageControl>("pgHead");
    for (const char* name : head) {
        auto* edit = Find<TWinControl>(name);
        ASSERT_NE(edit, nullptr) << name;
        // The page that holds the edit, chosen by its tab.
        for (int i = 0; i < pages->PageCount(); ++i) {
            TTabSheet* page = pages->Pages(i);
            if (page->ContainsControl(edit) && pages->ActivePage() != page) {
                const TRect tab = pages->TabRect(page->TabIndex());
                Click(pages, QPoint(tab.Left + 4, tab.Top + 4));
            }
        }
        Click(edit, QPoint(4, 4));
        const TOutcome outcome = Trigger(form_, [] { Press(Qt::Key_F2); });
        EXPECT_EQ(outcome.windows.size(), 1u) << "F2 on " << name;
    }
    auto* body = Find<TDBGrid>("gdBody1");
    Press(Qt::Key_Down, Qt::ControlModifier);
    for (const char* column : {"TI004", "TI026", "TI011"}) {
        Press(Qt::Key_Home);
        TabTo(body, column);
        const TOutcome outcome = Trigger(form_, [] { Press(Qt::Key_F2); });
        EXPECT_EQ(outcome.windows.size(), 1u) << "F2 in " << column;
    }
    bool swept = false;
    WhenShown("TfrmZtrq31HF", [&](TCustomForm* fee) {
        swept = true;
        auto* grid = Find<TDBGrid>("DBGrid", fee);
        Press(Qt::Key_F5);
        for (const char* column : {"TH004", "TH006", "TH015", "TH016"}) {
            Press(Qt::Key_Home);
            TabTo(grid, column);
            const TOutcome outcome = Trigger(fee, [] { Press(Qt::Key_F2); });
            EXPECT_EQ(outcome.windows.size(), 1u) << "F2 in " << column;
        }
        fee->SetModalResult(mrCancel);
    });
    Click(Find<TControl>("btnHand"));
    EXPECT_TRUE(swept);
}

INSTANTIATE_TEST_SUITE_P(, ClerkSweep, testing::Values(90, 7010));

}  // namespace
