#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes a file through a temporary file in the same folder and a rename, so
// readers see the old file or the new one and a failed write (a full disk)
// leaves the old file whole. The file is the one on disk whose name reads as
// the path (DiskPath), so a name that is not UTF-8 is written in place; the
// new file keeps the old one's permissions, and a link is written through to
// its target. Every write goes straight to the system and is checked.
class CSaveFile {
public:
    explicit CSaveFile(const QString& path) : m_path(path) {}
    ~CSaveFile() { cancelWriting(); }
    CSaveFile(const CSaveFile&) = delete;
    CSaveFile& operator=(const CSaveFile&) = delete;

    bool open();
    bool write(const QByteArray& bytes);
    // Puts the written file in place of the old one.
    bool commit();
    // Removes the temporary file; the old file stays.
    void cancelWriting();
    QString errorString() const { return m_error; }

private:
    bool Fail(int error);

    QString m_path;
    QByteArray m_target;
    QByteArray m_temporary;
    int m_fd = -1;
    QString m_error;
};

// The whole file at once through CSaveFile.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// What an interrupted save leaves: "<name>.XXXXXX", the file's name and six
// random letters. True for such a name whose file name ends in one of
// `extensions` (".ini", ".kx" ...; any case). A name whose six letters are
// all of one case is not taken for one (they are mixed in nearly every
// temporary name, and "notes.kx.backup" is the user's own).
bool IsInterruptedSaveName(const QString& fileName, const QStringList& extensions);

// Removes from `folder` the files that IsInterruptedSaveName takes for left
// over by an interrupted save and that were last written at least
// `minAgeSeconds` ago (a save in progress takes far less). Answers the
// removed paths.
QStringList RemoveInterruptedSaves(const QString& folder, const QStringList& extensions, int minAgeSeconds);
