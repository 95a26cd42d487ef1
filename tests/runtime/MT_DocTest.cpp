/*
 * Tests TMT_Doc, a customisation document rooted at MT_User with a Components section and one
 * section per grid. Each test builds a document from text, reads or writes properties through its
 * accessors, or applies it to the sample form or to a grid's dataset. Doc wraps component and
 * extra root content in a GB2312-declared root with fixed CompanyID and ProgID. The grid tests
 * reach their dataset through the grid's published DataSource and check field properties, index
 * placement, edition-dependent memo handling and combo defaults.
 */
#include "runtime/MT_Doc.h"

#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibXml.h"
#include "tests/runtime/MT_DocSampleForm.h"

using mtdoctest::SampleForm;

namespace {

AnsiString Gb(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// A customisation document with the given Components content and further root content.
AnsiString Doc(const AnsiString& components, const AnsiString& more = "") {
    // Parts are joined as raw bytes, so Chinese content must be passed as Gb text to match the
    // declared encoding.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?><MT_User CompanyID=\"C01\" "
           "ProgID=\"ZTRQ31\"><Components>" +
           components + "</Components>" + more + "</MT_User>";
}

}  // namespace

// A new document is one line: a GB2312 declaration, an MT_User root with an empty CompanyID and a
// ProgID attribute, an empty Components element and a fixed comment.
TEST(MT_Doc, EmptyTemplateIsOneLineWithEmptyComponents) {
    TMT_Doc doc;
    EXPECT_STREQ(doc.Root().name(), "MT_User");
    EXPECT_STREQ(doc.Root().attribute("CompanyID").value(), "");
    EXPECT_TRUE(doc.Root().attribute("ProgID"));
    EXPECT_TRUE(doc.ComponentsNode());
    EXPECT_FALSE(doc.ComponentsNode().first_child());
    AnsiString text = doc.XmlText();
    EXPECT_EQ(text.find('\n'), AnsiString::npos);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>", 0), 0u);
    EXPECT_NE(text.find("<!--TamrioERP" + Gb("用户设置") + "-->"), AnsiString::npos);
}

TEST(MT_Doc, PropertiesAreWrittenFoundAndReadBack) {
    TMT_Doc doc;
    doc.SetComponentProperty("lblCode", "Caption", Gb("报关单号"));
    doc.SetComponentProperty("lblCode", "Visible", "N");
    doc.SetFieldProperty("gdBody1", "TI004", "Index", "3");
    // Round-trips through XmlText and CreateFromXML, so the page-936 caption must survive both
    // serialising and parsing.
    auto copy = TMT_Doc::CreateFromXML(doc.XmlText());
    EXPECT_EQ(copy->GetComponentProperty("lblCode", "Caption"), Gb("报关单号"));
    EXPECT_EQ(copy->GetComponentProperty("lblCode", "Visible"), "N");
    EXPECT_EQ(copy->GetFieldProperty("gdBody1", "TI004", "Index"), "3");
    // Absent: empty, for every missing level.
    EXPECT_EQ(copy->GetComponentProperty("lblCode", "Hint"), "");
    EXPECT_EQ(copy->GetComponentProperty("lblNone", "Caption"), "");
    EXPECT_EQ(copy->GetFieldProperty("gdBody1", "TI005", "Index"), "");
    EXPECT_EQ(copy->GetFieldProperty("gdBody2", "TI004", "Index"), "");
}

// Ids with quotes and a bracket are matched as literal text, and the element name * matches any
// child. Lookup without adding leaves node null and returns false.
TEST(MT_Doc, FindOrAddByIdTakesIdsAsTheyAre) {
    TMT_Doc doc;
    pugi::xml_node node;
    const AnsiString odd = "it's \"odd\"]";
    EXPECT_FALSE(TMT_Doc::FindOrAddById(doc.ComponentsNode(), "Component", node, false, odd));
    EXPECT_FALSE(node);
    EXPECT_TRUE(TMT_Doc::FindOrAddById(doc.ComponentsNode(), "Component", node, true, odd));
    pugi::xml_node again;
    EXPECT_TRUE(TMT_Doc::FindOrAddById(doc.ComponentsNode(), "Component", again, false, odd));
    EXPECT_EQ(node, again);
    EXPECT_TRUE(TMT_Doc::FindOrAddById(doc.ComponentsNode(), "*", again, false, odd));
    pugi::xml_node child;
    EXPECT_FALSE(TMT_Doc::FindOrAddChild(node, "Caption", child, false));
    EXPECT_TRUE(TMT_Doc::FindOrAddChild(node, "Caption", child, true));
    EXPECT_STREQ(child.name(), "Caption");
}

// Each selected ID loses all but its last five characters, so edtTG003 gives TG003, while TI5 is
// shorter and stays whole. Matches are joined by commas, an absent section gives an empty result,
// and a broken path throws.
TEST(MT_Doc, ListFieldNamesGivesTheLastFiveCharactersOfRequiredIds) {
    TMT_Doc doc(
        Doc("<Component ID=\"edtTG003\"><Required>-1</Required></Component>"
            "<Component ID=\"edtTG004\"><Required>0</Required></Component>"
            "<Component ID=\"cboTG010\"><Required>-1</Required></Component>",
            "<gdBody1><Field ID=\"TI004\"><Required>-1</Required></Field>"
            "<Field ID=\"TI5\"><Required>-1</Required></Field></gdBody1>"));
    EXPECT_EQ(doc.ListFieldNames("Components/*[Required='-1']"), "TG003,TG010");
    EXPECT_EQ(doc.ListFieldNames("gdBody1/*[Required='-1']"), "TI004,TI5");
    EXPECT_EQ(doc.ListFieldNames("gdBody2/*[Required='-1']"), "");
    EXPECT_THROW(doc.ListFieldNames("Components/*[Required="), EXmlError);
}

TEST(MT_Doc, BooleanValuesAreFalseWhenTheyOccurInTheFalseText) {
    struct Case {
        const char* value;
        bool expected;
    };
    // A value counts as false when it occurs within the false text. So n, N, F, 0, false and ||
    // are false, while no, Y, -1 and True are not.
    const Case cases[] = {{"no", true},     {"Y", true},  {"-1", true},  {"True", true}, {"n", false},
                          {"false", false}, {"0", false}, {"||", false}, {"F", false},   {"N", false}};
    SampleForm s;
    TMT_Doc doc;
    for (const Case& c : cases) {
        // The preset is the opposite of the expected result, so every case has to change the
        // property.
        s.btnSave->SetShowHint(!c.expected);
        doc.ApplyComponentProperty(s.btnSave, "ShowHint", c.value);
        EXPECT_EQ(s.btnSave->ShowHint(), c.expected) << c.value;
    }
}

TEST(MT_Doc, AppliedToTheSampleFormPropertyByProperty) {
    SampleForm s;
    TMT_Doc doc(Doc("<Component ID=\"frmSample\"><Caption>" + Gb("进口报关单") +
                    "</Caption></Component>"
                    "<Component ID=\"lblCode\"><Caption>" +
                    Gb("报关单号") +
                    "</Caption><Parent>Tail</Parent></Component>"
                    "<Component ID=\"btnSave\"><Hint>Save it</Hint><Width>120</Width><Font>x</Font>"
                    "<Parent>" +
                    Gb("其他") +
                    "</Parent></Component>"
                    "<Component ID=\"edtCode\"><DCVisible>N</DCVisible><Parent>Header</Parent></Component>"
                    "<Component ID=\"tsMain\"><DCVisible>false</DCVisible><DisplayLabel>" +
                    Gb("主要") +
                    "</DisplayLabel></Component>"
                    "<Component ID=\"cboKind\"><Parent>tsMain</Parent></Component>"
                    "<Component ID=\"btnMissing\"><Caption>x</Caption></Component>"));
    // The page's caption is set so that btnSave's Parent text can match tsOther by caption.
    s.tsOther->SetCaption(Gb("其他"));
    doc.ApplyToForm(s.form);

    EXPECT_EQ(s.form->Caption(), Gb("进口报关单"));
    EXPECT_EQ(s.lblCode->Caption(), Gb("报关单号"));
    // The alias Tail resolves to pnlFoot and Header to pnlHead. The unknown btnMissing and
    // btnSave's Font entry leave everything else as it is, including btnSave's caption.
    EXPECT_EQ(s.lblCode->Parent(), s.pnlFoot);
    EXPECT_EQ(s.btnSave->Hint(), "Save it");
    EXPECT_EQ(s.btnSave->Width(), 120);
    EXPECT_EQ(s.btnSave->Parent(), s.tsOther);  // by the page's caption
    EXPECT_EQ(s.btnSave->Caption(), "Save");
    EXPECT_FALSE(s.edtCode->Visible());
    EXPECT_EQ(s.edtCode->Parent(), s.pnlHead);
    // A page hides its tab, not itself; its label becomes its caption.
    EXPECT_FALSE(s.tsMain->TabVisible());
    EXPECT_TRUE(s.tsMain->Visible());
    EXPECT_EQ(s.tsMain->Caption(), Gb("主要"));
    EXPECT_EQ(s.cboKind->Parent(), s.tsMain);  // by the page's name
}

TEST(MT_Doc, TextsGoThroughTheConverterAndChineseParentNamesMatchConverted) {
    SampleForm s;
    TMT_Doc doc(Doc("<Component ID=\"lblCode\"><Caption>" + Gb("报关单号") + "</Caption><Parent>" +
                    Gb("单尾") + "</Parent></Component>"));
    // A stand-in for the user-interface direction that marks what it converted.
    doc.SetConverter([](const AnsiString& text) { return "[" + text + "]"; });
    // The stored parent text converts to the converted name of the foot panel.
    doc.ApplyToForm(s.form);
    EXPECT_EQ(s.lblCode->Caption(), "[" + Gb("报关单号") + "]");
    EXPECT_EQ(s.lblCode->Parent(), s.pnlFoot);
}

TEST(MT_Doc, ParentTargetsThatDoNotExistLeaveTheControlWhereItIs) {
    SampleForm s;
    // With pnlFoot renamed, Tail no longer resolves, which shows that the alias finds the panel by
    // its name.
    s.pnlFoot->SetName("pnlBottom");
    TMT_Doc doc(
        Doc("<Component ID=\"lblCode\"><Parent>Tail</Parent></Component>"
            "<Component ID=\"edtCode\"><Parent>NoSuchPage</Parent></Component>"));
    doc.ApplyToForm(s.form);
    EXPECT_EQ(s.lblCode->Parent(), s.pnlHead);
    EXPECT_EQ(s.edtCode->Parent(), s.pnlHead);
}

TEST(MT_Doc, ANonIntegerForAnIntegerPropertyRaises) {
    SampleForm s;
    TMT_Doc doc(Doc("<Component ID=\"btnSave\"><Width>wide</Width></Component>"));
    // The non-integer width throws EConvertError and leaves btnSave at its design width of 75.
    EXPECT_THROW(doc.ApplyToForm(s.form), EConvertError);
    EXPECT_EQ(s.btnSave->Width(), 75);
}

TEST(MT_Doc, AMalformedDocumentRaisesAClearErrorAndLeavesTheFormUsable) {
    SampleForm s;
    try {
        TMT_Doc doc(Doc("<Component ID=\"lblCode\"><Caption>Broken</Component>"));
        FAIL() << "no error";
    } catch (const EXmlError& e) {
        EXPECT_EQ(e.Message().rfind("Invalid XML document: ", 0), 0u) << e.Message();
        // Parse errors give the position in the text as an offset.
        EXPECT_NE(e.Message().find("at offset"), AnsiString::npos);
    }
    EXPECT_THROW(TMT_Doc(""), EXmlError);
    EXPECT_EQ(s.lblCode->Caption(), "Code");
    // The form still takes a sound document afterwards.
    TMT_Doc(Doc("<Component ID=\"lblCode\"><Caption>Fixed</Caption></Component>")).ApplyToForm(s.form);
    EXPECT_EQ(s.lblCode->Caption(), "Fixed");
}

TEST(MT_Doc, ADocumentWithoutComponentsGetsOne) {
    // A root without Components gets one, so property writes work straight away.
    TMT_Doc doc("<MT_User CompanyID=\"A\" ProgID=\"B\"/>");
    EXPECT_TRUE(doc.ComponentsNode());
    doc.SetComponentProperty("x", "Caption", "y");
    EXPECT_EQ(doc.GetComponentProperty("x", "Caption"), "y");
}

// --- Grids --------------------------------------------------------------------------------------

// A grid as far as the customisation sees it: a component with a data source.
class TMtDocSampleGrid : public TComponent {
    ZTRQ_CLASS(TMtDocSampleGrid, TComponent)
  public:
    using TComponent::TComponent;
    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source) { source_ = source; }

  private:
    TDataSource* source_ = nullptr;
};

// Published so that the dataset can be reached through the DataSource property by name.
ZTRQ_PUBLISHED(TMtDocSampleGrid) {
    c.Property("DataSource", &TMtDocSampleGrid::DataSource, &TMtDocSampleGrid::SetDataSource);
}

namespace {

// A body dataset F00..F11 (F11 a memo, F05 a number) shown by a grid named gdBody1.
class MT_DocGrid : public ::testing::Test {
  protected:
    // Can be called again: it replaces owner_, and each call builds a fresh dataset, source and
    // grid.
    void SetUp() override {
        owner_ = std::make_unique<TComponent>(nullptr);
        data_ = new TDataSet(owner_.get());
        data_->SetName("cdsBody1");
        for (int i = 0; i < 12; ++i) {
            TFieldType type = i == 11 ? ftMemo : i == 5 ? ftFloat : ftString;
            data_->FieldDefs()->Add(Name(i), type, type == ftString ? 20 : 0);
        }
        data_->CreateDataSet();
        source_ = new TDataSource(owner_.get());
        source_->SetDataSet(data_);
        grid_ = new TMtDocSampleGrid(owner_.get());
        grid_->SetName("gdBody1");
        grid_->SetDataSource(source_);
    }
    static AnsiString Name(int i) { return i < 10 ? "F0" + IntToStr(i) : "F" + IntToStr(i); }
    AnsiString Order() const {
        AnsiString order;
        for (int i = 0; i < data_->FieldCount(); ++i)
            order += (i ? "," : "") + data_->Fields()->Fields(i)->FieldName();
        return order;
    }
    static AnsiString Field(const AnsiString& id, const AnsiString& properties) {
        return "<Field ID=\"" + id + "\">" + properties + "</Field>";
    }

    std::unique_ptr<TComponent> owner_;
    TDataSet* data_ = nullptr;
    TDataSource* source_ = nullptr;
    TMtDocSampleGrid* grid_ = nullptr;
};

}  // namespace

// Edition 7.0.10 applies them to memo fields too.
TEST_F(MT_DocGrid, FieldPropertiesAreAppliedAndMemoFieldsSkippedInEdition90) {
    // NOFIELD is ignored, and the order stays as designed because no real field has an Index.
    TMT_Doc doc(Doc("", "<gdBody1>" + Field("F01", "<DisplayLabel>" + Gb("品名") + "</DisplayLabel>") +
                            Field("F02", "<Visible>N</Visible><DisplayWidth>7</DisplayWidth>") +
                            Field("F05", "<DisplayFormat>#,##0.00</DisplayFormat><Required>-1</Required>") +
                            Field("F11", "<DisplayLabel>memo</DisplayLabel>") +
                            Field("NOFIELD", "<Index>0</Index>") + "</gdBody1>"));
    doc.ApplyToGrid(grid_, "gdBody1");
    EXPECT_EQ(data_->FieldByName("F01")->DisplayLabel(), Gb("品名"));
    EXPECT_FALSE(data_->FieldByName("F02")->Visible());
    EXPECT_EQ(data_->FieldByName("F02")->DisplayWidth(), 7);
    EXPECT_EQ(static_cast<TNumericField*>(data_->FieldByName("F05"))->DisplayFormat(), "#,##0.00");
    EXPECT_TRUE(data_->FieldByName("F05")->Required());
    // Edition::Is90 skips the memo field, so F11 keeps its field name as its label.
    EXPECT_EQ(data_->FieldByName("F11")->DisplayLabel(), Edition::Is90 ? "F11" : "memo");
    EXPECT_EQ(Order(), "F00,F01,F02,F03,F04,F05,F06,F07,F08,F09,F10,F11");
    // Another section, or a grid without a dataset: nothing.
    doc.ApplyToGrid(grid_, "gdBody2");
    source_->SetDataSet(nullptr);
    doc.ApplyToGrid(grid_, "gdBody1");
}

TEST_F(MT_DocGrid, IndexesAreNumbersAndEveryFieldLandsAtItsIndex) {
    struct Case {
        AnsiString fields;
        AnsiString order;
    };
    // Text order would apply "10" before "9" and "2" after "10"; each case checks the final places.
    const Case cases[] = {
        {Field("F00", "<Index>10</Index>") + Field("F01", "<Index>9</Index>"),
         "F02,F03,F04,F05,F06,F07,F08,F09,F10,F01,F00,F11"},
        {Field("F02", "<Index>9</Index>") + Field("F03", "<Index>10</Index>") +
             Field("F09", "<Index>2</Index>"),
         "F00,F01,F09,F04,F05,F06,F07,F08,F10,F02,F03,F11"},
        {Field("F11", "<Index>0</Index>") + Field("F00", "<Index>99</Index>"),
         "F11,F01,F02,F03,F04,F05,F06,F07,F08,F09,F10,F00"},
        {Field("F04", "<Index>1</Index>") + Field("F05", "<Index>1</Index>"),
         "F00,F04,F05,F01,F02,F03,F06,F07,F08,F09,F10,F11"},
    };
    for (const Case& c : cases) {
        // Starts each case from the design order F00 to F11.
        SetUp();
        TMT_Doc(Doc("", "<gdBody1>" + c.fields + "</gdBody1>")).ApplyToDataSet(data_, "gdBody1");
        EXPECT_EQ(Order(), c.order) << c.fields;
    }
}

TEST_F(MT_DocGrid, ComboDefaultsFillVisibleUdfFieldsOnly) {
    // Rebuilds the dataset with four string fields, then appends a record so the defaults have a
    // blank row to fill.
    data_->FieldDefs()->Clear();
    data_->Close();
    for (const char* name : {"UDF01", "UDF02", "UDF03", "TI001"})
        data_->FieldDefs()->Add(name, ftString, 10);
    data_->CreateDataSet();
    data_->Append();
    data_->FieldByName("UDF03")->SetVisible(false);
    TMT_Doc doc(Doc("", "<gdBody1>" +
                            Field("UDF01", "<ControlType>Combo</ControlType><DefaultText>A1</DefaultText>") +
                            Field("UDF02", "<ControlType>Edit</ControlType><DefaultText>B1</DefaultText>") +
                            Field("UDF03", "<ControlType>Combo</ControlType><DefaultText>C1</DefaultText>") +
                            Field("TI001", "<ControlType>Combo</ControlType><DefaultText>D1</DefaultText>") +
                            "</gdBody1>"));
    // Only UDF01 is filled: UDF02 is an Edit control, UDF03 is hidden, and TI001 is not a UDF
    // field.
    doc.ApplyGridComboDefaults(grid_);
    EXPECT_EQ(data_->FieldByName("UDF01")->AsString(), "A1");
    EXPECT_EQ(data_->FieldByName("UDF02")->AsString(), "");
    EXPECT_EQ(data_->FieldByName("UDF03")->AsString(), "");
    EXPECT_EQ(data_->FieldByName("TI001")->AsString(), "");
}
