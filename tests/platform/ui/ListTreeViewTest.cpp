/*
 * Tests the list view and the tree view through ViewTrace, a TObject whose methods are bound as
 * the views' event handlers. The handlers append selection, changing, change and expanding events
 * to one log string, which each test compares in order. The one allow flag answers every veto
 * event, so a single switch refuses editing, selection changes and expansion alike. Views are made
 * with the fixture's form as owner and parent. Keyboard steps show the form and focus the view
 * first, so PressKey reaches it.
 */
#include <gtest/gtest.h>

#include "platform/ui/Keyboard.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

struct ViewTrace : TObject {
    std::string log;
    // Answers OnEditing, OnChanging and OnExpanding; true lets each of them go ahead.
    bool allow = true;
    // When not empty, replaces whatever text the edit ended with.
    AnsiString rename;
    void SelectItem(TObject*, TListItem* item, bool selected) {
        log += item->Caption() + (selected ? "+" : "-") + ";";
    }
    void Editing(TObject*, TListItem*, bool& allowEdit) { allowEdit = allow; }
    void Edited(TObject*, TListItem*, AnsiString& s) {
        if (!rename.empty()) s = rename;
    }
    // Logs "nil" when the selection moves to no node.
    void Changing(TObject*, TTreeNode* node, bool& allowChange) {
        log += "changing " + (node ? node->Text() : AnsiString("nil")) + ";";
        allowChange = allow;
    }
    void Change(TObject*, TTreeNode* node) {
        log += "change " + (node ? node->Text() : AnsiString("nil")) + ";";
    }
    void Expanding(TObject*, TTreeNode* node, bool& allowExpansion) {
        log += "expanding " + node->Text() + ";";
        allowExpansion = allow;
    }
};

class ViewsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        form = new TForm(nullptr);
    }
    void TearDown() override {
        form->Free();
        UiTest::TearDown();
    }
    TForm* form = nullptr;
    ViewTrace trace;
};

TEST_F(ViewsTest, ListViewItemsColumnsSelectionAndRenaming) {
    auto* view = new TListView(form);
    view->SetParent(form);
    view->SetViewStyle(vsReport);
    view->Columns()->Add()->SetCaption("Code");
    view->Columns()->Add()->SetCaption("Name");
    for (const char* code : {"A01", "B02", "C03"}) {
        TListItem* item = view->Items()->Add();
        item->SetCaption(code);
        item->SubItems()->Add(AnsiString("name of ") + code);
    }
    EXPECT_EQ(view->Items()->Item(1)->SubItems()->Strings(0), "name of B02");
    // Bound only after the items exist, so the log holds just the two selections made below.
    view->OnSelectItem = TLVSelectItemEvent(&trace, &ViewTrace::SelectItem);
    view->SetItemIndex(0);
    // In single selection, selecting item 2 first reports item 0 losing its selection and then
    // item 2 gaining it, giving "A01-;C03+;".
    view->Items()->Item(2)->SetSelected(true);
    EXPECT_EQ(trace.log, "A01+;A01-;C03+;");
    EXPECT_EQ(view->SelCount(), 1);
    form->Show();
    view->SetFocus();
    // Up from the selected item 2 moves to item 1, which F2 then opens for editing.
    PressKey(form, VK_UP);
    EXPECT_EQ(view->ItemIndex(), 1);

    view->OnEditing = TLVEditingEvent(&trace, &ViewTrace::Editing);
    view->OnEdited = TLVEditedEvent(&trace, &ViewTrace::Edited);
    PressKey(form, VK_F2);
    ASSERT_TRUE(view->IsEditing());
    view->EndEdit("B99");
    EXPECT_EQ(view->Items()->Item(1)->Caption(), "B99");
    trace.rename = "FIXED";
    // With rename set, OnEdited rewrites the text, so ending with "ignored" stores FIXED.
    EXPECT_TRUE(view->Items()->Item(0)->EditCaption());
    view->EndEdit("ignored");
    EXPECT_EQ(view->Items()->Item(0)->Caption(), "FIXED");
    EXPECT_TRUE(view->Items()->Item(0)->EditCaption());
    // Ending with the second argument true leaves the caption as it was.
    view->EndEdit("x", true);
    EXPECT_EQ(view->Items()->Item(0)->Caption(), "FIXED");
    trace.allow = false;
    EXPECT_FALSE(view->Items()->Item(0)->EditCaption());
    trace.allow = true;
    // Read-only refuses editing even though the handler allows it.
    view->SetReadOnly(true);
    EXPECT_FALSE(view->Items()->Item(0)->EditCaption());

    view->Items()->Delete(1);
    EXPECT_EQ(view->Items()->Count(), 2);
    // After the delete only indexes 0 and 1 exist, so 2 throws.
    EXPECT_THROW(view->Items()->Item(2), EListError);
}

TEST_F(ViewsTest, TreeViewNodesExpansionSelectionAndKeys) {
    auto* tree = new TTreeView(form);
    tree->SetParent(form);
    TTreeNodes* nodes = tree->Items();
    TTreeNode* head = nodes->Add(nullptr, "Head");
    // Add puts the new node beside the given one, so Body is a second root and not a child of
    // Head.
    TTreeNode* body = nodes->Add(head, "Body");
    TTreeNode* line1 = nodes->AddChild(body, "Line 1");
    TTreeNode* line2 = nodes->AddChild(body, "Line 2");
    nodes->AddChildFirst(body, "Line 0");
    EXPECT_EQ(nodes->Count(), 5);
    EXPECT_EQ(nodes->Item(2)->Text(), "Line 0");
    EXPECT_EQ(line2->Level(), 1);
    EXPECT_EQ(line1->Index(), 1);
    // Body has not been expanded yet, so its children are hidden.
    EXPECT_FALSE(line1->IsVisible());

    tree->OnChanging = TTVChangingEvent(&trace, &ViewTrace::Changing);
    tree->OnChange = TTVChangedEvent(&trace, &ViewTrace::Change);
    tree->OnExpanding = TTVExpandingEvent(&trace, &ViewTrace::Expanding);
    form->Show();
    tree->SetFocus();
    PressKey(form, VK_DOWN);  // the first node
    PressKey(form, VK_DOWN);
    PressKey(form, VK_RIGHT);  // expands
    PressKey(form, VK_RIGHT);  // first child
    EXPECT_EQ(tree->Selected()->Text(), "Line 0");
    // The first Right only expands: it logs the expanding event and no change, and the selection
    // stays on Body until the second Right.
    EXPECT_EQ(
        trace.log,
        "changing Head;change Head;changing Body;change Body;expanding Body;changing Line 0;change Line 0;");
    PressKey(form, VK_LEFT);  // to the parent
    EXPECT_EQ(tree->Selected(), body);

    // With changes refused, selecting Head returns false and Body stays selected.
    trace.allow = false;
    body->Collapse(false);
    EXPECT_FALSE(tree->SetSelected(head));
    EXPECT_EQ(tree->Selected(), body);
    trace.allow = true;
    line2->SetSelected(true);
    body->Collapse(false);  // collapsing over the selection selects the collapsed node
    EXPECT_EQ(tree->Selected(), body);
    // Deleting Body takes its three children with it, leaving only Head and no selection.
    body->Delete();
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_EQ(nodes->Count(), 1);
}

}  // namespace
