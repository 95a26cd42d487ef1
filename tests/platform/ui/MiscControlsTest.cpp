/*
 * Tests the mask edit, the clipboard with edits copying through it, the scripted file dialogs and
 * the transparent image. File dialogs take their results from FileDialogScript, and confirmations
 * from DialogScript, instead of showing windows. The fixture resets FileDialogScript both before
 * and after each test, so answers one test leaves queued never reach the next. Keys and text go
 * through PressKey and TypeText on the shown form, so they reach the focused control.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Mask.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class MiscControlsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        FileDialogScript().Reset();
        form = new TForm(nullptr);
    }
    void TearDown() override {
        form->Free();
        FileDialogScript().Reset();
        UiTest::TearDown();
    }
    TForm* form = nullptr;
};

TEST_F(MiscControlsTest, MaskEditPlacesTypedCharactersAndKeepsLiterals) {
    auto* edit = new TMaskEdit(form);
    edit->SetParent(form);
    // The three ';'-separated parts are the pattern, whether literals are saved (1 here, so
    // MaskedText keeps the colon) and the blank character shown in empty positions.
    edit->SetEditMask("!99:99;1;_");
    EXPECT_EQ(edit->Text(), "__:__");
    form->Show();
    TypeText(form, "1a2");  // the letter does not fit a digit position
    EXPECT_EQ(edit->Text(), "12:__");
    TypeText(form, "34");
    EXPECT_EQ(edit->Text(), "12:34");
    EXPECT_EQ(edit->MaskedText(), "12:34");
    // Backspace returns the last filled position to the blank and leaves the literal in place.
    PressKey(form, VK_BACK);
    EXPECT_EQ(edit->Text(), "12:3_");

    edit->SetEditMask(">LL-000;0; ");  // upper case, literals not saved, blank as space
    // Empty masked text leaves every position blank, so typing starts at the first letter
    // position.
    edit->SetMaskedText("");
    TypeText(form, "cn12");
    EXPECT_EQ(edit->Text(), "CN-12 ");
    // With 0 in the second part the hyphen is not saved, and the unfilled trailing position is not
    // part of the saved text.
    EXPECT_EQ(edit->MaskedText(), "CN12");
    EXPECT_THROW(edit->ValidateEdit(), EDBEditError);  // a required digit is empty
    TypeText(form, "3");
    EXPECT_NO_THROW(edit->ValidateEdit());
    // Masked text without literals fills the positions in order around the hyphen.
    edit->SetMaskedText("AB999");
    EXPECT_EQ(edit->Text(), "AB-999");
}

TEST_F(MiscControlsTest, ClipboardIsInMemoryHeadlessAndTakesABackendStore) {
    Clipboard()->SetAsText("TG001");
    EXPECT_EQ(Clipboard()->AsText(), "TG001");
    AnsiString outside;
    // The lambdas hold a reference to the local outside, so the store is removed again before the
    // test ends.
    Clipboard()->SetStore([&] { return outside; }, [&](const AnsiString& t) { outside = t; });
    Clipboard()->SetAsText("desktop");
    EXPECT_EQ(outside, "desktop");
    // Removing the store goes back to the in-memory text, which the write to the store left at
    // TG001.
    Clipboard()->SetStore(nullptr, nullptr);
    EXPECT_EQ(Clipboard()->AsText(), "TG001");
}

TEST_F(MiscControlsTest, EditsCutCopyAndPasteThroughTheClipboard) {
    auto* a = new TEdit(form);
    a->SetParent(form);
    auto* b = new TEdit(form);
    b->SetParent(form);
    a->SetText("TG001");
    form->Show();
    a->SetFocus();  // AutoSelect selects everything
    PressKey(form, 'C', {ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), "TG001");
    b->SetFocus();
    PressKey(form, 'V', {ssCtrl});
    // Ctrl+V and Shift+Insert both paste, so the text appears twice.
    PressKey(form, VK_INSERT, {ssShift});
    EXPECT_EQ(b->Text(), "TG001TG001");
    a->SetFocus();
    // Focusing a again selects all of its text, so Ctrl+X cuts everything.
    PressKey(form, 'X', {ssCtrl});
    EXPECT_EQ(a->Text(), "");
    a->SetPasswordChar('*');
    a->SetText("secret");
    a->SelectAll();
    a->CopyToClipboard();  // a password never leaves the edit
    EXPECT_EQ(Clipboard()->AsText(), "TG001");
}

TEST_F(MiscControlsTest, FileDialogsTakeScriptedAnswersAndAskBeforeReplacing) {
    auto dir = std::filesystem::temp_directory_path();
    // A real file in the temp directory, so the overwrite prompt finds an existing name.
    auto existing = dir / "ztrq_ui_existing.xls";
    std::ofstream(existing.string()) << "x";

    auto* save = new TSaveDialog(form);
    save->SetDefaultExt("xls");
    save->SetTitle("Export");
    save->SetOptions({ofOverwritePrompt});
    // An answer without an extension gets DefaultExt appended.
    FileDialogScript().Answer((dir / "ztrq_ui_new").string());
    ASSERT_TRUE(save->Execute());
    EXPECT_EQ(save->FileName(), (dir / "ztrq_ui_new.xls").string());

    // An existing file: the user refuses to replace it, picks again, then cancels.
    FileDialogScript().Answer(existing.string());
    FileDialogScript().AnswerCancel();
    // The No goes to the Yes/No replace question, which sends the user back to the file dialog,
    // and that second pick is cancelled.
    DialogScript().Answer(mrNo);
    EXPECT_FALSE(save->Execute());
    EXPECT_EQ(DialogScript().Last().ButtonNames(), "Yes,No");
    // Three dialogs in all: one from the first Execute, then the existing name and the cancelled
    // pick; index 1 is the second run's first dialog and keeps the title.
    ASSERT_EQ(FileDialogScript().Shown().size(), 3u);
    EXPECT_EQ(FileDialogScript().Shown()[1].Title, "Export");

    auto* open = new TOpenDialog(form);
    open->SetOptions({ofAllowMultiSelect});
    // With multi-select, semicolons separate the picked files.
    FileDialogScript().Answer("a.txt;b.txt");
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ(open->Files()->Count(), 2);
    // No answer is left in the script, so this Execute throws.
    EXPECT_THROW(open->Execute(), EInvalidOperation);
    std::filesystem::remove(existing);
}

TEST(ImageTest, ATransparentImageLetsTheGroundShowWhateverPictureItIsGiven) {
    // A stamp: magenta ground (its bottom-left pixel), one red dot.
    TBitmap stamp;
    stamp.SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            stamp.SetPixel(x, y, clFuchsia);
    stamp.SetPixel(1, 0, clRed);
    TForm form(nullptr);
    auto* image = new TImage(&form);
    image->SetBounds(0, 0, 3, 2);
    image->SetTransparent(true);  // as the form resource sets it, before the picture comes
    // Both rounds expect transparency, set before any picture, to survive the new picture.
    for (int round = 0; round < 2; ++round) {
        // Given through SetPicture, then loaded into the picture itself.
        if (round == 0) {
            image->SetPicture(&stamp);
        } else {
            image->Picture()->Assign(&stamp);
        }
        EXPECT_TRUE(image->Transparent());
        TBitmap page;
        page.SetSize(3, 2);
        page.Canvas()->Brush()->SetColor(clSilver);
        page.Canvas()->FillRect(Rect(0, 0, 3, 2));
        image->PaintTo(page.Canvas());
        // The corners hold the fuchsia ground, so the silver page shows through them, while the
        // red dot is painted.
        EXPECT_EQ(ColorToRGB(page.Pixel(0, 0)), ColorToRGB(clSilver)) << round;
        EXPECT_EQ(ColorToRGB(page.Pixel(2, 1)), ColorToRGB(clSilver)) << round;
        EXPECT_EQ(ColorToRGB(page.Pixel(1, 0)), ColorToRGB(clRed)) << round;
    }
    // An opaque image paints its ground.
    image->SetTransparent(false);
    // Painted opaque, the fuchsia ground covers the page too.
    TBitmap page;
    page.SetSize(3, 2);
    image->PaintTo(page.Canvas());
    EXPECT_EQ(ColorToRGB(page.Pixel(0, 0)), ColorToRGB(clFuchsia));
}

}  // namespace
