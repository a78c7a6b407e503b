#pragma once
#include "common/fileidentity.h"
#include "common/savetraces.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/stat.h>

// Writes a whole file through a temporary file in the same folder and a
// rename, so readers see the old file or the new one and a failed write
// (a full disk) leaves the old file whole. A save through a symbolic link
// writes the link's target; a file keeps its permissions (set-ID bits too),
// its owner, its group, its ACL and its extended attributes; a new one gets
// the usual ones. The file is checked once, when the save opens, and then
// reached through the descriptor of what was checked. Given the file its
// caller read or checked, a save writes that file or nothing: a link or
// another file put in its place since is never written. The links a path
// ends in are followed here, link by link, and one that another user owns
// in a folder that others may write (sticky or not) is not followed, as
// the system itself refuses where it protects such links.
//
// A file is written in place where the new file could not be like it: a
// file with more than one hard link (so every link keeps seeing it), one
// whose owner, group, ACL or attributes the new file cannot be given (a
// group member's save of a shared file), and one in a folder that takes no
// new file. In place, the file is opened once more following no link and
// must be the file checked; its old bytes are first copied and synced,
// beside it where its folder takes a file (with the file's group, ACL and
// mode) or else in this user's own temporary folder (the saver's alone),
// named as in common/savetraces.h. A write that fails part way (a full
// disk) puts them back before the failure is answered. Only when even that
// fails, or the program is killed during the write, does the copy stay: the
// error names it, and KeptOldTextNotices tells of it later. Whatever a save
// makes is the saver's alone until it has the file's rights.
class CAtomicFileWriter {
public:
    // `checked`: the file the caller read or checked at `path`, the only
    // one the save may write.
    explicit CAtomicFileWriter(const QString& path, std::optional<FileIdentity> checked = std::nullopt);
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
    // How a save goes, chosen once when it opens.
    enum class Road {
        None,
        RenamedOver,                 // a new file renamed over the old name
        InPlaceCopyBeside,           // written in place, the old text kept beside it
        InPlaceCopyInTemporaryFolder // written in place, the old text kept in the user's own folder
    };
    // Makes what the road needs first: the temporary file, or the copy for
    // the old text under its working name. None has failed already.
    Road ChooseRoad();
    bool OpenInPlace();
    bool KeepOldText();
    bool NameKeptCopy();
    bool StartCopyInOwnFolder(QStringList& failures);
    bool TakeOwnerOf();
    bool StillTheFileChecked() const;
    bool PutFinalMode();
    bool RestoreOriginal();
    // Removes the copy of the old text (not yet named, or no longer needed).
    void DropKeptCopy();
    void CloseAll();
    bool Fail(const QString& what);
    QString FolderRefusal(int failure) const;
    QString Replaced() const;
    bool InPlace() const { return m_road == Road::InPlaceCopyBeside || m_road == Road::InPlaceCopyInTemporaryFolder; }

    QString m_path;
    std::optional<FileIdentity> m_expected;
    QByteArray m_target; // the file written, links followed
    QByteArray m_name;   // its name in its folder
    int m_folder = -1;   // its folder
    int m_checked = -1;  // the file as checked; -1 for a new file
    struct stat m_existing {};
    Road m_road = Road::None;
    int m_fd = -1;          // what is written
    QByteArray m_temporary; // its name in m_folder, while a new file
    // In place: the copy of the old text, its folder, its name there (the
    // working name until it is whole) and its link to the file.
    int m_kept = -1;
    int m_keptFolder = -1;
    QByteArray m_keptFolderPath;
    QByteArray m_keptName;
    QByteArray m_record;
    bool m_keptWhole = false;
    qint64 m_originalSize = 0;
    std::optional<mode_t> m_finalMode;
    QString m_error;
    struct stat m_written {};
};

// Writes every byte to the open file `fd`; false with errno set.
bool WriteAll(int fd, QByteArrayView bytes);
// The whole file at `path` (bytes on disk); nullopt when it cannot be read
// to its end, with the system's error in `error`.
std::optional<QByteArray> ReadWholeFile(const QByteArray& path, int* error = nullptr);

// What a save says when another file or a link took the place of the one
// it was to write.
QString ReplacedWhileSaved(const QString& path);

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                        std::optional<FileIdentity> checked = std::nullopt);

// The steps of a save, for tests that act between them: Made follows the
// making of each file (the temporary file, the copy of the old text).
enum class SaveStep { Checked, Made, Opened, CopyWritten, OldTextKept, Committing };
void SetSaveStepHook(std::function<void(SaveStep)> hook);
