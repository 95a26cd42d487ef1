// Hint windows: a control's short hint after the Application's pause while the mouse rests on it.
#include <QElapsedTimer>
#include <QEnterEvent>

#include "QtTestSupport.h"
#include "platform/qt/QtBackendImpl.h"
#include "platform/qt/QtConvert.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {
class HintTest : public QtBackendTest {
  protected:
    void SetUp() override {
        QtBackendTest::SetUp();
        savedPause_ = Application->HintPause();
        Application->SetHintPause(20);
        form = new TForm(nullptr);
        // Away from the screen's corner, where the offscreen platform keeps its cursor: Qt's own
        // enter events would compete with the test's.
        form->SetBounds(300, 300, 300, 200);
        panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(0, 0, 300, 100);
        panel->SetHint(A("面板"));
        panel->SetShowHint(true);
        save = new TButton(form);
        save->SetParent(panel);
        save->SetBounds(10, 10, 80, 25);
        save->SetHint(A("保存|保存报关单"));
        label = new TLabel(form);
        label->SetParent(panel);
        label->SetBounds(100, 10, 80, 16);
        label->SetShowHint(false);
        form->Show();
    }
    void TearDown() override {
        delete form;
        Application->SetHintPause(savedPause_);
        Application->SetShowHint(true);
        QtBackendTest::TearDown();
    }
    static TQtHints& Hints() { return QtBackend()->Hints(); }
    static void Enter(TControl* control) {
        QWidget* widget = WidgetOf(control);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(widget, &enter);
    }
    static void Leave(TControl* control) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(WidgetOf(control), &leave);
    }
    // Runs the event loop until a hint window shows (at most a second).
    static QLabel* WaitForHint() {
        QElapsedTimer clock;
        clock.start();
        while (!Hints().Window() && clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return Hints().Window();
    }

    TForm* form = nullptr;
    TPanel* panel = nullptr;
    TButton* save = nullptr;
    TLabel* label = nullptr;

  private:
    int savedPause_ = 500;
};
}  // namespace

TEST_F(HintTest, ShortHintShowsAfterThePauseAndGoesWhenTheMouseLeaves) {
    Enter(save);
    EXPECT_EQ(Hints().Window(), nullptr) << "not before the pause";
    EXPECT_EQ(Application->Hint(), A("保存报关单"));
    QLabel* hint = WaitForHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QString::fromUtf8("保存"));
    EXPECT_EQ(Hints().HintControl(), save);
    EXPECT_EQ(hint->palette().color(QPalette::Window), ToQColor(Application->HintColor()));
    EXPECT_GT(hint->pos().y(), WidgetOf(save)->mapToGlobal(QPoint(5, 5)).y());
    Leave(save);
    EXPECT_EQ(Hints().Window(), nullptr);

    // A click before the pause runs out: no hint.
    Enter(save);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), WidgetOf(save)->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(WidgetOf(save), &press);
    Hints().ShowPending();
    EXPECT_EQ(Hints().Window(), nullptr);
}

TEST_F(HintTest, TheNearestControlWithShowHintGivesTheHint) {
    // The label does not show hints: its panel's hint shows instead.
    Enter(label);
    Hints().ShowPending();
    ASSERT_NE(Hints().Window(), nullptr);
    EXPECT_EQ(Hints().Window()->text(), QString::fromUtf8("面板"));
    EXPECT_EQ(Hints().HintControl(), panel);
    Leave(label);

    // Without ShowHint anywhere up the chain, or with Application.ShowHint off, there is none.
    panel->SetShowHint(false);
    Enter(save);
    Hints().ShowPending();
    EXPECT_EQ(Hints().Window(), nullptr);
    Leave(save);
    panel->SetShowHint(true);
    Application->SetShowHint(false);
    Enter(save);
    Hints().ShowPending();
    EXPECT_EQ(Hints().Window(), nullptr);
}
