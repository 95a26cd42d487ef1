// The customs declaration form on a clerk's path: where the keys take the focus on the amounts page.
#include <gtest/gtest.h>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "controls/QvrEdit.h"
#include "platform/ui/Keyboard.h"
#include "tests/module/Ztrq31CFTestSupport.h"

namespace {

using Codes = std::vector<std::string>;

class DeclarationClerkPath : public declarationformtest::DeclarationFormSession {};

// The shipping instruction is the only field to type on the amounts page: Tab and Enter out of it go on
// to a control the clerk can type into, never to a read-only amount or nowhere.
TEST_F(DeclarationClerkPath, LeavingTheShippingInstructionGoesToAControlThatTakesInput) {
    frm->Show();
    Locate("3301", "20261200001");
    ASSERT_TRUE(frm->EditRecord());
    for (Word key : {Word(VK_TAB), Word(VK_RETURN)}) {
        SCOPED_TRACE(key == VK_TAB ? "Tab" : "Enter");
        frm->pgHead->SetActivePage(frm->tbsHead3);
        frm->edTG028->SetFocus();
        ASSERT_EQ(frm->ActiveControl(), frm->edTG028);
        PressKey(frm, key);
        TWinControl* now = frm->ActiveControl();
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, frm->edTG028);
        EXPECT_TRUE(now->Visible() && now->Enabled() && now->TabStop()) << now->Name();
        auto* edit = dynamic_cast<TCustomEdit*>(now);
        EXPECT_FALSE(edit && edit->ReadOnly()) << now->Name();
        const bool grid = now == frm->gdBody1;
        const bool onAPage = frm->pgHead->ActivePage() && now->Parent() == frm->pgHead->ActivePage();
        const bool inTheHeader = now->Parent() == frm->pnlHead;
        EXPECT_TRUE(grid || onAPage || inTheHeader) << now->Name();
    }
}

}  // namespace
