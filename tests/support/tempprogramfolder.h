#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test: QUIBEX_HOME points at it while the
// object lives, and XDG_CONFIG_HOME (with Qt's own user settings of this
// process) at a fresh configuration folder beside it, so no test reads
// what another left in the user's configuration. The option table is not reloaded: tests that read options
// call g_MFrameOption.LoadOptions() themselves.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }
    // Writes bytes to a file below the folder, creating its folders.
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_config;
    QByteArray m_previousHome;
    QByteArray m_previousConfig;
};
