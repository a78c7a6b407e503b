#pragma once
// The temporary folder a program is started with, empty or busy with what
// other programs leave there, and a program's times with each side by side
// in the same run.
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

// Two folders for TMPDIR: one empty, one holding kBusyEntries files, half
// of them named as this system's programs name what they leave
// ("quibex-profile.<pid>.XXXXXX", "<script>.kx.original.XXXXXX" with its
// "<copy>.of" link naming a script elsewhere), half plain files. Each comes
// with an empty private XDG_RUNTIME_DIR of its own, so that Qt makes none in
// TMPDIR.
class TmpdirPair {
public:
    static constexpr int kBusyEntries = 20000;

    TmpdirPair();
    // Both made, the busy one whole.
    bool Ok() const { return m_ok; }
    // `env` with TMPDIR and XDG_RUNTIME_DIR of the busy or the empty folder.
    QProcessEnvironment With(QProcessEnvironment env, bool busy) const;
    // The entries in the busy folder now.
    int BusyEntries() const;

private:
    QTemporaryDir m_empty, m_busy, m_emptyRuntime, m_busyRuntime;
    bool m_ok = false;
};

// Each round times `ms` with the empty folder and with the busy one, which
// goes first turning from round to round; a first round, not timed, lets
// each folder get what a program's first start there makes. `ms` answers
// -1 for a failure, which `failure` names. The iteration's time is the busy
// folder's; counters empty_ms and busy_ms are the means, ratio the busy
// over the empty (goal: at most 1.1).
void TimeEmptyBesideBusy(benchmark::State& state, const TmpdirPair& tmpdirs, const char* failure,
                         const std::function<double(bool busy)>& ms);
