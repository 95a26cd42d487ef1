/*
 * Tests that a text form resource builds an instance of a form class. TfrmUiSample's
 * ZTRQ_PUBLISHED block names the fields, handler methods and message handler that the resource's
 * object names, OnXxx values and WM_USER+10 are bound to. The fixture registers kResource under
 * the class name, constructs the form, loads it with InitInheritedComponent and only then calls
 * AfterConstruction. A later test loads a two-level inherited resource whose image list takes its
 * pictures from registered bitmaps and whose menu mixes inherited and new items.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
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
    // Each handler appends to log, so the order of the entries is the order in which the handlers
    // ran.
    std::string log;

    void btnOKClick(TObject*) { log += "ok;"; }
    void miSaveClick(TObject*) { log += "save;"; }
    // Records which control was active and zeroes the key, so F2 never reaches that control.
    void FormKeyDown(TObject*, Word& key, TShiftState) {
        if (key == VK_F2) {
            log += "F2 on " + (ActiveControl() ? ActiveControl()->Name() : AnsiString("-")) + ";";
            key = 0;
        }
    }
    // The Result set here is what a SendMessage of WM_USER+10 returns.
    void WMRunF2(TMessage& message) {
        log += "WM_USER+10(" + std::to_string(message.LParam) + ");";
        message.Result = 1;
    }
};

// Binds each name used in the resource to a field, a method or a message number. Without an entry,
// the resource's object or handler name would have nothing to attach to.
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

// edtName is listed before edtCode but has the higher TabOrder. Menu names mnuMain, which is
// defined further down the same resource.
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
    // Order matters: the resource is registered before construction, the component tree and
    // handlers are loaded next, and AfterConstruction runs last on the fully loaded form.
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
    // Without an ActivePage entry, the first tab sheet is the active page.
    EXPECT_EQ(form->pgMain->ActivePage()->Name(), "tbsHead");
    // The numeric ShortCut in the resource is checked against the parsed text.
    EXPECT_EQ(form->miSave->ShortCut(), TextToShortCut("Ctrl+S"));

    form->Show();
    // pnlHead is the first container, and inside it edtCode has TabOrder 0.
    EXPECT_EQ(form->ActiveControl(), form->edtCode);  // TabOrder 0 inside the first container
    PressKey(form, VK_TAB);
    EXPECT_EQ(form->ActiveControl(), form->edtName);
    PressKey(form, VK_F2);          // KeyPreview: the form's handler takes it
    PressKey(form, 'S', {ssCtrl});  // the menu shortcut
    PressKey(form, VK_RETURN);      // the default button
    // The entries show F2 caught on the form with edtName active, then the menu click, then the
    // default button's click.
    EXPECT_EQ(form->log, "F2 on edtName;save;ok;");
    EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(FormResourceTest, PrivateMessagesReachThePublishedHandler) {
    // SendMessage runs the handler at once and returns its Result. The posted message runs only
    // when ProcessMessages drains the queue, so 42 is logged before 7.
    EXPECT_EQ(SendMessage(form->Handle(), WM_USER + 10, 0, 42), 1);
    PostMessage(form->Handle(), WM_USER + 10, 0, 7);
    Application->ProcessMessages();
    EXPECT_EQ(form->log, "WM_USER+10(42);WM_USER+10(7);");
}

}  // namespace

// A document-like form and a form inheriting from it: a tool bar with pictures named in the resource, and
// a main menu whose items the inheriting form adds to.
class TfrmUiTools : public TForm {
    ZTRQ_CLASS(TfrmUiTools, TForm)
  public:
    using TForm::TForm;
};
ZTRQ_PUBLISHED(TfrmUiTools) {}

class TfrmUiMoreTools : public TfrmUiTools {
    ZTRQ_CLASS(TfrmUiMoreTools, TfrmUiTools)
  public:
    using TfrmUiTools::TfrmUiTools;
};
ZTRQ_PUBLISHED(TfrmUiMoreTools) {}

namespace {

// The image list is 2 by 2 and reads its pictures in the order of ResourceNames, the strip first.
const char* kToolsResource = R"(object frmUiTools: TfrmUiTools
  Width = 400
  Height = 300
  Menu = mnuMain
  object ToolBar1: TToolBar
    Align = alTop
    Height = 32
    ButtonHeight = 30
    ButtonWidth = 31
    Images = ImageList1
    object btnAdd: TToolButton
      ImageIndex = 0
    end
  end
  object ImageList1: TImageList
    Height = 2
    Width = 2
    ResourceNames.Strings = (
      'UITEST_STRIP'
      'UITEST_ONE')
  end
  object mnuMain: TMainMenu
    object miData: TMenuItem
      Caption = 'Data'
      GroupIndex = 11
    end
    object miExit: TMenuItem
      Caption = 'Exit'
      GroupIndex = 100
    end
  end
end
)";

// "inherited" entries change objects the base resource already made, while "object" entries add
// new ones beneath them.
const char* kMoreToolsResource = R"(inherited frmUiMoreTools: TfrmUiMoreTools
  inherited ToolBar1: TToolBar
    object btnConfirm: TToolButton
      ImageIndex = 2
    end
  end
  inherited mnuMain: TMainMenu
    inherited miData: TMenuItem
      object miOK: TMenuItem
        Caption = 'OK'
      end
    end
    object miPrint: TMenuItem
      Caption = 'Print'
      GroupIndex = 11
    end
  end
end
)";

// A BMP of 24-bit pixels (rows given top-down).
std::vector<std::uint8_t> Bmp(const std::vector<std::vector<TColor>>& rows) {
    // The width comes from the first row, so rows must be non-empty and every row as long as the
    // first.
    TBitmap bitmap;
    bitmap.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            bitmap.SetPixel(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    }
    return bitmap.SaveToBytes();
}

TEST(InheritedFormResourceTest, ToolBarPicturesComeFromNamedBitmapsAndMenusKeepGroupOrder) {
    // Two pictures: a strip of two images, then one; the bottom-left pixel is the transparent colour.
    RegisterBitmapResource("UITEST_STRIP",
                           Bmp({{clRed, clRed, clBlue, clOlive}, {clOlive, clRed, clBlue, clBlue}}));
    RegisterBitmapResource("UITEST_ONE", Bmp({{clGreen, clBlue}, {clLime, clGreen}}));
    ReRegisterResource("TfrmUiTools", kToolsResource);
    ReRegisterResource("TfrmUiMoreTools", kMoreToolsResource);
    auto* form = new TfrmUiMoreTools(nullptr);
    InitInheritedComponent(form, TForm::StaticClass());
    form->AfterConstruction();

    auto* images = dynamic_cast<TImageList*>(form->FindComponent("ImageList1"));
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->Count(), 3);
    // A white background shows which pixels an image leaves undrawn.
    TBitmap canvas;
    canvas.SetSize(2, 2);
    canvas.Canvas()->Brush()->SetColor(clWhite);
    canvas.Canvas()->FillRect(Rect(0, 0, 2, 2));
    images->Draw(canvas.Canvas(), 0, 0, 0);
    EXPECT_EQ(ColorToRGB(canvas.Pixel(0, 0)), ColorToRGB(clRed));
    // The strip's bottom-left pixel is clOlive, and image 0's own bottom-left is clOlive too, so
    // it stays white.
    EXPECT_EQ(ColorToRGB(canvas.Pixel(0, 1)), ColorToRGB(clWhite)) << "the strip's transparent colour";
    // Image 2 uses its own bitmap's bottom-left colour, clLime, as transparent, so only (0,1)
    // stays white.
    images->Draw(canvas.Canvas(), 0, 0, 2);
    EXPECT_EQ(ColorToRGB(canvas.Pixel(0, 0)), ColorToRGB(clGreen));
    EXPECT_EQ(ColorToRGB(canvas.Pixel(1, 0)), ColorToRGB(clBlue));
    EXPECT_EQ(ColorToRGB(canvas.Pixel(0, 1)), ColorToRGB(clWhite));

    // Images appended by code stay when a later level of the resource ends in Loaded again.
    auto* more = new TImageList(form);
    more->SetWidth(2);
    more->SetHeight(2);
    TBitmap extra;
    extra.SetSize(2, 2);
    more->AddMasked(&extra, clNone);
    images->AddImages(more);
    images->Loaded();
    // 3 images from the resources plus the 1 appended makes 4.
    EXPECT_EQ(images->Count(), 4);

    // The inheriting form's button takes the bar's button size and its place like the others.
    auto* add = dynamic_cast<TToolButton*>(form->FindComponent("btnAdd"));
    auto* confirm = dynamic_cast<TToolButton*>(form->FindComponent("btnConfirm"));
    ASSERT_TRUE(add && confirm);
    // Each button takes ButtonWidth 31 and ButtonHeight 30. btnConfirm follows btnAdd, so its left
    // edge is 0 + 31.
    EXPECT_EQ(add->BoundsRect(), Bounds(0, 0, 31, 30));
    EXPECT_EQ(confirm->BoundsRect(), Bounds(31, 0, 31, 30));

    // The inherited menu keeps its items where they were; the new one goes by its group index.
    TMenuItem* items = form->Menu()->Items();
    // miPrint has GroupIndex 11, so it goes after miData (also 11) and before miExit (100). miOK
    // goes under miData.
    ASSERT_EQ(items->Count(), 3);
    EXPECT_EQ(items->Items(0)->Name(), "miData");
    EXPECT_EQ(items->Items(1)->Name(), "miPrint");
    EXPECT_EQ(items->Items(2)->Name(), "miExit");
    EXPECT_EQ(items->Items(0)->Count(), 1);

    // A name no picture has is a clear error.
    auto names = std::make_unique<TStringList>();
    names->Add("UITEST_MISSING");
    // Assigning the names reloads the pictures, and a name with no registered bitmap raises
    // EResNotFound.
    EXPECT_THROW(images->SetResourceNames(names.get()), EResNotFound);
    form->Free();
}

}  // namespace
