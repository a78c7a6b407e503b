// Run control through the window's own commands, issued on the window's
// thread as a user does: Run, the close that is refused while running, Stop.
#include "common/messagebox.h"
#include "iface/ifsdefs.h"
#include "shell/commandids.h"
#include "shell/mainfrm.h"
#include "support/tempprogramfolder.h"
#include "ifstestsupport.h"

#include "common/apputils.h"
#include "run/userfunctionlib.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RunControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallVorrax(m_home, VORRAX_LIBRARY_FILE);
        CAppUtils::CreateProgramFolders();
        UserFunctionLib::InstallIfMissing();
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_OK_ANSWER);
        });
        m_frame = std::make_unique<CMainFrame>();
        m_frame->Start({});
    }
    void TearDown() override
    {
        m_frame.reset();
        SetMessageBoxHandler(nullptr);
    }
    // Waits (the window's events keep running) until the worker is in `state`.
    bool WaitForState(int state, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (m_frame->GetIfsMain()->GetState() != state && t.elapsed() < ms)
            QTest::qWait(10);
        return m_frame->GetIfsMain()->GetState() == state;
    }
    // The run log's report lines so far, for failure messages.
    std::string Report() const
    {
        QStringList lines;
        QDirIterator it(m_home.file("TestSuite/Log"), {QStringLiteral("*.Log")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                lines << QString::fromUtf8(f.readAll());
        }
        return (lines.join('\n') + m_boxes.join('\n')).toStdString();
    }
    QString Script(const QByteArray& body)
    {
        m_home.write("TestSuite/Script/Run.kx", "function main() {\r\n" + body + "\r\n}\r\n");
        return m_home.file("TestSuite/Script/Run.kx");
    }

    TempProgramFolder m_home;
    QStringList m_boxes;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(RunControlTest, AScriptThatCannotBeOpenedIsSaidAndNothingRuns)
{
    EXPECT_FALSE(m_frame->OpenScript(m_home.file("TestSuite/Script/Missing.kx")));
    ASSERT_EQ(m_boxes.size(), 1) << m_boxes.join('\n').toStdString();
    EXPECT_TRUE(m_boxes[0].startsWith("Cannot open ")) << m_boxes[0].toStdString();
    EXPECT_FALSE(m_frame->OpenScript(m_home.file("notes.txt"))); // not a script: nothing happens
    EXPECT_EQ(m_boxes.size(), 1);
}

struct StopRow {
    const char* name;
    const char* body;
};

class StopTest : public RunControlTest, public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopTest, StopFromTheWindowEndsTheRun)
{
    ASSERT_TRUE(m_frame->OpenScript(Script(GetParam().body)));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    ASSERT_TRUE(WaitForState(UI_STATE_SCRIPT_RUN)) << Report();
    QTest::qWait(300); // the page is running

    EXPECT_FALSE(m_frame->Dispatch(ID_RUN)); // F5 while running does nothing
    EXPECT_FALSE(m_frame->close());          // closing is refused while running
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0], "Can't exit the program, \r\nThe Device is Running...");

    ASSERT_TRUE(m_frame->Dispatch(ID_STOP));
    EXPECT_TRUE(WaitForState(UI_STATE_READY, 10000));
    EXPECT_TRUE(m_frame->close());
}

INSTANTIATE_TEST_SUITE_P(Table, StopTest,
                         ::testing::Values(StopRow{"LongWait", "    SetWait(300000);"},
                                           StopRow{"BusyLoop", "    while (1) {}"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
