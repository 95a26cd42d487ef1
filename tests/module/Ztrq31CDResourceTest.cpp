// The declaration data module as its resource makes it, before any connection: the three datasets and
// their link, field labels, read-only and hidden fields, the handlers bound by name, the grid editors,
// and the user-defined fields of each edition.
#include <gtest/gtest.h>

#include "platform/data/DataSource.h"
#include "platform/ui/DBGrids.h"
#include "tests/module/Ztrq31CDTestSupport.h"

namespace {

using declarationtest::Cp936;

class DeclarationResource : public radicaltest::RadicalFixture {
  protected:
    declarationtest::TDeclarationTestOwner form;
    // Made through its class, as the form makes the data module its DataModuleClass names.
    TdmZtrq31* dm = dynamic_cast<TdmZtrq31*>(TdmZtrq31::StaticClass()->CreateComponent(&form));
};

TEST_F(DeclarationResource, DatasetsAreLinkedThroughTheHeadersNestedFields) {
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->cdsBody1->DataSetField(), dm->cdsMain->FindField("qryBody"));
    EXPECT_EQ(dm->cdsHand->DataSetField(), dm->cdsMain->FindField("qryHand"));
    EXPECT_EQ(dm->dsHand->DataSet(), dm->cdsHand);
    EXPECT_FALSE(dm->cdsMain->AutoCalcFields());
}

TEST_F(DeclarationResource, FieldsCarryLabelsFlagsAndHandlers) {
    struct Case {
        TDataSet* dataSet;
        const char* field;
        const char* label;
        bool readOnly;
        bool visible;
        bool validated;
    };
    const Case cases[] = {
        {dm->cdsMain, "TG001", "报关单别", false, true, true},
        {dm->cdsMain, "TG039", "打印", true, true, false},
        {dm->cdsMain, "TG040", "关税合计", true, true, false},
        {dm->cdsMain, "TG033", "单身B/L费用合计", false, false, false},
        {dm->cdsMain, "TG041", "审核日", false, true, true},
        {dm->cdsBody1, "TI010", "材料品号", true, true, false},
        {dm->cdsBody1, "TI031", "包装单位", true, true, true},
        {dm->cdsBody1, "TI024", "更新码", true, false, false},
        {dm->cdsHand, "TH009", "会计科目", true, true, true},
        {dm->cdsHand, "TH002", "报关单号", false, false, false},
    };
    for (const Case& c : cases) {
        TField* field = c.dataSet->FindField(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->DisplayLabel(), Cp936(c.label)) << c.field;
        EXPECT_EQ(field->ReadOnly(), c.readOnly) << c.field;
        EXPECT_EQ(field->Visible(), c.visible) << c.field;
        EXPECT_EQ(static_cast<bool>(field->OnValidate), c.validated) << c.field;
    }
    EXPECT_TRUE(dm->cdsMain->FindField("TG003")->OnGetText) << "dates are shown by the date rule";
    EXPECT_TRUE(dm->cdsBody1->FindField("TI027")->OnSetText) << "the duty rate is typed as a percentage";
    EXPECT_TRUE(dm->cdsHand->FindField("TH006")->OnSetText);
}

TEST_F(DeclarationResource, GridEditorsAreListedPerDataset) {
    EXPECT_EQ(ControlTypeList(dm->cdsMain)->CommaText(),
              "TG037;CustomEdit;cboTG037G,TG036;CheckBox;Y;N,TG047;CustomEdit;cboTG047G");
    EXPECT_EQ(ControlTypeList(dm->cdsBody1)->Count(), 5);
    EXPECT_EQ((*ControlTypeList(dm->cdsHand))[3], "TH010;CheckBox;Y;N");
}

TEST_F(DeclarationResource, Edition7010KeepsTheFirstSixUserDefinedFieldsOfEachKind) {
    for (TDataSet* dataSet : {static_cast<TDataSet*>(dm->cdsMain), static_cast<TDataSet*>(dm->cdsBody1),
                              static_cast<TDataSet*>(dm->cdsHand)}) {
        EXPECT_NE(dataSet->FindField("UDF06"), nullptr) << dataSet->Name();
        EXPECT_NE(dataSet->FindField("UDF56"), nullptr) << dataSet->Name();
        EXPECT_EQ(dataSet->FindField("UDF07") != nullptr, Edition::Is90) << dataSet->Name();
        EXPECT_EQ(dataSet->FindField("UDF62") != nullptr, Edition::Is90) << dataSet->Name();
    }
}

}  // namespace
