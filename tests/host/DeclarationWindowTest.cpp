// The customs declaration window as a clerk sees it: the real plug-in of each edition opened by the Qt
// shell on Qt's offscreen platform over the demo database, in Simplified Chinese, Traditional Chinese and
// English (the client settings' LangType and UICodePage). Every head page, the browse page, a larger and
// a resized window, the fee window and the query window are grabbed and checked: texts whole and in their
// language, nothing overlapping or cut, no empty band between the head pages and the body, the status
// bar's panels wide enough, the stamp without a ground of its own.
//
// To keep the pictures:
//     ZTRQ_SCREENSHOT_DIR=/some/folder build/tests/test_host --gtest_filter='*DeclarationWindow*'
//     (one test per process, as CTest runs them: add --gtest_filter for one language and edition)
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>

#include "host/driver/HostEngine.h"
#include "host/shell/ShellWindow.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/host/LoadedModules.h"
#include "tests/host/ShellTestSupport.h"
#include "tests/platform/qt/ImageChecks.h"

namespace {

struct TWindowCase {
    const char* language;  // LangType
    const char* codePage;  // UICodePage
    int edition;           // 90 or 7010
    // What status panels 0 and 2 read (UTF-8): the mode, the body's and the head's counter labels.
    const char* browse;
    const char* lines;
    const char* documents;
    // The document type edit's label, the first head page's tab and the first menu (UTF-8).
    const char* docType;
    const char* firstPage;
    const char* dataMenu;
};

#define ZTRQ_CHS "浏览", "单身笔数", "单头笔数", "报关单别", "提单信息", "资料(&D)"
#define ZTRQ_CHT "瀏覽", "單身筆數", "單頭筆數", "報關單別", "提單信息", "資料(&D)"
#define ZTRQ_ENG "Browse", "Lines", "Documents", "Doc. type", "Bill of lading", "&Data"
const TWindowCase kCases[] = {{"CHS", "936", 90, ZTRQ_CHS},   {"CHT", "950", 90, ZTRQ_CHT},
                              {"ENG", "437", 90, ZTRQ_ENG},   {"CHS", "936", 7010, ZTRQ_CHS},
                              {"CHT", "950", 7010, ZTRQ_CHT}, {"ENG", "437", 7010, ZTRQ_ENG}};

std::string CaseName(const testing::TestParamInfo<TWindowCase>& info) {
    return std::string(info.param.language) + "_" + std::to_string(info.param.edition);
}

class DeclarationWindow : public testing::TestWithParam<TWindowCase> {
  protected:
    AnsiString ModulePath() const { return GetParam().edition == 90 ? MODULE_90_PATH : MODULE_7010_PATH; }
    AnsiString Prefix() const { return AnsiString(GetParam().language) + "-" + IntToStr(GetParam().edition); }

    void SetUp() override {
        if (hosttest::AnotherModuleLoaded(ModulePath()))
            GTEST_SKIP() << "another module library is loaded; run this test alone (CTest does)";
        hosttest::StartOffscreenShell();
        char pattern[] = "/tmp/ztrq-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        WriteClientFolder();
        THostEngineOptions options;
        options.databaseFile = (folder_ / "demo.db").string();
        options.moduleFolders = {ExtractFilePath(ModulePath())};
        options.dependencyVersion = GetParam().edition == 90 ? kHostVersion90 : kHostVersion7010;
        options.openMode = 0;
        engine_ = std::make_unique<THostEngine>(options);
        window_ = std::make_unique<TShellWindow>(*engine_, false);
        window_->show();
        ASSERT_TRUE(window_->SignIn({"DS", "DEMO", "DEMO", "ds-demo"}));
        ASSERT_TRUE(window_->OpenProgram("ZTRQ31"));
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->ClassName() == "TfrmZtrq31") form_ = Screen->Forms(i);
        ASSERT_NE(form_, nullptr);
    }
    void TearDown() override {
        window_.reset();
        engine_.reset();
        DialogScript().Reset();
        if (QtBackendStarted()) StopQtBackend();
        unsetenv("ZTRQ_REGISTRY");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The registry names the client folder; its TrivaneC.ini the language; the language files are the
    // build's.
    void WriteClientFolder() {
        const std::filesystem::path client = folder_ / "client";
        std::filesystem::create_directories(client);
        std::filesystem::create_symlink(CLIENT_LANGUAGE_DIR, client / "MultiLanguage");
        std::ofstream(client / "TrivaneC.ini")
            << "[Client Components]\nLangType=" << GetParam().language
            << "\n[CodePage]\nUICodePage=" << GetParam().codePage << "\nDBCodePage=936\n";
        std::ofstream(folder_ / "registry.ini")
            << "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" << client.string()
            << "/\nProfileType=0\n";
        setenv("ZTRQ_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
    }

    template <class T>
    T* Find(const char* name) const {
        return dynamic_cast<T*>(form_->FindComponent(name));
    }
    TPageControl* HeadPages() const { return Find<TPageControl>("pgHead"); }

    void Save(const AnsiString& what) {
        SaveFormScreenshot(form_, ScreenshotPath((Prefix() + "-" + what + ".png").c_str()));
    }

    std::filesystem::path folder_;
    std::unique_ptr<THostEngine> engine_;
    std::unique_ptr<TShellWindow> window_;
    TCustomForm* form_ = nullptr;
};

// The bottom of the lowest visible control of the container.
int ContentBottom(const TWinControl* container) {
    int bottom = 0;
    for (int i = 0; i < container->ControlCount(); ++i) {
        const TControl* c = container->Controls(i);
        if (c->Visible()) bottom = std::max(bottom, c->Top() + c->Height());
    }
    return bottom;
}

// The head pages as tall as their controls need, the splitter right below them, the body grid filling
// the rest; on the browse page the head grid fills the form.
void ExpectNoEmptyBand(TCustomForm* form, TPageControl* pages, const AnsiString& where) {
    auto* splitter = dynamic_cast<TControl*>(form->FindComponent("sprBody"));
    auto* body = dynamic_cast<TPageControl*>(form->FindComponent("pgBody"));
    auto* grid = dynamic_cast<TControl*>(form->FindComponent("gdBody1"));
    auto* status = dynamic_cast<TControl*>(form->FindComponent("Status"));
    ASSERT_TRUE(splitter && body && grid && status);
    if (pages->ActivePage()->Name() == "tbsBrowse") {
        EXPECT_FALSE(body->Visible()) << where;
        EXPECT_EQ(pages->Top() + pages->Height(), status->Top()) << where;
        return;
    }
    int tallest = 0;
    for (int i = 0; i < pages->PageCount(); ++i) {
        TTabSheet* page = pages->Pages(i);
        if (page->TabVisible() && page->Name() != "tbsBrowse")
            tallest = std::max(tallest, ContentBottom(page));
    }
    const int room = pages->ActivePage()->Height();
    EXPECT_GE(room, tallest) << where << ": a head page's controls are cut";
    EXPECT_LE(room - tallest, 10) << where << ": an empty band under the head page's controls";
    EXPECT_EQ(splitter->Top(), pages->Top() + pages->Height()) << where;
    EXPECT_EQ(body->Top(), splitter->Top() + splitter->Height()) << where;
    EXPECT_LE(InForm(grid).Y - body->Top(), 4) << where << ": an empty band above the body grid";
    EXPECT_EQ(body->Top() + body->Height(), status->Top()) << where;
}

// Every visible control of the container lies inside it and clear of the others: no label over an edit,
// its button or the text beside it, none cut at the container's edge.
void ExpectNothingOverlaps(const TWinControl* container, const AnsiString& where) {
    std::vector<const TControl*> shown;
    for (int i = 0; i < container->ControlCount(); ++i) {
        const TControl* c = container->Controls(i);
        if (c->Visible() && c->Width() > 0 && c->Height() > 0) shown.push_back(c);
    }
    auto name = [](const TControl* c) {
        return c->Name().empty() && c->Owner() ? c->Owner()->Name() + "'s label" : c->Name();
    };
    const TRect inside = container->ClientRect();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const TRect a = shown[i]->BoundsRect();
        EXPECT_GE(a.Left, inside.Left) << where << ": " << name(shown[i]) << " is cut on the left";
        EXPECT_LE(a.Right, inside.Right) << where << ": " << name(shown[i]) << " is cut on the right";
        for (std::size_t k = i + 1; k < shown.size(); ++k) {
            const TRect b = shown[k]->BoundsRect();
            const bool apart =
                a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
            EXPECT_TRUE(apart) << where << ": " << name(shown[i]) << " overlaps " << name(shown[k]);
        }
    }
}

// The same for the window and every container in it.
void ExpectNothingOverlapsWithin(const TWinControl* window, const AnsiString& where) {
    ExpectNothingOverlaps(window, where);
    for (int i = 0; i < window->ControlCount(); ++i) {
        const auto* inner = dynamic_cast<const TWinControl*>(window->Controls(i));
        if (inner && inner->Visible()) ExpectNothingOverlapsWithin(inner, where + "." + inner->Name());
    }
}

// Every tab as wide as its caption in bold (the active tab's font).
void ExpectWholeTabs(TPageControl* pages, const AnsiString& where) {
    TFont bold;
    bold.Assign(pages->Font());
    bold.SetStyle(bold.Style() << fsBold);
    for (int i = 0; i < pages->PageCount(); ++i) {
        TTabSheet* page = pages->Pages(i);
        if (!page->TabVisible()) continue;
        EXPECT_GE(pages->TabRect(page->TabIndex()).Width(),
                  FontMetrics().TextWidth(bold, StripHotkey(page->Caption())) + 4)
            << where << ": the tab of " << page->Name() << " cuts its caption";
    }
}

// The stamp's ground is the page's: not one pixel of the bitmap's magenta.
void ExpectTransparentStamp(const TBitmap& shot, TControl* stamp, const AnsiString& where) {
    const TPoint at = InForm(stamp);
    int magenta = 0, red = 0;
    for (int y = at.Y; y < at.Y + stamp->Height(); ++y) {
        for (int x = at.X; x < at.X + stamp->Width(); ++x) {
            const Integer rgb = ColorToRGB(shot.Pixel(x, y));
            magenta += GetRValue(rgb) > 200 && GetGValue(rgb) < 60 && GetBValue(rgb) > 200;
            red += GetRValue(rgb) > 160 && GetGValue(rgb) < 90 && GetBValue(rgb) < 90;
        }
    }
    EXPECT_EQ(magenta, 0) << where;
    EXPECT_GT(red, 300) << where << ": the stamp shows";
}

// A text of the window as the clerk reads it (the control's font tells its code page).
std::string Shown(const AnsiString& text, const TFont& font) {
    const int page = font.Charset() == CHINESEBIG5_CHARSET ? 950 : font.Charset() == GB2312_CHARSET ? 936 : 0;
    return WideToUtf8(MultiByteToWide(page, text));
}

// Status panels 0, 2 and 3 read the mode, the counter's label and position of the page's dataset, each
// panel wide enough for its text; the last panel shows the server's address whole.
void ExpectStatus(TStatusBar* status, const TWindowCase& c, bool browsePage, const AnsiString& position,
                  const AnsiString& where) {
    TStatusPanels* panels = status->Panels();
    ASSERT_EQ(panels->Count(), 5);
    EXPECT_EQ(Shown(panels->Items(0)->Text(), *status->Font()), c.browse) << where;
    EXPECT_EQ(Shown(panels->Items(2)->Text(), *status->Font()), browsePage ? c.documents : c.lines) << where;
    EXPECT_EQ(panels->Items(3)->Text(), position) << where;
    for (int i : {0, 2, 3, 4}) {
        const TRect r = status->PanelRect(i);
        EXPECT_LE(FontMetrics().TextWidth(*status->Font(), panels->Items(i)->Text()) + 4, r.Width())
            << where << ": status panel " << i << " cuts its text";
        EXPECT_LE(r.Right, status->ClientWidth()) << where << ": status panel " << i;
    }
}

// The texts read in the user's language, in the character set they are drawn with.
TEST_P(DeclarationWindow, TextsReadInTheUsersLanguage) {
    const TWindowCase& c = GetParam();
    auto* edit = form_->FindComponent("edTG001");
    ASSERT_NE(edit, nullptr);
    auto* label = dynamic_cast<TLabel*>(edit->FindComponent("EditLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Shown(label->Caption(), *label->Font()), c.docType);
    TTabSheet* first = HeadPages()->Pages(0);
    EXPECT_EQ(Shown(first->Caption(), *HeadPages()->Font()), c.firstPage);
    auto* menu = Find<TMenuItem>("miData");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Shown(menu->Caption(), *Screen->MenuFont()), c.dataMenu);
}

TEST_P(DeclarationWindow, EveryPage) {
    TPageControl* pages = HeadPages();
    ASSERT_NE(pages, nullptr);
    auto* stamp = Find<TImage>("ImgConfirm");
    ASSERT_NE(stamp, nullptr);
    EXPECT_TRUE(stamp->Visible()) << "the first declaration is confirmed";
    auto check = [&](const AnsiString& what) {
        QApplication::processEvents();
        Save(what);
        TBitmap shot;
        GrabForm(form_, shot);
        ExpectNoEmptyBand(form_, pages, what);
        ExpectWholeTabs(pages, what);
        ExpectNothingOverlaps(Find<TWinControl>("pnlHead"), what + " head panel");
        if (pages->ActivePage()->Name() != "tbsBrowse") ExpectNothingOverlaps(pages->ActivePage(), what);
        const bool browse = pages->ActivePage()->Name() == "tbsBrowse";
        // The first declaration of three, with its two lines.
        ExpectStatus(Find<TStatusBar>("Status"), GetParam(), browse, browse ? "1/3" : "1/2", what);
        if (pages->ActivePageIndex() == 0) ExpectTransparentStamp(shot, stamp, what);
    };
    for (int tab = 0; tab < pages->TabCount(); ++tab) {
        ASSERT_TRUE(pages->SelectTab(tab));
        check("page" + IntToStr(tab));
    }
    ASSERT_TRUE(pages->SelectTab(0));
    form_->SetBounds(form_->Left(), form_->Top(), 1000, 700);
    check("large");
    form_->SetBounds(form_->Left(), form_->Top(), 760, 600);
    check("resized");
}

// The windows the toolbar opens over the declaration (the fee window, the query window): each grabbed as
// the clerk sees it, nothing in it cut or overlapping.
TEST_P(DeclarationWindow, ToolbarWindows) {
    std::vector<AnsiString> shown;
    TScopedModalHandler modal([&](TCustomForm* window) {
        shown.push_back(window->ClassName());
        QApplication::processEvents();
        SaveFormScreenshot(window, ScreenshotPath((Prefix() + "-" + window->ClassName() + ".png").c_str()));
        ExpectNothingOverlapsWithin(window, window->ClassName());
        // The fee window counts the declaration's two fees from the first.
        if (auto* status = dynamic_cast<TStatusBar*>(window->FindComponent("Status"))) {
            EXPECT_EQ(status->Panels()->Items(3)->Text(), "1/2") << window->ClassName();
        }
        window->SetModalResult(mrCancel);
    });
    DialogScript().AnswerDefault(true);
    for (const char* button : {"btnHand", "btnQuery"}) {
        auto* tool = Find<TToolButton>(button);
        ASSERT_NE(tool, nullptr) << button;
        // The declaration opens browsing in every language: its commands are there to use.
        ASSERT_TRUE(tool->Visible() && tool->Enabled()) << button;
        const std::size_t before = shown.size();
        tool->Click();
        EXPECT_EQ(shown.size(), before + 1) << button << " opens a window";
    }
}

INSTANTIATE_TEST_SUITE_P(, DeclarationWindow, testing::ValuesIn(kCases), CaseName);

}  // namespace
