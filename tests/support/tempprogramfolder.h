#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test: QUIBEX_HOME points at it while the
// object lives. The option table is not reloaded: tests that read options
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
    QByteArray m_previousHome;
};
