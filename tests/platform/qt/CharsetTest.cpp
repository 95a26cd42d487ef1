// Text at the Qt boundary follows the control's Font.Charset: Big5 text shows right in a process whose
// ANSI page is 936, and typed text comes back in Big5.
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenuBar>

#include "QtTestSupport.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtConvert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {
const AnsiString kBig5 = "\xB3\xF8\xC3\xF6\xB3\xE6";  // 報關單 in Big5
const AnsiString kGbk = "\xB1\xA8\xB9\xD8\xB5\xA5";   // 报关单 in GBK

// The process's ANSI page for the life of the object.
class TScopedACP {
  public:
    explicit TScopedACP(int page) : saved_(GetACP()) { SetACP(page); }
    ~TScopedACP() { SetACP(saved_); }

  private:
    int saved_;
};

struct TCharsetCase {
    const char* name;
    TFontCharset charset;
    int processPage;
    AnsiString bytes;
    const char* utf8;
};
void PrintTo(const TCharsetCase& c, std::ostream* os) {
    *os << c.name;
}

class CharsetTest : public QtBackendTest, public ::testing::WithParamInterface<TCharsetCase> {
  protected:
    TScopedACP page_{GetParam().processPage};
};
}  // namespace

TEST_P(CharsetTest, TextConvertsWithTheFontsCodePageBothWays) {
    const TCharsetCase& c = GetParam();
    const QString expected = QString::fromUtf8(c.utf8);
    TFont font;
    font.SetCharset(c.charset);
    EXPECT_EQ(ToQString(c.bytes, CodePageOf(font)), expected);
    EXPECT_EQ(FromQString(expected, CodePageOf(font)), c.bytes);

    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 80);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(5, 5, 150, 22);
    edit->Font()->SetCharset(c.charset);
    edit->SetText(c.bytes);
    form.Show();
    auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), expected);

    // An input method's text arrives in the edit's page, the caret counted in its bytes.
    edit->SetSelStart(static_cast<int>(c.bytes.size()));
    edit->SetSelLength(0);
    QInputMethodEvent commit;
    commit.setCommitString(expected.left(1));
    QCoreApplication::sendEvent(line, &commit);
    EXPECT_EQ(edit->Text(), c.bytes + c.bytes.substr(0, 2));
    EXPECT_EQ(edit->SelStart(), static_cast<int>(c.bytes.size()) + 2);

    // Painted through the canvas as those characters.
    QImage ours(120, 30, QImage::Format_RGB32), direct(120, 30, QImage::Format_RGB32);
    ours.fill(Qt::white);
    direct.fill(Qt::white);
    {
        QPainter painter(&ours);
        TQtCanvas canvas(&painter, &ours);
        canvas.Font()->SetCharset(c.charset);
        canvas.Brush()->SetStyle(bsClear);
        canvas.TextOut(2, 2, c.bytes);
    }
    {
        QPainter painter(&direct);
        TFont same;
        same.SetCharset(c.charset);
        const QFont qfont = ToQFont(same);
        painter.setFont(qfont);
        painter.setPen(ToQColor(same.Color()));
        painter.drawText(2, 2 + QFontMetrics(qfont).ascent(), expected);
    }
    EXPECT_EQ(ours, direct);
    EXPECT_NE(ours.pixel(0, 0), ours.pixel(8, 10)) << "nothing was painted";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CharsetTest,
    ::testing::Values(TCharsetCase{"Big5In936", CHINESEBIG5_CHARSET, 936, kBig5, "報關單"},
                      TCharsetCase{"GbIn950", GB2312_CHARSET, 950, kGbk, "报关单"},
                      TCharsetCase{"DefaultFollowsTheProcess", DEFAULT_CHARSET, 950, kBig5, "報關單"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtBackendTest, TheWindowTitleFollowsTheFormsCharsetAndTheMenuBarTheMenuFonts) {
    TScopedACP page(936);
    // A Traditional Chinese screen over a Simplified Chinese system: the converter gives the screen's
    // menu font the Big5 character set and leaves the form's own (its caption stays GB).
    const TFontCharset savedMenuCharset = Screen->MenuFont()->Charset();
    Screen->MenuFont()->SetCharset(CHINESEBIG5_CHARSET);
    TForm form(nullptr);
    form.SetBounds(300, 300, 200, 100);
    form.Font()->SetCharset(GB2312_CHARSET);
    form.SetCaption(kGbk);
    auto* menu = new TMainMenu(&form);
    auto* item = new TMenuItem(menu);
    item->SetCaption(kBig5);
    menu->Items()->Add(item);
    form.SetMenu(menu);
    form.Show();
    auto* bar = WidgetOf(&form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().value(0)->text(), QString::fromUtf8("報關單"));
    EXPECT_EQ(WidgetOf(&form)->windowTitle(), QString::fromUtf8("报关单"));
    form.Hide();
    Screen->MenuFont()->SetCharset(savedMenuCharset);
}
