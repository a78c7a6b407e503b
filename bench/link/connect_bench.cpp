// The connect procedures against the two simulated handsets (agents that
// keep their starting shell open, as real ones do), through the device
// worker, the device-link library and Debian's adb server. Goals:
// UsbConnect of two handsets under 5 s; a UsbConnect while both are linked
// and their agents answer under 1 s. The adb server restart alone (the
// floor every fresh link pays) is timed in the same run.
#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "iface/adbdriver.h"
#include "iface/devassign.h"
#include "iface/devicestate.h"
#include "iface/ifsadb.h"
#include "iface/ifslog.h"
#include "iface/ifsmain.h"
#include "sim/simsupport.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// The simulator, a program folder as an installation has it, and the
// worker with the real handset links; made once for all benchmarks.
struct Bench {
    // Members are destroyed in reverse order, so the worker goes before the folder and the
    // simulator it runs against.
    simsupport::SimulatedHandsets sim;
    std::unique_ptr<TempProgramFolder> folder;
    CIFSMain worker;
    // Holds the first failure's text, from Start or from the message-box handler; Ready skips a
    // benchmark whenever it is non-empty.
    QString error;

    bool Start()
    {
        if (!sim.Start()) {
            error = sim.Error();
            return false;
        }
        // The folder is created only after the simulator has started, and it must hold the library
        // and agent files before the worker's Init below.
        folder = std::make_unique<TempProgramFolder>();
        QFile library(QStringLiteral(VORRAX_LIBRARY_FILE));
        if (!library.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("no device-link library");
            return false;
        }
        folder->write(QStringLiteral("libvorrax.so"), library.readAll());
        folder->write(QStringLiteral("qoragent"), "#!/system/bin/sh\n");
        folder->write(QStringLiteral("qoragent.jar"), "jar for level 16");
        folder->write(QStringLiteral("qoragent_17.jar"), "jar for level 17");
        folder->write(QStringLiteral("sysfs/bus/usb/devices/.keep"), "");
        CAppUtils::CreateProgramFolders();
        g_MFrameOption.LoadOptions();
        // Reset to a default value before the count and both serials are set, so no field from an
        // earlier assignment remains.
        g_DeviceAssignment = DeviceAssignment();
        g_DeviceAssignment.nCount = 2;
        std::strcpy(g_DeviceAssignment.szMasterSerial, simsupport::SimulatedHandsets::kMasterSerial);
        std::strcpy(g_DeviceAssignment.szSlaveSerial, simsupport::SimulatedHandsets::kSlaveSerial);
        SetSysfsRoot(folder->file(QStringLiteral("sysfs")));
        SetIfsLineSink([](int, const QString&) {});
        // Every message box is answered with ID_OK_ANSWER so none blocks, and its text is kept as
        // the error, which makes every later benchmark skip.
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            error = text;
            return int(ID_OK_ANSWER);
        });
        worker.SetTargetFactory(IFS_ADB, CIFSAdb::TargetFactory());
        if (worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 1) {
            error = QStringLiteral("worker");
            return false;
        }
        return true;
    }
};

// Created by the first benchmark that runs and shared by all the rest; main exits its worker and
// deletes it.
Bench* g_bench = nullptr;

Bench* Ready(benchmark::State& state)
{
    if (!g_bench) {
        g_bench = new Bench;
        // After a failed Start the error is non-empty, so the check below also returns null; later
        // benchmarks skip the same way without starting again.
        if (!g_bench->Start())
            state.SkipWithError(g_bench->error.toUtf8().constData());
    }
    if (!g_bench->error.isEmpty()) {
        state.SkipWithError(g_bench->error.toUtf8().constData());
        return nullptr;
    }
    return g_bench;
}

void BM_AdbServerRestart(benchmark::State& state)
{
    Bench* b = Ready(state);
    if (!b)
        return;
    for (auto _ : state) {
        // Each iteration sends IFS_USB with on set, then waits up to 15 s for both simulated
        // serials to show on the server; the timed span covers both steps.
        IfsUsbRequest usb;
        usb.on = 1;
        b->worker.CallCmd(IFS_USB, &usb, int(sizeof usb));
        QString error;
        if (!b->sim.Server().WaitForDevices({simsupport::SimulatedHandsets::kMasterSerial,
                                             simsupport::SimulatedHandsets::kSlaveSerial},
                                            15000, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_AdbServerRestart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_UsbConnectTwoHandsets(benchmark::State& state)
{
    Bench* b = Ready(state);
    if (!b)
        return;
    for (auto _ : state) {
        // UsbDisconnect runs outside the timed span, so each iteration times only the connect that
        // follows it.
        state.PauseTiming();
        b->worker.UsbDisconnect();
        state.ResumeTiming();
        if (b->worker.UsbConnect() != 1) {
            state.SkipWithError("UsbConnect failed");
            break;
        }
    }
}
BENCHMARK(BM_UsbConnectTwoHandsets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_UsbConnectWhileLinked(benchmark::State& state)
{
    Bench* b = Ready(state);
    if (!b)
        return;
    // Links once, untimed, when slot 0 is not linked yet, so that every timed UsbConnect runs
    // while both handsets are already linked.
    if (!g_DeviceState[0].nLinked && b->worker.UsbConnect() != 1) {
        state.SkipWithError("UsbConnect failed");
        return;
    }
    for (auto _ : state) {
        if (b->worker.UsbConnect() != 1) {
            state.SkipWithError("UsbConnect failed");
            break;
        }
    }
}
BENCHMARK(BM_UsbConnectWhileLinked)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ConnectFromTheMenu(benchmark::State& state)
{
    Bench* b = Ready(state);
    if (!b)
        return;
    for (auto _ : state) {
        if (b->worker.Connect() != 1) {
            state.SkipWithError("Connect failed");
            break;
        }
    }
}
BENCHMARK(BM_ConnectFromTheMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // The application object has to exist before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // g_bench stays null when no benchmark ran, and the worker is exited before the shared Bench
    // is deleted.
    if (g_bench) {
        g_bench->worker.Exit();
        delete g_bench;
    }
    return 0;
}
