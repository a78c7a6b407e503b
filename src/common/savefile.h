#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/stat.h>

// Writes a whole file through a temporary file in the same folder and a
// rename, so readers see the old file or the new one and a failed write
// (a full disk) leaves the old file whole. The temporary file is named
// "<name>.saving.XXXXXX" (six random letters), a name nobody else gives a
// file, so what an interrupted save leaves is told from the user's files by
// its name alone. A save through a symbolic link writes the link's target;
// a file keeps its permissions, its owner and its group, a new one gets the
// usual ones.
//
// A file with more than one hard link is written in place, so every link
// keeps seeing it; so is a file whose owner or group the new file cannot be
// given (a group member's save of a shared file). Its old bytes are first
// copied beside it
// ("<name>.original.XXXXXX", synced), and a write that fails part way
// (a full disk) puts them back before the failure is answered. Only when
// even that fails is the copy left, and the error names it.
class CAtomicFileWriter {
public:
    explicit CAtomicFileWriter(const QString& path);
    ~CAtomicFileWriter(); // an uncommitted write is dropped
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    bool Open();
    // Only the owner may read and write the file (for what a run writes).
    bool SetOwnerOnly();
    // Writes every byte or fails.
    bool Write(const char* data, qsizetype size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Puts the file in place (on the disk first); false leaves the old one.
    bool Commit();
    void Cancel();
    QString ErrorString() const { return m_error; }
    // After a Commit: the file as written (identity, size, times), for
    // telling later whether another program changed it.
    const struct stat& Written() const { return m_written; }

private:
    bool Fail(const QString& what);
    bool OpenInPlace(const struct stat& existing);
    // Gives the temporary file the owner and group of `existing`; false
    // when this user may not.
    bool TakeOwnerOf(const struct stat& existing);
    // Puts the old bytes back from the copy; false when that failed too.
    bool RestoreOriginal();

    QString m_path;
    QByteArray m_target;    // the file written, links followed
    QByteArray m_temporary; // while open
    QByteArray m_original;  // in place: the copy of the old bytes
    qint64 m_originalSize = 0;
    int m_fd = -1;
    QString m_error;
    struct stat m_written {};
};

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// True for the name of what an interrupted save left: "<name>.saving.XXXXXX"
// where <name> ends in one of `extensions` (".ini", ".kx" ...; any case).
bool IsInterruptedSaveName(const QString& fileName, const QStringList& extensions);

// Removes from `folder` the files that IsInterruptedSaveName takes for left
// over by an interrupted save and that were last written at least
// `minAgeSeconds` ago (a save in progress takes far less). Answers the
// removed paths.
QStringList RemoveInterruptedSaves(const QString& folder, const QStringList& extensions, int minAgeSeconds);
