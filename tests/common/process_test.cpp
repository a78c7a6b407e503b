// Launching outside programs, with a stand-in adb in the program folder.
#include "common/apputils.h"
#include "common/outsidewaits.h"
#include "common/processlauncher.h"
#include "common/streamsocket.h"
#include "common/winutils.h"
#include "support/tempprogramfolder.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <csignal>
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

// The program's end, played in a child process: a wait on a started program
// and one on a silent socket end with it, and nothing is started after.
// Answers what went otherwise, empty when nothing did.
std::string EndTheProgramWhileItWaits()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("s"));
    const int listening = ListenUserOnly(path);
    CStreamSocket silent;
    if (listening < 0 || !silent.ConnectLocal(path, QDeadlineTimer(5000)))
        return "no socket to wait on";
    ProcessResult program;
    CStreamSocket::Read read = CStreamSocket::Read::Data;
    ProcessOptions options;
    options.timeoutMs = 60000;
    std::thread waiter([&] {
        std::thread reader([&] {
            QByteArray got;
            read = silent.ReadSome(got, QDeadlineTimer(60000));
        });
        program = RunProgram("/bin/sh", {"-c", "echo $$ > \"$0\"; exec sleep 30", dir.filePath("pid")}, options);
        reader.join();
    });
    QThread::msleep(300);
    OutsideWaits::Abandon();
    waiter.join();
    ::close(listening);
    // The program outlives the wait; here it would hold the test's pipes.
    QFile pid(dir.filePath("pid"));
    const int started = pid.open(QIODevice::ReadOnly) ? pid.readAll().trimmed().toInt() : 0;
    if (started > 0)
        ::kill(started, SIGKILL);
    std::string faults;
    if (!program.started)
        faults += "the program never started; ";
    if (program.finished)
        faults += "the wait ran until the program ended; ";
    if (read != CStreamSocket::Read::TimedOut)
        faults += "the socket wait did not end as timed out; ";
    if (RunProgram("/bin/true", {}, options).started)
        faults += "a program was started after the end; ";
    return faults;
}

// The end is for good: the rest of this process must not see it.
TEST(OutsideWaits, EndWhenTheProgramEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string faults = EndTheProgramWhileItWaits();
            std::fputs(faults.c_str(), stderr);
            std::_Exit(faults.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
