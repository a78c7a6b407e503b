#pragma once
#include <QSettings>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

// A settings profile in INI form, written over as every file the program
// writes (SaveFileAtomically: owner, group and mode kept). The profile is
// read whole or not at all: without a lock, again until it reads the same
// twice, so a writer that does not lock it is not seen half-way; a missing
// one reads as empty. It is written under a lock on its folder (flock: the
// folder need not take a lock file), waited for a few seconds at most.
// QSettings reads and writes only files: it works on copies that live only
// while it reads or merges one (common/profilescratch.h). Settings() holds
// the values in memory and is never written anywhere by itself.
class CProfileFile {
public:
    explicit CProfileFile(const QString& path);
    // Syncs what was changed here since the last Sync, which said its own
    // answer; a failure here is not said.
    ~CProfileFile();
    CProfileFile(const CProfileFile&) = delete;
    CProfileFile& operator=(const CProfileFile&) = delete;

    QSettings& Settings() { return *m_settings; }
    QString FileName() const { return m_path; }
    // Sets `key` to `value` where that differs from `shown`, what the window
    // showed for it (the value read, or its default where the profile lacked
    // it). Where it does not, the user changed nothing: `value` is only a
    // default, kept apart from Settings(), which a Sync writes only where the
    // profile as it then stands under the lock lacks the key, never over what
    // another program stored meanwhile.
    void SetValue(const QString& key, const QVariant& value, const QVariant& shown);
    // Whether a value was set or removed here since the profile was read
    // (a value set to what it was is no change), or a default given for a
    // key it lacked.
    bool HasChanges() const;
    // Reads the profile again, puts what was changed here over it (and the
    // defaults given here where it lacks their keys) and writes it where
    // that changes its bytes, under the lock (taken only for a write);
    // Settings() then holds the profile as written. `alsoUnderLock` is more
    // work under that lock (another file kept with the profile): it runs
    // before the write, with Settings() holding the profile as it stands and
    // the changes made here over it, and what it sets or gives as a default
    // there is written too; it does not run when the lock could not be
    // taken. Answers why the profile could not be read or written (also when
    // it could not be read when opened: nothing is ever written over it
    // then); empty when it was, or needed no write. The answer does not name
    // the profile: the caller's sentence does.
    QString Sync(const std::function<void()>& alsoUnderLock = {});

private:
    struct Changes {
        QVariantMap set;
        QStringList removed;
        QVariantMap defaults; // for keys that neither the profile nor `set` holds
        bool IsEmpty() const { return set.isEmpty() && removed.isEmpty() && defaults.isEmpty(); }
        bool operator==(const Changes& other) const;
    };
    Changes ChangesHere() const;
    // The defaults given here for keys that neither `profile` nor `set` holds.
    QVariantMap DefaultsLacking(const QVariantMap& profile, const QVariantMap& set) const;
    QString Write(const std::function<void()>& alsoUnderLock);
    // Makes Settings() hold `values`.
    void Hold(const QVariantMap& values);
    // Makes Settings() and the values as read `values`.
    void Take(const QVariantMap& values, const QByteArray& bytes);

    QString m_path;
    QString m_openFailure;
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_read;     // every value as last read or written
    QVariantMap m_defaults; // given by SetValue since the last Sync that did not fail
    QByteArray m_readBytes; // the profile's bytes then
    Changes m_answered;     // the changes the last Sync answered for
};
