/*
 * Tests the colour rules that read an XML text into per-control condition lists for one section,
 * "head" or "body", and then colour edits and grid cells from attribute texts held in a colour
 * dataset. The fixture builds a form with named edits and grids, a colour dataset whose key
 * columns are TG001 and TG002 plus one attribute column per control or grid column, and a field
 * dataset that supplies grid column fields. Control colours follow an order: SaveControlColors
 * records each control's own colours, ApplyControlColors sets them from the colour dataset, and
 * RestoreControlColors puts the saved ones back. Grid cells are coloured one call at a time by
 * ApplyGridCellColors, which finds the colour row by key and changes only the brush and font it is
 * given.
 */
#include "tools/libColormanage.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/Backend.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The head section holds three components, but edOff has enable="N" and is dropped, leaving two;
// the body section names the grid gdBody1 and the column TI005. The escaped "&gt;" and "&lt;" read
// back as ">" and "<".
const char* const kRules = R"(<?xml version="1.0" encoding="UTF-8"?>
<colormanager>
  <head>
    <component name="edAmount" enable="Y">
      <condition value="TG010 &gt; 1000" colorx="255" bkcolor="65535" msg="large"/>
      <condition value="TG010 &lt; 0" colorx="" bkcolor="255"/>
    </component>
    <component name="edOff" enable="N">
      <condition value="1=1" colorx="255" bkcolor="0" msg="off"/>
    </component>
    <component name="gdHead" enable="Y">
      <condition value="TG020 = 'N'" colorx="0" bkcolor="16777215" msg="open"/>
    </component>
  </head>
  <body>
    <component name="gdBody1" enable="Y">
      <condition value="TI010 = 0" colorx="128" bkcolor="" msg="zero"/>
    </component>
    <component name="TI005" enable="Y">
      <condition value="TI005 = ''" colorx="0" bkcolor="255" msg="blank"/>
    </component>
  </body>
</colormanager>)";

// A form with the controls the rules name, and a colour dataset keyed by TG001, TG002.
class ColorRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUiBackend(nullptr);
        // The form owns every control made by Make, so freeing it in TearDown frees them too.
        form = new TForm(nullptr);
        amount = Make<TEdit>("edAmount");
        // These are edAmount's own colours, which RestoreControlColors must bring back.
        amount->SetColor(clWindow);
        amount->Font()->SetColor(clBlack);
        grey = Make<TEdit>("edGrey");
        // The grey edit has a background colour of its own, which applying rules must leave alone.
        grey->SetColor(clBtnFace);
        head = Make<TDBGrid>("gdHead");
        body = Make<TDBGrid>("gdBody1");
        // One string column per key field and per control or grid column, so each can hold an
        // attribute text such as "bkcolor=255;colorx=0".
        for (const char* name :
             {"TG001", "TG002", "edAmount", "edGrey", "gdHead", "gdBody1", "TI005", "TI006"})
            colors->FieldDefs()->Add(name, ftString, 64);
        colors->CreateDataSet();
        // Supplies the TField objects for TI005 and TI006 that grid cells are coloured for.
        fields->FieldDefs()->Add("TI005", ftString, 10);
        fields->FieldDefs()->Add("TI006", ftString, 10);
        fields->CreateDataSet();
    }
    void TearDown() override { form->Free(); }

    template <class T>
    T* Make(const char* name) {
        auto* control = new T(form);
        control->SetName(name);
        control->SetParent(form);
        return control;
    }
    // A colour row for the key A, <number> with the attribute texts of the named columns.
    void AddColorRow(const char* number, std::initializer_list<std::pair<const char*, const char*>> texts) {
        // Each row is appended and posted, so it becomes the dataset's current record.
        colors->Append();
        colors->FieldByName("TG001")->SetAsString("A");
        colors->FieldByName("TG002")->SetAsString(number);
        for (const auto& [column, text] : texts)
            colors->FieldByName(column)->SetAsString(text);
        colors->Post();
    }
    // The key array lines up with the "TG001,TG002" field list passed along with it.
    static Variant Key(const char* number) { return VarArrayOf({Variant("A"), Variant(number)}); }

    TForm* form = nullptr;
    TEdit* amount = nullptr;
    TEdit* grey = nullptr;
    TDBGrid* head = nullptr;
    TDBGrid* body = nullptr;
    std::unique_ptr<TDataSet> colors = std::make_unique<TDataSet>(nullptr);
    std::unique_ptr<TDataSet> fields = std::make_unique<TDataSet>(nullptr);
};

TEST_F(ColorRulesTest, RulesComeFromTheEnabledComponentsOfTheSection) {
    TColorComponents headRules(form, "head", kRules);
    // Two components, because the disabled edOff is skipped.
    ASSERT_EQ(headRules.Count(), 2);
    TColorComponent* edit = headRules.FindByControlName("edAmount", "");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Control(), amount);
    ASSERT_EQ(edit->Conditions()->Count(), 2);
    const TColorCondition* first = edit->Conditions()->Items(0);
    EXPECT_EQ(first->Value, "TG010 > 1000");
    EXPECT_EQ(first->ColorX, "255");
    EXPECT_EQ(first->BkColor, "65535");
    EXPECT_EQ(first->Msg, "large");
    // A condition without a msg attribute reads back as an empty Msg.
    EXPECT_EQ(edit->Conditions()->Items(1)->Msg, "");
    EXPECT_EQ(headRules.FindByControlName("edOff", ""), nullptr);
    EXPECT_EQ(headRules.FindByControlName("gdHead", "")->Control(), head);

    // In the body, a name other than the grid's is a column of gdBody1.
    TColorComponents bodyRules(form, "body", kRules);
    // In the body, a component named after the grid is the grid itself with an empty
    // ColumnFieldName; any other name is a column of gdBody1, found both by FindByColumn and by
    // the grid name plus field.
    ASSERT_EQ(bodyRules.Count(), 2);
    TColorComponent* column = bodyRules.FindByColumn("TI005");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->Control(), body);
    EXPECT_EQ(column->Name(), "TI005");
    EXPECT_EQ(bodyRules.FindByControlName("gdBody1", "TI005"), column);
    EXPECT_EQ(bodyRules.FindByControlName("gdBody1", "")->ColumnFieldName(), "");
    EXPECT_EQ(bodyRules.FindByColumn("TI006"), nullptr);

    // An empty root gives no rules; an unclosed document raises an Exception whose message is the
    // localized text in code page 936.
    TColorComponents none(form, "head", "<colormanager/>");
    EXPECT_EQ(none.Count(), 0);
    try {
        TColorComponents broken(form, "head", "<colormanager><head>");
        ADD_FAILURE() << "a malformed rule text was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(AnsiString(e.what()), Utf8ToAnsi("颜色管理xml格式错误", 936));
    }
}

TEST_F(ColorRulesTest, AttributeValuesAndColourTexts) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
    };
    // ColorAttribute reads "name=value" pairs split by ";", returning an empty text for a missing
    // name or an empty input; a value of "'" also reads as empty.
    const Case cases[] = {
        {"bkcolor=255;colorx=65280;bold=Y", "bkcolor", "255"},
        {"bkcolor=255;colorx=65280;bold=Y", "colorx", "65280"},
        {"bkcolor=255;colorx=65280;bold=Y", "bold", "Y"},
        {"bkcolor=255;colorx=65280;bold=Y", "italic", ""},
        {"bkcolor=';colorx=255", "bkcolor", ""},
        {"colorx=1", "colorx", "1"},
        {"", "colorx", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorAttribute(c.text, c.name), c.value) << c.text << " " << c.name;
    TColor color = clNone;
    // Only decimal numbers are accepted: 16777215 is 0xFFFFFF, which is clWhite.
    EXPECT_TRUE(TryColorValue("16777215", color));
    EXPECT_EQ(color, clWhite);
    EXPECT_FALSE(TryColorValue("red", color));
    EXPECT_FALSE(TryColorValue("", color));
    // InvertColor flips each of the 24 colour bits: 0xFF8000 becomes 0x007FFF.
    EXPECT_EQ(InvertColor(TColor(0x00FF8000)), TColor(0x00007FFF));
}

TEST_F(ColorRulesTest, ControlsTakeTheRowsColoursAndGetTheirOwnBack) {
    TColorComponents rules(form, "head", R"(<colormanager><head>
        <component name="edAmount" enable="Y"/><component name="edGrey" enable="Y"/>
        <component name="gdHead" enable="Y"/></head></colormanager>)");
    // The grid is given aqua before the save, so aqua is the colour it must keep.
    head->SetColor(clAqua);
    rules.SaveControlColors();
    AddColorRow("1", {{"edAmount", "bkcolor=65535;colorx=255;bold=Y;italic=Y"},
                      {"edGrey", "bkcolor=65535;colorx=255"},
                      {"gdHead", "bkcolor=255"}});
    // Applying gives edAmount background 65535, font 255, bold and italic; the grey edit keeps its
    // background but takes the font colour.
    rules.ApplyControlColors(colors.get());
    EXPECT_EQ(amount->Color(), TColor(65535));
    EXPECT_EQ(amount->Font()->Color(), TColor(255));
    EXPECT_EQ(amount->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    // A control with a colour of its own keeps it; the grid is coloured cell by cell, never whole.
    EXPECT_EQ(grey->Color(), clBtnFace);
    EXPECT_EQ(grey->Font()->Color(), TColor(255));
    EXPECT_EQ(head->Color(), clAqua);

    // A font colour equal to the control's colour is inverted so the text stays readable.
    colors->Edit();
    // Background 255 equal to font 255 triggers the inversion: 0x0000FF becomes 0xFFFF00.
    colors->FieldByName("edAmount")->SetAsString("bkcolor=255;colorx=255");
    colors->FieldByName("edGrey")->SetAsString("bkcolor=red");
    colors->Post();
    // Restoring first makes the second apply start from the saved colours, so no bold or italic
    // remains from the first one.
    rules.RestoreControlColors();
    rules.ApplyControlColors(colors.get());
    EXPECT_EQ(amount->Color(), TColor(255));
    EXPECT_EQ(amount->Font()->Color(), TColor(0xFFFF00));
    EXPECT_EQ(amount->Font()->Style(), TFontStyles{});
    // A malformed colour: plain white background, the control's own font colour.
    EXPECT_EQ(grey->Color(), clWhite);
    EXPECT_EQ(grey->Font()->Color(), clWindowText);

    rules.RestoreControlColors();
    EXPECT_EQ(amount->Color(), clWindow);
    EXPECT_EQ(amount->Font()->Color(), clBlack);
    EXPECT_EQ(grey->Color(), clBtnFace);
    // The grid stayed aqua through both applies and the restores.
    EXPECT_EQ(head->Color(), clAqua);
}

TEST_F(ColorRulesTest, GridCellsByWholeRowAndColumnRules) {
    TColorComponents rules(form, "body", kRules);
    // Row 1 has a whole-row rule and a TI005 rule, row 2 has "'" as its back colour, and row 3 has
    // a malformed one.
    AddColorRow("1", {{"gdBody1", "colorx=128;bold=Y"}, {"TI005", "bkcolor=0;colorx=0"}});
    AddColorRow("2", {{"gdBody1", "bkcolor=';colorx=255"}, {"TI005", ""}});
    AddColorRow("3", {{"gdBody1", "bkcolor=oops"}, {"TI005", "bkcolor=65280"}});
    struct Case {
        const char* key;
        const char* field;
        bool result;
        TColor brush;
        TColor font;
        TFontStyles style;
    };
    const Case cases[] = {
        // Whole-row rule on a column without a rule of its own.
        {"1", "TI006", true, clWhite, TColor(128), {fsBold}},
        // The column's own rule wins over the row rule; a back colour equal to the font's inverts it.
        {"1", "TI005", true, clBlack, clWhite, {}},
        // A back colour of "'" counts as none: only the font colour changes.
        {"2", "TI006", true, clWhite, TColor(255), {}},
        {"2", "TI005", true, clWhite, clBlack, {}},
        // A malformed colour skips that rule and reports it; the column rule still runs.
        {"3", "TI006", false, clWhite, clBlack, {}},
        {"3", "TI005", true, TColor(65280), clBlack, {}},
        // No colour row for the key: nothing changes.
        {"9", "TI006", true, clWhite, clBlack, {}},
    };
    for (const Case& c : cases) {
        TBrush brush;
        // Each case starts from a white brush and a black font, so any change is visible.
        brush.SetColor(clWhite);
        TFont font;
        font.SetColor(clBlack);
        // The result is false only when a rule's colour text is malformed, as in the row 3
        // whole-row rule.
        EXPECT_EQ(rules.ApplyGridCellColors(body, fields->FieldByName(c.field), &brush, &font, colors.get(),
                                            Key(c.key), "TG001,TG002"),
                  c.result)
            << c.key << " " << c.field;
        EXPECT_EQ(brush.Color(), c.brush) << c.key << " " << c.field;
        EXPECT_EQ(font.Color(), c.font) << c.key << " " << c.field;
        EXPECT_EQ(font.Style(), c.style) << c.key << " " << c.field;
    }
    // Another grid's cells are not touched by these rules.
    TBrush brush;
    TFont font;
    font.SetColor(clBlack);
    // The head grid is not gdBody1, so the call returns true and leaves the font black.
    EXPECT_TRUE(rules.ApplyGridCellColors(head, fields->FieldByName("TI006"), &brush, &font, colors.get(),
                                          Key("1"), "TG001,TG002"));
    EXPECT_EQ(font.Color(), clBlack);
}

TEST_F(ColorRulesTest, ConditionAssignmentCopiesTheSelection) {
    TColorConditions source, target;
    TColorCondition* c = source.Add();
    c->Value = "A=1";
    c->ColorX = "255";
    c->BkColor = "0";
    c->Msg = "m";
    c->Spare = "s";
    c->Selected = true;
    // Assign copies Value, ColorX, BkColor, Msg and Selected, but not Spare, which stays empty.
    target.Assign(&source);
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.Items(0)->Value, "A=1");
    EXPECT_EQ(target.Items(0)->ColorX, "255");
    EXPECT_EQ(target.Items(0)->BkColor, "0");
    EXPECT_EQ(target.Items(0)->Msg, "m");
    EXPECT_TRUE(target.Items(0)->Selected);
    EXPECT_EQ(target.Items(0)->Spare, "");
}

}  // namespace
