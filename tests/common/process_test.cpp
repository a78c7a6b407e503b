// Launching outside programs, with a stand-in adb in the program folder.
#include "common/apputils.h"
#include "common/outsidewaits.h"
#include "common/processlauncher.h"
#include "common/streamsocket.h"
#include "common/winutils.h"
#include "support/tempprogramfolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// A program folder whose ADB/adb answers by its first argument.
class StandInAdb : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.write("ADB/adb",
                   "#!/bin/sh\n"
                   "case \"$1\" in\n"
                   "  big) head -c 300000 /dev/zero | tr '\\000' x ;;\n"
                   "  quiet) ;;\n"
                   "  missing) echo \"error: device 'x' not found\" ;;\n"
                   "  args) printf '%s|' \"$@\" ;;\n"
                   "  fail) echo oops; exit 3 ;;\n"
                   "esac\n");
        QFile::setPermissions(home.file("ADB/adb"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TempProgramFolder home;
};

TEST_F(StandInAdb, BundledAdbIsPreferred)
{
    EXPECT_EQ(CAppUtils::AdbProgram(), home.file("ADB/adb"));
    EXPECT_EQ(CAppUtils::RunAdb({"quiet"}), 1);
}

TEST_F(StandInAdb, CaptureReadsLargeOutputWhileRunning)
{
    const QString text = CWinUtils().RunAdbCapture({"big"});
    EXPECT_EQ(text.size(), 300000);
    EXPECT_EQ(CWinUtils().RunAdbCapture({"quiet"}), "Success");
    EXPECT_EQ(CWinUtils().RunAdbCapture({"missing"}), "");
}

TEST_F(StandInAdb, ArgumentsAreNeverSplitOrInterpreted)
{
    const QString tricky = "a b; rm -rf / $(x) 'q'";
    EXPECT_EQ(CWinUtils().RunAdbCapture({"args", tricky}), "args|" + tricky + "|");
}

TEST(Launcher, ExitStatusAndMissingProgram)
{
    ProcessOptions capture;
    capture.captureOutput = true;
    const ProcessResult fail = RunProgram("/bin/sh", {"-c", "echo oops; exit 3"}, capture);
    EXPECT_TRUE(fail.finished);
    EXPECT_EQ(fail.exitCode, 3);
    EXPECT_EQ(fail.output, "oops\n");

    QElapsedTimer clock;
    clock.start();
    const ProcessResult missing = RunProgram("/nonexistent/quibex-tool", {}, ProcessOptions{});
    EXPECT_FALSE(missing.started);
    EXPECT_LT(clock.elapsed(), 5000); // no wait for a program that never started
    EXPECT_EQ(CAppUtils::ShellExecuteWait("/nonexistent/quibex-tool", {}, 0), 1);
    EXPECT_EQ(CAppUtils::ShellExecuteWait("/nonexistent/quibex-tool", {}, 1000), 0);
    EXPECT_EQ(CWinUtils().RunHidden("/nonexistent/quibex-tool", {}, 1000), CWinUtils::kWaitFailed);
}

TEST(Launcher, ChildOutlivingTheWaitKeepsRunning)
{
    TempProgramFolder home;
    const QString marker = home.file("done");
    ProcessOptions options;
    options.timeoutMs = 100;
    options.captureOutput = true; // its output is drained in the background
    const ProcessResult r = RunProgram("/bin/sh", {"-c", "sleep 1; echo late; touch \"$0\"", marker}, options);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.finished);
    for (int i = 0; i < 100 && !QFileInfo::exists(marker); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_EQ(CWinUtils().RunHidden("/bin/sleep", {"1"}, 50), CWinUtils::kWaitTimeout);
}

// When the program ends, a wait on a started program or on a silent socket
// ends with it, and nothing is started after. (Each test runs in a process
// of its own: the end is for good.)
TEST(OutsideWaits, EndWhenTheProgramEnds)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("s"));
    const int listening = ListenUserOnly(path);
    ASSERT_GE(listening, 0);
    CStreamSocket silent;
    ASSERT_TRUE(silent.ConnectLocal(path, QDeadlineTimer(5000)));

    ProcessResult program;
    CStreamSocket::Read read = CStreamSocket::Read::Data;
    ProcessOptions options;
    options.timeoutMs = 60000;
    std::thread waiter([&] {
        std::thread reader([&] {
            QByteArray got;
            read = silent.ReadSome(got, QDeadlineTimer(60000));
        });
        program = RunProgram("/bin/sleep", {"30"}, options);
        reader.join();
    });
    QThread::msleep(300);
    OutsideWaits::Abandon();
    waiter.join();
    ::close(listening);
    EXPECT_TRUE(program.started);
    EXPECT_FALSE(program.finished) << "the wait ran until the program ended";
    EXPECT_EQ(read, CStreamSocket::Read::TimedOut);
    EXPECT_FALSE(RunProgram("/bin/true", {}, options).started);
}

} // namespace
