// The loop-count dialog through its edit and buttons, and the loading window.
#include "dialogfixture.h"

#include "mframe/dialogs/lodingobjectdlg.h"
#include "mframe/dialogs/loopcountdlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

// Each case opens a fresh dialog with a preset count, may retype the edit, presses one button and
// checks the count the dialog leaves in m_nLoopCount.
TEST(LoopCountDialog, OkReadsTheEditAndCancelKeepsTheCallersCount)
{
    // The cases pin the edit's filtering: "4x-5" gives 45, so a typed minus sign is dropped, while
    // a preset -2 is still shown as is; eleven typed digits stop at 2147483647, the largest int,
    // instead of wrapping.
    const struct {
        int initial;
        const char* shown;
        const char* typed; // after clearing the edit; null leaves it as shown
        QDialogButtonBox::StandardButton button;
        int expected;
    } cases[] = {
        {3, "3", "12", QDialogButtonBox::Ok, 12},
        {3, "3", nullptr, QDialogButtonBox::Ok, 3},
        {3, "3", "4x-5", QDialogButtonBox::Ok, 45}, // only digits get in
        {3, "3", "", QDialogButtonBox::Ok, 0},
        {7, "7", "25", QDialogButtonBox::Cancel, 7},
        {-2, "-2", nullptr, QDialogButtonBox::Ok, -2},
        {0, "0", "99999999999", QDialogButtonBox::Ok, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(as shown)");
        CLoopCountDlg dialog;
        dialog.m_nLoopCount = c.initial;
        dialog.open();
        auto* edit = dialog.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QLatin1String(c.shown));
        if (c.typed) {
            // Clearing first makes the key clicks replace the shown value rather than append to
            // it, so "3" and then "12" reads 12, not 312.
            edit->clear();
            QTest::keyClicks(edit, QLatin1String(c.typed));
        }
        dialog.findChild<QDialogButtonBox*>()->button(c.button)->click();
        EXPECT_FALSE(dialog.isVisible());
        // Cancel rejects, so the typed 25 in the Cancel case must never reach m_nLoopCount.
        EXPECT_EQ(dialog.result(), c.button == QDialogButtonBox::Ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.m_nLoopCount, c.expected);
    }
}

TEST(LoadingWindow, ShowsTheStepTextAndPositionWithoutACloseButton)
{
    CLodingObjectDlg window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Object Loding..."));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window.m_Progress->minimum(), 0);
    // The bar runs from 0 to 5, and SetProgress moves both the label text and the bar's value in
    // one call.
    EXPECT_EQ(window.m_Progress->maximum(), 5);
    EXPECT_EQ(window.findChild<QLabel*>()->text(), QStringLiteral("오브젝트를 불러오는중입니다..."));
    window.SetProgress(QStringLiteral("Dump Focus Window"), 3);
    EXPECT_EQ(window.findChild<QLabel*>()->text(), QStringLiteral("Dump Focus Window"));
    EXPECT_EQ(window.m_Progress->value(), 3);
}
