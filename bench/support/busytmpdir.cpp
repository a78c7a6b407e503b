/*
 * Makes an empty and a busy temporary folder, each with its own runtime folder, for child
 * programs, and times a measurement with each. The constructor fills the busy folder from a
 * fixed-seed generator, so every run makes the same names, and then lists the folder to confirm
 * the count. With gives an environment pointing at one side. TimeEmptyBesideBusy runs one untimed
 * pass of each side, then alternates which side goes first, and finally checks that no busy entry
 * went missing.
 */
#include "busytmpdir.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <random>

namespace {

// Six letters as mkstemp's XXXXXX become.
QByteArray SixLetters(std::mt19937& random)
{
    // Subtracting one from sizeof drops the terminating NUL, so an index falls between 0 and 61.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray six(6, 'x');
    for (char& c : six)
        c = letters[random() % (sizeof letters - 1)];
    return six;
}

bool MakeFile(const QByteArray& path, const QByteArray& bytes = {})
{
    // O_EXCL makes a repeated random name fail instead of reusing a file, which would leave the
    // count short.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // The descriptor is closed even after a short write; either failure returns false.
    return ::close(fd) == 0 && written;
}

// What other programs and other users' sessions leave in a shared
// temporary folder over the weeks.
bool FillBusyFolder(const QString& folder)
{
    std::mt19937 random(20000);
    const QByteArray base = QFile::encodeName(folder) + '/';
    int made = 0;
    // Named as the folders of profile copies that killed programs left.
    for (int i = 0; i < TmpdirPair::kBusyEntries / 4; ++i, ++made)
        if (!MakeFile(base + "quibex-profile." + QByteArray::number(400000 + 7 * i) + '.' + SixLetters(random)))
            return false;
    // Old texts kept by saves cut short, each with the link naming its
    // script, which is not in this user's program folder.
    for (int i = 0; i < TmpdirPair::kBusyEntries / 8; ++i, made += 2) {
        const QByteArray copy = base + 'x' + QByteArray::number(i) + ".kx.original." + SixLetters(random);
        const QByteArray script = "/srv/others/TestSuite/Script/x" + QByteArray::number(i) + ".kx";
        // symlink does not need its target to exist, so each dangling link still counts as an
        // entry.
        if (!MakeFile(copy, "M.Touch(1);\r\n") || ::symlink(script.constData(), (copy + ".of").constData()) != 0)
            return false;
    }
    // This loop tops up to exactly kBusyEntries with names of ten random characters after the tmp
    // prefix.
    for (int i = 0; made < TmpdirPair::kBusyEntries; ++i, ++made)
        if (!MakeFile(base + "tmp." + SixLetters(random) + SixLetters(random).left(4)))
            return false;
    return true;
}

} // namespace

TmpdirPair::TmpdirPair()
{
    // The && chain fills the folder only if all four folders exist, and the listing confirms that
    // every entry was made.
    m_ok = m_empty.isValid() && m_busy.isValid() && m_emptyRuntime.isValid() && m_busyRuntime.isValid()
        && FillBusyFolder(m_busy.path()) && BusyEntries() == kBusyEntries;
    // The XDG spec requires the runtime folders to be accessible by their owner alone.
    for (const QTemporaryDir* runtime : {&m_emptyRuntime, &m_busyRuntime})
        QFile::setPermissions(runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment TmpdirPair::With(QProcessEnvironment env, bool busy) const
{
    // env is taken by value, so the caller's environment is left unchanged.
    env.insert(QStringLiteral("TMPDIR"), (busy ? m_busy : m_empty).path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), (busy ? m_busyRuntime : m_emptyRuntime).path());
    return env;
}

int TmpdirPair::BusyEntries() const
{
    int entries = 0;
    // If the folder cannot be opened, the count is zero, which fails every check against
    // kBusyEntries.
    if (DIR* dir = ::opendir(QFile::encodeName(m_busy.path()).constData())) {
        while (const dirent* entry = ::readdir(dir))
            entries += qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0;
        ::closedir(dir);
    }
    return entries;
}

void TimeEmptyBesideBusy(benchmark::State& state, const TmpdirPair& tmpdirs, const char* failure,
                         const std::function<double(bool busy)>& ms)
{
    if (!tmpdirs.Ok()) {
        state.SkipWithError("the temporary folders could not be made");
        return;
    }
    // Both warm-up runs are untimed; a failure in either one skips before the loop starts.
    if (ms(false) < 0 || ms(true) < 0) {
        state.SkipWithError(failure);
        return;
    }
    double emptyMs = 0, busyMs = 0;
    bool busyFirst = false;
    for (auto _ : state) {
        // The order swaps each round, empty then busy, then busy then empty, so neither side
        // always runs second.
        const double first = ms(busyFirst);
        const double second = ms(!busyFirst);
        if (first < 0 || second < 0) {
            state.SkipWithError(failure);
            return;
        }
        const double busy = busyFirst ? first : second;
        emptyMs += busyFirst ? second : first;
        busyMs += busy;
        // Only the busy side counts as the iteration time, converted from ms to seconds.
        state.SetIterationTime(busy / 1000);
        busyFirst = !busyFirst;
    }
    // What the programs made in the busy folder stays beside its entries;
    // fewer would mean they were not all there to be passed over.
    if (tmpdirs.BusyEntries() < TmpdirPair::kBusyEntries) {
        state.SkipWithError("entries of the busy temporary folder went");
        return;
    }
    state.SetLabel("TMPDIR empty vs " + std::to_string(TmpdirPair::kBusyEntries) + " entries");
    // kAvgIterations divides the summed ms by the iteration count.
    state.counters["empty_ms"] = benchmark::Counter(emptyMs, benchmark::Counter::kAvgIterations);
    state.counters["busy_ms"] = benchmark::Counter(busyMs, benchmark::Counter::kAvgIterations);
    // The ratio is reported as 0 when the empty total is 0, which avoids dividing by zero.
    state.counters["ratio"] = emptyMs > 0 ? busyMs / emptyMs : 0;
}
