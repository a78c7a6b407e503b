// A script's records written to its step's report file, one line a call, as
// a run writes them: what the run log costs the thread that reports, its
// checks of every write and its look at the file's name on disk included,
// beside the floor of the same lines converted and written straight to a
// file with one system call each.
#include "output/runlog.h"

#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kLines = 100000;

QString Record(int i)
{
    return QStringLiteral("0233\t2026/03/04 05:06:07\t%1\tSendToLog\tCOMMON\ttick %2 of a line of a usual length | BLUE\tTRUE")
        .arg(i % 10000, 4, 10, QLatin1Char('0'))
        .arg(i);
}

void BM_RunLogReportLines(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        CRunLog log;
        log.BeginRunLog(dir.path(), QDateTime::currentDateTime());
        log.OpenLogFiles(QStringLiteral("bench"), 1, 1);
        for (int i = 0; i < kLines; ++i)
            log.WriteLine(CRunLog::REPORT_FILE, Record(i));
        log.CloseLogFiles();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_PlainWriteFloor(benchmark::State& state)
{
    QTemporaryDir dir;
    int run = 0;
    for (auto _ : state) {
        const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("plain%1.Log").arg(++run)));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            state.SkipWithError("cannot create the file");
            return;
        }
        for (int i = 0; i < kLines; ++i) {
            const QByteArray bytes = Record(i).toUtf8() + "\r\n";
            if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
                state.SkipWithError("short write");
        }
        ::close(fd);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

} // namespace

BENCHMARK(BM_RunLogReportLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainWriteFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
