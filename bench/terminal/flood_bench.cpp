// A 50 MB flood through a pseudo-terminal pair (socat), read by the real
// Sorbequint on an X display, by picocom logging to a file and by cat, one
// after the other in the same run. Each rate runs from the first byte sent
// to the moment the reader has it all: cat's and picocom's files hold the
// last byte; Sorbequint has read every byte and gone quiet, which it does
// only after painting what it read. CPU time is each reader's own.
#include "mixedlog.h"
#include "../support/windowstart.h"
#include "support/xvfbserver.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 FloodBytes = 50 * 1000 * 1000;

// The log, then a line of its own by which the readers' end is known.
QByteArray FloodText()
{
    return MixedLog(FloodBytes - 64) + "\r\nthe last line of the flood\r\n";
}

// Milliseconds of CPU the process has used, and the bytes it has read.
struct ProcessUse
{
    double cpuMs = 0;
    qint64 bytesRead = 0;
};
ProcessUse UseOf(qint64 pid)
{
    ProcessUse use;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // Fields after the command name, which ends at the last ')'.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 13)
            use.cpuMs = (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / sysconf(_SC_CLK_TCK);
    }
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (io.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : io.readAll().split('\n'))
            if (line.startsWith("rchar:"))
                use.bytesRead = line.mid(6).trimmed().toLongLong();
    }
    return use;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

// The pseudo-terminal pair: the reader opens `device`, the flood goes into
// `input`.
struct PtyPair
{
    QTemporaryDir dir;
    QProcess socat;
    QString device = dir.filePath("device");
    QString input = dir.filePath("input");
    PtyPair()
    {
        socat.start("socat", {"pty,raw,echo=0,link=" + device, "pty,raw,echo=0,link=" + input});
        WaitFor([this] { return QFileInfo::exists(device) && QFileInfo::exists(input); }, 20000);
    }
    ~PtyPair()
    {
        socat.terminate();
        socat.waitForFinished(5000);
    }
};

struct Reading
{
    double seconds = 0;
    double cpuMs = 0;
    bool ok = false;
};

// Tells whether the reader has everything, given its pid, what it had read
// before the flood and the seconds since the flood began; it may name an
// earlier moment than now as the one it was done at.
using DoneCheck = std::function<bool(qint64 pid, qint64 readBaseline, double seconds, double& doneAt)>;

// Starts `reader` on a fresh pair, floods it and waits until `done`.
Reading Flood(const QByteArray& flood, const std::function<void(QProcess&, const QString& device)>& start,
              const DoneCheck& done)
{
    PtyPair pair;
    QProcess reader;
    start(reader, pair.device);
    Reading result;
    if (!reader.waitForStarted(20000) || !WaitFor([&] { return Holds(reader.processId(), pair.device); }, 30000))
        return result;
    QThread::msleep(300); // start-up work is not the flood's
    const ProcessUse before = UseOf(reader.processId());
    const int in = ::open(QFile::encodeName(pair.input).constData(), O_WRONLY | O_NOCTTY);
    QElapsedTimer clock;
    clock.start();
    std::thread sender([&] {
        for (qsizetype done = 0; done < flood.size();) {
            const ssize_t n = ::write(in, flood.constData() + done, flood.size() - done);
            if (n <= 0)
                break;
            done += n;
        }
    });
    double doneAt = -1;
    result.ok = WaitFor([&] { return done(reader.processId(), before.bytesRead, clock.nsecsElapsed() / 1e9, doneAt); },
                        600000);
    result.seconds = doneAt >= 0 ? doneAt : clock.nsecsElapsed() / 1e9;
    result.cpuMs = UseOf(reader.processId()).cpuMs - before.cpuMs;
    sender.join();
    ::close(in);
    // picocom ends on its input closing, not on SIGTERM.
    reader.closeWriteChannel();
    reader.terminate();
    if (!reader.waitForFinished(5000)) {
        reader.kill();
        reader.waitForFinished(5000);
    }
    return result;
}

bool FileHolds(const QString& path, qint64 size)
{
    return QFileInfo(path).size() >= size;
}

void BM_FloodThroughThePty(benchmark::State& state)
{
    const QByteArray flood = FloodText();
    XvfbServer xvfb;
    if (xvfb.Display().isEmpty()) {
        state.SkipWithError("no X server");
        return;
    }
    QTemporaryDir work;
    for (auto _ : state) {
        const QString catOut = work.filePath("cat.out");
        const Reading cat = Flood(
            flood,
            [&](QProcess& p, const QString& device) {
                p.setStandardOutputFile(catOut);
                p.start("cat", {device});
            },
            [&](qint64, qint64, double, double&) { return FileHolds(catOut, flood.size()); });

        const QString log = work.filePath("picocom.log");
        const Reading picocom = Flood(
            flood,
            [&](QProcess& p, const QString& device) {
                // Its input stays open: picocom ends when it closes.
                p.setStandardOutputFile(QProcess::nullDevice());
                // In a session of its own: picocom signals its whole
                // process group when it ends.
                p.start("setsid", {"picocom", "-q", "--nolock", "-b", "115200", "--logfile", log, device});
            },
            [&](qint64, qint64, double, double&) { return FileHolds(log, flood.size()); });

        QTemporaryDir config;
        const Reading sorbequint = Flood(
            flood,
            [&](QProcess& p, const QString& device) {
                {
                    QSettings profile(config.filePath("folquette/Sorbequint.ini"), QSettings::IniFormat);
                    profile.setValue("Connection/Port", device);
                    profile.setValue("Window/fdlg_showing", 0);
                }
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("DISPLAY", xvfb.Display());
                env.insert("XDG_CONFIG_HOME", config.path());
                env.remove("QT_QPA_PLATFORM");
                p.setProcessEnvironment(env);
                p.start(SORBEQUINT_PROGRAM, {});
            },
            [&, lastCpu = -1.0, lastChange = 0.0](qint64 pid, qint64 baseline, double seconds,
                                                   double& doneAt) mutable {
                // Everything read, then no CPU used for 300 ms: the last
                // paint was done when it last used any.
                const ProcessUse use = UseOf(pid);
                if (use.bytesRead - baseline < flood.size())
                    return false;
                if (use.cpuMs != lastCpu) {
                    lastCpu = use.cpuMs;
                    lastChange = seconds;
                    return false;
                }
                doneAt = lastChange;
                return seconds - lastChange >= 0.3;
            });
        if (!cat.ok || !picocom.ok || !sorbequint.ok) {
            state.SkipWithError("a reader did not get the whole flood");
            return;
        }
        const double sorbequintSeconds = sorbequint.seconds;
        const double mb = flood.size() / 1e6;
        state.counters["sorbequint_MBps"] = mb / sorbequintSeconds;
        state.counters["picocom_MBps"] = mb / picocom.seconds;
        state.counters["cat_MBps"] = mb / cat.seconds;
        state.counters["vs_cat"] = cat.seconds / sorbequintSeconds;
        state.counters["vs_picocom"] = picocom.seconds / sorbequintSeconds;
        state.counters["cpu_vs_picocom"] = sorbequint.cpuMs / std::max(1.0, picocom.cpuMs);
        state.counters["sorbequint_cpu_ms"] = sorbequint.cpuMs;
        state.counters["picocom_cpu_ms"] = picocom.cpuMs;
        state.SetIterationTime(sorbequintSeconds);
    }
}
BENCHMARK(BM_FloodThroughThePty)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
