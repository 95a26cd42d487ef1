// What the root forms do in each edition: the root form's glyphs, the data module's lookup-server
// connection, and the root document form's help. One row per operation that differs between the
// editions. (The pick phase that F2 resets in edition 9.0 is seen through the broker's lookup request,
// in the runtime's table.)
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/QVForm.h"
#include "framework/RadicalCD.h"
#include "framework/RadicalCF.h"
#include "platform/classes/Messages.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/DispatchConnection.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "server/app/RegisterServerObjects.h"
#include "tests/framework/RadicalCDTestSupport.h"
#include "tests/runtime/EditionRows.h"

using editiontest::ExpectEditionRows;

namespace {

// A root form with a bit button whose glyph has one image, set before the form's creation handler runs.
class TGlyphForm : public TQVForm {
  public:
    explicit TGlyphForm(TComponent* owner) : TQVForm(owner) {
        button = new TBitBtn(this);
        button->SetName("btnSave");
        button->SetParent(this);
        TBitmap glyph;
        glyph.SetSize(4, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                glyph.SetPixel(x, y, x == 0 || y == 0 ? clOlive : TColor(0x00202020));
        button->SetGlyph(&glyph);
    }
    TBitBtn* button;
};

class EditionRootForms : public radicaltest::RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        ServerConfig config;
        config.database.backend = DbBackend::SQLite;
        config.database.target = folder / "appserver.db";
        RegisterServerObjects(config);
    }
    void TearDown() override {
        dm->DisconnectServers();
        UnregisterServerObjects();
        ClearMessageQueue();
        DialogScript().Reset();
        RadicalFixture::TearDown();
    }

    // A root document form of the program, its module file named as the controller names it.
    static std::unique_ptr<TfrmRadical, void (*)(TfrmRadical*)> Form(const AnsiString& programCode) {
        auto* form = static_cast<TfrmRadical*>(TfrmRadical::StaticClass()->CreateComponent(nullptr));
        form->SetModuleFileName("libZTRQ31C.so");
        form->Broker()->SetProgramCode(programCode);
        return {form, [](TfrmRadical* f) { f->Free(); }};
    }

    static std::string Open(TDispatchConnection* connection) {
        return connection && connection->Connected() ? "open" : "closed";
    }
};

TEST_F(EditionRootForms, OperationsThatDifferByEdition) {
    ExpectEditionRows({
        {"TQVForm.FormCreate: a bit button's glyph of one image", "2 images", "1 image",
         [] {
             TGlyphForm form(nullptr);
             form.AfterConstruction();
             const int images = form.button->NumGlyphs();
             return std::to_string(images) + (images == 1 ? " image" : " images");
         }},
        {"ConnectAppServer, then TfrmRadical.FormClose: application and lookup servers",
         "open, open; closed, closed", "open, closed; closed, closed",
         [this] {
             dm->ConnectAppServer();
             const std::string connected = Open(dm->MIDAS) + ", " + Open(dm->scLookUpData);
             dm->DisconnectServers();  // what FormClose does
             return connected + "; " + Open(dm->MIDAS) + ", " + Open(dm->scLookUpData);
         }},
        {"F1: the help prefix of programs whose fourth letter is I, Q, A, M and X", "1131,1431,6431,8431,",
         "1131,,6131,8131,",
         [] {
             std::string prefixes;
             for (const char* code : {"ZTRI31", "ZTRQ31", "ZTRA31", "ZTRM31", "ZTRX31"})
                 prefixes += Form(code)->HelpPrefix() + (code[3] == 'X' ? "" : ",");
             return prefixes;
         }},
        {"GetHelpId: an edit on cdsMain whose field has no digit at position 3", "14310000", "14311X13",
         [] {
             auto form = Form("ZTRQ31");
             auto* cds = new TClientDataSet(form.get());
             cds->SetName("cdsMain");
             cds->FieldDefs()->Add("TGX13", ftString, 10);
             cds->CreateDataSet();
             auto* source = new TDataSource(form.get());
             source->SetDataSet(cds);
             auto* edit = new TDBEdit(form.get());
             edit->SetName("edTGX13");
             edit->SetParent(form.get());
             edit->SetDataSource(source);
             edit->SetDataField("TGX13");
             form->Show();
             edit->SetFocus();
             return std::string(form->GetHelpId("1431"));
         }},
    });
}

}  // namespace
