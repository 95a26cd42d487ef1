#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menus.h"
#include "tests/platform/ui/UiTestSupport.h"

// A form class as the module declares them: published components, handlers and a message handler.
class TfrmUiSample : public TForm {
    ZTRQ_CLASS(TfrmUiSample, TForm)
  public:
    using TForm::TForm;
    TPanel* pnlHead = nullptr;
    TEdit* edtCode = nullptr;
    TEdit* edtName = nullptr;
    TButton* btnOK = nullptr;
    TMenuItem* miSave = nullptr;
    TPageControl* pgMain = nullptr;
    std::string log;

    void btnOKClick(TObject*) { log += "ok;"; }
    void miSaveClick(TObject*) { log += "save;"; }
    void FormKeyDown(TObject*, Word& key, TShiftState) {
        if (key == VK_F2) {
            log += "F2 on " + (ActiveControl() ? ActiveControl()->Name() : AnsiString("-")) + ";";
            key = 0;
        }
    }
    void WMRunF2(TMessage& message) {
        log += "WM_USER+10(" + std::to_string(message.LParam) + ");";
        message.Result = 1;
    }
};

ZTRQ_PUBLISHED(TfrmUiSample) {
    c.Component("pnlHead", &TfrmUiSample::pnlHead);
    c.Component("edtCode", &TfrmUiSample::edtCode);
    c.Component("edtName", &TfrmUiSample::edtName);
    c.Component("btnOK", &TfrmUiSample::btnOK);
    c.Component("miSave", &TfrmUiSample::miSave);
    c.Component("pgMain", &TfrmUiSample::pgMain);
    c.Method("btnOKClick", &TfrmUiSample::btnOKClick);
    c.Method("miSaveClick", &TfrmUiSample::miSaveClick);
    c.Method("FormKeyDown", &TfrmUiSample::FormKeyDown);
    c.Message(WM_USER + 10, &TfrmUiSample::WMRunF2);
}

namespace {

const char* kResource = R"(object frmUiSample: TfrmUiSample
  Left = 10
  Top = 20
  Width = 400
  Height = 300
  Caption = '进口报关单'
  KeyPreview = True
  Menu = mnuMain
  OnKeyDown = FormKeyDown
  Font.Name = '宋体'
  Font.Height = -13
  object pnlHead: TPanel
    Align = alTop
    Height = 60
    object edtName: TEdit
      Left = 100
      TabOrder = 1
    end
    object edtCode: TEdit
      Left = 8
      TabOrder = 0
    end
  end
  object btnOK: TButton
    Caption = '确定'
    Default = True
    ModalResult = 1
    OnClick = btnOKClick
  end
  object pgMain: TPageControl
    Align = alClient
    object tbsHead: TTabSheet
      Caption = '表头'
    end
    object tbsBody: TTabSheet
      Caption = '表身'
    end
  end
  object mnuMain: TMainMenu
    object miFile: TMenuItem
      Caption = '文件(&F)'
      object miSave: TMenuItem
        Caption = '保存(&S)'
        ShortCut = 16467
        OnClick = miSaveClick
      end
    end
  end
end
)";

class FormResourceTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ReRegisterResource("TfrmUiSample", kResource);
        form = new TfrmUiSample(nullptr);
        InitInheritedComponent(form, TForm::StaticClass());
        form->AfterConstruction();
    }
    void TearDown() override {
        form->Free();
        UiTest::TearDown();
    }
    TfrmUiSample* form = nullptr;
};

TEST_F(FormResourceTest, AResourceBuildsTheControlTreeWithPropertiesAndHandlers) {
    ASSERT_NE(form->edtCode, nullptr);
    EXPECT_EQ(form->Caption(), Utf8ToAnsi("进口报关单"));
    EXPECT_EQ(form->edtCode->Parent(), form->pnlHead);
    EXPECT_EQ(form->edtCode->Font()->Name(), Utf8ToAnsi("宋体"));  // through ParentFont
    EXPECT_EQ(form->edtCode->Font()->Size(), 10);
    EXPECT_EQ(form->pnlHead->Width(), form->ClientWidth());  // aligned to the top
    EXPECT_EQ(form->pgMain->PageCount(), 2);
    EXPECT_EQ(form->pgMain->ActivePage()->Name(), "tbsHead");
    EXPECT_EQ(form->miSave->ShortCut(), TextToShortCut("Ctrl+S"));

    form->Show();
    EXPECT_EQ(form->ActiveControl(), form->edtCode);  // TabOrder 0 inside the first container
    PressKey(form, VK_TAB);
    EXPECT_EQ(form->ActiveControl(), form->edtName);
    PressKey(form, VK_F2);          // KeyPreview: the form's handler takes it
    PressKey(form, 'S', {ssCtrl});  // the menu shortcut
    PressKey(form, VK_RETURN);      // the default button
    EXPECT_EQ(form->log, "F2 on edtName;save;ok;");
    EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(FormResourceTest, PrivateMessagesReachThePublishedHandler) {
    EXPECT_EQ(SendMessage(form->Handle(), WM_USER + 10, 0, 42), 1);
    PostMessage(form->Handle(), WM_USER + 10, 0, 7);
    Application->ProcessMessages();
    EXPECT_EQ(form->log, "WM_USER+10(42);WM_USER+10(7);");
}

}  // namespace
