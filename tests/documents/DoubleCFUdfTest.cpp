// The header/body document form's user-defined body columns: labels from the column definitions, the
// hidden editors the customisation document asks for, F2 on a column, and the question to recompute
// the lines when a head field they depend on changed.
#include <gtest/gtest.h>

#include "controls/FDBGrid.h"
#include "controls/QvrEdit.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/DBCombos.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Keyboard.h"
#include "runtime/EditionTraits.h"
#include "runtime/MessageBox.h"
#include "tests/documents/DoubleCFTestSupport.h"

namespace {

using doubleformtest::Cp936;

// The setting row is written after SetUp has already opened the fixture's form, so only forms
// opened afterwards read the customisation; the fixture form stays uncustomised for the label
// test.
class DoubleUDF : public doubleformtest::DoubleFormSession {
  protected:
    // A form opened after the customisation document names the body's UDF01 (phrases) and UDF02
    // (a drop-down list whose new lines take "B").
    TDoubleTestForm* OpenCustomised() {
        // The row is stored for company DEMO with an empty user id under ZTRQ31 and the FormFormat
        // path; its XML names two gdBody1 fields, UDF01 with the Custom data source and UDF02 as a
        // Combo whose items A and B are separated by the CR LF entities, with B as its default
        // text.
        ExecuteSql(
            "INSERT INTO SYS_USERDEFINE (COMPANY, USER_ID, PROGRAM_ID, SETTING_PATH, SETTING_VALUE) "
            "VALUES ('DEMO', '', 'ZTRQ31', 'FormFormat', '<MT_User><gdBody1>"
            "<Field ID=\"UDF01\"><DataSource>Custom</DataSource></Field>"
            "<Field ID=\"UDF02\"><ControlType>Combo</ControlType><Items>A&#13;&#10;B</Items>"
            "<DefaultText>B</DefaultText></Field>"
            "</gdBody1></MT_User>')");
        // A null form is handed back for the caller's ASSERT_NE rather than asserted here.
        TDoubleTestForm* other = OpenDoubleForm();
        if (!other) return nullptr;
        // Editors are built only for visible columns (UDF03 gets none), so both customised fields
        // are made visible before CreateBodyUDFEditors runs.
        for (const char* name : {"UDF01", "UDF02"})
            other->Body()->FieldByName(name)->SetVisible(true);
        other->CreateBodyUDFEditors();
        return other;
    }
};

// Runs on the uncustomised fixture form: UDF01-UDF12 come first and UDF51-UDF62 after, so index 12
// is UDF51, and a column without a definition is labelled by its running number.
TEST_F(DoubleUDF, ColumnsAreLabelledFromTheirDefinitionsAndHidden) {
    const auto& columns = form->BodyUDFColumns();
    ASSERT_EQ(columns.size(), 24u) << "UDF01-UDF12 and UDF51-UDF62 of the body";
    EXPECT_EQ(columns[0].FieldName, "UDF01");
    EXPECT_EQ(columns[0].Label, Cp936("原产国"));
    EXPECT_EQ(columns[1].Label, Cp936("自定义项2")) << "no definition: the running number";
    EXPECT_EQ(columns[12].FieldName, "UDF51");
    EXPECT_EQ(columns[12].Label, Cp936("净重"));
    // The field's DisplayLabel carries the same label, yet the field itself stays hidden.
    EXPECT_EQ(form->Body()->FieldByName("UDF01")->DisplayLabel(), Cp936("原产国"));
    EXPECT_FALSE(form->Body()->FieldByName("UDF01")->Visible());
}

TEST_F(DoubleUDF, VisibleColumnsGetTheirHiddenEditors) {
    TDoubleTestForm* other = OpenCustomised();
    ASSERT_NE(other, nullptr);
    // Editor names are G_UDF, the field name and cbo; the phrase column gets a hidden lookup combo
    // whose hint names its F2 key.
    auto* lookup = dynamic_cast<TDBComboDlg*>(other->FindComponent("G_UDFUDF01cbo"));
    ASSERT_NE(lookup, nullptr);
    EXPECT_FALSE(lookup->Visible());
    EXPECT_EQ(lookup->Hint(), "[F2]" + Cp936("常用语查询"));
    TComponent* second = other->FindComponent("G_UDFUDF02cbo");
    // The grid embeds the UDF02 editor on that field, so the cell is edited through it.
    EXPECT_EQ(other->gdBody1->EmbeddedControl(other->Body()->FieldByName("UDF02")), second);
    // Decided at compile time: edition 9.0 builds a drop-down holding the definition's two items,
    // while 7.0.10 builds a lookup for every column.
    if constexpr (Edition::Is90) {
        auto* list = dynamic_cast<TQvDBComboBox*>(second);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Items()->Count(), 2);
    } else {
        EXPECT_NE(dynamic_cast<TDBComboDlg*>(second), nullptr) << "edition 7.0.10: every column a lookup";
    }
    EXPECT_EQ(other->FindComponent("G_UDFUDF03cbo"), nullptr) << "hidden columns get none";
}

// A new line takes the default text of a drop-down user-defined column (edition 9.0; edition 7.0.10 has
// no user-defined defaults).
TEST_F(DoubleUDF, ANewLineTakesTheDefaultOfADropDownColumn) {
    TDoubleTestForm* other = OpenCustomised();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->Main()->Locate("TG002", Variant("20261100001")));
    // The head must be in edit before body lines can be appended.
    ASSERT_TRUE(other->EditRecord());
    other->Body()->Append();
    EXPECT_EQ(other->Body()->FieldByName("UDF02")->AsString(), Edition::Is90 ? "B" : "");
    EXPECT_EQ(other->Body()->FieldByName("UDF01")->AsString(), "") << "a phrase column has no default";
    // Cancel drops the appended line so nothing is stored.
    other->Body()->Cancel();
}

TEST_F(DoubleUDF, F2OnAPhraseColumnPutsTheLineInEditAndTakesThePhrase) {
    TDoubleTestForm* other = OpenCustomised();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->Main()->Locate("TG002", Variant("20261100001")));
    ASSERT_TRUE(other->EditRecord());
    // F2 acts on the grid's selected field, so UDF01 is selected first; services->phrase is what
    // the phrase lookup hands back.
    other->gdBody1->SetSelectedField(other->Body()->FieldByName("UDF01"));
    services->phrase = Cp936("日本");
    Word key = VK_F2;
    other->HandleF2Key(key, other->gdBody1);
    // The line was in browse; F2 puts it in edit before it writes the phrase.
    EXPECT_EQ(other->Body()->State(), dsEdit);
    EXPECT_EQ(other->Body()->FieldByName("UDF01")->AsString(), Cp936("日本"));
    // The combo's button does the same.
    other->Body()->Cancel();
    services->phrase = Cp936("美国");
    other->BodyCustomDlg(other->FindComponent("G_UDFUDF01cbo"));
    EXPECT_EQ(other->Body()->FieldByName("UDF01")->AsString(), Cp936("美国"));
}

TEST_F(DoubleUDF, AChangedHeadSourceAsksToRecomputeTheLines) {
    if constexpr (Edition::Is7010) GTEST_SKIP() << "edition 7.0.10 computes no user-defined values";
    // The ADMTL rule for ZTRQ31 fills body UDF03 and lists the head field IPSTG.TG005 in TL012,
    // the field whose change should raise the question.
    ExecuteSql("INSERT INTO ADMTK (TK001, TK003) VALUES ('BUDF', 'Y')");
    ExecuteSql(
        "INSERT INTO ADMTL (TL001, TL002, TL003, TL005, TL006, TL010, TL011, TL012, TL013) "
        "VALUES ('BUDF', '0001', 'ZTRQ31', 'Z01D', 'UDF03', 'Y', 1, 'IPSTG.TG005;', 'Q1')");
    // Opened after the rule rows are in, so the form loads them.
    TDoubleTestForm* other = OpenDoubleForm();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->Main()->Locate("TG002", Variant("20261100001")));
    ASSERT_TRUE(other->EditRecord());
    const AnsiString before = other->Body()->FieldByName("UDF03")->AsString();
    TakeShown();
    // EnterBody posts the head with TG005 unchanged, so no question may appear.
    other->EnterBody();  // posts the head: nothing it depends on changed
    EXPECT_FALSE(ShownText(Cp936("相关栏位已变更")));
    other->Main()->FieldByName("TG005")->SetAsString("F02");
    // The scripted No declines recomputing, so UDF03 must keep its earlier value.
    dialogs.answers = {MsgBoxResult::No};
    other->Main()->Post();
    EXPECT_TRUE(ShownText(Cp936("相关栏位已变更")));
    EXPECT_EQ(other->Body()->FieldByName("UDF03")->AsString(), before) << "declined: the lines stay";
    TakeShown();
    // TG005 is already F02 from the last post, so this post changes nothing and must not ask
    // again.
    other->Main()->Edit();
    other->Main()->Post();
    EXPECT_FALSE(ShownText(Cp936("相关栏位已变更"))) << "asked once per change";
}

}  // namespace
