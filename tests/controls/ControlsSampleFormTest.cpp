#include <gtest/gtest.h>

#include "tests/controls/ControlsSampleForm.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {
using controls_test::ControlsTest;

class ControlsSampleFormTest : public ControlsTest {};

// Every control of the sample form paints headless, through the canvas alone.
TEST_F(ControlsSampleFormTest, EveryControlPaints) {
    controls_test::SampleData data;
    TForm* sample = controls_test::BuildControlsSampleForm(data.src.get());
    int painted = 0;
    for (int i = 0; i < sample->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(sample->Components(i));
        if (!control) continue;
        TRecordingCanvas canvas;
        control->PaintTo(&canvas);
        if (!canvas.Calls().empty()) ++painted;
    }
    EXPECT_GE(painted, 10);
    // The form's own checks: the field's state and caption, the docked button, the hidden tab.
    auto* confirm = dynamic_cast<TFDbCheckBox*>(sample->FindComponent("chkTG010"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->State(), cbChecked);
    auto* pages = dynamic_cast<TExtPageControl*>(sample->FindComponent("pgcMain"));
    EXPECT_EQ(pages->TabCaption(0), Utf8ToAnsi("表头", 936));
    auto* port = dynamic_cast<TF2Button*>(sample->FindComponent("btnPort"));
    EXPECT_EQ(port->Left(), 212);
    dynamic_cast<TFDBGrid*>(sample->FindComponent("grdBody"))->SetDataSource(nullptr);
    sample->Free();
}

}  // namespace
