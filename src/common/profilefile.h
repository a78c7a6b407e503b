#pragma once
#include <QSettings>
#include <QString>
#include <QVariantMap>
#include <memory>

// A settings profile in INI form, written over as every file the program
// writes (SaveFileAtomically: owner, group and mode kept). The profile is
// read whole or not at all, under a lock on its folder (flock: the folder
// need not take a lock file); a missing one reads as empty. QSettings reads
// and writes only files: it works on copies that live only while it reads
// or merges one (common/profilescratch.h). Settings() holds the values in
// memory and is never written anywhere by itself.
class CProfileFile {
public:
    explicit CProfileFile(const QString& path);
    ~CProfileFile(); // syncs what was changed here; a failure is not said
    CProfileFile(const CProfileFile&) = delete;
    CProfileFile& operator=(const CProfileFile&) = delete;

    QSettings& Settings() { return *m_settings; }
    QString FileName() const { return m_path; }
    // Whether a value was set or removed here since the profile was read
    // (a value set to what it was is no change).
    bool HasChanges() const;
    // Reads the profile again under the lock, puts what was changed here
    // over it and writes it where that changes its bytes; Settings() then
    // holds the profile as written. Answers why the profile could not be
    // read or written (also when it could not be read when opened: nothing
    // is ever written over it then); empty when it was, or needed no write.
    QString Sync();

private:
    struct Changes {
        QVariantMap set;
        QStringList removed;
        bool IsEmpty() const { return set.isEmpty() && removed.isEmpty(); }
    };
    Changes ChangesHere() const;
    // Makes Settings() and the values as read `values`.
    void Take(const QVariantMap& values, const QByteArray& bytes);

    QString m_path;
    QString m_openFailure;
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_read;     // every value as last read or written
    QByteArray m_readBytes; // the profile's bytes then
};
