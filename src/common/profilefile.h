#pragma once
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A settings profile in INI form, written over as every file the program
// writes (SaveFileAtomically: owner, group and mode kept). QSettings works
// on a private copy of the file and never writes the file itself; Sync()
// merges what other programs stored in the file meanwhile and writes it.
class CProfileFile {
public:
    explicit CProfileFile(const QString& path);
    ~CProfileFile(); // syncs; a failure is not said
    CProfileFile(const CProfileFile&) = delete;
    CProfileFile& operator=(const CProfileFile&) = delete;

    QSettings& Settings() { return *m_settings; }
    QString FileName() const { return m_path; }
    // Reads the file again, keeps what was changed here over it and writes
    // it where that changes its bytes. Answers why the file could not be
    // written (DiskPath::WriteRefusal or the save's error); empty when it
    // was, or needed no write.
    QString Sync();

private:
    QString m_path;
    QTemporaryDir m_folder;
    QString m_copy;
    std::unique_ptr<QSettings> m_settings;
};
