#pragma once
// Helpers of the device worker's tests: the device-link library installed
// into a temporary program folder, captured trace and output lines, and a
// pseudo-terminal standing in for a serial device.
#include "support/tempprogramfolder.h"
#include "support/tracecapture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mutex>

// Copies a build of the device-link library into the program folder as
// "libvorrax.so" (the real library unless another file is named).
void InstallVorrax(const TempProgramFolder& folder, const char* libraryFile = VORRAX_LIBRARY_FILE);

// Collects the worker's output-pane lines while it lives.
class LineCapture {
public:
    LineCapture();
    ~LineCapture();
    QStringList Lines() const;

private:
    mutable std::mutex m_lock;
    QStringList m_lines;
};

// A pseudo-terminal: the test holds the master side, the program opens the
// slave by the COM number the option file maps to it.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    bool IsOpen() const { return m_master >= 0; }
    QString SlavePath() const { return m_slavePath; }
    // Writes the COM mapping into the program folder's option file.
    void MapTo(const TempProgramFolder& folder, int comNumber) const;
    // Reads until the text holds `until` or the time runs out.
    QByteArray ReadUntil(const QByteArray& until, int milliseconds);
    void Write(const QByteArray& bytes);
    void CloseMaster();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
