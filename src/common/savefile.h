#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/stat.h>

// Writes a whole file through a temporary file in the same folder and a
// rename, so readers see the old file or the new one and a failed write
// (a full disk) leaves the old file whole. The temporary file is named
// "<name>.saving.XXXXXX" (six random letters), a name nobody else gives a
// file, so what an interrupted save leaves is told from the user's files by
// its name alone. A save through a symbolic link writes the link's target;
// a file keeps its permissions (set-ID bits too), its owner, its group, its
// ACL and its extended attributes; a new one gets the usual ones.
//
// A file is written in place where the new file could not be like it: a
// file with more than one hard link (so every link keeps seeing it), one
// whose owner, group, ACL or attributes the new file cannot be given (a
// group member's save of a shared file), and one in a folder that takes no
// new file. Its old bytes are first copied and synced, beside it
// ("<name>.original.XXXXXX", with the file's group, ACL and mode) or, where
// the folder takes no new file, into the user's temporary folder with a
// link "<copy>.of" naming the file (and held in memory). A write that fails
// part way (a full disk) puts them back before the failure is answered.
// Only when even that fails, or the program is killed during the write,
// does the copy stay: the error names it, and KeptOldTextNotices tells of
// it later.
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
    QString FolderRefusal(int failure) const;
    bool OpenInPlace(const struct stat& existing);
    // The old bytes, held here and copied into the user's temporary
    // folder; answers the copy's handle, -1 with errno set.
    int KeepInTemporaryFolder();
    // Gives the file its own mode back after the last write.
    bool PutFinalMode();
    void DropOriginal();
    // Gives the temporary file the owner and group of `existing`; false
    // when this user may not.
    bool TakeOwnerOf(const struct stat& existing);
    // Puts the old bytes back from the copy; false when that failed too.
    bool RestoreOriginal();

    QString m_path;
    QByteArray m_target;    // the file written, links followed
    QByteArray m_temporary; // while open
    QByteArray m_original;  // in place: the copy of the old bytes
    QByteArray m_record;    // its link to the file, where it is not beside it
    std::optional<QByteArray> m_originalBytes; // the old bytes, where not beside it
    qint64 m_originalSize = 0;
    std::optional<mode_t> m_finalMode;
    int m_fd = -1;
    QString m_error;
    struct stat m_written {};
};

// Writes every byte to the open file `fd`; false with errno set.
bool WriteAll(int fd, QByteArrayView bytes);
// The whole file at `path` (bytes on disk); nullopt when it cannot be read
// to its end, with the system's error in `error`.
std::optional<QByteArray> ReadWholeFile(const QByteArray& path, int* error = nullptr);

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// True for the name of what an interrupted save left: "<name>.saving.XXXXXX"
// where <name> ends in one of `extensions` (".ini", ".kx" ...; any case).
bool IsInterruptedSaveName(const QString& fileName, const QStringList& extensions);

// Removes from `folder` the files that IsInterruptedSaveName takes for left
// over by an interrupted save and that were last written at least
// `minAgeSeconds` ago (a save in progress takes far less). Answers the
// removed paths.
QStringList RemoveInterruptedSaves(const QString& folder, const QStringList& extensions, int minAgeSeconds);

// What saves cut short (a kill or a crash during a save in place) left of
// the file at `path`, or of the files in the folder `path`: one sentence
// each, naming the file and where its old text is kept.
QStringList KeptOldTextNotices(const QString& path);
