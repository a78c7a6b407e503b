#pragma once
// The device worker with the real handset links and the real device-link
// library, against Debian's adb server and the simulated handsets. Progress
// lines, message boxes and the fixed pauses are caught; the pauses are not
// slept.
#include "sim/simsupport.h"
#include "support/tempprogramfolder.h"

#include "iface/handsetrequest.h"
#include "iface/ifsmain.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for Qt's texts.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace linktest {

class LinkSimTest : public ::testing::Test {
protected:
    // Starts the simulator with the default scenario, whose agents end
    // their starting shell at once; `edit` changes it first.
    static void StartSimulator(const std::function<void(QJsonObject& scenario)>& edit = {});
    static void StopSimulator();
    static void SetUpTestSuite() { StartSimulator(); }
    static void TearDownTestSuite() { StopSimulator(); }

    void SetUp() override;
    void TearDown() override;

    // The first steps of a connect: adb host channels and the device list.
    void OpenHostChannels();
    // One handset request through the worker's synchronous call.
    int Call(int soc, int code, const QByteArray& param = QByteArray());
    int Call(HandsetRequest& req);
    QByteArray Reply() const;

    // Process id of the handset's running agent, from its process list.
    static QByteArray AgentPid(const char* serial);
    // A pulled handset: polls the device list until the serial is gone;
    // false when it stays.
    static bool WaitUntilGone(const char* serial);
    // The handsets plugged back after a pull: the simulator runs again,
    // the handsets are listed and their agents run.
    static void PlugBack();

    static simsupport::HandsetSimulator& Sim() { return s_sim->Simulator(); }
    static simsupport::AdbRun Adb(const QStringList& args) { return s_sim->Server().Adb(args); }
    static QList<QByteArray> Log(const char* handset, const char* kind) { return Sim().Requests(handset, kind); }
    static QByteArray AgentLine(const char* text) { return QByteArray(text) + QByteArray("\n\0", 2); }

    TempProgramFolder m_folder;
    CIFSMain m_worker;
    // The body the worker's thread runs (a fixture sets it before SetUp);
    // the worker's own, without a run-state machine, by default.
    std::function<void()> m_workerBody;
    // Called before each request the worker's adb-server switch (IFS_USB)
    // or handset links (IFS_ADB) carry out, on the caller's thread (a
    // fixture sets it before SetUp): where a test pulls the handsets.
    std::function<void(int type)> m_beforeRequest;
    HandsetRequest m_req;
    QByteArray m_param;
    QStringList m_lines;
    QStringList m_boxes;
    QList<int> m_sleeps;

    static simsupport::SimulatedHandsets* s_sim;
    static QString s_error;
    static int s_handsets;
};

} // namespace linktest
