// The core's boxes asked for off the UI thread: the caller waits while the
// window goes on, a stop of the caller's run closes its box, and the end of
// the program answers every caller and shows no further box.
#include "common/interruptiblewait.h"
#include "common/messagebox.h"
#include "mframe/shell/coreboxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

QMessageBox* OpenBox()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

// A thread that asks for a box of `kind`, inside `run` when one is given.
class Asker {
public:
    Asker(int kind, std::shared_ptr<CInterruptibleWait> run)
    {
        m_thread.reset(QThread::create([this, kind, run] {
            std::unique_ptr<CInterruptibleWait::ThreadScope> scope;
            if (run)
                scope = std::make_unique<CInterruptibleWait::ThreadScope>(run);
            answer = ShowMessageBox(QStringLiteral("MASTER : ADB_SERIAL_CMD Init Error"), QString(), kind);
        }));
        m_thread->start();
    }
    ~Asker() { m_thread->wait(); }
    bool Finished() const { return m_thread->isFinished(); }
    std::atomic<int> answer{0};

private:
    std::unique_ptr<QThread> m_thread;
};

class CoreBoxesTest : public ::testing::Test {
protected:
    void SetUp() override { CoreBoxes::Install(nullptr); }
    void TearDown() override { CoreBoxes::Uninstall(); }
};

TEST_F(CoreBoxesTest, TheCallerWaitsForTheAnswerWhileTheWindowGoesOn)
{
    Asker asker(MB_YESNO_KIND, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenBox() != nullptr; }, 10000));
    QMessageBox* box = OpenBox();
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(CoreBoxes::IsWaiting());
    EXPECT_FALSE(asker.Finished());
    box->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asker.Finished(); }, 10000));
    EXPECT_EQ(asker.answer.load(), ID_YES_ANSWER);
    EXPECT_FALSE(CoreBoxes::IsWaiting());
}

TEST_F(CoreBoxesTest, AStopOfTheCallersRunClosesItsBox)
{
    auto run = std::make_shared<CInterruptibleWait>();
    Asker asker(MB_OK_KIND, run);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenBox() != nullptr; }, 10000));
    run->Interrupt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asker.Finished(); }, 10000));
    EXPECT_EQ(asker.answer.load(), ID_OK_ANSWER);
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenBox() == nullptr; }, 10000));

    // A box the stopped run asks for as it winds down is not shown: nobody
    // would answer it, and the caller goes on at once.
    Asker late(MB_YESNO_KIND, run);
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.Finished(); }, 10000));
    EXPECT_EQ(late.answer.load(), ID_NO_ANSWER);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenBox(), nullptr);
}

TEST_F(CoreBoxesTest, TheEndAnswersEveryCallerAndShowsNoFurtherBox)
{
    Asker worker(MB_YESNO_KIND, nullptr);
    Asker engine(MB_OKCANCEL_KIND, std::make_shared<CInterruptibleWait>());
    ASSERT_TRUE(QTest::qWaitFor([] {
        int open = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            open += qobject_cast<QMessageBox*>(window) && window->isVisible();
        return open == 2;
    }, 10000));
    CoreBoxes::End();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker.Finished() && engine.Finished(); }, 10000));
    EXPECT_EQ(worker.answer.load(), ID_NO_ANSWER);
    EXPECT_EQ(engine.answer.load(), ID_CANCEL_ANSWER);
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenBox() == nullptr; }, 10000));
    // Later boxes, from any thread, are not shown.
    Asker late(MB_OK_KIND, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.Finished(); }, 10000));
    EXPECT_EQ(late.answer.load(), ID_OK_ANSWER);
    EXPECT_EQ(ShowMessageBox(QStringLiteral("on the UI thread"), QString(), MB_YESNO_KIND), ID_NO_ANSWER);
    EXPECT_EQ(OpenBox(), nullptr);
}

} // namespace
