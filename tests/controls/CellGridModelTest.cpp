// The aligned string grid's property model: precedence of the levels, the embedded control, the
// stored-property stream and the model following structure changes; the owning object list.
#include <gtest/gtest.h>

#include "controls/CellGrid.h"
#include "controls/ObjTools.h"
#include "platform/classes/ResourceParser.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/ResourceWriter.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using controls_test::ControlsTest;

class CellGridModelTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The constructor argument is the fixture's form; the grid is then named and parented to
        // that same form, and later tests treat row 0 and column 0 of the 4x4 grid as the fixed
        // cells.
        grid = new TCellGrid(form);
        grid->SetName("grid");
        grid->SetParent(form);
        grid->SetColCount(4);
        grid->SetRowCount(4);
    }
    TCellGrid* grid = nullptr;
};

// --- Precedence ------------------------------------------------------------------------------------

struct AlignCase {
    const char* name;
    int col, row;
    // Each flag adds one record before the lookup: row alRight, column alCenter, cell alRight,
    // fixed column alRight, fixed row alCenter, all at the case's own column and row.
    bool cell, column, row_, fixedCol, fixedRow;
    TMyAlign expected;
};

// Trace of "column beats row" at (2,2): row 2 holds alRight and column 2 holds alCenter, and the
// result is alCenter. In "fixed cell ignores column list", (2,0) lies in fixed row 0, so column
// 2's record is skipped and the grid's alDefault is read as alLeft.
TEST_F(CellGridModelTest, AlignmentPrecedencePerLevel) {
    // Cell alCenter > column alRight > row alLeft > grid alDefault (reads as alLeft); fixed cells
    // use the fixed lists instead of the column and row lists.
    const AlignCase cases[] = {
        {"nothing set: grid default", 2, 2, false, false, false, false, false, TMyAlign::alLeft},
        {"row only", 2, 2, false, false, true, false, false, TMyAlign::alRight},
        {"column beats row", 2, 2, false, true, true, false, false, TMyAlign::alCenter},
        {"cell beats column", 2, 2, true, true, true, false, false, TMyAlign::alRight},
        {"fixed cell ignores column list", 2, 0, false, true, false, false, false, TMyAlign::alLeft},
        {"fixed cell takes fixed column", 2, 0, false, true, false, true, false, TMyAlign::alRight},
        {"fixed cell takes fixed row", 0, 2, false, false, false, false, true, TMyAlign::alCenter},
        {"normal cell ignores fixed lists", 2, 2, false, false, false, true, true, TMyAlign::alLeft},
    };
    // Every case builds its own grid and frees it at the end, so records set by one case never
    // reach the next.
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid* g = new TCellGrid(form);
        g->SetColCount(4);
        g->SetRowCount(4);
        // The grid level is set to the inherit value on purpose, so the expected alLeft shows what
        // the bottom level reads as when nothing above it applies.
        g->SetAlignment(TMyAlign::alDefault);
        if (c.row_) g->SetAlign(AtRow(c.row), TMyAlign::alRight);
        if (c.column) g->SetAlign(AtCol(c.col), TMyAlign::alCenter);
        if (c.cell) g->SetAlign(AtCell(c.col, c.row), TMyAlign::alRight);
        if (c.fixedCol) g->SetAlign(AtFixedCol(c.col), TMyAlign::alRight);
        if (c.fixedRow) g->SetAlign(AtFixedRow(c.row), TMyAlign::alCenter);
        EXPECT_EQ(g->CellAlignment(c.col, c.row), c.expected);
        g->Free();
    }
}

// A record that exists but holds the inherit value (alDefault, ww_default) is passed over, so the
// lookup goes on to the next level instead of stopping at the record.
TEST_F(CellGridModelTest, InheritValuesDoNotCount) {
    grid->SetAlign(AtCol(2), TMyAlign::alCenter);
    grid->SetAlign(AtCell(2, 2), TMyAlign::alDefault);  // a record with the inherit value
    EXPECT_EQ(grid->CellAlignment(2, 2), TMyAlign::alCenter);
    grid->SetWrap(AtRow(2), ww_ellipsis);
    grid->SetWrap(AtCell(2, 2), ww_default);
    EXPECT_EQ(grid->CellWordwrap(2, 2), ww_ellipsis);
    // Cell (1,1) has no records at any level, so it gets the grid's word wrap, which reads as
    // ww_none.
    EXPECT_EQ(grid->CellWordwrap(1, 1), ww_none);
    // Even with the grid level itself set to ww_default, the cell still reads ww_none: the bottom
    // level turns the inherit value into the concrete default.
    grid->SetWordwrap(ww_default);
    EXPECT_EQ(grid->CellWordwrap(1, 1), ww_none);
}

// Edit state follows the same order as alignment: cell over column over row over the grid's
// Editable flag. es_Inherit at a level passes the question down to the next level.
TEST_F(CellGridModelTest, EditablePrecedence) {
    struct Case {
        const char* name;
        Byte cell, col, row;
        bool grid, expected;
    } cases[] = {
        {"grid editable", es_Inherit, es_Inherit, es_Inherit, true, true},
        {"grid read-only", es_Inherit, es_Inherit, es_Inherit, false, false},
        {"row editable over grid", es_Inherit, es_Inherit, es_Editable, false, true},
        {"column read-only over row", es_Inherit, es_ReadOnly, es_Editable, true, false},
        {"cell editable over column", es_Editable, es_ReadOnly, es_ReadOnly, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid* g = new TCellGrid(form);
        // In the first two cases every level is es_Inherit, so the grid flag alone decides the
        // result.
        g->SetEditable(c.grid);
        g->SetEditState(AtCell(2, 2), c.cell);
        g->SetEditState(AtCol(2), c.col);
        g->SetEditState(AtRow(2), c.row);
        EXPECT_EQ(g->CellEditable(2, 2), c.expected);
        g->Free();
    }
}

TEST_F(CellGridModelTest, FontsBrushesAndSelectedColours) {
    grid->SetColor(clWindow);
    EXPECT_EQ(grid->CellBrush(2, 2).Color(), clWindow);
    // Column 0 is fixed, so (0,2) gets the fixed-cell brush. The normal cell (2,2) takes the grid
    // Color.
    EXPECT_EQ(grid->CellBrush(0, 2).Color(), clBtnFace);  // fixed-cell brush
    grid->SetFixedColor(clGray);
    EXPECT_EQ(grid->CellBrush(2, 0).Color(), clGray);

    // Asking for a level's object copies the grid's default, not marked as set.
    TMyFont* f = grid->FontAt(AtRow(2));
    // FontAt creates the row-level font as a copy of the grid font without marking it set.
    // Changing its colour still shows through CellFont for cells in row 2.
    EXPECT_FALSE(f->IsSet());
    EXPECT_EQ(f->Name(), grid->Font()->Name());
    f->SetColor(clRed);
    EXPECT_EQ(grid->CellFont(3, 2).Color(), clRed);
    // The column-3 brush overrides the grid colour only in column 3: (3,2) becomes yellow while
    // (2,2) keeps clWindow.
    grid->BrushAt(AtCol(3))->SetColor(clYellow);
    EXPECT_EQ(grid->CellBrush(3, 2).Color(), clYellow);
    EXPECT_EQ(grid->CellBrush(2, 2).Color(), clWindow);

    // Selected colours skip the fixed lists.
    grid->SelBrushAt(AtFixedCol(1))->SetColor(clLime);
    // (1,0) is a fixed cell whose fixed-column list now holds a lime selected brush. The lookup
    // still returns the grid's SelectedCellColor, because selected colours never consult the fixed
    // lists.
    EXPECT_EQ(grid->CellSelectedColor(1, 0), grid->SelectedCellColor());
    grid->SelBrushAt(AtCol(1))->SetColor(clAqua);
    EXPECT_EQ(grid->CellSelectedColor(1, 2), clAqua);
    // No selected font is recorded at any level, so this is the value the lookup falls back to.
    EXPECT_EQ(grid->CellSelectedFontColor(1, 2), TColor(16777215));

    // Resetting a cell's field frees its object.
    grid->FontAt(AtCell(3, 2))->SetColor(clBlue);
    EXPECT_EQ(grid->CellFont(3, 2).Color(), clBlue);
    // ResetCell deletes the cell's font object, not just its colour. The lookup then falls back to
    // row 2's red font set earlier.
    grid->ResetCell(3, 2, TCellField::Font);
    EXPECT_EQ(grid->FindProps(AtCell(3, 2))->Font(), nullptr);
    EXPECT_EQ(grid->CellFont(3, 2).Color(), clRed);
}

TEST_F(CellGridModelTest, EditMaskAndControlSkipFixedLists) {
    grid->SetEditMask("000;0; ");
    grid->SetMask(AtRow(2), "99;0;_");
    // Row 2's mask wins for (1,2). Row 3 has no mask, so (1,3) falls back to the grid's EditMask.
    EXPECT_EQ(grid->CellEditMask(1, 2), "99;0;_");
    EXPECT_EQ(grid->CellEditMask(1, 3), "000;0; ");
    // In SetControl a -1 stands for the whole column or the whole row: (-1,0) is row 0 and (2,-1)
    // is column 2.
    grid->SetControl(-1, 0, ct_EditButton, "", 0);  // a row-level control on the fixed row
    grid->SetControl(2, -1, ct_CheckBox, "Y;N", 0);
    EXPECT_EQ(grid->CellControl(2, 3).Type(), ct_CheckBox);
    // Controls look in the ordinary column and row lists even for fixed cells, unlike alignment
    // and brushes.
    EXPECT_EQ(grid->CellControl(2, 0).Type(), ct_CheckBox);  // the column list even for a fixed cell
    EXPECT_EQ(grid->CellControl(1, 0).Type(), ct_EditButton);
    EXPECT_EQ(grid->CellControl(1, 3).Type(), ct_None);
    // With both indices -1 no record is made, so (1,1) stays ct_None.
    grid->SetControl(-1, -1, ct_PickList, "a", 0);  // nothing
    EXPECT_EQ(grid->CellControl(1, 1).Type(), ct_None);
}

TEST_F(CellGridModelTest, ControlInfoTypesAndCheckText) {
    TControlInfo ci;
    // While the type is ct_None the button text is discarded.
    ci.SetButtonText("x");  // type 0: not stored
    EXPECT_EQ(ci.ButtonText(), "");
    ci.SetType(ct_TextButton);
    ci.SetButtonText("Go");
    EXPECT_EQ(ci.ButtonText(), "Go");
    // Switching the type to ct_CheckBox clears any button text already held.
    ci.SetType(ct_CheckBox);  // the button text goes
    EXPECT_EQ(ci.ButtonText(), "");
    // The values are split at the first ';' only: "Y;N;extra" gives checked "Y" and unchecked
    // "N;extra". With no ';' at all the checked value stays empty.
    ci.SetCheckValues("Y;N;extra");
    EXPECT_EQ(ci.CheckedValue(), "Y");
    EXPECT_EQ(ci.UncheckedValue(), "N;extra");
    ci.SetCheckValues("no separator");
    EXPECT_EQ(ci.CheckedValue(), "");
    ci.SetCheckValues("Y;N");
    // CheckText returns the checked value only on an exact match. Anything else, including "y",
    // which differs only in case, maps to the unchecked value "N".
    EXPECT_EQ(ci.CheckText("Y"), "Y");
    EXPECT_EQ(ci.CheckText("y"), "N");
    // Setting the type back to ct_None drops the check values.
    ci.SetType(ct_None);
    EXPECT_EQ(ci.CheckedValue(), "");

    grid->SetControl(2, 2, ct_CheckBox, "Y;N", 0);
    grid->SetCells(2, 2, "y");
    // Cells keeps the raw "y", while CellText passes it through the cell's check-box control and
    // yields "N".
    EXPECT_EQ(grid->CellText(2, 2), "N");
    // Each item line is "display\tvalue" and lines are separated by \n. With the last argument 1,
    // the resulting list reports ListOnly.
    grid->SetControl(1, 1, ct_PickList, "one\t1\ntwo\t2", 1);
    const TGridStrings* items = grid->CellControl(1, 1).Items();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_TRUE(items->ListOnly());
    EXPECT_EQ(items->DisplayOf(1), "two");
    EXPECT_EQ(items->ValueOf(1), "2");
}

TEST_F(CellGridModelTest, GridStringsAssign) {
    TGridStrings a;
    a.SetText("x\ny");
    a.SetListOnly(true);
    a.SetDropDownRows(3);
    a.SetSeparator("|");
    TGridStrings b;
    // Assigning from another TGridStrings copies the strings together with ListOnly, DropDownRows
    // and Separator.
    b.Assign(a);
    EXPECT_EQ(b.Count(), 2);
    EXPECT_TRUE(b.ListOnly());
    EXPECT_EQ(b.DropDownRows(), 3);
    EXPECT_EQ(b.Separator(), "|");
    TStringList plain;
    plain.Add("z");
    // Assigning from a plain TStringList copies only the strings and puts ListOnly and
    // DropDownRows back to false and 8.
    b.Assign(plain);
    EXPECT_EQ(b.Count(), 1);
    EXPECT_FALSE(b.ListOnly());
    EXPECT_EQ(b.DropDownRows(), 8);
}

TEST_F(CellGridModelTest, RecordCopyAndEmptiness) {
    TCellProperties p;
    EXPECT_TRUE(p.IsEmpty());
    TFont def;
    // NeedFont creates the record's font as a copy of def without marking it set.
    TMyFont* f = p.NeedFont(def);
    EXPECT_FALSE(f->IsSet());
    // Assigning from a plain TFont, as opposed to a TMyFont, marks the font as set.
    f->Assign(&def);  // from a plain font: set
    EXPECT_TRUE(f->IsSet());
    p.Alignment = TMyAlign::alRight;
    EXPECT_FALSE(p.IsEmpty());
    TCellProperties q;
    // Assign makes a deep copy: q gets its own font object, a different pointer from p's, and that
    // font keeps the set mark.
    q.Assign(&p);
    EXPECT_EQ(q.Alignment, TMyAlign::alRight);
    ASSERT_NE(q.Font(), nullptr);
    EXPECT_NE(q.Font(), p.Font());
    EXPECT_TRUE(q.Font()->IsSet());
    // Assigning from nullptr clears every field and leaves the record empty.
    q.Assign(nullptr);
    EXPECT_TRUE(q.IsEmpty());
}

TEST_F(CellGridModelTest, HintsAndShowHintCell) {
    grid->SetHint("grid hint");
    grid->SetCellHint(2, 1, "cell hint");
    // A cell hint overrides the grid hint. Cells without one, such as (1,1), fall back to the
    // grid's Hint.
    EXPECT_EQ(grid->CellHintText(2, 1), "cell hint");
    EXPECT_EQ(grid->CellHintText(1, 1), "grid hint");
    // The handler receives the column, the row and the hint text by reference. Here it empties the
    // text for column 3 only.
    grid->OnShowHintCell = TShowHintCellEvent::Closure([](TObject*, int c, int, AnsiString& text) {
        if (c == 3) text.clear();
    });
    // HintForCell runs OnShowHintCell over the text that CellHintText gives, so (3,1) ends up
    // empty, while (2,1) keeps its cell hint.
    EXPECT_EQ(grid->HintForCell(2, 1), "cell hint");
    EXPECT_EQ(grid->HintForCell(3, 1), "");
    grid->SetShowCellHints(false);
    // With cell hints turned off, HintForCell returns empty text even for a cell that has its own
    // hint.
    EXPECT_EQ(grid->HintForCell(2, 1), "");
}

// --- Structure changes ---------------------------------------------------------------------------------

// A grid whose rows 1..3 carry their number in text, a cell alignment, a row record and a hint.
struct Marked {
    // Odd rows get es_Editable and even rows es_ReadOnly. Only row 2 gets a cell alignment in
    // column 1, and only column 2 gets a column alignment, so a moved row or column can be
    // recognised by the values that travel with it.
    static void Mark(TCellGrid* g) {
        for (int r = 1; r < 4; ++r) {
            g->SetCells(1, r, "r" + std::to_string(r));
            g->SetEditState(AtRow(r), static_cast<Byte>(r % 2 ? es_Editable : es_ReadOnly));
            g->SetCellHint(1, r, "h" + std::to_string(r));
        }
        g->SetAlign(AtCell(1, 2), TMyAlign::alCenter);
        for (int c = 1; c < 4; ++c)
            g->SetCells(c, 0, "c" + std::to_string(c));
        g->SetAlign(AtCol(2), TMyAlign::alRight);
    }
    // "text/hint/align" of rows 1.. in column 1.
    static std::string Rows(TCellGrid* g) {
        std::string s;
        for (int r = 1; r < g->RowCount(); ++r) {
            s += g->Cells(1, r) + "/" + g->CellHintText(1, r) + "/" +
                 std::to_string(static_cast<int>(g->CellAlignment(1, r))) + "/" +
                 (g->CellEditable(1, r) ? "E" : "R") + ";";
        }
        return s;
    }
    // Each column yields "header text/alignment at row 3;". Column 2's record reads differently
    // from the rest, so it shows where column 2 ended up.
    static std::string Cols(TCellGrid* g) {
        std::string s;
        for (int c = 1; c < g->ColCount(); ++c) {
            s += g->Cells(c, 0) + "/" + std::to_string(static_cast<int>(g->CellAlignment(c, 3))) + ";";
        }
        return s;
    }
};

// Text, hints, cell records and row records all move with their row. An inserted row comes in
// empty with the default values ("//1/E"), and a deleted row takes its records with it, so only
// two entries remain.
TEST_F(CellGridModelTest, ModelFollowsRowChanges) {
    struct Case {
        const char* name;
        std::function<void(TCellGrid*)> change;
        std::string rows;
    } cases[] = {
        {"as marked", [](TCellGrid*) {}, "r1/h1/1/E;r2/h2/2/R;r3/h3/1/E;"},
        {"insert at 2", [](TCellGrid* g) { g->InsertRow(2); }, "r1/h1/1/E;//1/E;r2/h2/2/R;r3/h3/1/E;"},
        {"delete 2", [](TCellGrid* g) { g->DeleteRow(2); }, "r1/h1/1/E;r3/h3/1/E;"},
        {"exchange 1 and 3", [](TCellGrid* g) { g->ExchangeRows(1, 3); }, "r3/h3/1/E;r2/h2/2/R;r1/h1/1/E;"},
        {"move 1 to 3", [](TCellGrid* g) { g->MoveRow(1, 3); }, "r2/h2/2/R;r3/h3/1/E;r1/h1/1/E;"},
        {"move 3 to 1", [](TCellGrid* g) { g->MoveRow(3, 1); }, "r3/h3/1/E;r1/h1/1/E;r2/h2/2/R;"},
    };
    // A fresh, freshly marked grid for every case keeps one structure change from mixing with
    // another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid* g = new TCellGrid(form);
        g->SetColCount(4);
        g->SetRowCount(4);
        Marked::Mark(g);
        c.change(g);
        EXPECT_EQ(Marked::Rows(g), c.rows);
        g->Free();
    }
}

// Columns behave like rows: InsertCol(1) pushes c1..c3 one place right and adds an empty column
// with the default alignment, so Cols returns four entries.
TEST_F(CellGridModelTest, ModelFollowsColumnChanges) {
    struct Case {
        const char* name;
        std::function<void(TCellGrid*)> change;
        std::string cols;
    } cases[] = {
        {"as marked", [](TCellGrid*) {}, "c1/1;c2/0;c3/1;"},
        {"insert at 1", [](TCellGrid* g) { g->InsertCol(1); }, "/1;c1/1;c2/0;c3/1;"},
        {"delete 2", [](TCellGrid* g) { g->DeleteCol(2); }, "c1/1;c3/1;"},
        {"exchange 2 and 3", [](TCellGrid* g) { g->ExchangeCols(2, 3); }, "c1/1;c3/1;c2/0;"},
        {"move 2 to 1", [](TCellGrid* g) { g->MoveColumn(2, 1); }, "c2/0;c1/1;c3/1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid* g = new TCellGrid(form);
        g->SetColCount(4);
        g->SetRowCount(4);
        Marked::Mark(g);
        c.change(g);
        EXPECT_EQ(Marked::Cols(g), c.cols);
        g->Free();
    }
}

TEST_F(CellGridModelTest, StructureChangesMoveTheCurrentCell) {
    // The current cell starts at (2,2).
    grid->FocusCell(2, 2);
    // Inserting above the current row shifts it down from 2 to 3, and deleting row 1 brings it
    // back to 2.
    grid->InsertRow(1);
    EXPECT_EQ(grid->Row(), 3);
    grid->DeleteRow(1);
    EXPECT_EQ(grid->Row(), 2);
    grid->InsertCol(3);  // right of the current column: it stays
    EXPECT_EQ(grid->Col(), 2);
    // The current column goes with its column in an exchange, moving from 2 to 4. Column 4 exists
    // only because InsertCol made five columns.
    grid->ExchangeCols(2, 4);
    EXPECT_EQ(grid->Col(), 4);
    // Deleting down to the fixed rows and one row keeps that row.
    grid->SetRowCount(2);
    grid->DeleteRow(1);
    EXPECT_EQ(grid->RowCount(), 2);
}

// --- Stream ---------------------------------------------------------------------------------------------

class StreamForm : public TForm {
    // Serves as the root component for the stream tests; its published block below is empty.
    ZTRQ_CLASS(StreamForm, TForm)
  public:
    using TForm::TForm;
};

}  // namespace

ZTRQ_PUBLISHED(StreamForm) {}

namespace {

std::string Save(TComponent* root) {
    // Writes root and its children as resource text.
    return WriteComponentResource(root);
}

void Load(TComponent* root, const std::string& text) {
    // Parses the text as a resource whose root is "StreamForm" and reads it into root's component
    // tree.
    ReadComponentTree(root, ParseResource("StreamForm", text));
}

// The value list a grid writes for one defined property ("" when not written).
std::string PropertyText(const std::string& resource, const std::string& name) {
    // The two leading spaces and the trailing " = " match only the indented property with exactly
    // this name.
    std::size_t at = resource.find("  " + name + " = ");
    if (at == std::string::npos) return "";
    // The value list is cut at the first ')' after the name.
    std::size_t end = resource.find(')', at);
    std::string s = resource.substr(at, end - at + 1);
    std::string flat;
    bool space = false;
    for (char ch : s) {
        if (ch == '\n' || ch == ' ') {
            space = true;
            continue;
        }
        // Runs of spaces and newlines collapse into one space, dropped at the start and right
        // after '('. For example, "  PropCell = (\n    1 2\n    )" becomes "PropCell = (1 2 )".
        if (space && !flat.empty() && flat.back() != '(') flat += ' ';
        space = false;
        flat += ch;
    }
    return flat;
}

// Each case changes one thing on a new grid, saves the form and compares one property.
// "PropCell=()" shows that a record holding only inherit values is still written, as an empty
// list. A missing hint, or cells set directly, leave the property out entirely.
TEST_F(CellGridModelTest, StreamWritesTaggedRecords) {
    struct Case {
        const char* name;
        std::function<void(TCellGrid*)> set;
        const char* property;
        std::string expected;
    } cases[] = {
        {"check-box control only", [](TCellGrid* g) { g->SetControl(1, 2, ct_CheckBox, "Y;N", 0); },
         "PropCell", "PropCell=(1 2 9 2 '' 8 False '' 'Y' 'N' 0)"},
        {"empty record not stored", [](TCellGrid* g) { g->SetAlign(AtCell(1, 1), TMyAlign::alDefault); },
         "PropCell", "PropCell=()"},
        {"column alignment and edit state",
         [](TCellGrid* g) {
             g->SetAlign(AtCol(2), TMyAlign::alCenter);
             g->SetEditState(AtCol(2), es_ReadOnly);
         },
         "PropCol", "PropCol=(2 1 2 3 1 0)"},
        {"row brush", [](TCellGrid* g) { g->BrushAt(AtRow(3))->SetColor(TColor(255)); }, "PropRow",
         "PropRow=(3 4 255 0 0)"},
        {"fixed row mask", [](TCellGrid* g) { g->SetMask(AtFixedRow(0), "99"); }, "PropFixedRow",
         "PropFixedRow=(0 8 '99' 0)"},
        {"hint", [](TCellGrid* g) { g->SetCellHint(2, 3, "tip"); }, "HintCell", "HintCell=(2 3 'tip')"},
        {"no hint: not written", [](TCellGrid*) {}, "HintCell", ""},
        {"cells only after reading them", [](TCellGrid* g) { g->SetCells(1, 1, "x"); }, "Cells", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamForm f(nullptr);
        auto* g = new TCellGrid(&f);
        g->SetName("grid");
        g->SetParent(&f);
        c.set(g);
        std::string text = PropertyText(Save(&f), c.property);
        std::string flat;
        // The first pass drops spaces at the start and after '=' or '(', so "PropCell = (1 2 )"
        // becomes "PropCell =(1 2 )".
        for (char ch : text) {
            if (ch != ' ' || (flat.size() && flat.back() != '=' && flat.back() != '(')) flat += ch;
        }
        // "PropCell = (..." flattened to "PropCell=(...".
        std::string expected = c.expected;
        std::string got;
        for (std::size_t i = 0; i < flat.size(); ++i) {
            // The second pass drops spaces before '=' or ')', which turns "PropCell =(1 2 )" into
            // "PropCell=(1 2)".
            if (flat[i] == ' ' && i + 1 < flat.size() && (flat[i + 1] == '=' || flat[i + 1] == ')')) continue;
            got += flat[i];
        }
        EXPECT_EQ(got, expected);
    }
}

TEST_F(CellGridModelTest, StreamRoundTrips) {
    struct Case {
        const char* name;
        std::function<void(TCellGrid*)> set;
        std::function<void(TCellGrid*)> check;
    } cases[] = {
        {"cell alignment and font",
         [](TCellGrid* g) {
             g->SetAlign(AtCell(2, 2), TMyAlign::alRight);
             TMyFont* f = g->FontAt(AtCell(2, 2));
             f->SetName("SimSun");
             f->SetHeight(-15);
             f->SetStyle(TFontStyles{fsBold, fsItalic});
             f->SetColor(clNavy);
         },
         [](TCellGrid* g) {
             EXPECT_EQ(g->CellAlignment(2, 2), TMyAlign::alRight);
             const TFont& f = g->CellFont(2, 2);
             EXPECT_EQ(f.Name(), "SimSun");
             EXPECT_EQ(f.Height(), -15);
             EXPECT_TRUE(f.Style().Contains(fsItalic));
             EXPECT_EQ(f.Color(), clNavy);
             // Load fills in only the stored fields. The cell's word wrap stays at the default and
             // no brush object is created for it.
             EXPECT_EQ(g->CellWordwrap(2, 2), ww_none);  // the rest at defaults
             EXPECT_EQ(g->FindProps(AtCell(2, 2))->Brush(), nullptr);
         }},
        {"pick list column with Chinese items",
         [](TCellGrid* g) { g->SetControl(3, -1, ct_PickList, "\xC9\xEA\xB1\xA8\t1\nb\t2", 1); },
         [](TCellGrid* g) {
             const TControlInfo& ci = g->CellControl(3, 1);
             ASSERT_EQ(ci.Type(), ct_PickList);
             EXPECT_EQ(ci.Items()->Count(), 2);
             EXPECT_EQ(ci.Items()->DisplayOf(0), "\xC9\xEA\xB1\xA8");
             EXPECT_TRUE(ci.Items()->ListOnly());
         }},
        {"selected brush and font of a row, fixed column wrap",
         [](TCellGrid* g) {
             g->SelBrushAt(AtRow(1))->SetColor(clLime);
             g->SelFontAt(AtRow(1))->SetColor(clMaroon);
             // The fixed-column wrap applies only to fixed cells of column 0: (0,2) wraps while
             // the normal cell (1,2) stays ww_none.
             g->SetWrap(AtFixedCol(0), ww_wordwrap);
             g->SetCellHint(1, 3, "hint");
         },
         [](TCellGrid* g) {
             EXPECT_EQ(g->CellSelectedColor(2, 1), clLime);
             EXPECT_EQ(g->CellSelectedFontColor(2, 1), clMaroon);
             EXPECT_EQ(g->CellWordwrap(0, 2), ww_wordwrap);
             EXPECT_EQ(g->CellWordwrap(1, 2), ww_none);
             EXPECT_EQ(g->CellHintText(1, 3), "hint");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        {
            StreamForm f(nullptr);
            auto* g = new TCellGrid(&f);
            g->SetName("grid");
            g->SetParent(&f);
            c.set(g);
            text = Save(&f);
        }
        StreamForm f(nullptr);
        Load(&f, text);
        auto* g = dynamic_cast<TCellGrid*>(f.FindComponent("grid"));
        ASSERT_NE(g, nullptr);
        c.check(g);
        // The grid's stored properties are written again the same way.
        auto stored = [](const std::string& t) {
            // std::min picks whichever of the two names comes first. When one is absent its npos
            // never wins over the other.
            return t.substr(std::min(t.find("HintCell"), t.find("PropCell")));
        };
        // Saving the loaded form again must reproduce the same stored-property text from that
        // point on.
        EXPECT_EQ(stored(Save(&f)), stored(text));
    }
}

TEST_F(CellGridModelTest, StreamReadsOlderProperties) {
    StreamForm f(nullptr);
    // AlignCell (2,1)=alCenter; EditCol 3 flag 0 (not editable); ColorRow 2 = 255; FontFixedCol 0;
    // PropCell with tags 1, 6 and an unknown tag 12; Cells texts applied after loading.
    Load(&f,
         "object StreamForm: StreamForm\n"
         "  object grid: TCellGrid\n"
         "    AlignCell = { 0200 0100 02 }\n"
         "    EditCol = { 0300 00 }\n"
         "    ColorRow = ( 2 255 )\n"
         "    FontFixedCol = ( 0 128 -12 'Arial' 0 1 )\n"
         "    SelectedColorCell = ( 1 1 65280 )\n"
         "    PropCell = ( 3 3 1 0 6 0 -11 'Tahoma' 0 0 12 0 )\n"
         "    Cells = ( 1 1 'old' 3 2 'text' )\n"
         "  end\n"
         "end\n");
    auto* g = dynamic_cast<TCellGrid*>(f.FindComponent("grid"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->CellAlignment(2, 1), TMyAlign::alCenter);
    // EditCol makes column 3 read-only at (3,2). Column 2 has no record, so (2,2) stays editable
    // through the grid default.
    EXPECT_FALSE(g->CellEditable(3, 2));
    EXPECT_TRUE(g->CellEditable(2, 2));
    EXPECT_EQ(g->CellBrush(2, 2).Color(), TColor(255));
    EXPECT_EQ(g->CellFont(0, 2).Name(), "Arial");
    EXPECT_TRUE(g->CellFont(0, 2).Style().Contains(fsBold));
    EXPECT_EQ(g->CellSelectedColor(1, 1), TColor(65280));
    // The tag-1 and tag-6 values of the older PropCell still give (3,3) its alignment and font,
    // with the unknown tag 12 passed over.
    EXPECT_EQ(g->CellAlignment(3, 3), TMyAlign::alRight);
    EXPECT_EQ(g->CellFont(3, 3).Name(), "Tahoma");
    EXPECT_EQ(g->Cells(1, 1), "old");
    EXPECT_EQ(g->Cells(3, 2), "text");
    // The older names are never written; "Cells" is, because the form had it.
    std::string text = Save(&f);
    EXPECT_EQ(text.find("AlignCell"), std::string::npos);
    EXPECT_EQ(text.find("ColorRow"), std::string::npos);
    EXPECT_NE(text.find("Cells = "), std::string::npos);
}

// --- Object list
// ---------------------------------------------------------------------------------------------

struct Counted : TObject {
    // Construction increments the shared counter and destruction decrements it, so the counter
    // equals the number of live objects.
    explicit Counted(int& n) : n_(n) { ++n_; }
    ~Counted() override { --n_; }
    int& n_;
};

// After Delete(0) frees a, b sits at index 0, which Remove returns before freeing it. Extract
// takes kept out without freeing it, so the test deletes kept itself. The nullptr entry is
// accepted and counts toward the size.
TEST(ObjToolsTest, ObjectListFreesWhatItHolds) {
    int alive = 0;
    {
        TObjectList list;
        auto* a = new Counted(alive);
        auto* b = new Counted(alive);
        list.Add(a);
        list.Add(b);
        list.Add(new Counted(alive));
        list.Add(nullptr);
        EXPECT_EQ(alive, 3);
        list.Delete(0);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(list.Remove(b), 0);
        EXPECT_EQ(alive, 1);
        auto* kept = new Counted(alive);
        list.Add(kept);
        EXPECT_EQ(list.Extract(kept), kept);
        EXPECT_EQ(alive, 2);
        delete kept;
        // Only two entries remain (the third object and nullptr), so index 5 throws EListError.
        EXPECT_THROW(list.Items(5), EListError);
    }
    // Leaving the scope frees the object the list still held, bringing the counter back to zero.
    EXPECT_EQ(alive, 0);
    // Constructed with false, the list does not own its entries, so Clear leaves the stack object
    // c alive.
    TObjectList plain(false);
    Counted c(alive);
    plain.Add(&c);
    plain.Clear();
    EXPECT_EQ(alive, 1);
    // The global lists differ in ownership: GlobalObjectList1 owns its objects and GlobalPlainList
    // does not.
    EXPECT_NE(DummyObject(), nullptr);
    EXPECT_TRUE(GlobalObjectList1()->OwnsObjects());
    EXPECT_FALSE(GlobalPlainList()->OwnsObjects());
}

}  // namespace
