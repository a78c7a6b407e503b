#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The temporary folders tried, in order, each once: QDir::tempPath()
// (TMPDIR), $XDG_RUNTIME_DIR, /tmp, /dev/shm. Only absolute paths, never
// the root folder itself.
QStringList TemporaryFolders();

// A folder of this user's own inside a temporary folder that others share:
// "<temporary>/quibex-<uid>", owned by this user, mode 0700, not a link.
// It is checked once when opened and then used through its descriptor.
// A name another user took first is passed over for the next one
// ("quibex-<uid>.1" to ".7"): what others make in the shared folder decides
// neither where this user's files go nor whether they can be made.
class COwnFolder {
public:
    // Opens this user's folder in `temporary`, making it where `make`.
    COwnFolder(const QString& temporary, bool make);
    ~COwnFolder();
    COwnFolder(COwnFolder&& other) noexcept;
    COwnFolder& operator=(COwnFolder&&) = delete;
    COwnFolder(const COwnFolder&) = delete;
    COwnFolder& operator=(const COwnFolder&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // Its path, for what is said and for work that needs a path.
    QByteArray Path() const { return m_path; }
    // Why it could not be opened: the system's error text.
    QString Error() const;

private:
    COwnFolder(int fd, QByteArray path) : m_fd(fd), m_path(std::move(path)) {}
    friend std::vector<COwnFolder> ExistingOwnFolders();

    int m_fd = -1;
    int m_error = 0;
    QByteArray m_path;
};

// This user's folders that exist in the temporary folders, under any of
// the names they may have, each once (a folder reached by two names is
// one): a copy kept under a later name while another user held the first
// is still found once that name is free.
std::vector<COwnFolder> ExistingOwnFolders();

// The names in an open folder, without "." and "..".
QList<QByteArray> NamesInFolder(int folder);

// Removes `name` from the open `folder`, and all it holds when it is a
// folder, each entry through the folder it was found in: never by a path
// that someone could lead elsewhere meanwhile. Links are removed, not
// followed.
bool RemoveEntryAt(int folder, const QByteArray& name);
