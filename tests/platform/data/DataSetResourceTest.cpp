/*
 * Builds a data module from a textual component resource and checks that the result works.
 * ZTRQ_PUBLISHED names the module's component fields and handler methods, matching the object and
 * handler names in kDataModule. ReadComponentTree, applied to what ParseResource returns, fills
 * those fields and binds AfterPost and OnValidate to the module's methods. The test then checks
 * the properties it set, appends two records and reads them back in index order and through the
 * field formats.
 */
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/ResourceParser.h"
#include "platform/classes/ResourceReader.h"
#include "platform/data/ClientDataSet.h"
#include "tests/platform/data/DataSetTestSupport.h"

// A data module as the module's resources describe them: a client dataset with field definitions,
// persistent fields and handlers bound by name, and its data source.
class TdmDataSetTest : public TComponent {
    ZTRQ_CLASS(TdmDataSetTest, TComponent)
  public:
    explicit TdmDataSetTest(TComponent* owner) : TComponent(owner) {}
    // Stays null until the resource is read into the module; the test asserts the two it needs
    // before using them.
    TClientDataSet* cdsMain = nullptr;
    TStringField* cdsMainCODE = nullptr;
    TIntegerField* cdsMainQTY = nullptr;
    TDataSource* dsMain = nullptr;
    // Collects the handler calls in the order they happen, so the test can check that validation
    // comes before each post.
    AnsiString log;

    // Bound to cdsMain's AfterPost by its name in the resource.
    void cdsMainAfterPost(TDataSet*) { log += "AfterPost;"; }
    // Bound to OnValidate of the CODE field and logs the value being validated.
    void cdsMainCODEValidate(TField* f) { log += "Validate(" + f->AsString() + ");"; }
};

// Each name given here is the one kDataModule uses for an object or handler.
ZTRQ_PUBLISHED(TdmDataSetTest) {
    c.Component("cdsMain", &TdmDataSetTest::cdsMain);
    c.Component("cdsMainCODE", &TdmDataSetTest::cdsMainCODE);
    c.Component("cdsMainQTY", &TdmDataSetTest::cdsMainQTY);
    c.Component("dsMain", &TdmDataSetTest::dsMain);
    c.Method("cdsMainAfterPost", &TdmDataSetTest::cdsMainAfterPost);
    c.Method("cdsMainCODEValidate", &TdmDataSetTest::cdsMainCODEValidate);
}

namespace {

// Active = True opens the dataset as it is read, and IndexFieldNames = 'CODE' keeps the records
// ordered by CODE, which is why "A" comes first although it is appended last.
const char* const kDataModule = R"(object dmDataSetTest: TdmDataSetTest
  object cdsMain: TClientDataSet
    Active = True
    FieldDefs = <
      item
        Name = 'CODE'
        DataType = ftString
        Size = 10
      end
      item
        Name = 'QTY'
        DataType = ftInteger
      end>
    IndexFieldNames = 'CODE'
    AfterPost = cdsMainAfterPost
    object cdsMainCODE: TStringField
      FieldName = 'CODE'
      Required = True
      Size = 10
      OnValidate = cdsMainCODEValidate
    end
    object cdsMainQTY: TIntegerField
      DisplayLabel = 'Quantity'
      FieldName = 'QTY'
      DisplayFormat = '#,##0'
    end
  end
  object dsMain: TDataSource
    DataSet = cdsMain
  end
end
)";

TEST(DataSetResource, ADataModuleResourceMakesAWorkingDataSet) {
    TdmDataSetTest dm(nullptr);
    ReadComponentTree(&dm, ParseResource("TdmDataSetTest", kDataModule));
    ASSERT_NE(dm.cdsMain, nullptr);
    ASSERT_NE(dm.cdsMainCODE, nullptr);
    EXPECT_TRUE(dm.cdsMain->Active());
    EXPECT_EQ(dm.cdsMainCODE->DataSet(), dm.cdsMain);
    EXPECT_TRUE(dm.cdsMainCODE->Required());
    EXPECT_EQ(dm.cdsMain->FieldDefs()->Find("QTY")->DataType(), ftInteger);
    EXPECT_EQ(dm.dsMain->DataSet(), dm.cdsMain);
    // The data source reports the state of its open dataset.
    EXPECT_EQ(dm.dsMain->State(), dsBrowse);
    // The values follow the definition order CODE, QTY; each append validates CODE and then posts,
    // giving the log checked below.
    dm.cdsMain->AppendRecord({Variant("B"), Variant(1200)});
    dm.cdsMain->AppendRecord({Variant("A"), Variant(5)});
    EXPECT_EQ(dm.log, "Validate(B);AfterPost;Validate(A);AfterPost;");
    dm.cdsMain->First();
    EXPECT_EQ(dm.cdsMainCODE->AsString(), "A");
    // Last is "B", whose 1200 the '#,##0' format shows with a thousands separator.
    dm.cdsMain->Last();
    EXPECT_EQ(dm.cdsMainQTY->DisplayText(), "1,200");
    EXPECT_EQ(dm.cdsMainQTY->DisplayLabel(), "Quantity");
}

}  // namespace
