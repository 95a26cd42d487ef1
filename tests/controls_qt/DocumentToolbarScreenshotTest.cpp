// The document forms' tool bar shown by the Qt backend on the offscreen platform: the header/body
// document form as its resources make it, with the buttons of the image indexes that other forms add,
// saved to PNG with every button enabled and again with every button disabled.
//
// To keep the images:
//     ZTRQ_SCREENSHOT_DIR=/some/folder QT_QPA_PLATFORM=offscreen build/tests/test_controls_qt
//         --gtest_filter='DocumentToolbar*'   (one command line)
//     (writes /some/folder/document_toolbar.png and document_toolbar_disabled.png)
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "documents/DoubleCF.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImgList.h"
#include "tests/platform/qt/ImageChecks.h"
#include "tests/platform/qt/QtTestSupport.h"

namespace {

class DocumentToolbarScreenshot : public QtBackendTest {};

// The picture part of a button in the window's image (the image list's size, centred as drawn), the
// window's menu bar above the form's client area.
TRect PictureRect(TToolButton* button, const TImageList* images, int menuHeight) {
    TPoint at = InForm(button);
    at.Y += menuHeight;
    const int arrow = button->Style() == tbsDropDown ? 10 : 0;
    return Bounds(at.X + (button->Width() - arrow - images->Width()) / 2,
                  at.Y + (button->Height() - images->Height()) / 2, images->Width(), images->Height());
}

std::vector<Integer> Pixels(const TBitmap& shot, const TRect& r) {
    std::vector<Integer> pixels;
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x)
            pixels.push_back(ColorToRGB(shot.Pixel(x, y)));
    }
    return pixels;
}

TEST_F(DocumentToolbarScreenshot, EveryPictureShowsAndIsGreyedWhenDisabled) {
    auto* form = new TfrmDouble(nullptr);
    TImageList* images = form->ImageList1;
    ASSERT_NE(images, nullptr);
    // A picture for every image index up to the highest the forms use (21, the customs form's search).
    ASSERT_EQ(images->Count(), 22);
    EXPECT_EQ(images->Width(), 24);
    EXPECT_EQ(images->Height(), 24);
    TToolBar* bar = form->ToolBar1;
    std::set<int> shown;
    // (A button the form keeps hidden, such as the sign-off one, shows no picture.)
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        if (bar->Buttons(i)->Visible() && bar->Buttons(i)->ImageIndex() >= 0)
            shown.insert(bar->Buttons(i)->ImageIndex());
    }
    // The pictures of the buttons that other forms add: the message centre, attachments present, the
    // sign-off, the copy, and the customs form's fee and search buttons.
    for (int index = 0; index < images->Count(); ++index) {
        if (shown.count(index)) continue;
        auto* button = new TToolButton(form);
        button->SetName("btnImage" + std::to_string(index));
        button->SetParent(bar);
        button->SetImageIndex(index);
    }
    form->Show();

    std::vector<TToolButton*> buttons;
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        TToolButton* b = bar->Buttons(i);
        if (b->Visible() && b->ImageIndex() >= 0) {
            ASSERT_LT(b->ImageIndex(), images->Count()) << b->Name();
            buttons.push_back(b);
        }
    }
    ASSERT_EQ(buttons.size(), 22u);

    TBitmap shot;
    SaveFormScreenshot(form, ScreenshotPath("document_toolbar.png"));
    GrabForm(form, shot);
    const int menu = shot.Height() - form->Height();
    std::vector<std::vector<Integer>> pictures;
    for (TToolButton* b : buttons) {
        const TRect r = PictureRect(b, images, menu);
        ASSERT_LE(r.Right, shot.Width()) << b->Name();
        // A picture of its own: plenty of pixels that stand out, and not the same as any other.
        EXPECT_GT(TextPixels(shot, r), 40) << b->Name();
        pictures.push_back(Pixels(shot, r));
        for (std::size_t k = 0; k + 1 < pictures.size(); ++k)
            EXPECT_NE(pictures[k], pictures.back()) << b->Name() << " looks like " << buttons[k]->Name();
    }

    for (TToolButton* b : buttons)
        b->SetEnabled(false);
    SaveFormScreenshot(form, ScreenshotPath("document_toolbar_disabled.png"));
    GrabForm(form, shot);
    const std::set<Integer> grey = {ColorToRGB(clBtnShadow), ColorToRGB(clBtnHighlight),
                                    ColorToRGB(clBtnFace)};
    for (TToolButton* b : buttons) {
        const TRect r = PictureRect(b, images, menu);
        int shadow = 0;
        std::set<Integer> colours;
        for (Integer rgb : Pixels(shot, r)) {
            colours.insert(rgb);
            shadow += rgb == ColorToRGB(clBtnShadow);
        }
        // Greyed: only the face, shadow and highlight colours, the shape still there.
        for (Integer rgb : colours)
            EXPECT_TRUE(grey.count(rgb)) << b->Name() << " shows colour " << std::hex << rgb;
        EXPECT_GT(shadow, 40) << b->Name();
    }
    form->Free();
}

}  // namespace
