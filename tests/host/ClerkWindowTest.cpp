// The clerk's main road in the real window, by keyboard and mouse only, both editions: CHEN adds a
// declaration (the header typed, one line typed cell by cell, one taken through F2 on its purchase-order
// type), types a fee line into the fee window, saves with F12, confirms from the toolbar, and finds the
// declaration again by typing a condition into the query window's grid. The database then holds what a
// hand computation gives.
//
// To keep the screenshots:
//     ZTRQ_SCREENSHOT_DIR=/some/folder build/tests/test_host --gtest_filter='*ClerkRoad*'
//     (one test per process, as CTest runs them: add /0 for edition 9.0, /1 for 7.0.10)
#include <QLineEdit>

#include "platform/base/Variant.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Grids.h"
#include "tests/host/ClerkTestSupport.h"

namespace {

using namespace clerktest;

class ClerkRoad : public ClerkWindowTest {
  protected:
    std::string Panel(TCustomForm* form, int panel) const {
        auto* status = Find<TStatusBar>("Status", form);
        return status ? AnsiToUtf8(status->Panels()->Items(panel)->Text()) : std::string();
    }
};

// The stored value of a column, as text.
std::string Stored(const DbResult& rows, std::size_t row, const char* column) {
    return AnsiToUtf8(VarToStr(rows.Value(row, column)));
}

TEST_P(ClerkRoad, ADeclarationByKeyboardAndMouseFromNewToFoundAgain) {
    Start("CHEN", "chen-demo", 1, [this] {
        // A second open line on the supplier's first order, for the lookup to offer.
        Database()->Execute(
            "UPDATE PURTD SET TD015 = 40000 WHERE TD001 = '3101' AND TD002 = '20261100001' AND TD003 = "
            "'0001'");
    });
    if (IsSkipped()) return;
    auto* body = Find<TDBGrid>("gdBody1");
    ASSERT_NE(body, nullptr);

    // The saved declaration is to stay on the screen: the clerk unticks keep-on-add in the options,
    // chosen from the menu with the mouse.
    WhenShown("TfrmOptions", [this](TCustomForm* options) {
        Click(Find<TControl>("chkKeepOnAdd", options));
        Click(Find<TControl>("btnOK", options));
    });
    ChooseMenu(form_, {"miTools", "miOptions"});

    TypeHeader();
    EXPECT_EQ(Text("cdsMain", "TG001"), "3301");
    EXPECT_EQ(Text("cdsMain", "TG006"), "S001");
    EXPECT_EQ(Text("cdsMain", "TG006C1"), "远航电子");
    EXPECT_EQ(Text("cdsMain", "TG017"), "USD");
    const double rate = Field("cdsMain", "TG018")->AsFloat();

    // The first line, typed cell by cell: the editor is a real edit over the cell, with the focus.
    Press(Qt::Key_Down, Qt::ControlModifier);
    TabTo(body, "TI004");
    Type("3101");
    auto* typing = qobject_cast<QLineEdit*>(FocusWidget());
    ASSERT_NE(typing, nullptr) << "the cell is typed into an edit";
    EXPECT_EQ(typing->text(), "3101");
    EXPECT_EQ(typing->cursorPosition(), 4);
    const TRect cell = body->CellRect(body->Col(), body->Row());
    EXPECT_EQ(typing->mapTo(WidgetOf(body), QPoint(0, 0)), QPoint(cell.Left, cell.Top)) << "over its cell";
    Shot(form_, "typing");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Text("cdsBody1", "TI004"), "3101");
    EXPECT_EQ(AnsiToUtf8(body->CellText(body->Col() - 1, body->Row())), "3101");
    Shot(form_, "after-tab");
    Type("20261100001");
    Press(Qt::Key_Tab);
    Type("0003");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Text("cdsBody1", "TI006"), "0003");
    EXPECT_EQ(Text("cdsBody1", "TI010"), "M0003");
    EXPECT_EQ(Field("cdsBody1", "TI017")->AsFloat(), 6400);

    // The second line through F2 on its purchase-order type: the lookup offers the supplier's open lines,
    // Enter takes the first, and the cells show it at once.
    Press(Qt::Key_Down);
    Press(Qt::Key_Home);
    TabTo(body, "TI004");
    WhenShown("TPickLookupForm", [this](TCustomForm* pick) {
        Shot(pick, "pick");
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_F2);
    EXPECT_EQ(Text("cdsBody1", "TI004"), "3101");
    EXPECT_EQ(Text("cdsBody1", "TI005"), "20261100001");
    EXPECT_EQ(Text("cdsBody1", "TI006"), "0001");
    EXPECT_EQ(Field("cdsBody1", "TI017")->AsFloat(), 1200);
    EXPECT_EQ(AnsiToUtf8(body->CellText(body->GridColOf(2), body->Row())), "20261100001");
    Shot(form_, "after-pick");

    // The fee window: a new line typed (port charges, part of the cost, tax on top).
    WhenShown("TfrmZtrq31HF", [this](TCustomForm* fee) {
        auto* grid = Find<TDBGrid>("DBGrid", fee);
        Press(Qt::Key_F5);
        TabTo(grid, "TH004");
        Type("F05");
        PressTakingLookups(Qt::Key_Tab);
        TabTo(grid, "TH005");
        Type("50");
        Press(Qt::Key_Tab);
        Type("BRK01");
        PressTakingLookups(Qt::Key_Tab);
        TabTo(grid, "TH007");
        Type("2");
        Press(Qt::Key_Tab);
        EXPECT_EQ(Text("cdsHand", "TH004"), "F05");
        EXPECT_EQ(Field("cdsHand", "TH005")->AsFloat(), 50);
        EXPECT_EQ(Text("cdsHand", "TH006"), "BRK01");
        EXPECT_EQ(Text("cdsHand", "TH007"), "2");
        Press(Qt::Key_Home);
        Shot(fee, "fee");
        Press(Qt::Key_F12);
        Press(Qt::Key_Escape);
    });
    Click(Find<TControl>("btnHand"));
    EXPECT_EQ(ShownForm("TfrmZtrq31HF"), nullptr) << "Escape closed the fee window";
    EXPECT_EQ(Field("cdsMain", "TG030")->AsFloat(), 50);
    EXPECT_EQ(Field("cdsMain", "TG032")->AsFloat(), 50);

    // The save.
    Press(Qt::Key_F12);
    EXPECT_EQ(Panel(form_, 0), "浏览");
    const std::string number = Text("cdsMain", "TG002");
    {
        auto db = Database();
        const DbResult head = db->Query(
            "SELECT TG019, TG020, TG030, TG032, TG033, TG037 FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?",
            {Variant(AnsiString(number))});
        ASSERT_EQ(head.RowCount(), 1u) << number;
        // The lines' amounts 6400 + 1200 at the supplier's rate; the fee is the cost, spread by amount
        // with two decimals, the rest on the last line.
        EXPECT_EQ(head.Value(0, "TG019").AsFloat(), 7600);
        EXPECT_NEAR(head.Value(0, "TG020").AsFloat(), 7600 * rate, 1e-6);
        EXPECT_EQ(head.Value(0, "TG030").AsFloat(), 50);
        EXPECT_EQ(head.Value(0, "TG032").AsFloat(), 50);
        EXPECT_EQ(head.Value(0, "TG033").AsFloat(), 50);
        const DbResult lines = db->Query(
            "SELECT TI003, TI006, TI017, TI022 FROM IPSTI WHERE TI001 = '3301' AND TI002 = ? ORDER BY TI003",
            {Variant(AnsiString(number))});
        ASSERT_EQ(lines.RowCount(), 2u);
        EXPECT_EQ(Stored(lines, 0, "TI006"), "0003");
        EXPECT_EQ(lines.Value(0, "TI017").AsFloat(), 6400);
        EXPECT_NEAR(lines.Value(0, "TI022").AsFloat(), 42.11, 1e-9);
        EXPECT_EQ(Stored(lines, 1, "TI006"), "0001");
        EXPECT_EQ(lines.Value(1, "TI017").AsFloat(), 1200);
        EXPECT_NEAR(lines.Value(1, "TI022").AsFloat(), 7.89, 1e-9);
        const DbResult fees = db->Query(
            "SELECT TH003, TH004, TH005, TH006, TH007 FROM IPSTH WHERE TH001 = '3301' AND TH002 = ?",
            {Variant(AnsiString(number))});
        ASSERT_EQ(fees.RowCount(), 1u);
        EXPECT_EQ(Stored(fees, 0, "TH003"), "0001");
        EXPECT_EQ(Stored(fees, 0, "TH004"), "F05");
        EXPECT_EQ(fees.Value(0, "TH005").AsFloat(), 50);
        EXPECT_EQ(Stored(fees, 0, "TH006"), "BRK01");
        EXPECT_EQ(Stored(fees, 0, "TH007"), "2");
    }

    // Confirmed from the toolbar, on the date the dialog proposes.
    WhenShown("TQVConfirmDateForm", [this](TCustomForm* confirm) {
        Shot(confirm, "confirm");
        Click(Find<TControl>("btnOK", confirm));
    });
    Click(Find<TControl>("btnConfirm"));
    EXPECT_EQ(Stored(Database()->Query("SELECT TG037 FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?",
                                       {Variant(AnsiString(number))}),
                     0, "TG037"),
              "Y");

    // Found again: the number typed as the condition of the query window's grid.
    WhenShown("TQBEForm", [this, &number](TCustomForm* qbe) {
        auto* grid = Find<TStringGrid>("sg1", qbe);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(AnsiToUtf8(grid->Cells(0, 2)), "报关单号");
        const TRect value = grid->CellRect(2, 2);
        Click(grid, QPoint(value.Left + 5, value.Top + 5));
        Type(QString::fromStdString(number));
        auto* editor = qobject_cast<QLineEdit*>(FocusWidget());
        ASSERT_NE(editor, nullptr) << "the condition is typed into an edit";
        EXPECT_EQ(editor->text().toStdString(), number);
        Shot(qbe, "query");
        Press(Qt::Key_Return);
        EXPECT_EQ(AnsiToUtf8(grid->Cells(2, 2)), number);
        Click(Find<TControl>("BBOK", qbe));
    });
    Click(Find<TControl>("btnQuery"));
    EXPECT_EQ(Find<TDataSet>("cdsMain")->RecordCount(), 1);
    EXPECT_EQ(Text("cdsMain", "TG002"), number);
    EXPECT_EQ(Text("cdsMain", "TG037"), "Y");
    for (const TDialogRecord& dialog : DialogScript().Shown())
        ADD_FAILURE() << "unexpected message: " << AnsiToUtf8(dialog.Text);
}

INSTANTIATE_TEST_SUITE_P(, ClerkRoad, testing::Values(90, 7010));

}  // namespace
