/*
 * Checks the document helpers over a client dataset of lines: floats read and written rounded to a
 * number of digits, the next zero-padded serial of a column, duplicate detection through a cloned
 * cursor, and empty copies and clones of a dataset. SetUp builds the five-column table, and Add
 * appends and posts one record. Each test fills the table as it needs, and everything the tests
 * create belongs to the fixture's owner.
 */
#include <gtest/gtest.h>

#include "documents/KnlDouble.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "runtime/EditionTraits.h"

namespace {

// A table of lines: LINE (4 characters), ITEM, LOT, QTY (float), and a nested SUB.
struct KnlDoubleLines : ::testing::Test {
    // Declared before lines, so the owner exists when the initializer of lines runs: members are
    // built in declaration order. The owner frees the dataset, copies and clones at the end of
    // each test.
    TComponent owner{nullptr};
    TClientDataSet* lines = new TClientDataSet(&owner);

    void SetUp() override {
        lines->SetName("Lines");
        lines->FieldDefs()->Add("LINE", ftString, 4);
        lines->FieldDefs()->Add("ITEM", ftString, 10);
        lines->FieldDefs()->Add("LOT", ftString, 6);
        lines->FieldDefs()->Add("QTY", ftFloat);
        // SUB is a nested dataset field with one integer child. It is there so that
        // EmptyCopiesAndClones can show a copy keeping 4 of the 5 fields.
        lines->FieldDefs()->Add("SUB", ftDataSet)->ChildDefs()->Add("X", ftInteger);
        lines->CreateDataSet();
    }
    void Add(const char* line, const char* item, const char* lot, double qty) {
        lines->Append();
        lines->FieldByName("LINE")->SetAsString(line);
        lines->FieldByName("ITEM")->SetAsString(item);
        lines->FieldByName("LOT")->SetAsString(lot);
        lines->FieldByName("QTY")->SetAsFloat(qty);
        lines->Post();
    }
    TField* Qty() { return lines->FieldByName("QTY"); }
};

TEST_F(KnlDoubleLines, NumbersByDigits) {
    Add("0001", "bolt", "L1", 12.765);
    struct Case {
        int digits;
        double read;
        const char* written;
    } cases[] = {{-2, 12, "12"}, {-1, 12.765, "12.765"}, {0, 13, "13"}, {2, 12.77, "12.77"}};
    // Each case first resets the field to 12.765, so reading and writing start from the same
    // value. At -2 the value is cut to 12, at -1 it is left as stored, at 0 it rounds to 13, and
    // at 2 it rounds to 12.77.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        lines->Edit();
        Qty()->SetAsFloat(12.765);
        EXPECT_DOUBLE_EQ(GetFieldFloatByDigits(Qty(), c.digits), c.read);
        SetFieldFloatByDigits(Qty(), c.digits, 12.765);
        EXPECT_EQ(Qty()->AsString(), c.written);
        lines->Post();
    }
    lines->Edit();
    Qty()->Clear();
    // A cleared field and a null field pointer both read as 0 rather than failing.
    EXPECT_EQ(GetFieldFloatByDigits(Qty(), 2), 0);
    EXPECT_EQ(GetFieldFloatByDigits(nullptr, 2), 0);
    // Negative values truncate towards zero and round half away from zero.
    SetFieldFloatByDigits(Qty(), -2, -3.9);
    EXPECT_EQ(Qty()->AsString(), "-3");
    // -2.25 kept to one digit gives -2.3: the half goes away from zero, where rounding half up
    // would give -2.2.
    SetFieldFloatByDigits(Qty(), 1, -2.25);
    EXPECT_EQ(Qty()->AsString(), "-2.3");
    lines->Post();
}

// Shows a quantity as a percentage, the way percent-masked number fields show their values.
struct TPercentText : TComponent {
    TPercentText() : TComponent(nullptr) {}
    void GetText(TField* field, AnsiString& text, bool) {
        text = FloatToStr(field->AsFloat() * 100 + 1) + "%";
    }
};

TEST_F(KnlDoubleLines, TheRawValueOfEachEdition) {
    Add("0001", "bolt", "L1", 0.25);
    TPercentText percent;
    // The handler is removed at the end of the test, before the local TPercentText is destroyed,
    // so the field never keeps a handler on a dead object.
    Qty()->OnGetText = TFieldGetTextEvent(&percent, &TPercentText::GetText);
    // Edition 7.0.10 reads the edit text ("26%"), edition 9.0 the stored value.
    EXPECT_DOUBLE_EQ(GetFieldFloatByDigits(Qty(), -1), Edition::Is7010 ? 0.26 : 0.25);
    // With one digit, the stored 0.25 rounds half away from zero to 0.3.
    EXPECT_DOUBLE_EQ(GetFieldFloatByDigits(Qty(), 1), 0.3) << "other digits read the stored value";
    Qty()->OnGetText = nullptr;
}

TEST_F(KnlDoubleLines, NextSerialIsTheLargestPlusOnePadded) {
    AnsiString text = "x";
    // The "x" shows that the output is overwritten even when the dataset has no records.
    GetNextSerialValue(lines, "LINE", text);
    EXPECT_EQ(text, "0001") << "an empty dataset starts at one";
    Add("0001", "bolt", "L1", 1);
    Add("0007", "nut", "L1", 1);
    Add("0003", "cam", "L2", 1);
    Add("A12", "gear", "L2", 1);
    lines->First();
    lines->Next();
    // The largest number among 0001, 0007 and 0003 is 7, and 7 + 1 padded to the column's four
    // characters gives "0008". The cursor stands on record 2 beforehand, to show the scan leaves
    // it there.
    GetNextSerialValue(lines, "LINE", text);
    EXPECT_EQ(text, "0008") << "a text that is not a number takes no part";
    EXPECT_EQ(lines->RecNo(), 2) << "the position is kept";
    GetNextSerialValue(lines, "NONE", text);
    EXPECT_EQ(text, "");
    // After 9999 a four-character column holds no further serial: refused, never cut to "1000".
    Add("9998", "pin", "L3", 1);
    GetNextSerialValue(lines, "LINE", text);
    EXPECT_EQ(text, "9999");
    Add("9999", "pin", "L3", 1);
    try {
        // 9999 plus one needs five characters. The exception carries the column's display label
        // and the last serial used, and the text must not end up as the shortened "1000".
        GetNextSerialValue(lines, "LINE", text);
        ADD_FAILURE() << "a fifth digit was made: " << text;
    } catch (const ESerialsUsedUp& e) {
        EXPECT_EQ(e.Label(), lines->FieldByName("LINE")->DisplayLabel());
        EXPECT_EQ(e.Last(), "9999");
    }
    EXPECT_NE(text, "1000");
}

TEST_F(KnlDoubleLines, DuplicatesAreFoundOnOtherRecordsOnly) {
    Add("0001", "bolt", "L1", 1);
    Add("0002", "nut", "L1", 1);
    Add("0003", "bolt", "L2", 1);
    // The clone shares the records of lines, and its ITEM;LOT index orders them differently, so a
    // match against the current row cannot rely on position.
    auto* clone = new TClientDataSet(&owner);
    ASSERT_TRUE(CloneDataSetCursor(lines, clone));
    // The clone reads in another order than the cursor it checks: records are matched by identity.
    clone->SetIndexFieldNames("ITEM;LOT");
    lines->First();
    TField* item = lines->FieldByName("ITEM");
    // The current row is bolt/L1. On ITEM+LOT only that row itself matches, so the answer is
    // false. With an empty key list only ITEM is compared, and row 3, bolt/L2, counts.
    EXPECT_FALSE(IsValueDuplicate(clone, item, "ITEM+LOT")) << "a row is no duplicate of itself";
    EXPECT_TRUE(IsValueDuplicate(clone, item, "")) << "the field alone: row 3 holds bolt too";
    lines->Append();
    item->SetAsString("nut");
    lines->FieldByName("LOT")->SetAsString("L1");
    // The appended nut/L1 matches row 2 even though it is not posted yet; changing the lot to L9
    // removes the match. Cancel drops the appended row.
    EXPECT_TRUE(IsValueDuplicate(clone, item, "ITEM+LOT")) << "a row being inserted";
    lines->FieldByName("LOT")->SetAsString("L9");
    EXPECT_FALSE(IsValueDuplicate(clone, item, "ITEM+LOT"));
    lines->Cancel();
}

TEST_F(KnlDoubleLines, EmptyCopiesAndClones) {
    Add("0001", "bolt", "L1", 1);
    TClientDataSet* copy = nullptr;
    // The copy is active and empty, owned by the owner passed in, with the source's field
    // definitions (sizes and types included) except the nested dataset field.
    ASSERT_TRUE(CreateDataSetLike(lines, copy, &owner));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Owner(), &owner);
    EXPECT_TRUE(copy->Active());
    EXPECT_TRUE(copy->IsEmpty());
    ASSERT_EQ(copy->FieldCount(), 4) << "the nested dataset field is left out";
    EXPECT_EQ(copy->FieldByName("LOT")->Size(), 6);
    EXPECT_EQ(copy->FieldByName("QTY")->DataType(), ftFloat);

    TClientDataSet* none = nullptr;
    // A null source is refused. So is cloning a closed dataset, while a clone of lines sees its
    // one record.
    EXPECT_FALSE(CreateDataSetLike(nullptr, none, &owner));
    auto* closed = new TClientDataSet(&owner);
    auto* target = new TClientDataSet(&owner);
    EXPECT_FALSE(CloneDataSetCursor(closed, target));
    ASSERT_TRUE(CloneDataSetCursor(lines, target));
    EXPECT_EQ(target->RecordCount(), 1);
}

}  // namespace
