// A shown form's window follows moves, resizes, new captions and border styles without going away:
// the hint flags a platform adds to a shown window must not count as a change of the form's flags.
#include <QEvent>

#include "QtTestSupport.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"

namespace {
// Counts the times the watched window was hidden (re-creating a native window hides it first).
class THideCounter : public QObject {
  public:
    // Installs itself as the window's event filter, so each event the window gets passes through
    // eventFilter first, for as long as the counter lives on the test's stack.
    explicit THideCounter(QWidget* window) { window->installEventFilter(this); }
    int hides = 0;

  protected:
    // Returns false so the window still handles every event; the filter only counts hides.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) ++hides;
        return false;
    }
};

struct THintCase {
    const char* name;
    Qt::WindowFlags extra;  // hint flags the platform may add on its own once the window is shown
};
// Lets gtest print a case by its name instead of the bytes of the struct.
void PrintTo(const THintCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs each test once per THintCase, with QtBackendTest's own set-up.
class FormWindowTest : public QtBackendTest, public ::testing::WithParamInterface<THintCase> {};
}  // namespace

TEST_P(FormWindowTest, ShownFormStaysVisibleWhenMovedResizedAndRecaptioned) {
    TForm form(nullptr);
    form.SetCaption("Before");
    form.SetBounds(10, 20, 300, 200);
    form.Show();
    QWidget* window = WidgetOf(&form);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    // What a window manager's platform adds; set it here too in case this platform adds none.
    if (GetParam().extra) {
        // Qt hides a widget whose flags are set, so it is shown again here, and the counter is
        // installed only afterwards so these hides do not count.
        window->setWindowFlags(window->windowFlags() | GetParam().extra);
        window->show();
        ASSERT_TRUE(window->isVisible());
    }
    THideCounter counter(window);

    // Arguments are left, top, width and height, which is why the geometry checked is QRect(50,
    // 60, 320, 240).
    form.SetBounds(50, 60, 320, 240);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), QRect(50, 60, 320, 240));
    form.SetCaption("After");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString("After"));
    // The window found by the new caption must be the very same widget, not a new one.
    EXPECT_EQ(WindowOf("After"), window);
    EXPECT_EQ(counter.hides, 0) << "the window was re-created for a change that keeps its flags";
}

// PlatformOwn adds no flags, so the branch above is skipped; TitleAndButtons adds four hints. The
// lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Hints, FormWindowTest,
                         ::testing::Values(THintCase{"PlatformOwn", {}},
                                           THintCase{"TitleAndButtons", Qt::WindowTitleHint |
                                                                            Qt::WindowSystemMenuHint |
                                                                            Qt::WindowMinMaxButtonsHint |
                                                                            Qt::WindowCloseButtonHint}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtBackendTest, ShownFormChangingBorderStyleIsShownAgain) {
    TForm form(nullptr);
    form.SetCaption("Styled");
    form.SetBounds(10, 20, 300, 200);
    form.Show();
    QWidget* window = WidgetOf(&form);
    ASSERT_NE(window, nullptr);

    // bsNone must add the frameless hint, and the window must come back visible after that change
    // of flags.
    form.SetBorderStyle(bsNone);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Going back to a sizeable border must take the frameless hint away again.
    form.SetBorderStyle(bsSizeable);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
}

namespace {
// One border and form style with the window type and the subset of the two hints below that the
// window must end up with.
struct TStyleCase {
    const char* name;
    TFormBorderStyle border;
    TFormStyle style;
    Qt::WindowType type;
    Qt::WindowFlags hints;
};
void PrintTo(const TStyleCase& c, std::ostream* os) {
    *os << c.name;
}

class FormStyleTest : public QtBackendTest, public ::testing::WithParamInterface<TStyleCase> {};
}  // namespace

TEST_P(FormStyleTest, StyleChangesOfAShownFormReachItsWindowAtOnce) {
    const TStyleCase& c = GetParam();
    TForm form(nullptr);
    form.SetBounds(10, 20, 300, 200);
    form.Show();
    QWidget* window = WidgetOf(&form);
    ASSERT_NE(window, nullptr);
    // Both styles are set on a form that is already shown; nothing is processed before the checks.
    form.SetBorderStyle(c.border);
    form.SetFormStyle(c.style);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowType(), c.type);
    // Only the two hints the form's styles decide are compared, so title or button hints the
    // platform adds do not matter; DialogOnTop, for example, expects just the stays-on-top hint.
    const Qt::WindowFlags ours = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    EXPECT_EQ(window->windowFlags() & ours, c.hints);
}

// ToolWindow expects a Qt::Tool window with neither hint; None expects a plain window with only
// the frameless hint.
INSTANTIATE_TEST_SUITE_P(
    Styles, FormStyleTest,
    ::testing::Values(TStyleCase{"None", bsNone, fsNormal, Qt::Window, Qt::FramelessWindowHint},
                      TStyleCase{"DialogOnTop", bsDialog, fsStayOnTop, Qt::Dialog, Qt::WindowStaysOnTopHint},
                      TStyleCase{"ToolWindow", bsToolWindow, fsNormal, Qt::Tool, {}},
                      TStyleCase{"SizeableOnTop", bsSizeable, fsStayOnTop, Qt::Window,
                                 Qt::WindowStaysOnTopHint}),
    [](const auto& info) { return std::string(info.param.name); });

// The count goes up by one for each MessageBeep even while Qt plays the sound.
TEST_F(QtBackendTest, BeepSoundsThroughQtAndIsStillCounted) {
    const int before = MessageBeepCount();
    MessageBeep();
    EXPECT_EQ(MessageBeepCount(), before + 1);
}

TEST_F(QtBackendTest, WindowStateGoesBothWaysAndNormalBringsTheBoundsBack) {
    TForm form(nullptr);
    form.SetBounds(10, 20, 300, 200);
    form.Show();
    QWidget* window = WidgetOf(&form);
    ASSERT_NE(window, nullptr);
    // ProcessMessages lets the window-state change reach the widget before it is checked.
    form.SetWindowState(wsMaximized);
    Application->ProcessMessages();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(form.Width(), window->width());
    // Maximised on the screen, the form is wider than the 300 it was given.
    EXPECT_GT(form.Width(), 300);
    form.SetWindowState(wsNormal);
    Application->ProcessMessages();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->geometry(), QRect(10, 20, 300, 200));
    // Rect takes left, top, right and bottom: 10 + 300 = 310 and 20 + 200 = 220, the same bounds
    // the geometry shows as 300 by 200.
    EXPECT_EQ(form.BoundsRect(), Rect(10, 20, 310, 220));
    // The user minimising the window.
    window->setWindowState(Qt::WindowMinimized);
    // With no ProcessMessages in between, the form already reports the state set on the widget.
    EXPECT_EQ(form.WindowState(), wsMinimized);
}
