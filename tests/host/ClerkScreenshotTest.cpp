// Two windows of the clerk's path in the real library, opened by the Qt shell on Qt's offscreen platform
// over the demo database with the build's language files, both editions: the question a voided
// declaration's void command asks (unvoid, not void), and the fee window of a confirmed declaration as a
// user who only reads declarations sees it (nothing to add or change). Each is grabbed as a picture.
//
// To keep the pictures:
//     ZTRQ_SCREENSHOT_DIR=/some/folder build/tests/test_host --gtest_filter='*ClerkScreenshot*Edition90'
//     (one edition per process, as CTest runs them; the files are clerk-90-unvoid_question.png and
//     clerk-90-fee_window_read_only.png, clerk-7010-... for edition 7.0.10)
#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>

#include "platform/ui/ComCtrls.h"
#include "tests/host/ClerkTestSupport.h"
#include "tests/platform/qt/ImageChecks.h"

namespace {

class ClerkScreenshot : public clerktest::ClerkWindowTest {
  protected:
    AnsiString Picture(const char* name) const { return ScreenshotPath((Prefix() + name + ".png").c_str()); }
    void Click(const char* name) {
        TComponent* component = clerktest::FindDeep(form_, name);
        ASSERT_NE(component, nullptr) << name;
        if (auto* item = dynamic_cast<TMenuItem*>(component)) {
            item->Click();
        } else if (auto* button = dynamic_cast<TToolButton*>(component)) {
            ASSERT_TRUE(button->Enabled()) << name;
            button->Click();
        }
    }
};

// The voided declaration's void command unvoids it: the box asks that, in the clerk's words; Cancel
// leaves the declaration void.
TEST_P(ClerkScreenshot, TheUnvoidQuestion) {
    Start("CHEN", "chen-demo", 0);
    Click("miLast");  // 3302-20261200001, void
    QString asked;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->grab().save(QString::fromStdString(Picture("unvoid_question")));
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::RejectRole) button->click();
    });
    // The question is shown for real, not answered by the script.
    DialogScript().AnswerDefault(false);
    Click("btnInvalid");
    EXPECT_TRUE(asked.contains(QString::fromUtf8("确定要取消作废此单据吗？"))) << asked.toStdString();
    EXPECT_FALSE(asked.contains(QString::fromUtf8("确定要作废此单据吗"))) << asked.toStdString();
    const QImage picture(QString::fromStdString(Picture("unvoid_question")));
    EXPECT_FALSE(picture.isNull());
    auto* stamp = Find<TControl>("ImgConfirm");
    ASSERT_NE(stamp, nullptr);
    EXPECT_TRUE(stamp->Visible()) << "still void";
}

// The accountant reads declarations and their amounts, and changes nothing: the fee window of the
// confirmed declaration shows its fees with no command to add, change or delete one.
TEST_P(ClerkScreenshot, TheFeeWindowOfAUserWhoOnlyReads) {
    Start("QIAN", "qian-demo", 0);
    Click("miFirst");  // 3301-20261100001, confirmed
    bool shown = false;
    TScopedModalHandler modal([&](TCustomForm* fees) {
        shown = true;
        Shot(fees, "fee_window_read_only");
        for (const char* name : {"btnAdd", "btnEdit", "btnDelete", "btnRedact"}) {
            auto* button = dynamic_cast<TControl*>(fees->FindComponent(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_FALSE(button->Enabled()) << name;
        }
        for (const char* name : {"miAdd", "miRedact"}) {
            auto* item = dynamic_cast<TMenuItem*>(fees->FindComponent(name));
            ASSERT_NE(item, nullptr) << name;
            EXPECT_FALSE(item->Enabled()) << name;
        }
        fees->SetModalResult(mrCancel);
    });
    Click("btnHand");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(QImage(QString::fromStdString(Picture("fee_window_read_only"))).isNull());
}

INSTANTIATE_TEST_SUITE_P(Editions, ClerkScreenshot, ::testing::Values(90, 7010),
                         [](const auto& info) { return "Edition" + std::to_string(info.param); });

}  // namespace
