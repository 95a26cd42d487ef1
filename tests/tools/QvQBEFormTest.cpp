// The query form over a document form's head dataset against the in-process application server: the
// grid's conditions run on the server, the pages and the results of a modal run, the row limit, and the
// saved schemes (save, replace, reopen, rename, delete, the name dialog).
#include <gtest/gtest.h>

#include "controls/CellGrid.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "runtime/EditionTraits.h"
#include "tests/framework/BaseCFTestSupport.h"
#include "tests/runtime/LanguageTestSupport.h"
#include "tools/DocuConditionCF.h"
#include "tools/QvQBE.h"

// From platform/ui/DBGrids.h, whose event types clash with the string grid's.
TStringList* ControlTypeList(TDataSet* dataSet);

namespace {

using baseformtest::Cp936;

class QBEForm : public baseformtest::BaseFormSession {
  protected:
    void SetUp() override {
        BaseFormSession::SetUp();
        form = OpenForm();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->Main()->Active());
        ResetDialogs();
        qbe = NewQBE();
    }
    void TearDown() override {
        DialogScript().Reset();
        BaseFormSession::TearDown();
    }
    // Message dialogs answer with their default button unless a test queues an answer.
    static void ResetDialogs() {
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
    }
    // A query form owned by the document form, set up over its head dataset.
    TQBEForm* NewQBE() {
        auto* q = new TQBEForm(form);
        q->AfterConstruction();
        q->SetupHeadQuery(form->Main(), "IPSTG", false, "", "TG001,TG002");
        return q;
    }
    AnsiString Label(const char* field) const {
        return Trim(form->Main()->FieldByName(field)->DisplayLabel());
    }
    // Rows of the head dataset after opening it with the where text.
    int CountWhere(const AnsiString& where) {
        form->OpenDataSetWhere(form->Main(), where, "IPSTG.TG001,IPSTG.TG002");
        return form->Main()->RecordCount();
    }
    std::vector<AnsiString> SchemeNames() const {
        std::vector<AnsiString> names;
        for (int i = 0; i < qbe->lstCondition->Items()->Count(); ++i)
            names.push_back(qbe->lstCondition->Items()->Item(i)->Caption());
        return names;
    }
    // Fills grid row r.
    void SetRow(int r, const char* field, const char* opUtf8, const AnsiString& value,
                const char* logic = "AND") {
        qbe->SetGridField(r, Label(field));
        qbe->sg1->SetCells(TQBEForm::kOperatorColumn, r, Cp936(opUtf8));
        qbe->sg1->SetCells(TQBEForm::kValueColumn, r, value);
        qbe->sg1->SetCells(TQBEForm::kLogicColumn, r, logic);
    }
    AnsiString LastDialogText() const { return Trim(DialogScript().Last().Text); }

    TBaseTestForm* form = nullptr;
    TQBEForm* qbe = nullptr;
};

TEST_F(QBEForm, HeadKeysGiveTheInitialRowsAndTheGridQueryRunsOnTheServer) {
    ASSERT_GE(qbe->sg1->RowCount(), 3);
    EXPECT_EQ(qbe->sg1->Cells(TQBEForm::kFieldColumn, 1), Label("TG001"));
    EXPECT_EQ(qbe->sg1->Cells(TQBEForm::kFieldColumn, 2), Label("TG002"));
    EXPECT_EQ(qbe->sg1->Row(), 1);
    EXPECT_EQ(qbe->sg1->Col(), TQBEForm::kValueColumn);

    SetRow(1, "TG001", "等于", "3301");
    SetRow(2, "TG002", "起始于", "202612");
    AnsiString where, order;
    qbe->ComposeCondition(where, order);
    EXPECT_EQ(where, " (IPSTG.TG001 = '3301' ) AND (IPSTG.TG002 like '202612%') ");
    EXPECT_EQ(order, "");
    EXPECT_EQ(CountWhere(where), 1);

    // A quote in a value stays inside its literal: the query runs and finds nothing.
    SetRow(1, "TG001", "等于", "3301' OR '1'='1");
    qbe->ComposeCondition(where, order);
    EXPECT_EQ(CountWhere(where), 0);

    SetRow(1, "TG001", "存在于", "3301, 3302");
    SetRow(2, "TG002", "终止于", "00001");
    qbe->ComposeCondition(where, order);
    EXPECT_EQ(CountWhere(where), 3);
    EXPECT_EQ(qbe->QueryWhereText(), where);
}

TEST_F(QBEForm, TheClerkTypesConditionsUnderATitleForEachColumn) {
    const char* titles[] = {"查询字段", "操作符", "条件", "逻辑"};
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(qbe->sg1->Cells(col, 0), Cp936(titles[col])) << col;
    EXPECT_TRUE(qbe->sg1->Options().Contains(goEditing));
    qbe->Show();
    qbe->sg1->FocusCell(TQBEForm::kValueColumn, 1);
    qbe->sg1->ShowEditor();
    ASSERT_NE(qbe->sg1->InplaceEditor(), nullptr) << "the value cell opens its editor";
    qbe->sg1->InplaceEditor()->SetText("3301");
    qbe->sg1->FocusCell(TQBEForm::kLogicColumn, 1);
    EXPECT_EQ(qbe->sg1->Cells(TQBEForm::kValueColumn, 1), "3301");
    qbe->Hide();
}

TEST_F(QBEForm, ModalRunReturnsTheAdvancedPageAndItsOrder) {
    {
        TScopedModalHandler user([&](TCustomForm* f) {
            auto* q = dynamic_cast<TQBEForm*>(f);
            ASSERT_NE(q, nullptr);
            q->PageControl1->SetActivePage(q->TabSheet2);
            q->Memo1->Lines()->SetText("(IPSTG.TG001 = '3302')");
            q->ListBox2->Items()->Add(Label("TG002") + "\tTG002");
            q->ListBox2->SetChecked(0, true);
            q->BBOKClick(q->BBOK);
        });
        AnsiString where, order;
        ASSERT_TRUE(qbe->ExecuteQuery(where, order));
        EXPECT_EQ(Trim(where), "(IPSTG.TG001 = '3302')");
        EXPECT_EQ(order, "IPSTG.TG002 desc");
        EXPECT_EQ(qbe->QueryOrderText(), order);
        EXPECT_EQ(CountWhere(where), 1);
    }
    {
        // Without sort fields: the preset second order, else the head keys.
        TScopedModalHandler user([](TCustomForm* f) {
            auto* q = dynamic_cast<TQBEForm*>(f);
            q->ListBox2->Items()->Clear();
            q->BBOKClick(q->BBOK);
        });
        AnsiString where, order;
        ASSERT_TRUE(qbe->ExecuteQuery(where, order));
        EXPECT_EQ(order, "TG001,TG002");
        qbe->SecondOrder = "IPSTG.TG003";
        ASSERT_TRUE(qbe->ExecuteQuery(where, order));
        EXPECT_EQ(order, "IPSTG.TG003");
    }
    {
        TScopedModalHandler user([](TCustomForm* f) { f->Close(); });
        AnsiString where = "kept", order;
        EXPECT_FALSE(qbe->ExecuteQuery(where, order));
        EXPECT_EQ(where, "kept");
    }
}

TEST_F(QBEForm, FreeConditionsAndBodyFilter) {
    qbe->PageControl1->SetActivePage(qbe->TabSheet2);
    qbe->cboField->SetText(Label("TG001") + "\tTG001");
    qbe->CbOperator->SetItemIndex(0);
    qbe->cboValue->SetText("");
    qbe->BbAssignClick(qbe->BbAssign);
    EXPECT_EQ(LastDialogText(), qbe->MessageLine(0));
    EXPECT_EQ(qbe->Memo1->Lines()->Count(), 0);

    qbe->cboValue->SetText("33'01");
    qbe->BbAssignClick(qbe->BbAssign);
    qbe->rgLogic->SetItemIndex(1);
    qbe->cboValue->SetText("3302");
    qbe->BbAssignClick(qbe->BbAssign);
    ASSERT_EQ(qbe->Memo1->Lines()->Count(), 2);
    EXPECT_EQ((*qbe->Memo1->Lines())[0], "(IPSTG.TG001 = '33''01')");
    EXPECT_EQ((*qbe->Memo1->Lines())[1], "  OR (IPSTG.TG001 = '3302')");
    EXPECT_TRUE(qbe->rgLogic->Enabled());
    qbe->BBClearClick(qbe->BBClear);
    EXPECT_FALSE(qbe->rgLogic->Enabled());

    // The body filter: checked with an empty body page gives the head text alone.
    qbe->SetupBodyQuery(form->Main(), "IPSTI", "", "", "TI001,TI002");
    qbe->Memo1->Lines()->SetText("(IPSTG.TG001 = '3301')");
    qbe->chkBody->SetChecked(true);
    qbe->chkBodyClick(qbe->chkBody);
    EXPECT_EQ(qbe->PageControl1->ActivePage(), qbe->TabSheet3);
    qbe->DoCondition();
    EXPECT_EQ(qbe->GetWhereText(), "(IPSTG.TG001 = '3301')");
    qbe->Memo2->Lines()->SetText("(IPSTI.TI003 = '0001')");
    qbe->DoCondition();
    EXPECT_NE(
        qbe->GetWhereText().find("select count(*) FROM IPSTI IPSTI where  (IPSTG.TG001=IPSTI.TI001) and "),
        AnsiString::npos);
    qbe->chkBody->SetChecked(false);
    qbe->chkBodyClick(qbe->chkBody);
    EXPECT_EQ(qbe->PageControl1->ActivePage(), qbe->TabSheet2);
    EXPECT_FALSE(qbe->TabSheet3->TabVisible());
}

TEST_F(QBEForm, TheValueEditorTakesTheFieldsMaskHandlersAndValidation) {
    // The document date with the data module's date rule, as the declaration module binds it, and a
    // number field of the head.
    TdmRadical* dm = form->Module();
    TField* date = form->Main()->FieldByName("TG003");
    date->OnGetText = TFieldGetTextEvent(dm, &TdmRadical::DateFieldGetText);
    date->OnSetText = TFieldSetTextEvent(dm, &TdmRadical::DateFieldSetText);
    date->OnValidate = TFieldNotifyEvent(dm, &TdmRadical::DateFieldValidate);
    date->SetEditMask(dm->DateEditMask());
    TField* number = nullptr;
    for (int i = 0; i < form->Main()->FieldCount() && !number; ++i) {
        TField* f = form->Main()->Fields()->Fields(i);
        if (f->DataType() == ftFloat && f->Visible()) number = f;
    }
    ASSERT_NE(date, nullptr);
    ASSERT_NE(number, nullptr);
    qbe->PageControl1->SetActivePage(qbe->TabSheet2);
    auto choose = [&](TField* f) {
        qbe->cboField->SetText(Trim(f->DisplayLabel()) + "\t" + f->FieldName());
        qbe->cboFieldChange(qbe->cboField);
    };

    choose(date);
    TField* value = qbe->ValueField();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->EditMask(), date->EditMask());
    EXPECT_TRUE(value->OnSetText == date->OnSetText);
    EXPECT_TRUE(value->OnValidate == date->OnValidate);
    // Only what fits the mask can be typed.
    qbe->cboValue->SetText("");
    char key = 'x';
    if (qbe->cboValue->OnKeyPress) qbe->cboValue->OnKeyPress(qbe->cboValue, key);
    EXPECT_EQ(key, 0);
    // A date through the field's own handler: stored as YYYYMMDD; a date that does not exist is refused
    // by the field's rule and no condition is added.
    qbe->CbOperator->SetItemIndex(0);
    qbe->cboValue->SetText("2026/12/01");
    qbe->BbAssignClick(qbe->BbAssign);
    ASSERT_EQ(qbe->Memo1->Lines()->Count(), 1);
    EXPECT_EQ((*qbe->Memo1->Lines())[0], "(IPSTG." + date->FieldName() + " = '20261201')");
    ResetDialogs();
    TakeShown();
    qbe->cboValue->SetText("2026/02/30");
    qbe->BbAssignClick(qbe->BbAssign);
    EXPECT_EQ(qbe->Memo1->Lines()->Count(), 1);
    EXPECT_FALSE(TakeShown().empty() && DialogScript().Shown().empty()) << "the rule says why";
    // Leaving a blank date clears it.
    qbe->cboValue->SetText("    /  /  ");
    ASSERT_TRUE(qbe->cboValue->OnExit);
    qbe->cboValue->OnExit(qbe->cboValue);
    EXPECT_EQ(qbe->cboValue->Text(), "");

    // A number field takes digits, one ".", "-" and Backspace only.
    choose(number);
    ASSERT_TRUE(qbe->cboValue->OnKeyPress);
    qbe->cboValue->SetText("1.5");
    for (const auto& [typed, kept] : std::vector<std::pair<char, bool>>{
             {'7', true}, {'-', true}, {'\b', true}, {'.', false}, {'a', false}}) {
        char k = typed;
        qbe->cboValue->OnKeyPress(qbe->cboValue, k);
        EXPECT_EQ(k != 0, kept) << typed;
    }
    EXPECT_EQ(qbe->ValueField()->EditMask(), number->EditMask());
}

TEST_F(QBEForm, ALongListItemShowsItsWholeTextOverTheItem) {
    qbe->PageControl1->SetActivePage(qbe->TabSheet2);
    qbe->ListBox1->Items()->Clear();
    qbe->ListBox1->Items()->Add("short");
    qbe->ListBox1->Items()->Add(AnsiString(80, 'W') + "\tLONG");
    const int row = qbe->ListBox1->ItemHeight();
    qbe->ListBoxMouseMove(qbe->ListBox1, {}, 2, row / 2);
    EXPECT_TRUE(qbe->ItemHint() == nullptr || !qbe->ItemHint()->Visible());
    qbe->ListBoxMouseMove(qbe->ListBox1, {}, 2, row + row / 2);
    ASSERT_NE(qbe->ItemHint(), nullptr);
    EXPECT_TRUE(qbe->ItemHint()->Visible());
    EXPECT_EQ(qbe->ItemHint()->Caption(), AnsiString(80, 'W') + " LONG");
    EXPECT_EQ(qbe->ItemHint()->Color(), TColor(0xDDFFFF));
    EXPECT_LE(qbe->ItemHint()->ClientToScreen(TPoint{qbe->ItemHint()->Width(), 0}).X, Screen->Width());
    // Onto the page itself: gone.
    qbe->TabSheet2MouseMove(qbe->TabSheet2, {}, 1, 1);
    EXPECT_FALSE(qbe->ItemHint()->Visible());
}

TEST_F(QBEForm, AWheelStepOverTheGridFirstRemovesRowsWithoutAFieldAndIsThenSpent) {
    // Rows 2 and 4 have no field. The form's resource ties the grid's wheel to the form.
    qbe->sg1->SetRowCount(5);
    for (int row = 1; row < 5; ++row)
        for (int col = 0; col < qbe->sg1->ColCount(); ++col)
            qbe->sg1->SetCells(col, row, "");
    SetRow(1, "TG001", "等于", "3301");
    SetRow(3, "TG002", "等于", "1");
    qbe->sg1->FocusCell(TQBEForm::kValueColumn, 1);
    EXPECT_TRUE(qbe->sg1->MouseWheel({}, -WHEEL_DELTA, TPoint{10, 30}));
    ASSERT_EQ(qbe->sg1->RowCount(), 3);
    EXPECT_EQ(qbe->sg1->Cells(TQBEForm::kFieldColumn, 2), Label("TG002"));
    EXPECT_EQ(qbe->sg1->Row(), 1) << "the step that removed rows is spent";
    // Nothing to remove: the step moves to the next row.
    qbe->sg1->MouseWheel({}, -WHEEL_DELTA, TPoint{10, 30});
    EXPECT_EQ(qbe->sg1->Row(), 2);

    // The only data row, without a field, is emptied instead; the step still moves on.
    qbe->sg1->SetRowCount(2);
    for (int col = 0; col < qbe->sg1->ColCount(); ++col)
        qbe->sg1->SetCells(col, 1, col == TQBEForm::kValueColumn ? "3301" : "");
    qbe->sg1->MouseWheel({}, WHEEL_DELTA, TPoint{10, 30});
    EXPECT_EQ(qbe->sg1->RowCount(), 2);
    EXPECT_EQ(qbe->sg1->Cells(TQBEForm::kValueColumn, 1), "");
}

TEST_F(QBEForm, OfferedFieldsAndRecordInformation) {
    ControlTypeList(form->Main())->Add("TG005;CheckBox;Y;N");
    TQBEForm* q = new TQBEForm(form);
    q->AfterConstruction();
    q->SetupHeadQuery(form->Main(), "IPSTG", false, "PURMA.MA002 SupplierName", "TG001,TG002");
    EXPECT_NE(q->cboField->Items()->IndexOf(Label("TG001") + "\tTG001"), -1);
    EXPECT_NE(q->cboField->Items()->IndexOf("SupplierName\tSupplierName"), -1);
    EXPECT_EQ(q->cboField->Items()->Count(), q->ListBox1->Items()->Count());
    const TRecordInfo* key = q->RecordInfos().Find(Label("TG001"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ColumnExpr, "IPSTG.TG001");
    const TRecordInfo* flag = q->RecordInfos().Find(Label("TG005"));
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->IsCheckBox);
    q->SetGridField(1, Label("TG005"));
    EXPECT_EQ(q->sg1->CellControl(TQBEForm::kValueColumn, 1).Type(), ct_CheckBox);
    EXPECT_EQ(q->sg1->Cells(TQBEForm::kValueColumn, 1), "N");
    // Choosing another field clears the value and its editor.
    q->SetGridField(1, Label("TG001"));
    EXPECT_EQ(q->sg1->CellControl(TQBEForm::kValueColumn, 1).Type(), ct_None);
    EXPECT_EQ(q->sg1->Cells(TQBEForm::kValueColumn, 1), "");

    // Sort fields: added from the offered list, reordered by dragging (checks travel), removed again.
    q->ListBox1->SetItemIndex(q->ListBox1->Items()->IndexOf(Label("TG001") + "\tTG001"));
    q->ListBox1DblClick(q->ListBox1);
    q->ListBox1->SetItemIndex(q->ListBox1->Items()->IndexOf("SupplierName\tSupplierName"));
    q->ListBox1DblClick(q->ListBox1);
    q->ListBox1DblClick(q->ListBox1);  // already chosen
    ASSERT_EQ(q->ListBox2->Items()->Count(), 2);
    q->ListBox2->SetChecked(1, true);
    q->ListBox2->SetItemIndex(1);
    q->ListBox2DragDrop(q->ListBox2, q->ListBox2, 0, 0);
    EXPECT_EQ((*q->ListBox2->Items())[0], "SupplierName\tSupplierName");
    EXPECT_TRUE(q->ListBox2->Checked(0));
    EXPECT_FALSE(q->ListBox2->Checked(1));
    q->PageControl1->SetActivePage(q->TabSheet2);
    q->DoCondition();
    EXPECT_EQ(q->OrderText(), "SupplierName desc,IPSTG.TG001 asc");
    q->ListBox2->SetItemIndex(0);
    q->ListBox2DblClick(q->ListBox2);
    EXPECT_EQ(q->ListBox2->Items()->Count(), 1);
}

TEST_F(QBEForm, HiddenKeyFieldsGetAnInitialRowInEdition7010Only) {
    form->Main()->FieldByName("TG002")->SetVisible(false);
    TQBEForm* q = NewQBE();
    EXPECT_EQ(q->sg1->Cells(TQBEForm::kFieldColumn, 1), Label("TG001"));
    EXPECT_EQ(q->sg1->RowCount(), Edition::Is7010 ? 3 : 2);
}

TEST_F(QBEForm, RowLimit) {
    qbe->cbTopRow->SetText("abc");
    EXPECT_EQ(qbe->GetTopRowLimit(), 500);
    qbe->cbTopRow->SetText("1000");
    EXPECT_EQ(qbe->GetTopRowLimit(), 1000);
    const int items = qbe->cbTopRow->Items()->Count();
    qbe->SetTopRowLimit(300);
    EXPECT_EQ(qbe->cbTopRow->Text(), "300");
    EXPECT_EQ(qbe->GetTopRowLimit(), 300);
    if (Edition::Is7010) {
        EXPECT_EQ(qbe->cbTopRow->Items()->Count(), items);
    } else {
        ASSERT_EQ(qbe->cbTopRow->Items()->Count(), items + 1);
        EXPECT_EQ((*qbe->cbTopRow->Items())[0], "300");
    }
}

TEST_F(QBEForm, GridKeysRemoveEmptyRowsAndAppendOnlyAfterAFilledRow) {
    // Down on the last row appends a row with the first operator and AND, once every row has a field.
    SetRow(1, "TG001", "等于", "3301");
    SetRow(2, "TG002", "等于", "1");
    qbe->sg1->FocusCell(0, 2);
    Word key = VK_DOWN;
    qbe->sg1KeyDown(qbe->sg1, key, {});
    ASSERT_EQ(qbe->sg1->RowCount(), 4);
    EXPECT_EQ(qbe->sg1->Cells(TQBEForm::kOperatorColumn, 3), qbe->Operators()[0].Label);
    EXPECT_EQ(qbe->sg1->Cells(TQBEForm::kLogicColumn, 3), "AND");
    // The new row has no field: the next arrow removes it and is consumed.
    key = VK_UP;
    qbe->sg1KeyDown(qbe->sg1, key, {});
    EXPECT_EQ(key, 0);
    EXPECT_EQ(qbe->sg1->RowCount(), 3);
    // Ctrl+Delete removes the current row, and empties the only one.
    qbe->sg1->FocusCell(0, 2);
    key = VK_DELETE;
    qbe->sg1KeyDown(qbe->sg1, key, {ssCtrl});
    EXPECT_EQ(qbe->sg1->RowCount(), 2);
    key = VK_DELETE;
    qbe->sg1KeyDown(qbe->sg1, key, {ssCtrl});
    EXPECT_EQ(qbe->sg1->RowCount(), 2);
    EXPECT_EQ(qbe->sg1->Cells(TQBEForm::kFieldColumn, 1), "");

    // Enter in the logic column of a filled last row appends a row and goes to its field column.
    SetRow(1, "TG001", "等于", "3301");
    qbe->sg1->FocusCell(TQBEForm::kLogicColumn, 1);
    key = VK_RETURN;
    qbe->sg1->KeyDown(key, {});
    EXPECT_EQ(qbe->sg1->RowCount(), 3);
    EXPECT_EQ(qbe->sg1->Row(), 2);
    EXPECT_EQ(qbe->sg1->Col(), TQBEForm::kFieldColumn);
}

TEST_F(QBEForm, SchemesRoundTripThroughTheServer) {
    // Page 0 with an empty row between two filled rows stores two entries.
    SetRow(1, "TG001", "等于", "3301");
    qbe->sg1->SetRowCount(4);
    SetRow(3, "TG002", "起始于", "2026", "OR");
    qbe->sg1->SetCells(TQBEForm::kFieldColumn, 2, "");
    qbe->cbTopRow->SetText("200");
    ASSERT_TRUE(qbe->SaveScheme("Grid", false));
    // Page 1 without sort fields.
    qbe->PageControl1->SetActivePage(qbe->TabSheet2);
    qbe->Memo1->Lines()->SetText("(IPSTG.TG001 = '3302')");
    qbe->ListBox2->Items()->Clear();
    ASSERT_TRUE(qbe->SaveScheme("Free", false));
    // An existing name is replaced only when asked to.
    EXPECT_FALSE(qbe->SaveScheme("Free", false));
    EXPECT_TRUE(qbe->SaveScheme("Free", true));
    ASSERT_TRUE(qbe->LoadSchemeList(false));
    const std::vector<AnsiString> names = SchemeNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Grid"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Free"), names.end());

    TQBEForm* other = NewQBE();
    ASSERT_TRUE(other->OpenScheme("Grid"));
    EXPECT_EQ(other->PageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(other->cbTopRow->Text(), "200");
    ASSERT_EQ(other->sg1->RowCount(), 3);
    EXPECT_EQ(other->sg1->Cells(TQBEForm::kFieldColumn, 2), Label("TG002"));
    EXPECT_EQ(other->sg1->Cells(TQBEForm::kValueColumn, 2), "2026");
    EXPECT_EQ(other->sg1->Cells(TQBEForm::kLogicColumn, 2), "OR");
    AnsiString where, order;
    other->ComposeCondition(where, order);
    EXPECT_EQ(where, " (IPSTG.TG001 = '3301' ) AND (IPSTG.TG002 like '2026%') ");

    ASSERT_TRUE(other->OpenScheme("Free"));
    EXPECT_EQ(other->PageControl1->ActivePageIndex(), 1);
    EXPECT_EQ(Trim(other->Memo1->Lines()->Text()), "(IPSTG.TG001 = '3302')");
    EXPECT_EQ(other->ListBox2->Items()->Count(), 0);
    EXPECT_FALSE(other->OpenScheme("Nothing"));

    // The seeded scheme of the demo user opens on page 1.
    ASSERT_TRUE(other->OpenScheme(Cp936("本月报关单")));
    EXPECT_EQ(Trim(other->Memo1->Lines()->Text()), "IPSTG.TG003 >= '20261201'");
    EXPECT_EQ(other->cbTopRow->Text(), "20");
}

TEST_F(QBEForm, RenameAndDelete) {
    ASSERT_TRUE(qbe->SaveScheme("Old", false));
    ASSERT_TRUE(qbe->SaveScheme("Other", false));
    ASSERT_TRUE(qbe->LoadSchemeList(false));

    struct Case {
        AnsiString name;
        int messageLine;
    };
    const Case refused[] = {{"  ", 8}, {AnsiString(21, 'N'), 9}, {"Other", 10}};
    for (const Case& c : refused) {
        AnsiString name = c.name;
        EXPECT_FALSE(qbe->RenameScheme("Old", name));
        EXPECT_EQ(name, "Old");
        EXPECT_EQ(LastDialogText(), qbe->MessageLine(c.messageLine)) << c.name;
    }
    AnsiString twenty(20, 'T');
    ASSERT_TRUE(qbe->RenameScheme("Old", twenty));
    ASSERT_TRUE(qbe->LoadSchemeList(false));
    std::vector<AnsiString> names = SchemeNames();
    EXPECT_NE(std::find(names.begin(), names.end(), AnsiString(20, 'T')), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Old"), names.end());

    // Delete asks first; No keeps the scheme.
    qbe->lstCondition->SetSelected(qbe->lstCondition->Items()->Item(0));
    const AnsiString selected = qbe->lstCondition->Selected()->Caption();
    DialogScript().Answer(mrNo);
    qbe->btnDeleteClick(qbe->btnDelete);
    EXPECT_EQ(SchemeNames().size(), names.size());
    DialogScript().Answer(mrYes);
    qbe->btnDeleteClick(qbe->btnDelete);
    names = SchemeNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), selected), names.end());
    EXPECT_THROW(qbe->DeleteScheme(selected), Exception);
}

TEST_F(QBEForm, NameDialogRefusesEmptyNamesAndAsksBeforeReplacing) {
    SetRow(1, "TG001", "等于", "3301");
    // The user types the names in turn, pressing OK after each, and closes the dialog if it is still open.
    std::vector<AnsiString> typed;
    std::vector<bool> stayedOpen;
    TScopedModalHandler user([&](TCustomForm* f) {
        auto* dialog = dynamic_cast<TfrmDocuCondition*>(f);
        ASSERT_NE(dialog, nullptr);
        for (const AnsiString& name : typed) {
            dialog->edtName->SetText(name);
            dialog->btnOkClick(dialog->btnOk);
            stayedOpen.push_back(dialog->ModalResult() == mrNone);
            if (!stayedOpen.back()) return;
        }
        f->Close();
    });
    typed = {"", "Mine"};
    qbe->btnInsertClick(qbe->btnInsert);
    EXPECT_EQ(stayedOpen, (std::vector<bool>{true, false}));
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(Trim(DialogScript().Shown()[0].Text), Cp936("方案名不可空白!"));
    std::vector<AnsiString> names = SchemeNames();
    ASSERT_NE(std::find(names.begin(), names.end(), "Mine"), names.end());

    // The same name again: Cancel in the replace question returns to the name; closing saves nothing.
    qbe->cbTopRow->SetText("1500");
    ResetDialogs();
    DialogScript().Answer(mrCancel);
    typed = {"Mine"};
    stayedOpen.clear();
    qbe->btnInsertClick(qbe->btnInsert);
    EXPECT_EQ(stayedOpen, (std::vector<bool>{true}));
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(Trim(DialogScript().Shown()[0].Text), Cp936("此方案名已存在！是否将原来的方案替换为此方案?"));
    TQBEForm* other = NewQBE();
    ASSERT_TRUE(other->OpenScheme("Mine"));
    EXPECT_EQ(other->cbTopRow->Text(), "500");

    // OK replaces it.
    ResetDialogs();
    DialogScript().Answer(mrOk);
    stayedOpen.clear();
    qbe->btnInsertClick(qbe->btnInsert);
    EXPECT_EQ(stayedOpen, (std::vector<bool>{false}));
    TQBEForm* third = NewQBE();
    ASSERT_TRUE(third->OpenScheme("Mine"));
    EXPECT_EQ(third->cbTopRow->Text(), "1500");
}

TEST_F(QBEForm, TheNameCheckSeesTheNameAsTheSchemesAreStoredOnABig5Screen) {
    // A Big5 screen over a GB database: names are typed in Big5 and stored in GB.
    const langtest::TBig5Screen screen;
    qbe = NewQBE();
    const AnsiString typed = langtest::Big5("報關方案");
    ASSERT_TRUE(qbe->SaveScheme(typed, false));
    TScopedModalHandler user([&](TCustomForm* f) {
        auto* dialog = dynamic_cast<TfrmDocuCondition*>(f);
        ASSERT_NE(dialog, nullptr);
        dialog->edtName->SetText(typed);
        dialog->btnOkClick(dialog->btnOk);
        if (dialog->ModalResult() == mrNone) f->Close();
    });
    ResetDialogs();
    DialogScript().Answer(mrCancel);
    qbe->btnInsertClick(qbe->btnInsert);
    // The check found the stored scheme and asked before replacing it.
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
}

// The grid draws its texts as they are: on a Big5 screen its titles, the fields it offers and the
// operators are Big5 like the converted controls around it, and a condition picked there still runs.
TEST_F(QBEForm, TheGridReadsInBig5OnABig5Screen) {
    const langtest::TBig5Screen screen;
    qbe = NewQBE();
    EXPECT_EQ(qbe->sg1->Cells(TQBEForm::kFieldColumn, 0), langtest::Big5("查詢字段"));
    EXPECT_EQ(qbe->sg1->Cells(TQBEForm::kOperatorColumn, 1), langtest::Big5("等於"));
    EXPECT_EQ(qbe->CbOperator->Items()->Strings(0), langtest::Big5("等於"));
    // A field and an operator picked in the grid after it was shown.
    qbe->SetGridField(2, qbe->sg1->Cells(TQBEForm::kFieldColumn, 1));
    qbe->sg1->SetCells(TQBEForm::kOperatorColumn, 2, langtest::Big5("起始於"));
    qbe->sg1->SetCells(TQBEForm::kValueColumn, 1, "3301");
    qbe->sg1->SetCells(TQBEForm::kValueColumn, 2, "33");
    AnsiString where, order;
    qbe->ComposeCondition(where, order);
    EXPECT_NE(where.find("IPSTG.TG001 = '3301'"), AnsiString::npos) << where;
    EXPECT_NE(where.find("IPSTG.TG001 like '33%'"), AnsiString::npos) << where;
}

}  // namespace
