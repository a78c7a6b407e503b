/*
 * Implements the device tests' helpers. InstallVorrax copies a library file into the temporary
 * program folder. LineCapture routes the worker's output lines into a mutex-guarded list and
 * removes that routing when destroyed. PseudoTerminal opens a raw pty pair, maps the slave path to
 * a COM number in the option file, and reads and writes the master side.
 */
#include "ifstestsupport.h"

#include "common/inifile.h"
#include "common/mframeoption.h"
#include "iface/ifslog.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

void InstallVorrax(const TempProgramFolder& folder, const char* libraryFile)
{
    QFile source(QString::fromLocal8Bit(libraryFile));
    // If the library file cannot be opened, nothing is written and the folder simply lacks it.
    if (source.open(QIODevice::ReadOnly))
        folder.write(QStringLiteral("libvorrax.so"), source.readAll());
}

LineCapture::LineCapture()
{
    SetIfsLineSink([this](int, const QString& line) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lines << line;
    });
}

LineCapture::~LineCapture() { SetIfsLineSink(nullptr); }

QStringList LineCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines;
}

PseudoTerminal::PseudoTerminal()
{
    char name[128] = {};
    termios raw{};
    // Raw mode passes bytes through unchanged, with no echo or line editing. If openpty fails,
    // both descriptors become -1, so IsOpen reports false and the destructor closes nothing.
    cfmakeraw(&raw);
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal()
{
    CloseMaster();
    if (m_slave >= 0)
        close(m_slave);
}

void PseudoTerminal::MapTo(const TempProgramFolder& folder, int comNumber) const
{
    IniFile::Write(folder.file(QLatin1String(CMFrameOption::kFileName)), QStringLiteral("COM PORTS"),
                   QStringLiteral("COM%1").arg(comNumber), m_slavePath);
}

QByteArray PseudoTerminal::ReadUntil(const QByteArray& until, int milliseconds)
{
    QByteArray got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The loop stops when `until` appears, when time runs out, when poll times out or fails, or
    // when read returns 0 or less. Whatever was gathered so far is returned.
    while (!got.contains(until)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{m_master, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0)
            break;
        char buffer[512];
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    return got;
}

void PseudoTerminal::Write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        // A write interrupted by a signal is retried; any other failure returns with the rest left
        // unwritten.
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += n;
    }
}

void PseudoTerminal::CloseMaster()
{
    if (m_master >= 0)
        close(m_master);
    // Resetting to -1 keeps a second call, or the destructor, from closing the descriptor again.
    m_master = -1;
}
