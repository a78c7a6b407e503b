#pragma once
// The script command object on the real device worker, linked to the
// simulated handsets with UsbConnect, as a script run finds it. The
// scenario adds a settings window with a scrolled list to the master.
#include "link/linkfixture.h"

#include "agent/scrusercmd.h"
#include "run/jsparserdlg.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace e2etest {

class DeviceE2ETest : public linktest::LinkSimTest {
protected:
    static constexpr const char* kNotesWindow = "4204c0e8";
    static constexpr const char* kSettingsWindow = "4300aa00";
    static constexpr const char* kLauncherWindow = "41a5e2d0";

    static void SetUpTestSuite();
    // Starts the simulated handsets with one more window on the master.
    static void StartSimulatorWithMasterWindow(const char* id, const QString& title, const QString& dumpFile);
    void SetUp() override;

    // The notes window's package and activity.
    static inline const QString kPackage = QStringLiteral("com.example.notes");
    static inline const QString kActivity = QStringLiteral("com.example.notes.NoteEditActivity");

    // Makes the repository files as a first start does and saves the notes
    // window's OK button into the master's file, as the object pane captured
    // it; answers its display name (empty after a failure).
    QString SaveNotesOkButton();
    // Moves the master's focus to another window of the scenario.
    static void FocusMaster(const char* windowId);
    // The agent's request lines on the master since the last ClearLog.
    static QList<QByteArray> MasterAgent() { return Log("master", "agent"); }
    // The lines that contain `part`.
    static QList<QByteArray> Containing(const QList<QByteArray>& lines, const char* part);
    // Only the presses among them.
    static QList<QByteArray> MasterTouches();

    CScrUserCmd m_cmd;
    QStringList m_cmdLines; // the commands' output-pane lines
    QList<int> m_waits;     // the commands' message-pumping waits, not waited
};

class EndRecorder : public IScriptFrame {
public:
    std::vector<int> ends;
    void OnScriptEnd(int code) override { ends.push_back(code); }
    void OnStop() override {}
    void SetStatus(int, const QString&) override {}
    int GetLoopCount() override { return 0; }
    ScriptStepInfo CurrentStep() override { return {}; }
};

// The script host on its own thread over the command object, with
// "UserFunction.js", as a run uses it.
class ScriptHostE2ETest : public DeviceE2ETest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one script on the master ("M") to its end through a run page.
    void RunScript(const QStringList& body);

    QString Val(const char* name) const { return m_cmd.GetVal(QString::fromLatin1(name)); }

    // Where the commands' records go (set before SetUp); null: the
    // program's output pane.
    IRunOutput* m_output = nullptr;
    EndRecorder m_ends;
    QStringList m_alerts;
    quint32 m_tick = 0;
    std::unique_ptr<CJSParserDlg> m_dlg;
};

} // namespace e2etest
