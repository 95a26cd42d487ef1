// What the data-module chain and the base forms do in each edition, one row per operation that differs.
// The table comes in two halves by what the rows stand on: the data modules (with the simple body form
// and the number reading of the header/body routines) over local data, and the base document form over
// the application server.
#include <gtest/gtest.h>

#include <string>

#include "controls/CellGrid.h"
#include "controls/QvrEdit.h"
#include "documents/KnlDouble.h"
#include "documents/QvSimpleBodyCF.h"
#include "framework/BaseCF.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCombos.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keyboard.h"
#include "runtime/MT_Doc.h"
#include "tests/framework/BaseCFTestSupport.h"
#include "tests/framework/DoubleCDTestSupport.h"
#include "tests/runtime/EditionRows.h"
#include "tests/tools/QVDialogCFTestSupport.h"

using editiontest::ExpectEditionRows;

// A simple body form over the body lines, as a descendant sets it up, with a grid whose resource names
// an input method.
class TEditionSimpleBody : public TfrmSimpleBody {
    ZTRQ_CLASS(TEditionSimpleBody, TfrmSimpleBody)
  public:
    // The grid's input method is set here, before the form's creation handler runs, so the row
    // below sees whether that handler keeps "Pinyin" or clears it.
    explicit TEditionSimpleBody(TComponent* owner) : TfrmSimpleBody(owner) {
        DBGrid->SetDataSource(Source());
        imeGrid = new TCellGrid(this);
        imeGrid->SetName("grdIme");
        imeGrid->SetImeName("Pinyin");
    }
    TCellGrid* imeGrid;
    // A function-local static lets the test choose the body grid's data source before
    // CreateComponent runs the constructor; it stays nullptr until set and keeps its value across
    // tests.
    static TDataSource*& Source() {
        static TDataSource* source = nullptr;
        return source;
    }
};

// The empty body adds no published members beyond those of the simple body form.
ZTRQ_PUBLISHED(TEditionSimpleBody) {}

namespace {

// --- The data modules --------------------------------------------------------------------------------------

class EditionDataModules : public doubletest::DoubleFixture {
  protected:
    // The user-defined field sets the data module asked the server for, since the log was cleared.
    std::string UdfSetsAsked() const {
        // Sets are appended in call order, so two calls that name both sets give "'Z01''Z01D'".
        std::string sets;
        for (const brokertest::RecordedCall& call : rec.Calls("GETCOUNTER")) {
            // The SQL text of each recorded call is the first element of its second argument.
            const AnsiString sql = VarToStr(call.args[1][0]);
            // The closing quote keeps the two sets apart: "TL005 = 'Z01'" does not match inside
            // "TL005 = 'Z01D'".
            for (const char* set : {"'Z01'", "'Z01D'"})
                if (sql.find(AnsiString("TL005 = ") + set) != AnsiString::npos) sets += set;
        }
        // "none" stands for no matching call, so a row's expected text is never empty.
        return sets.empty() ? "none" : sets;
    }
};

TEST_F(EditionDataModules, OperationsThatDifferByEdition) {
    // Each row gives a description, then one expected result per edition, then the lambda whose
    // string is compared with the current edition's value.
    ExpectEditionRows({
        {"TdmBase.OpenMain: the colour dataset's provider", "pvdColor", "",
         [this] { return std::string(dbl->cdsMainColor->ProviderName()); }},
        {"TdmSingle.InitNewRecord: the user-defined field set of the head", "'Z01'", "none",
         [this] {
             AttachHost();
             // The mode is set before Append, so the new-record handler sees it when it decides
             // whether to ask for the head's set.
             form.mode = 2;
             head->Append();
             const std::string asked = UdfSetsAsked();
             head->Cancel();
             // The log is read before Cancel, so only the set asked during Append is reported.
             return asked;
         }},
        {"TdmDouble.InitNewBodyRecord: the customisation's body defaults and user-defined field set",
         "bodyDefaults:cdsBody1 'Z01D'", " none",
         [this] {
             AttachHost();
             form.mode = 1;
             // Clearing the trace keeps entries from earlier rows out of the result.
             form.trace.clear();
             body->Append();
             std::string defaults;
             for (const AnsiString& t : form.trace)
                 if (t.rfind("bodyDefaults", 0) == 0) defaults += t;
             // With no defaults and no set the result is " none", the leading space coming from
             // the empty defaults part.
             const std::string asked = defaults + " " + UdfSetsAsked();
             body->Cancel();
             return asked;
         }},
        {"GetFieldFloatByDigits with digits -1 of 12.5 shown as \"12.5%\"", "12.5", "0.125",
         [this] {
             TField* field = body->FieldByName("TI017");
             form.mode = 1;
             body->Edit();
             field->SetAsFloat(12.5);
             // The display text becomes "12.5%", so an edition that reads the shown text as a
             // percentage gets 0.125, while one that reads the stored value gets 12.5.
             field->OnGetText = TFieldGetTextEvent::Closure(
                 [](TField* f, AnsiString& text, bool) { text = f->AsString() + "%"; });
             const double value = GetFieldFloatByDigits(field, -1);
             // The handler is removed before Cancel so later rows on the same field do not see the
             // "%".
             field->OnGetText = nullptr;
             body->Cancel();
             return std::string(FloatToStr(value));
         }},
        {"TfrmSimpleBody.FormCreate: the module file name and a grid's input method", "the owner's, ",
         "its own, Pinyin",
         [this] {
             auto* owner =
                 static_cast<TDialogOwnerForm*>(TDialogOwnerForm::StaticClass()->CreateComponent(nullptr));
             owner->SetModuleFileName("/opt/trivane/client/C_PKG/libZTRQ31C.so");
             owner->SetHostObject(rec.hostVar);
             owner->Broker()->AttachServices();
             // Must be set before the body form is created, because its constructor reads
             // Source().
             TEditionSimpleBody::Source() = dbl->dsBody1;
             auto* lines =
                 static_cast<TEditionSimpleBody*>(TEditionSimpleBody::StaticClass()->CreateComponent(owner));
             // Both values are read before Free, because the body form was created with owner as
             // its owner.
             const bool owners = lines->ModuleFileName() == owner->ModuleFileName();
             const std::string ime = lines->imeGrid->ImeName();
             owner->Free();
             ClearMessageQueue();
             return std::string(owners ? "the owner's" : "its own") + ", " + ime;
         }},
    });
}

// --- The base document form --------------------------------------------------------------------------------

class EditionBaseForms : public baseformtest::BaseFormSession {
  protected:
    void SetUp() override {
        BaseFormSession::SetUp();
        // Any question raised while the form opens is answered with its default, so SetUp never
        // blocks on a dialog.
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        form = OpenForm();
        ASSERT_NE(form, nullptr);
        TakeShown();
    }
    void TearDown() override {
        DialogScript().Reset();
        BaseFormSession::TearDown();
    }
    // The row is stored for company DEMO and program ZTRQ31 with an empty user, under the
    // FormFormat path that the forms read their customisation from.
    void StoreCustomisation(const std::string& text) {
        ExecuteSql(
            "INSERT INTO SYS_USERDEFINE (COMPANY, USER_ID, PROGRAM_ID, SETTING_PATH, SETTING_VALUE) VALUES "
            "('DEMO', '', 'ZTRQ31', 'FormFormat', '" +
            text + "')");
    }
    template <class C>
    C* Bound(const char* name) {
        // The control is owned by and parented to the form, and is bound to TG005 of the main
        // dataset, so every test control edits the same field.
        auto* control = new C(form);
        control->SetName(name);
        control->SetParent(form);
        control->SetDataSource(form->Module()->dsMain);
        control->SetDataField("TG005");
        return control;
    }
    // Whether the special-character window was asked for the control while the record is edited.
    std::string PickCharacter(TWinControl* control) {
        services->characters = VarArrayOf({Variant("#")});
        services->characterRequests = 0;
        // The record is put in edit state first, since the question is only about editing;
        // CancelRecord(false) then discards it.
        form->EditRecord();
        form->PickSpecialCharacter(control, "cdsMain:TG005", false);
        form->CancelRecord(false);
        return services->characterRequests ? "asked" : "not asked";
    }
    // What F2, F3 and F4 do on the control: "ends" for each key that ended silently, else "goes on".
    std::string LookupKeys(TWinControl* control) {
        std::string what;
        for (Word k : {VK_F2, VK_F3, VK_F4}) {
            // A copy is passed because the handler may set the key to 0; a silent abort counts as
            // "ends" only when it also cleared the key.
            Word key = k;
            try {
                if (k == VK_F2) form->HandleF2Key(key, control);
                if (k == VK_F3) form->HandleF3Key(key, control);
                if (k == VK_F4) form->HandleF4Key(key, control);
                what += "goes on;";
            } catch (const Exception& e) {
                // Any other exception, or a silent abort that left the key set, is reported as
                // "raises".
                what += IsSilentAbort(e) && key == 0 ? "ends;" : "raises;";
            }
        }
        return what;
    }

    TBaseTestForm* form = nullptr;
};

TEST_F(EditionBaseForms, OperationsThatDifferByEdition) {
    ExpectEditionRows({
        {"TfrmBase.OpenDataSetWhere on cdsMain: the kept condition", "TG001='3301'|TG002", "|",
         [this] {
             form->OpenDataSetWhere(form->Main(), "TG001='3301'", "TG002");
             // An edition that keeps no condition gives "|", from the empty where and order parts.
             return std::string(form->MainWhere + "|" + form->MainOrder);
         }},
        {"TfrmBase.AfterFormShow in open mode 10: required fields of the customisation", "cdsMain:TG001",
         "cdsMain:TG005,TG001",
         [this] {
             // The customisation marks the label of TG005 as required, and it is stored before the
             // second form opens, so that form reads it.
             StoreCustomisation(
                 "<MT_User><Components><Component ID=\"lblTG005\"><Required>-1</Required></Component>"
                 "</Components></MT_User>");
             TBaseTestForm* other = OpenForm();
             // The form's own required field is set before Show, so the result shows whether the
             // customisation's field is put in front of it.
             other->SetRequiredFields("cdsMain:TG001");
             other->SetOpenMode(10);
             other->Show();
             return std::string(other->RequiredFields());
         }},
        {"TfrmBase.GetCustomizationDoc of a stored text that is no document", "empty document",
         "raises, then empty document",
         [this] {
             // Earlier rows in this test stored a readable customisation, and it is removed first
             // so only the broken text is found.
             ExecuteSql("DELETE FROM SYS_USERDEFINE WHERE SETTING_PATH = 'FormFormat'");
             StoreCustomisation("<MT_User><Components>");
             TBaseTestForm* other = OpenForm();
             std::string what;
             try {
                 other->GetCustomizationDoc();
             } catch (const ECustomizationError&) {
                 what = "raises, then ";
             }
             const TMT_Doc* doc = other->GetCustomizationDoc();
             // "?" marks a null document or one that still lists components.
             return what + (doc && doc->ListFieldNames("Components/*").empty() ? "empty document" : "?");
         }},
        {"TfrmBase.PickSpecialCharacter on a lookup combo box", "not asked", "asked",
         [this] { return PickCharacter(Bound<TDBLookupCombo>("cboTG005")); }},
        {"TfrmBase.PickSpecialCharacter on a read-only lookup edit", "not asked", "not asked",
         [this] {
             auto* edit = Bound<TQvBtnDBEdit>("edtLookupTG005");
             edit->SetReadOnly(true);
             return PickCharacter(edit);
         }},
        {"TfrmBase.HandleF2Key, F3, F4 on a read-only edit", "ends;ends;ends;", "goes on;goes on;goes on;",
         [this] {
             auto* edit = Bound<TDBEdit>("edtTG005");
             edit->SetReadOnly(true);
             return LookupKeys(edit);
         }},
        {"TfrmBase.HandleF2Key, F3, F4 on a read-only lookup edit", "ends;ends;ends;", "ends;ends;ends;",
         [this] {
             auto* edit = Bound<TQvBtnDBEdit>("edtLookup2");
             edit->SetReadOnly(true);
             return LookupKeys(edit);
         }},
    });
}

}  // namespace

namespace {

// A stored customisation that makes no document: edition 9.0 uses an empty one (the alert log notes
// it); edition 7.0.10 raises, and the raise ends in a message, never in a failed show: the form is shown
// with its own required fields and works.
TEST_F(EditionBaseForms, AStoredCustomisationThatCannotBeReadEndsInAMessageAndAUsableForm) {
    StoreCustomisation("<MT_User><Components>");
    TBaseTestForm* other = OpenForm();
    ASSERT_NE(other, nullptr);
    other->SetRequiredFields("cdsMain:TG001");
    // The script is reset after OpenForm, so only dialogs raised by Show are counted; the default
    // answer is set again after the reset.
    DialogScript().Reset();
    DialogScript().AnswerDefault(true);
    EXPECT_NO_THROW(other->Show());
    EXPECT_TRUE(other->Visible());
    EXPECT_EQ(other->RequiredFields(), "cdsMain:TG001");
    const auto& shown = DialogScript().Shown();
    // The branch is chosen at compile time, so each edition build checks only its own outcome.
    if constexpr (Edition::Is7010) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Type, mtError);
        EXPECT_NE(shown[0].Text.find("The form's stored customisation cannot be read"), AnsiString::npos)
            << shown[0].Text;
    } else {
        EXPECT_TRUE(shown.empty());
    }
    // Adding and cancelling a record, then finding the form back in mode 0, shows that the form
    // stays usable after the failed read.
    EXPECT_TRUE(other->AddRecord());
    EXPECT_TRUE(other->CancelRecord(false));
    EXPECT_EQ(other->FormMode(), 0);
}

}  // namespace
