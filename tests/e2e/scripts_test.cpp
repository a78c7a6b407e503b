// Test scripts end to end: "UserFunction.js", the script host and the script
// command object on the real worker, down to the simulated handset.
#include "e2efixture.h"

#include "output/outputwnd.h"
#include "run/jsparserdlg.h"
#include "run/userfunctionlib.h"

#include "common/apputils.h"
#include "common/mframeoption.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace e2etest;

namespace {

using Requests = QList<QByteArray>;

using ScriptE2ETest = ScriptHostE2ETest;

} // namespace

TEST_F(ScriptE2ETest, ScriptPressesByTextAndReadsProperties)
{
    RunScript({"    SetVal(\"press\", M.PushByTextRO(\"android.widget.Button\", \"OK\", 0));",
               "    SetVal(\"text\", M.GetPropertyByTextRO(\"android.widget.CheckBox\", \"Pinned\", \"text\", 0));",
               "    SetVal(\"width\", M.GetPropertyByTextRO(\"android.widget.Button\", \"OK\", \"width\", 0));",
               "    SetVal(\"missing\", M.PushByTextRO(\"android.widget.Button\", \"Cancel\", 0));"});
    EXPECT_EQ(Val("press"), "1");
    EXPECT_EQ(Val("text"), "Pinned");
    EXPECT_EQ(Val("width"), "52");
    EXPECT_EQ(Val("missing"), "0");
    EXPECT_EQ(MasterTouches(), Requests{AgentLine("touch click 90 162 0")});
    EXPECT_EQ(m_ends.ends, std::vector<int>{0});
}

TEST_F(ScriptE2ETest, ScriptSelectsAListItem)
{
    RunScript({"    SetVal(\"select\", M.SelectItemIndexRO(\"android.widget.ListView\", "
               "\"com.example.notes:id/list\", 2));"});
    EXPECT_EQ(Val("select"), "1");
    // "Ideas", the third item, spans (0,108)-(120,140).
    EXPECT_EQ(MasterTouches(), Requests{AgentLine("touch click 60 124 0")});
}

TEST_F(ScriptE2ETest, ScriptFindsReadsAndPressesAStoredObject)
{
    const QString name = SaveNotesOkButton();
    ASSERT_FALSE(name.isEmpty());
    Sim().ClearLog();
    const QString object = QStringLiteral("\"%1\", \"%2\", \"%3\"").arg(kPackage, kActivity, name);
    RunScript({"    SetVal(\"is\", M.IsObject(" + object + ", \"\"));",
               "    SetVal(\"text\", M.GetProperty(" + object + ", \"text\", \"\"));",
               "    SetVal(\"push\", M.Push(" + object + ", \"\"));",
               "    SetVal(\"unknown\", M.IsObject(\"" + kPackage + "\", \"" + kActivity + "\", \"Cancel_1\", \"\"));"});
    EXPECT_EQ(Val("is"), "1");
    EXPECT_EQ(Val("text"), "OK");
    EXPECT_EQ(Val("push"), "1");
    EXPECT_EQ(Val("unknown"), "0");
    EXPECT_EQ(MasterTouches(), Requests{AgentLine("touch click 90 162 0")});
}

TEST_F(ScriptE2ETest, ScriptLaunchesAnApplicationAndWaitsForItInFront)
{
    // The simulated handset does not switch windows itself: the settings
    // window is in front already, as the launch would leave it.
    FocusMaster(kSettingsWindow);
    RunScript({"    SetVal(\"launch\", M.AppLaunch(\"com.android.settings/com.android.settings.Settings\"));",
               "    SetVal(\"bad\", M.AppLaunch(\"com.android.settings/.Settings; reboot\"));"});
    EXPECT_EQ(Val("launch"), "1");
    EXPECT_EQ(Val("bad"), "0"); // launched, but never in front
    const Requests launches = Containing(Log("master", "shell"), "am start");
    // The component reaches the handset's shell as one quoted word.
    EXPECT_EQ(launches, Requests({"am start -W -n 'com.android.settings/com.android.settings.Settings'",
                                  "am start -W -n 'com.android.settings/.Settings; reboot'"}));
    // ... so "reboot" never ran as a command of its own.
    EXPECT_EQ(Containing(Log("master", "shell"), "reboot").size(), 1);
}

TEST_F(ScriptE2ETest, ScriptSavesAScreenRegionAndComparesWithIt)
{
    COutputWnd::BeginRunLog();
    COutputWnd::OpenLogFiles(QStringLiteral("e2e"), 1, 0);
    const QString runFolder = COutputWnd::GetCurrentFolder();
    ASSERT_FALSE(runFolder.isEmpty());

    // SaveImage answers the script nothing: the file tells.
    RunScript({"    M.SaveImage(10, 20, 30, 40, \"region.png\");"});
    QImage saved(runFolder + "/region.png");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(30, 40));
    const QImage screen(simsupport::HandsetSimulator::DataFolder() + "/screen.png");
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              screen.copy(10, 20, 30, 40).convertToFormat(QImage::Format_RGB32));

    // The saved region becomes the reference of a comparison.
    ASSERT_TRUE(QFile::copy(runFolder + "/region.png", CAppUtils::GetImageSourceFolder() + "/region.png"));
    RunScript({"    SetVal(\"same\", M.ImageCompare(10, 20, 30, 40, \"region.png\"));",
               "    SetVal(\"other\", M.ImageCompare(60, 120, 30, 40, \"region.png\"));",
               "    SetVal(\"none\", M.ImageCompare(10, 20, 30, 40, \"absent.png\"));"});
    EXPECT_EQ(Val("same"), "1");
    EXPECT_EQ(Val("other"), "0");
    EXPECT_EQ(Val("none"), "0");
    COutputWnd::CloseLogFiles();
}

TEST_F(ScriptE2ETest, ScriptPushesAndPullsAFile)
{
    m_folder.write("upload.txt", "from the workbench\n");
    const QString upload = m_folder.file("upload.txt");
    const QString download = m_folder.file("download.txt");
    RunScript({QStringLiteral("    M.AdbPush(\"%1\", \"sdcard/upload.txt\");").arg(upload),
               QStringLiteral("    M.AdbPull(\"/sdcard/readme.txt\", \"%1\");").arg(download),
               "    M.AdbPull(\"/sdcard/absent.txt\", \"" + m_folder.file("absent.txt") + "\");"});
    // The file moves answer the script nothing: the files tell.
    QFile pushed(Sim().HostPath("master", "/sdcard/upload.txt"));
    ASSERT_TRUE(pushed.open(QIODevice::ReadOnly));
    EXPECT_EQ(pushed.readAll(), QByteArray("from the workbench\n"));

    QFile pulled(download);
    ASSERT_TRUE(pulled.open(QIODevice::ReadOnly));
    EXPECT_EQ(pulled.readAll(), QByteArray("hello from the simulated handset\n"));
    EXPECT_FALSE(QFile::exists(m_folder.file("absent.txt")));
}

// Stop on this (the UI) thread while the script keeps the simulated handset
// busy: the run ends, and the handset hears nothing more after the request
// that was on the wire.
TEST_F(ScriptE2ETest, StopEndsABusyScriptAndNoFurtherRequestReachesTheHandset)
{
    // The command object's own waits, as the program makes them.
    m_cmd.SetWaitFunction([](int ms) { CAppUtils::WaitWithMessagePump(unsigned(ms)); });
    g_MFrameOption.Assign(OPT_OBJECT_CHECK_TIME, QStringLiteral("700"));
    g_MFrameOption.Assign(OPT_OBJECT_MAX_WAIT, QStringLiteral("300000"));
    m_tick = 0;
    const auto requests = [] { return Log("master", "agent").size() + Log("master", "vsr").size(); };
    struct Case {
        const char* name;
        QStringList body;
        int requestsBeforeStop; // the script is busy once the handset heard that many
    };
    const Case cases[] = {
        {"a loop of device commands", {"    while (1) {", "        M.Touch(90, 162);", "    }"}, 3},
        {"a five-minute SetWait", {"    M.Touch(90, 162);", "    SetWait(300000);", "    M.Touch(90, 162);"}, 1},
        {"a presence poll", {"    M.IsObjectByTextRO(\"android.widget.Button\", \"Cancel\", 0);", "    M.Touch(90, 162);"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim().ClearLog();
        m_ends.ends.clear();
        QStringList script{"function main() {"};
        script += c.body;
        script << "}";
        const QString prefix = UserFunctionLib::ShippedText()
                               + QStringLiteral("<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");
        m_folder.write("busy.htm", ScriptPage::Compose(prefix, ScriptPage::BuildBody(script)).toUtf8());
        QSignalSpy finished(m_dlg.get(), &CJSParserDlg::pageFinished);
        m_dlg->OnRunPage(m_folder.file("busy.htm"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return requests() >= c.requestsBeforeStop; }, 30000));
        if (QByteArray(c.name).contains("SetWait"))
            QTest::qWait(100); // into the wait
        m_dlg->RequestStop();
        const QString stopPage = CAppUtils::GetModuleFolder() + QStringLiteral("/CurScriptStopFile.htm");
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (const QList<QVariant>& args : finished)
                if (args.value(0).toString() == stopPage)
                    return true;
            return false;
        }, 30000));
        const qsizetype atEnd = requests();
        QTest::qWait(300);
        EXPECT_EQ(requests(), atEnd);
        if (QByteArray(c.name).contains("SetWait")) {
            EXPECT_EQ(MasterTouches().size(), 1); // the touch after the wait never ran
        }
        EXPECT_TRUE(m_ends.ends.empty());
    }
}
