/*
 * Implements the two device fixtures. The suite starts the simulated handsets once with a settings
 * window added to the master, and each DeviceE2ETest links them through the command object's
 * UsbConnect on the real worker. It then clears the simulator log and the collected lines, so a
 * test sees only its own requests. ScriptHostE2ETest builds a script host over that command
 * object. RunScript wraps a script body in a run page and waits for that page's own finish signal.
 */
#include "e2efixture.h"

#include "common/apputils.h"
#include "common/mframeoption.h"
#include "objectdb/objectdb.h"
#include "objectdb/objectdbbootstrap.h"
#include "run/userfunctionlib.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

namespace e2etest {

void DeviceE2ETest::StartSimulatorWithMasterWindow(const char* id, const QString& title, const QString& dumpFile)
{
    // QJsonArray and QJsonObject are values, so each nested copy is written back from the inside
    // out (windows into master, master into handsets, handsets into scenario), or the added window
    // would be lost.
    StartSimulator([&](QJsonObject& scenario) {
        QJsonArray handsets = scenario[QStringLiteral("handsets")].toArray();
        QJsonObject master = handsets[0].toObject();
        QJsonArray windows = master[QStringLiteral("windows")].toArray();
        windows.append(QJsonObject{
            {QStringLiteral("id"), QString::fromLatin1(id)},
            {QStringLiteral("title"), title},
            {QStringLiteral("dumpFile"), dumpFile},
        });
        master[QStringLiteral("windows")] = windows;
        handsets[0] = master;
        scenario[QStringLiteral("handsets")] = handsets;
    });
}

void DeviceE2ETest::SetUpTestSuite()
{
    StartSimulatorWithMasterWindow(kSettingsWindow, QStringLiteral("com.android.settings/com.android.settings.Settings"),
                                   QStringLiteral(QUIBEX_E2E_DATA "/settings.dump"));
}

void DeviceE2ETest::SetUp()
{
    LinkSimTest::SetUp();
    if (HasFatalFailure())
        return;
    // The adb path, the link and the sinks are set before UsbConnect, so the connect uses the
    // worker, and its waits are recorded rather than waited.
    m_cmd.StoreAdbPath(CAppUtils::AdbProgram());
    m_cmd.SetDeviceLink(&m_worker);
    m_cmd.SetWaitFunction([this](int ms) { m_waits << ms; });
    m_cmd.SetLogLineSink([this](int, const QString& line) { m_cmdLines << line; });
    ASSERT_EQ(m_cmd.UsbConnect(), 1) << m_lines.join('\n').toStdString() << m_boxes.join('\n').toStdString();
    // Cleared after the connect, so the connect's own shell and agent requests never show up in a
    // test's logs or lines.
    Sim().ClearLog();
    m_lines.clear();
    m_sleeps.clear();
}

QString DeviceE2ETest::SaveNotesOkButton()
{
    if (!CreateObjectDbFiles()) {
        ADD_FAILURE() << "repository files not made";
        return {};
    }
    ViewNode ok;
    ok.TitleName = QStringLiteral("OK");
    ok.ClassName = QStringLiteral("android.widget.Button");
    ok.Text = QStringLiteral("OK");
    ok.FullId = QStringLiteral("android:id/button1");
    ok.ShortId = QStringLiteral("button1");
    ok.ParentGuid = QStringLiteral("0");
    ok.MyGuid = QStringLiteral("{00000000-0000-0000-0000-0000000000a1}");
    // The centre follows from the bounds: (64+116)/2 = 90 and (144+180)/2 = 162, the point a press
    // on this button must hit.
    ok.Left = 64;
    ok.Top = 144;
    ok.Right = 116;
    ok.Bottom = 180;
    ok.CenterX = 90;
    ok.CenterY = 162;
    ok.isFocusable = 1;
    ok.isShown = 1;
    CObjectDb db;
    if (!db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
                 g_MFrameOption.Get(OPT_SLAVE_DB_PATH))
        || !db.Save({ok}, kPackage, kActivity, OBJECTDB_MASTER)) {
        ADD_FAILURE() << "not saved: " << m_boxes.join('\n').toStdString();
        return {};
    }
    // The object is read back from the master's file, so the answer is the display name the
    // repository gave it, not one made up here.
    const sActivityObjects stored = db.GetActivityObjects(kPackage, kActivity, OBJECTDB_MASTER);
    db.CloseAll();
    EXPECT_EQ(stored.Count(), 1);
    return stored.Count() == 1 ? stored.Objects[0].DisplayName : QString();
}

void DeviceE2ETest::FocusMaster(const char* windowId)
{
    // A failed ASSERT here returns only from this helper, so the calling test goes on.
    ASSERT_TRUE(Sim().Control(QStringLiteral("master focus ") + QString::fromLatin1(windowId)));
}

QList<QByteArray> DeviceE2ETest::Containing(const QList<QByteArray>& lines, const char* part)
{
    QList<QByteArray> found;
    for (const QByteArray& line : lines)
        if (line.contains(part))
            found << line;
    return found;
}

QList<QByteArray> DeviceE2ETest::MasterTouches()
{
    QList<QByteArray> touches;
    // Keeps lines such as "touch click 90 162 0" and drops the agent's other requests.
    for (const QByteArray& line : MasterAgent())
        if (line.startsWith("touch "))
            touches << line;
    return touches;
}

void ScriptHostE2ETest::SetUp()
{
    DeviceE2ETest::SetUp();
    if (HasFatalFailure())
        return;
    CJSParserDlg::Parts parts;
    parts.cmd = &m_cmd;
    parts.frame = &m_ends;
    parts.output = m_output;
    parts.messageBox = [this](const QString& text) { m_alerts << text; };
    // Each look at the clock is a second later: polls end without waiting.
    parts.tickCount = [this] { return m_tick += 1000; };
    m_dlg = std::make_unique<CJSParserDlg>(parts);
}

void ScriptHostE2ETest::TearDown()
{
    // The host is destroyed first, while the command object and recorders it was built over are
    // still set up.
    m_dlg.reset();
    DeviceE2ETest::TearDown();
}

void ScriptHostE2ETest::RunScript(const QStringList& body)
{
    // The shipped user-function library comes first, then a script block that makes M and S before
    // main is defined.
    const QString prefix = UserFunctionLib::ShippedText()
                           + QStringLiteral("<script>\nvar M = new UserFunction(\"M\"); "
                                            "var S = new UserFunction(\"S\");\n");
    QStringList script{"function main() {"};
    script += body;
    script << "}";
    const RunPage page = RunPage::Build(prefix, script);
    m_folder.write("run.htm", page.html.toUtf8());
    // The spy exists before OnRunPage, so a finish signalled early is still caught.
    QSignalSpy finished(m_dlg.get(), &CJSParserDlg::pageFinished);
    const QString path = m_folder.file("run.htm");
    // A stop's own page may finish meanwhile: this one's end is awaited.
    const auto ran = [&finished, &path] {
        for (const QList<QVariant>& args : finished)
            if (args.value(0).toString() == path)
                return true;
        return false;
    };
    m_dlg->OnRunPage(path, page.lines);
    // 300 waits of 100 ms give the 30 s limit.
    for (int i = 0; i < 300 && !ran(); ++i) // up to 30 s on a loaded machine
        finished.wait(100);
    ASSERT_TRUE(ran());
    // Lets events still pending from the run be handled before m_alerts is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_alerts.isEmpty()) << m_alerts.join('\n').toStdString();
}

} // namespace e2etest
