// Shared helpers of the dataset tests: a dataset of goods lines and an event recorder.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Object.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

// Records dataset events as "BeforePost;AfterPost;" (prefixed with the dataset's name when it has one).
class TEventTrace : public TObject {
  public:
    AnsiString log;

    // Returns the events recorded since the previous call and empties the log; the tests call it
    // once before an action to drop older events.
    AnsiString Take() {
        AnsiString s = log;
        log.clear();
        return s;
    }

// Defines a handler named N that records the event under its own name, turned into text with #N.
#define ZTRQ_TRACE(N)      \
    void N(TDataSet* ds) { \
        Note(ds, #N);      \
    }
    ZTRQ_TRACE(BeforeOpen)
    ZTRQ_TRACE(AfterOpen)
    ZTRQ_TRACE(BeforeClose)
    ZTRQ_TRACE(AfterClose)
    ZTRQ_TRACE(BeforeInsert)
    ZTRQ_TRACE(AfterInsert)
    ZTRQ_TRACE(BeforeEdit)
    ZTRQ_TRACE(AfterEdit)
    ZTRQ_TRACE(BeforePost)
    ZTRQ_TRACE(AfterPost)
    ZTRQ_TRACE(BeforeCancel)
    ZTRQ_TRACE(AfterCancel)
    ZTRQ_TRACE(BeforeDelete)
    ZTRQ_TRACE(AfterDelete)
    ZTRQ_TRACE(BeforeScroll)
    ZTRQ_TRACE(AfterScroll)
    ZTRQ_TRACE(OnNewRecord)
#undef ZTRQ_TRACE

    void Attach(TDataSet* ds) {
        // Replaces each of these handlers on ds with this trace's, overwriting any handler set
        // before.
        ds->BeforeOpen = TDataSetNotifyEvent(this, &TEventTrace::BeforeOpen);
        ds->AfterOpen = TDataSetNotifyEvent(this, &TEventTrace::AfterOpen);
        ds->BeforeClose = TDataSetNotifyEvent(this, &TEventTrace::BeforeClose);
        ds->AfterClose = TDataSetNotifyEvent(this, &TEventTrace::AfterClose);
        ds->BeforeInsert = TDataSetNotifyEvent(this, &TEventTrace::BeforeInsert);
        ds->AfterInsert = TDataSetNotifyEvent(this, &TEventTrace::AfterInsert);
        ds->BeforeEdit = TDataSetNotifyEvent(this, &TEventTrace::BeforeEdit);
        ds->AfterEdit = TDataSetNotifyEvent(this, &TEventTrace::AfterEdit);
        ds->BeforePost = TDataSetNotifyEvent(this, &TEventTrace::BeforePost);
        ds->AfterPost = TDataSetNotifyEvent(this, &TEventTrace::AfterPost);
        ds->BeforeCancel = TDataSetNotifyEvent(this, &TEventTrace::BeforeCancel);
        ds->AfterCancel = TDataSetNotifyEvent(this, &TEventTrace::AfterCancel);
        ds->BeforeDelete = TDataSetNotifyEvent(this, &TEventTrace::BeforeDelete);
        ds->AfterDelete = TDataSetNotifyEvent(this, &TEventTrace::AfterDelete);
        ds->BeforeScroll = TDataSetNotifyEvent(this, &TEventTrace::BeforeScroll);
        ds->AfterScroll = TDataSetNotifyEvent(this, &TEventTrace::AfterScroll);
        ds->OnNewRecord = TDataSetNotifyEvent(this, &TEventTrace::OnNewRecord);
    }

  private:
    void Note(TDataSet* ds, const char* name) {
        // An unnamed dataset logs "BeforePost;"; one named "Head" logs "Head.BeforePost;".
        if (!ds->Name().empty()) log += ds->Name() + ".";
        log += name;
        log += ";";
    }
};

// A dataset of goods lines: CODE string(10), NAME string(20), QTY integer, PRICE float.
inline void DefineGoods(TDataSet& ds) {
    // AddGoods passes its values by position, so this order of definitions is the one its values
    // follow.
    ds.FieldDefs()->Add("CODE", ftString, 10);
    ds.FieldDefs()->Add("NAME", ftString, 20);
    ds.FieldDefs()->Add("QTY", ftInteger);
    ds.FieldDefs()->Add("PRICE", ftFloat);
}

inline void AddGoods(TDataSet& ds, const char* code, const char* name, int qty, double price) {
    // Appends and posts one whole record in a single call, with values in the order CODE, NAME,
    // QTY, PRICE.
    ds.AppendRecord({Variant(code), Variant(name), Variant(qty), Variant(price)});
}

// The CODE values in view order, "A,B,C" (the cursor is left on the first record).
inline AnsiString Codes(TDataSet& ds, const char* field = "CODE") {
    AnsiString s;
    // The comma goes only between values: "A", then "A,B"; an empty dataset gives "".
    for (ds.First(); !ds.Eof(); ds.Next())
        s += (s.empty() ? "" : ",") + ds.FieldByName(field)->AsString();
    // Returning to the first record gives the caller a known cursor position after the walk.
    ds.First();
    return s;
}

// A goods dataset with three lines A, B, C.
struct GoodsFixture : ::testing::Test {
    // It has no owner, so the unique_ptr is what frees it.
    std::unique_ptr<TDataSet> ds = std::make_unique<TDataSet>(nullptr);
    TEventTrace trace;

    void SetUp() override {
        DefineGoods(*ds);
        ds->CreateDataSet();
        AddGoods(*ds, "A", "Apple", 1, 1.5);
        AddGoods(*ds, "B", "Bean", 2, 2.5);
        AddGoods(*ds, "C", "Corn", 3, 3.5);
        // Every test of the fixture starts on record A (Apple, 1, 1.5).
        ds->First();
    }
    TField* F(const char* name) { return ds->FieldByName(name); }
};
