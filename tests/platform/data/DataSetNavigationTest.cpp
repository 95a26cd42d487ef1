/*
 * Tests cursor movement, record numbers, where insert and delete leave the cursor, bookmarks,
 * Locate and Lookup, filtering, read-only refusal and the closed state. All run on the
 * GoodsFixture dataset of three records: codes A, B and C, named Apple, Bean and Corn. Codes lists
 * one field's values across the records that are visible.
 */
#include "tests/platform/data/DataSetTestSupport.h"

namespace {

using DataSetNavigation = GoodsFixture;

TEST_F(DataSetNavigation, MovesAndReportsBofEofAndRecNo) {
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 1);
    // MoveBy returns how far it actually moved. From A, five steps reach only C, which is two
    // records, and set Eof; a further step moves zero.
    EXPECT_EQ(ds->MoveBy(5), 2);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(F("CODE")->AsString(), "C");
    EXPECT_EQ(ds->MoveBy(1), 0);
    // Moving back clears Eof. RecNo counts from 1.
    EXPECT_EQ(ds->MoveBy(-1), -1);
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 2);
    ds->SetRecNo(3);
    EXPECT_EQ(F("CODE")->AsString(), "C");
    ds->Last();
    EXPECT_TRUE(ds->Eof());
    ds->Prior();
    ds->Prior();
    ds->Prior();
    // From C, two Prior calls reach A, and the third sets Bof.
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_FALSE(ds->IsEmpty());
}

TEST_F(DataSetNavigation, InsertGoesBeforeTheCurrentRecordAppendAtTheEnd) {
    ds->Next();  // B
    ds->Insert();
    F("CODE")->SetAsString("X");
    ds->Post();
    // X goes in before B and takes its place as record 2.
    EXPECT_EQ(ds->RecNo(), 2);
    ds->Append();
    F("CODE")->SetAsString("Y");
    ds->Post();
    // Append puts Y after all four records, as record 5.
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_EQ(Codes(*ds), "A,X,B,C,Y");
}

TEST_F(DataSetNavigation, DeleteMovesToTheNextRecordAndEofAfterTheLast) {
    ds->Next();
    ds->Delete();
    // Deleting B leaves the cursor on the next record, C. Deleting C, the last record, moves to A
    // and sets Eof.
    EXPECT_EQ(F("CODE")->AsString(), "C");
    ds->Delete();
    EXPECT_EQ(F("CODE")->AsString(), "A");
    EXPECT_TRUE(ds->Eof());
    ds->Delete();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Bof() && ds->Eof());
    // Deleting from an empty dataset throws.
    EXPECT_THROW(ds->Delete(), EDatabaseError);
}

TEST_F(DataSetNavigation, BookmarksSurviveDeletesOfOtherRecords) {
    ds->Last();
    TBookmark c = ds->GetBookmark();
    ds->First();
    TBookmark a = ds->GetBookmark();
    ds->Next();
    ds->Delete();  // B
    ds->First();
    ds->Insert();
    F("CODE")->SetAsString("Z");
    ds->Post();
    // C's bookmark still works after another record is deleted and Z is inserted before it.
    ASSERT_TRUE(ds->BookmarkValid(c));
    ds->GotoBookmark(c);
    EXPECT_EQ(F("CODE")->AsString(), "C");
    EXPECT_LT(ds->CompareBookmarks(a, c), 0);
    ds->GotoBookmark(a);
    ds->Delete();
    // A bookmark to a deleted record is invalid, and going to it throws.
    EXPECT_FALSE(ds->BookmarkValid(a));
    EXPECT_THROW(ds->GotoBookmark(a), EDatabaseError);
    EXPECT_FALSE(ds->BookmarkValid(""));
}

TEST_F(DataSetNavigation, LocateOnOneOrSeveralFields) {
    AddGoods(*ds, "B", "Barley", 4, 4.5);
    // Several field names are separated by semicolons and take a variant array of values, and
    // names match in any case. loPartialKey matches a prefix, loCaseInsensitive ignores case, and
    // the string "3" matches the numeric QTY.
    struct Case {
        const char* fields;
        Variant values;
        TLocateOptions options;
        bool found;
        const char* name;
    } cases[] = {
        {"CODE", Variant("C"), {}, true, "Corn"},
        {"CODE;QTY", VarArrayOf({Variant("B"), Variant(4)}), {}, true, "Barley"},
        {"code; qty", VarArrayOf({Variant("B"), Variant(2)}), {}, true, "Bean"},
        {"NAME", Variant("bar"), {loCaseInsensitive, loPartialKey}, true, "Barley"},
        {"NAME", Variant("bar"), {loPartialKey}, false, nullptr},
        {"NAME", Variant("BEAN"), {loCaseInsensitive}, true, "Bean"},
        {"NAME", Variant("Be"), {}, false, nullptr},
        {"QTY", Variant("3"), {}, true, "Corn"},
    };
    for (const auto& c : cases) {
        ds->First();
        // Each case starts at First, so a failed Locate leaves the cursor on Apple.
        EXPECT_EQ(ds->Locate(c.fields, c.values, c.options), c.found) << c.fields;
        EXPECT_EQ(F("NAME")->AsString(), c.found ? c.name : "Apple") << c.fields;
    }
    // Giving one value for two fields, or naming an unknown field, throws.
    EXPECT_THROW(ds->Locate("CODE;QTY", Variant("B")), EDatabaseError);
    EXPECT_THROW(ds->Locate("NOPE", Variant("B")), EDatabaseError);
    EXPECT_EQ(ds->Lookup("CODE", Variant("C"), "NAME").AsString(), "Corn");
    // Lookup returns Null when no record matches.
    EXPECT_TRUE(ds->Lookup("CODE", Variant("Q"), "NAME").IsNull());
}

TEST_F(DataSetNavigation, FilterShowsOnlyMatchingRecords) {
    AddGoods(*ds, "B", "Barley", 4, 4.5);
    ds->SetFilter("CODE='B' AND QTY>2");
    EXPECT_EQ(ds->RecordCount(), 4);  // not filtered yet
    ds->SetFiltered(true);
    EXPECT_EQ(Codes(*ds, "NAME"), "Barley");
    ds->SetFilter("code = 'b'");
    // Changing the filter while filtering is on takes effect at once. Without foCaseInsensitive,
    // the lowercase 'b' matches nothing.
    EXPECT_EQ(ds->RecordCount(), 0);
    ds->SetFilterOptions({foCaseInsensitive});
    EXPECT_EQ(Codes(*ds, "NAME"), "Bean,Barley");
    // A new record that does not match leaves the view once posted.
    ds->Append();
    F("CODE")->SetAsString("Q");
    ds->Post();
    // Q is posted but hidden, so two records stay visible.
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_THROW(ds->SetFilter("CODE="), EDatabaseError);
    // A malformed filter is refused, and the previous filter text is kept.
    EXPECT_EQ(ds->Filter(), "code = 'b'");
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 5);
}

TEST_F(DataSetNavigation, AFilterOnAnUnknownFieldIsRefusedAtOpen) {
    TDataSet other(nullptr);
    DefineGoods(other);
    other.SetFilter("NOPE='x'");
    other.SetFiltered(true);
    // The filter is checked against the fields when the dataset opens. An unknown field makes the
    // open fail and leaves the dataset inactive.
    EXPECT_THROW(other.CreateDataSet(), EDatabaseError);
    EXPECT_FALSE(other.Active());
}

TEST_F(DataSetNavigation, ReadOnlyDataSetRefusesChanges) {
    ds->SetReadOnly(true);
    EXPECT_THROW(ds->Edit(), EDatabaseError);
    EXPECT_THROW(ds->Append(), EDatabaseError);
    EXPECT_THROW(ds->Delete(), EDatabaseError);
    // Fields of a read-only dataset report that they cannot be modified.
    EXPECT_FALSE(F("CODE")->CanModify());
}

TEST_F(DataSetNavigation, ClosedDataSetRefusesWork) {
    ds->Close();
    EXPECT_THROW(ds->Next(), EDatabaseError);
    EXPECT_THROW(ds->RecordCount(), EDatabaseError);
    EXPECT_EQ(ds->FieldCount(), 0);  // default fields go with the close
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 3);  // the rows stay with the dataset
}

}  // namespace
