#include "tools/libUDF.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"

namespace {

// A head dataset with two source fields and a target, one record open for editing.
class UDFTest : public ::testing::Test {
  protected:
    void SetUp() override {
        head->FieldDefs()->Add("TG002", ftString, 11);
        head->FieldDefs()->Add("TG003", ftString, 8);
        head->FieldDefs()->Add("UDF01", ftString, 20);
        head->CreateDataSet();
        head->Append();
        number = head->FieldByName("TG002");
        date = head->FieldByName("TG003");
    }

    std::unique_ptr<TDataSet> head = std::make_unique<TDataSet>(nullptr);
    TField* number = nullptr;
    TField* date = nullptr;
};

TEST_F(UDFTest, DefinitionsKeepTheirOrderAndEachHasItsOwnEmptySources) {
    TUDFFields fields;
    EXPECT_EQ(fields.Count(), 0);
    TUDFField* first = fields.Add();
    first->FieldName = "UDF01";
    first->QueryName = "Z01_UDF01";
    TUDFField* second = fields.Add();
    second->FieldName = "UDF02";

    ASSERT_EQ(fields.Count(), 2);
    EXPECT_EQ(fields.GetItem(0), first);
    EXPECT_EQ(fields.GetItem(1), second);
    EXPECT_EQ(fields.GetItem(0)->QueryName, "Z01_UDF01");
    ASSERT_NE(first->RelatedFields(), nullptr);
    EXPECT_NE(first->RelatedFields(), second->RelatedFields());
    EXPECT_EQ(first->RelatedFields()->Count(), 0);

    TUDFRelatedField* source = first->RelatedFields()->Add();
    source->RelatedName = "TG.TG002";
    EXPECT_EQ(first->RelatedFields()->GetItem(0), source);
    EXPECT_EQ(second->RelatedFields()->Count(), 0);
    EXPECT_THROW(fields.GetItem(2), EListError);
    EXPECT_THROW(first->RelatedFields()->GetItem(-1), EListError);

    // Deleting a definition frees its sources with it, never the dataset field they point to.
    source->Field = number;
    fields.Delete(0);
    EXPECT_EQ(fields.Count(), 1);
    EXPECT_EQ(head->FieldByName("TG002"), number);
}

TEST_F(UDFTest, FindByFieldReturnsTheFirstSourceOfTheField) {
    TUDFRelatedFields sources;
    TUDFRelatedField* unbound = sources.Add();
    unbound->RelatedName = "TI.TI005";  // names no head field: stays without a bound field
    TUDFRelatedField* firstNumber = sources.Add();
    firstNumber->RelatedName = "TG.TG002";
    firstNumber->Field = number;
    TUDFRelatedField* secondNumber = sources.Add();
    secondNumber->RelatedName = "TG.TG002";
    secondNumber->Field = number;

    EXPECT_EQ(sources.FindByField(number), firstNumber);
    EXPECT_EQ(sources.FindByField(date), nullptr);
    // The unbound source is never found by a missing field.
    EXPECT_EQ(unbound->Field, nullptr);
    EXPECT_EQ(sources.FindByField(nullptr), nullptr);
    // Once the first leaves, the second is the first of the field.
    delete firstNumber;
    EXPECT_EQ(sources.FindByField(number), secondNumber);
}

TEST_F(UDFTest, HookKeepsThePreviousChangeHandlerAndUnhookRestoresIt) {
    std::vector<AnsiString> calls;
    const TFieldNotifyEvent previous =
        TFieldNotifyEvent::Closure([&](TField* f) { calls.push_back("previous " + f->FieldName()); });
    number->OnChange = previous;

    TUDFFields fields;
    TUDFField* udf = fields.Add();
    TUDFRelatedField* source = udf->RelatedFields()->Add();
    source->RelatedName = "TG.TG002";
    source->Field = number;
    // The hook asks for the value and then chains to the handler it replaced.
    const TFieldNotifyEvent hook = TFieldNotifyEvent::Closure([&](TField* f) {
        calls.push_back("hook " + f->FieldName());
        TUDFRelatedField* found = udf->RelatedFields()->FindByField(f);
        if (found && found->OldOnChange) found->OldOnChange(f);
    });
    source->Hook(hook);
    EXPECT_TRUE(source->Hooked());
    EXPECT_EQ(source->OldOnChange, previous);
    EXPECT_EQ(number->OnChange, hook);
    EXPECT_THROW(source->Hook(hook), EInvalidOperation);

    number->SetAsString("20260001");
    EXPECT_EQ(calls, (std::vector<AnsiString>{"hook TG002", "previous TG002"}));

    source->Unhook();
    EXPECT_FALSE(source->Hooked());
    EXPECT_EQ(number->OnChange, previous);
    calls.clear();
    number->SetAsString("20260002");
    EXPECT_EQ(calls, (std::vector<AnsiString>{"previous TG002"}));
    source->Unhook();  // nothing hooked: nothing changes
    EXPECT_EQ(number->OnChange, previous);

    // A source without a bound field cannot be hooked.
    TUDFRelatedField* unbound = udf->RelatedFields()->Add();
    unbound->RelatedName = "TI.TI005";
    EXPECT_THROW(unbound->Hook(hook), EInvalidOperation);
}

// Two sources of one field hook it one after the other: whichever order they are unhooked in, the
// field ends with its original handler, not with the hook the second source kept.
TEST_F(UDFTest, TwoSourcesOfOneFieldUnhookToTheOriginalHandlerInEitherOrder) {
    const TFieldNotifyEvent original = TFieldNotifyEvent::Closure([](TField*) {});
    const TFieldNotifyEvent hook = TFieldNotifyEvent::Closure([](TField*) {});
    for (bool firstUnhookedFirst : {true, false}) {
        SCOPED_TRACE(firstUnhookedFirst);
        date->OnChange = original;
        TUDFRelatedFields sources;
        TUDFRelatedField* a = sources.Add();
        TUDFRelatedField* b = sources.Add();
        a->Field = b->Field = date;
        a->Hook(hook);
        b->Hook(hook);
        EXPECT_EQ(a->OldOnChange, original);
        EXPECT_EQ(b->OldOnChange, hook);
        EXPECT_EQ(sources.FindByField(date), a);
        (firstUnhookedFirst ? a : b)->Unhook();
        (firstUnhookedFirst ? b : a)->Unhook();
        EXPECT_EQ(date->OnChange, original);
    }
}

}  // namespace
