// A script reaching the command families through "UserFunction.js" and the
// host dialog: the dialog's services (repository, clock, GPIB) are the ones
// given to it, and the answers come back to the script typed.
#include "run/jsparserdlg.h"
#include "run/gpibdevice.h"
#include "run/userfunctionlib.h"
#include "runfakes.h"
#include "support/tempprogramfolder.h"

#include "common/mframeoption.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Runs one page through the dialog. The dialog is given fake command, frame, output, repository
// and tick services, plus a GPIB device from FAKE_GPIB_PATH. The test then checks each value the
// script stored with SetVal and some of the calls the fake command recorded.
TEST(ScriptFamilies, ScriptCallsReachTheOperationsAndReadTheAnswers)
{
    TempProgramFolder home;
    // The object check time and maximum wait are set before the run; the recorded SetWait(700)
    // call shows that the check time reaches the command layer.
    g_MFrameOption.Assign(OPT_OBJECT_CHECK_TIME, QStringLiteral("700"));
    g_MFrameOption.Assign(OPT_OBJECT_MAX_WAIT, QStringLiteral("5000"));
    FakeScrUserCmd cmd;
    FakeFrame frame;
    RecordingOutput output;
    FakeStoredObjects repository;
    // Stored object looked up by package, activity and name through M.PushTo; the expected PushTo
    // call carries its 300 and 800.
    repository.objects[QStringLiteral("pkg/act/name")] = {3, 300, 800};
    CGpibDevice gpib(QStringLiteral(FAKE_GPIB_PATH));
    quint32 now = 0;
    // Each wait advances the fake clock by its milliseconds instead of sleeping, so tickCount sees
    // the time pass at once.
    cmd.onWait = [&](int ms) { now += quint32(ms); };
    // Successive IsObjectByTextRO calls answer 0, then 1.
    cmd.intQueue[QStringLiteral("IsObjectByTextRO")] = {0, 1};
    // The property comes back as the text "201"; the script stores width as that value minus 1, so
    // 200 is expected.
    cmd.textAnswer[QStringLiteral("GetPropertyByTextRO")] = QStringLiteral("201");
    cmd.textAnswer[QStringLiteral("LoraRxApp")] = QStringLiteral("02:0A0B");
    // A count of 3 plus 1 must give "4" and not "31", so the answer has to reach the script as a
    // number.
    cmd.intAnswer[QStringLiteral("loraPopQueueCount")] = 3;

    CJSParserDlg::Parts parts;
    parts.cmd = &cmd;
    parts.frame = &frame;
    parts.output = &output;
    parts.messageBox = [](const QString&) {};
    parts.repository = &repository;
    parts.gpib = &gpib;
    parts.tickCount = [&] { return now; };
    CJSParserDlg dlg(parts);

    const QString prefix = UserFunctionLib::ShippedText()
                           + QStringLiteral("<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");
    const QStringList script{
        "function main() {",
        "    SetVal(\"press\", typeof M.PushByTextRO(\"android.widget.Button\", \"OK\", 0));",
        "    SetVal(\"shown\", S.IsObjectByTextRO(\"android.widget.Button\", \"OK\", 0));",
        "    SetVal(\"width\", M.GetPropertyByTextRO(\"android.widget.Button\", \"OK\", \"width\", 0) - 1);",
        "    SetVal(\"stored\", M.PushTo(\"pkg\", \"act\", \"name\"));",
        "    var unit = DeviceOpen(5);",
        "    SendGPIB(unit, \"*IDN?\");",
        "    SetVal(\"idn\", ReadGPIB(unit));",
        "    DeviceOff(unit);",
        "    SetVal(\"app\", LoraRxApp(0));",
        "    SetVal(\"count\", LoraPopQueueCount() + 1);",
        "}"};
    home.write(QStringLiteral("run.htm"), ScriptPage::Compose(prefix, ScriptPage::BuildBody(script)).toUtf8());
    QSignalSpy finished(&dlg, &CJSParserDlg::pageFinished);
    dlg.OnRunPage(home.file(QStringLiteral("run.htm")));
    // Polls in 100 ms steps until pageFinished arrives or 300 tries have passed.
    for (int i = 0; i < 300 && finished.isEmpty(); ++i) // up to 30 s on a loaded machine
        finished.wait(100);
    ASSERT_FALSE(finished.isEmpty());
    // Delivers events still queued after the signal before the recorded values are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(cmd.vars.value("press"), "number");
    EXPECT_EQ(cmd.vars.value("shown"), "1");
    EXPECT_EQ(cmd.vars.value("width"), "200");
    EXPECT_EQ(cmd.vars.value("stored"), "1");
    EXPECT_EQ(cmd.vars.value("idn"), "QUIBEX,FAKE-DMM,42,1.0\r");
    EXPECT_EQ(cmd.vars.value("app"), "02:0A0B");
    EXPECT_EQ(cmd.vars.value("count"), "4");
    EXPECT_TRUE(cmd.calls.contains("IsObjectByTextRO(1,android.widget.Button,OK,0)"));
    EXPECT_TRUE(cmd.calls.contains("SetWait(700)"));
    EXPECT_TRUE(cmd.calls.contains("PushTo(0,300,800,70)"));
    // The run ended exactly once, with code 0.
    EXPECT_EQ(frame.ends, std::vector<int>{0});
    EXPECT_TRUE(output.lines.filter(QStringLiteral("SCRIPT ERROR")).isEmpty())
        << output.lines.join('\n').toStdString();
}

} // namespace
