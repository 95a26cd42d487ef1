// Helpers of the control library's tests: a headless fixture with a form to hold the controls, a
// small dataset, and a recording of what a control paints.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/classes/Messages.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RecordingCanvas.h"

namespace controls_test {

// Every test starts headless with a clean dialog script and a fresh form (freed at the end).
class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUiBackend(nullptr);
        SetFontMetrics(nullptr);
        DialogScript().Reset();
        ClearMessageQueue();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override {
        form->Free();
        DialogScript().Reset();
        ClearMessageQueue();
    }

    // The calls a control makes painting itself on a recording canvas.
    static std::vector<AnsiString> PaintCalls(TControl* control) {
        TRecordingCanvas canvas;
        control->PaintTo(&canvas);
        return canvas.Calls();
    }
    // The calls that start with the prefix.
    static std::vector<AnsiString> Matching(const std::vector<AnsiString>& calls, const AnsiString& prefix) {
        std::vector<AnsiString> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [&](const AnsiString& c) { return c.rfind(prefix, 0) == 0; });
        return out;
    }

    TForm* form = nullptr;
};

// A dataset with one record of the fields FLAG (string 4), OK (boolean) and NAME (string 20).
struct FlagData {
    std::unique_ptr<TDataSet> ds = std::make_unique<TDataSet>(nullptr);
    std::unique_ptr<TDataSource> src = std::make_unique<TDataSource>(nullptr);

    FlagData() {
        ds->FieldDefs()->Add("FLAG", ftString, 4);
        ds->FieldDefs()->Add("OK", ftBoolean);
        ds->FieldDefs()->Add("NAME", ftString, 20);
        ds->CreateDataSet();
        ds->AppendRecord({Variant("Y"), Variant(true), Variant("first")});
        ds->First();
        src->SetDataSet(ds.get());
    }
    ~FlagData() {
        src.reset();
        ds.reset();
    }
    void SetFlag(const Variant& value) {
        ds->Edit();
        ds->FieldByName("FLAG")->SetValue(value);
        ds->Post();
    }
};

}  // namespace controls_test
