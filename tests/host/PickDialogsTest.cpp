// The host's date, phrase, special-character and calculator windows driven headless, each through the
// service the module calls, with what it answers when the user picks and when the user cancels.
#include <gtest/gtest.h>

#include "host/core/PickCalcForm.h"
#include "host/core/PickCalculator.h"
#include "host/core/PickCharForm.h"
#include "host/core/PickDateForm.h"
#include "host/core/PickErrors.h"
#include "host/core/PickLookupForm.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Keyboard.h"
#include "tests/host/PickTestSupport.h"

namespace {

class PickDialogsTest : public PickTest {};

// Passing true as the first argument shows years in the ROC calendar. 2024 − 1911 = 113, so the
// start date 20240331 is captioned "113/03". With false, the same window shows Western years, as
// in the second block.
TEST_F(PickDialogsTest, DatePickerTurnsMonthsTakesTypedDatesAndShowsRocYears) {
    {
        // The scoped handler must exist before ShowInputDay runs, because it plays the user when
        // the modal window opens. It stays in force until the block ends.
        auto user = Play<TPickDateForm>([](TPickDateForm* form) {
            EXPECT_EQ(form->MonthLabel()->Caption(), "113/03");
            EXPECT_EQ(form->DateEdit()->Text(), "113/03/31");
            form->NextMonth();  // April has 30 days: the day is kept inside the month
            EXPECT_EQ(form->DateText(), "20240430");
            form->FocusControl(form->Days());
            // Page Down on the focused day grid turns to the next month. That takes 20240430 to
            // May, and picking day 15 then answers 20240515.
            PressKey(form->Days(), VK_NEXT);
            form->PickDay(15);
        });
        EXPECT_EQ(Picks().ShowInputDay(true, "20240331", "DEMO"), "20240515");
    }
    {
        auto user = Play<TPickDateForm>([](TPickDateForm* form) {
            EXPECT_EQ(form->MonthLabel()->Caption(), "2026/12");
            // A date that does not exist keeps the window open on the edit; a real one is picked.
            form->DateEdit()->SetText("2026/02/30");
            // Marking the edit as modified, as typing would, lets Confirm read the typed text.
            // Since 30 February does not exist, the result stays mrNone.
            form->DateEdit()->SetModified(true);
            form->Confirm();
            EXPECT_EQ(form->ModalResult(), mrNone);
            // A typed ROC date is accepted even in a window showing Western years: 115 + 1911 =
            // 2026, so the answer is 20260228.
            form->DateEdit()->SetText("115/02/28");
            form->DateEdit()->SetModified(true);
            PressKey(form->DateEdit(), VK_RETURN);
        });
        EXPECT_EQ(Picks().ShowInputDay(false, "20261205", "DEMO"), "20260228");
    }
    {
        auto user = Play<TPickDateForm>([](TPickDateForm* form) {
            EXPECT_EQ(form->DateText().size(), 8u);  // an invalid start date opens on today
            PressKey(form, VK_ESCAPE);
        });
        // The start date has month 13, so it is invalid. Escape then answers the empty string.
        EXPECT_EQ(Picks().ShowInputDay(false, "2024-13-01", "DEMO"), "");
    }
}

TEST_F(PickDialogsTest, PhrasePickerListsTheUsersAndEveryonesPhrases) {
    std::vector<AnsiString> listed;
    {
        // For CHEN all 8 phrases are listed. The start text "待" places the current row on the
        // phrase that begins with it.
        auto user = Play<TPickLookupForm>([&](TPickLookupForm* form) {
            for (int r = 0; r < form->RowCount(); ++r)
                listed.push_back(form->Value(r, "PH_TEXT"));
            EXPECT_EQ(form->Value(form->CurrentRow(), "PH_TEXT"), Ansi("待采购确认单价"));
            form->Confirm();
        });
        AnsiString text = Ansi("待");
        // ExecRef passes the arguments by reference. On a pick, GetPhrase2 answers 0 and writes
        // the chosen phrase back into args[3].
        std::vector<Variant> args{Variant("CHEN"), Variant("DEMO"), Variant(0), Variant(text)};
        EXPECT_EQ(Kivrel().ExecRef("GetPhrase2", args).AsInteger(), 0);
        EXPECT_EQ(VarToStr(args[3]), Ansi("待采购确认单价"));
    }
    // CHEN lists 8 phrases while LIN lists the 6 shared ones, so 2 of CHEN's phrases belong to
    // CHEN alone.
    EXPECT_EQ(listed.size(), 8u);
    {
        auto user = Play<TPickLookupForm>([](TPickLookupForm* form) {
            EXPECT_EQ(form->RowCount(), 6);  // another user sees everyone's phrases only
            form->Close();
        });
        AnsiString text = "unchanged";
        // Closing without a pick answers -1 and leaves the caller's text untouched.
        EXPECT_EQ(Picks().GetPhrase2("LIN", "DEMO", 0, text), -1);
        EXPECT_EQ(text, "unchanged");
    }
}

TEST_F(PickDialogsTest, CharacterPickerAnswersOneOrSeveralCharactersAndItsPage) {
    {
        auto user = Play<TPickCharForm>([](TPickCharForm* form) {
            EXPECT_EQ(form->Page(), 4);
            // In single mode, picking a cell ends the window at once. The answer is an array whose
            // first element is the character, and the page stays at 4.
            form->PickCell(1, 0);
        });
        int page = 4;
        const Variant answer = Picks().ShowCharaters("CHEN", "DEMO", page, false, "0");
        ASSERT_TRUE(VarIsArray(answer));
        EXPECT_EQ(VarToStr(answer[0]), Ansi("Β"));
        EXPECT_EQ(page, 4);
    }
    {
        auto user = Play<TPickCharForm>([](TPickCharForm* form) {
            form->SetPage(1);
            form->PickCell(0, 0);
            form->PickCell(1, 0);
            // In multi mode, picks accumulate and the window stays open until Confirm. The
            // characters come back joined in pick order, here "±×".
            EXPECT_EQ(form->ModalResult(), mrNone);
            form->Confirm();
        });
        int page = 99;  // out of range: the first page
        std::vector<Variant> args{Variant("CHEN"), Variant("DEMO"), Variant(page), Variant(true),
                                  Variant("0")};
        const Variant answer = Kivrel().ExecRef("ShowCharaters", args);
        ASSERT_TRUE(VarIsArray(answer));
        EXPECT_EQ(VarToStr(answer[0]), Ansi("±×"));
        // The page the window ended on, 1 after SetPage, is written back through the by-reference
        // argument.
        EXPECT_EQ(args[2].AsInteger(), 1);
    }
    {
        auto user = Play<TPickCharForm>([](TPickCharForm* form) { form->Close(); });
        int page = 2;
        // Closing answers an empty Variant rather than an array.
        EXPECT_TRUE(VarIsEmpty(Picks().ShowCharaters("CHEN", "DEMO", page, false, "0")));
    }
}

TEST_F(PickDialogsTest, CalculatorComputesWhatIsTypedAndKeepsAFaultyExpressionOpen) {
    {
        auto user = Play<TPickCalcForm>([](TPickCalcForm* form) {
            // The window opens on the start value as given, with its thousands separator.
            EXPECT_EQ(form->Expression(), "1,200.50");
            // "*", "2", "=" evaluates 1200.50 × 2 to 2401 and replaces the expression with it. The
            // remaining keys are then appended as text.
            for (const char* key : {"*", "2", "=", "+", "1", "0", "%"})
                form->Press(key);
            EXPECT_EQ(form->Expression(), "2401+10%");
            // BS drops the last character, "%". Typing "/0" then makes "2401+10/0".
            form->Press("BS");
            form->Press("/");
            form->Press("0");
            form->Confirm();  // division by zero: shown, the window stays open
            EXPECT_EQ(form->ModalResult(), mrNone);
            EXPECT_NE(form->Fault().find("division by zero"), std::string::npos);
            // "C" clears the expression and the fault. The keys that follow give (1.5 + 2) × 4 =
            // 14, answered as "14" without decimals.
            form->Press("C");
            for (const char* key : {"(", "1", ".", "5", "+", "2", ")", "*", "4"})
                form->Press(key);
            form->Confirm();
        });
        std::vector<Variant> args{Variant("1,200.50"), Variant(0)};
        EXPECT_EQ(VarToStr(Kivrel().ExecRef("GetCalcValue", args)), "14");
    }
    {
        auto user = Play<TPickCalcForm>([](TPickCalcForm* form) { form->Close(); });
        // Closing the window answers the empty string.
        EXPECT_EQ(Picks().GetCalcValue("5", 0), "");
    }
}

TEST(PickCalculatorTest, ExpressionsAndTheirFaults) {
    struct Case {
        const char* expression;
        const char* value;  // nullptr: the expression is refused
    } cases[] = {
        {"1+2*3", "7"},   {"(1+2)*3", "9"},   {"-3/4", "-0.75"},
        {"50%*8", "4"},   {"0.1+0.2", "0.3"}, {" 1,234.5 + .5 ", "1235"},
        {"--2", "2"},     {"2*-3", "-6"},     {"", nullptr},
        {"1/0", nullptr}, {"2*(3", nullptr},  {"1..2", nullptr},
        {"abc", nullptr}, {"3+", nullptr},    {"4)", nullptr},
    };
    for (const auto& c : cases) {
        if (c.value) {
            EXPECT_EQ(CalcValueText(EvaluateExpression(c.expression)), c.value) << c.expression;
        } else {
            // Every refused expression raises EPickError, whether it is empty, divides by zero,
            // has unbalanced parentheses, a doubled dot, letters or a trailing operator.
            EXPECT_THROW(EvaluateExpression(c.expression), EPickError) << c.expression;
        }
    }
}

}  // namespace
