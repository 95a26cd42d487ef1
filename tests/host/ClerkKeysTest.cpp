// The keys of the cell editors in the real window, by real key events: the declaration's body grid (a
// container number, a cell of plain text) and the query window's condition grid. Each row of a table is
// a few keys and what the clerk then sees: the text of the edit over the cell (none when it is closed),
// the caret, what the cell holds and where the cell cursor stands.
#include <QClipboard>
#include <QLineEdit>

#include "platform/ui/DBGrids.h"
#include "platform/ui/Grids.h"
#include "tests/host/ClerkTestSupport.h"

namespace {

using namespace clerktest;

struct TKeyRow {
    const char* keys;    // see Keys()
    const char* editor;  // the text of the edit over the cell; nullptr: the cell is not being edited
    int caret;           // where the caret stands in it (characters; -1: not checked)
    const char* cell;    // what the cell (the field) holds
    const char* where;   // the cell cursor: a column (body) or "col,row" (query grid)
};

class ClerkKeys : public ClerkWindowTest {
  protected:
    // The edit the keys go to when a cell is being edited.
    QLineEdit* Editor() const { return qobject_cast<QLineEdit*>(FocusWidget()); }

    void Check(const TKeyRow& row, const std::string& cell, const std::string& where) {
        SCOPED_TRACE(std::string("after ") + row.keys);
        QLineEdit* editor = Editor();
        if (row.editor) {
            ASSERT_NE(editor, nullptr) << "the cell is edited in an edit";
            EXPECT_EQ(editor->text().toStdString(), row.editor);
            if (row.caret >= 0) {
                EXPECT_EQ(editor->cursorPosition(), row.caret);
            }
        } else {
            EXPECT_EQ(editor, nullptr)
                << "no edit is open, yet one has the focus: " << (editor ? editor->text().toStdString() : "");
        }
        EXPECT_EQ(cell, row.cell);
        EXPECT_EQ(where, row.where);
    }
};

TEST_P(ClerkKeys, TheBodyGridsEditor) {
    Start("CHEN", "chen-demo", 1);
    if (IsSkipped()) return;
    auto* body = Find<TDBGrid>("gdBody1");
    ASSERT_NE(body, nullptr);
    TypeHeader();
    Press(Qt::Key_Down, Qt::ControlModifier);
    TypeLine(body, "3101", "20261100001", "0003");
    Press(Qt::Key_Down);
    TypeLine(body, "3101", "20261100001", "0002");
    TabTo(body, "TI019");
    // Escape asks first whether to give up the whole declaration: the clerk says no, and the edit of the
    // cell is taken back.
    DialogScript().AnswerWith([](const TDialogRecord&) { return TModalResult(mrCancel); });
    const TKeyRow rows[] = {
        {"CB", "CB", 2, "", "TI019"},               // a character opens the edit in place of the text
        {"<BS>", "C", 1, "", "TI019"},              // Backspace removes the character before the caret
        {"<Home>K", "KC", 1, "", "TI019"},          // Home goes to the start
        {"<End>9", "KC9", 3, "", "TI019"},          // End to the end
        {"<Home><Del>", "C9", 0, "", "TI019"},      // Delete removes the character after the caret
        {"<End>{报关}", "C9报关", 4, "", "TI019"},  // an input method's text goes in whole
        {"<Left>-", "C9报-关", 4, "", "TI019"},     // the arrows step over a whole character
        {"<Esc>", nullptr, -1, "", "TI019"},        // Escape takes the edit back
        {"AB<Tab>", nullptr, -1, "AB", "TI020"},    // Tab writes the text and moves on
        {"<S-Tab>", nullptr, -1, "AB", "TI019"},    // Shift+Tab moves back
        {"<F2>", "AB", 2, "AB", "TI019"},           // F2 edits the text, the caret at its end
        {"C<Enter>", nullptr, -1, "ABC", "TI020"},  // Enter writes it and moves on as Tab does
        {"<S-Tab><F2><C-a><C-c><End><C-v>", "ABCABC", 6, "ABC", "TI019"},  // the clipboard
        {"<Enter><S-Tab>", nullptr, -1, "ABCABC", "TI019"},
        {"UP<Up>", nullptr, -1, "", "TI019"},    // Up writes the text and goes to the line above,
        {"<Down>", nullptr, -1, "UP", "TI019"},  // where the text stays; Down comes back
        {"<F2><Left><Left><Right>", "UP", 1, "UP", "TI019"},  // in the edit the arrows move the caret
    };
    std::string line1;
    for (const TKeyRow& row : rows) {
        Keys(QString::fromUtf8(row.keys));
        if (std::string(row.keys) == "UP<Up>") line1 = Text("cdsBody1", "TI003");
        Check(row, Text("cdsBody1", "TI019"), SelectedField(body));
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(line1, "0001") << "Up went to the line above";
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "ABC");
    EXPECT_EQ(Field("cdsBody1", "TI006")->AsString(), "0002") << "the rest of the line is as typed";
    Shot(form_, "keys-body");
}

TEST_P(ClerkKeys, TheQueryGridsEditor) {
    Start("CHEN", "chen-demo", 0);
    if (IsSkipped()) return;
    DialogScript().AnswerDefault(true);
    WhenShown("TQBEForm", [this](TCustomForm* qbe) {
        auto* grid = Find<TStringGrid>("sg1", qbe);
        ASSERT_NE(grid, nullptr);
        const TRect value = grid->CellRect(2, 2);
        Click(grid, QPoint(value.Left + 5, value.Top + 5));
        auto where = [grid] { return std::to_string(grid->Col()) + "," + std::to_string(grid->Row()); };
        const TKeyRow rows[] = {
            {"CB", "CB", 2, "CB", "2,2"},  // the cell follows the edit as it is typed
            {"<BS>", "C", 1, "C", "2,2"},
            {"<Home>K", "KC", 1, "KC", "2,2"},
            {"<End>9", "KC9", 3, "KC9", "2,2"},
            {"<Home><Del>", "C9", 0, "C9", "2,2"},
            {"<End>{报关}", "C9报关", 4, "C9报关", "2,2"},
            {"<Left>-", "C9报-关", 4, "C9报-关", "2,2"},
            {"<C-a><BS>", "", 0, "", "2,2"},
            {"AB<Enter>", nullptr, -1, "AB", "2,2"},  // Enter ends the edit where it is
            {"<Tab>", nullptr, -1, "AB", "3,2"},
            {"<S-Tab>", nullptr, -1, "AB", "2,2"},
            {"<F2>", "AB", 2, "AB", "2,2"},
            {"<C-a><C-c><End><C-v>", "ABAB", 4, "ABAB", "2,2"},
            {"<Up>", nullptr, -1, "ABAB", "2,1"},  // the arrows end the edit and move
            {"<Down>", nullptr, -1, "ABAB", "2,2"},
        };
        for (const TKeyRow& row : rows) {
            Keys(QString::fromUtf8(row.keys));
            Check(row, AnsiToUtf8(grid->Cells(2, 2)), where());
            if (HasFatalFailure()) break;
        }
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "AB");
        Shot(qbe, "keys-query");
        // Escape, in an edit of the grid too, closes the query window without querying.
        Keys("<F2><Esc>");
    });
    Click(Find<TControl>("btnQuery"));
    EXPECT_EQ(ShownForm("TQBEForm"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(, ClerkKeys, testing::Values(90));

}  // namespace
