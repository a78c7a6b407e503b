// A settings profile written over as every file the program writes: what
// each holder changed reaches the file, over what others stored meanwhile.
#include "common/profilefile.h"
#include "support/folderlock.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// Two programs on one profile, each changing its own keys, with the event
// loop running between (where QSettings would write on its own): the file
// ends with both changes, and a key one of them only read keeps the value
// the other stored.
TEST(ProfileFiles, KeepWhatOtherHoldersStoredMeanwhile)
{
    TempProgramFolder home;
    const QString path = home.file("Sorbequint.ini");
    home.write("Sorbequint.ini", "[Window]\nx=1\ny=1\n");
    CProfileFile first(path);
    CProfileFile second(path);
    EXPECT_EQ(first.Settings().value("Window/y").toInt(), 1);
    first.Settings().setValue("Window/x", 10);
    second.Settings().setValue("Window/y", 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(second.Sync(), QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(first.Sync(), QString());
    QSettings file(path, QSettings::IniFormat);
    EXPECT_EQ(file.value("Window/x").toInt(), 10);
    EXPECT_EQ(file.value("Window/y").toInt(), 20);
    EXPECT_EQ(first.Settings().value("Window/y").toInt(), 20) << "read again at the sync";
}

// A value set against what the window showed for it is a change where it
// differs; where it does not, it is only a default: written where the
// profile as it stands at the sync lacks the key, never over what another
// holder stored while this one was up, whether given before the sync, under
// its lock or left to the end. A first start (no profile yet) and a profile
// that lacks the key alike.
TEST(ProfileFiles, AValueLeftAsShownIsWrittenOnlyWhereTheProfileLacksIt)
{
    enum class Sync { Plain, UnderLock, AtTheEnd };
    const char* const lacking = "[Other]\nkept=yes\n";
    const char* const holding = "[Connection]\nBaudrate=300\n[Other]\nkept=yes\n";
    const struct {
        const char* name;
        const char* atOpen;    // the profile's text; none: no profile yet
        const char* meanwhile; // what another holder stores for the key; none: nothing
        const char* value;
        const char* shown;
        Sync sync;
        bool hasChanges; // after the value was set
        const char* inFile;
    } rows[] = {
        {"first start, stored meanwhile", nullptr, "57600", "115200", "115200", Sync::Plain, true, "57600"},
        {"first start, stored meanwhile, under the lock", nullptr, "57600", "115200", "115200", Sync::UnderLock, true,
         "57600"},
        {"first start, stored meanwhile, at the end", nullptr, "57600", "115200", "115200", Sync::AtTheEnd, true,
         "57600"},
        {"first start, nobody stored", nullptr, nullptr, "115200", "115200", Sync::Plain, true, "115200"},
        {"lacking, stored meanwhile", lacking, "57600", "115200", "115200", Sync::Plain, true, "57600"},
        {"lacking, nobody stored, under the lock", lacking, nullptr, "115200", "115200", Sync::UnderLock, true,
         "115200"},
        {"lacking, nobody stored, at the end", lacking, nullptr, "115200", "115200", Sync::AtTheEnd, true, "115200"},
        {"lacking, changed here", lacking, "57600", "9600", "115200", Sync::Plain, true, "9600"},
        {"lacking, changed here, under the lock", lacking, "57600", "9600", "115200", Sync::UnderLock, true, "9600"},
        {"held, stored meanwhile", holding, "57600", "300", "300", Sync::Plain, false, "57600"},
        {"held, changed here", holding, "57600", "9600", "300", Sync::AtTheEnd, true, "9600"},
    };
    const QString key = QStringLiteral("Connection/Baudrate");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempProgramFolder home;
        const QString path = home.file("Sorbequint.ini");
        if (row.atOpen)
            home.write("Sorbequint.ini", row.atOpen);
        {
            CProfileFile window(path);
            if (row.meanwhile) {
                CProfileFile other(path);
                other.Settings().setValue(key, row.meanwhile);
                ASSERT_EQ(other.Sync(), QString());
            }
            const auto setValue = [&] { window.SetValue(key, QString(row.value), QString(row.shown)); };
            if (row.sync != Sync::UnderLock) {
                setValue();
                EXPECT_EQ(window.HasChanges(), row.hasChanges);
            }
            if (row.sync == Sync::Plain) {
                EXPECT_EQ(window.Sync(), QString());
            } else if (row.sync == Sync::UnderLock) {
                EXPECT_EQ(window.Sync(setValue), QString());
            }
            if (row.sync != Sync::AtTheEnd) {
                EXPECT_EQ(window.Settings().value(key).toString(), row.inFile) << "as written";
                EXPECT_FALSE(window.HasChanges());
            }
        }
        QSettings file(path, QSettings::IniFormat);
        EXPECT_EQ(file.value(key).toString(), row.inFile);
        EXPECT_EQ(file.value("Other/kept").toString(), row.atOpen ? "yes" : "");
    }
}

// Four programs each set a key of their own and sync the profile at the
// same moment, round after round: after each round the profile holds every
// program's key as set in that round, and the key none of them set.
TEST(ProfileFiles, HoldersSyncingAtOneMomentLoseNoKey)
{
    TempProgramFolder home;
    const QString path = home.file("Sorbequint.ini");
    home.write("Sorbequint.ini", "[Other]\nkept=yes\n");
    constexpr int kRounds = 20;
    QProcess holders[4];
    for (int i = 0; i < 4; ++i) {
        holders[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holders[i].start(PROFILE_HOLDER, {path, QStringLiteral("Holders/h%1").arg(i), QString::number(kRounds)});
        ASSERT_TRUE(holders[i].waitForStarted(20000));
    }
    const auto said = [&](QProcess& holder) {
        const QDeadlineTimer deadline(60000);
        while (!holder.canReadLine() && !deadline.hasExpired())
            holder.waitForReadyRead(100);
        return holder.readLine().trimmed();
    };
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        for (QProcess& holder : holders)
            ASSERT_EQ(said(holder), "ready");
        for (QProcess& holder : holders)
            holder.write("go\n");
        for (QProcess& holder : holders)
            holder.waitForBytesWritten(20000);
        for (QProcess& holder : holders)
            ASSERT_EQ(said(holder), "synced");
        QSettings file(path, QSettings::IniFormat);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(file.value(QStringLiteral("Holders/h%1").arg(i)).toInt(), round) << "holder " << i;
        EXPECT_EQ(file.value("Other/kept").toString(), "yes");
    }
    for (QProcess& holder : holders)
        EXPECT_TRUE(holder.waitForFinished(20000));
}

// Another program that keeps the profile's folder locked (for a minute,
// for reasons of its own) holds up neither the open nor a sync with nothing
// to write; a sync with a change gives up after a few seconds, writes
// nothing and says why, and the end does not write again what that sync
// answered for, even once the lock is free.
TEST(ProfileFiles, AnotherProgramsLockIsWaitedForAFewSecondsAtMost)
{
    TempProgramFolder home;
    const QString path = home.file("Sorbequint.ini");
    home.write("Sorbequint.ini", "[Window]\nx=1\n");
    FolderLockHolder holder(home.path());
    ASSERT_TRUE(holder.Holds());
    {
        CProfileFile profile(path);
        EXPECT_EQ(profile.Settings().value("Window/x").toInt(), 1);
        EXPECT_EQ(profile.Sync(), QString());
        profile.Settings().setValue("Window/x", 2);
        bool ranUnderLock = false;
        EXPECT_EQ(profile.Sync([&] { ranUnderLock = true; }),
                  QStringLiteral("another program held its lock for more than 5 seconds"));
        EXPECT_FALSE(ranUnderLock);
        EXPECT_TRUE(holder.Holds()) << "the sync waited until the lock was free";
        holder.Release();
    }
    EXPECT_EQ(home.read("Sorbequint.ini"), "[Window]\nx=1\n");
}

// A program that rewrites the profile in place, without the lock, again and
// again: every open reads one whole version of it, never a mix of two, or
// says that it could not read it.
TEST(ProfileFiles, AnOpenReadsOneWholeVersionOfAProfileRewrittenInPlace)
{
    TempProgramFolder home;
    const QString path = home.file("Sorbequint.ini");
    constexpr int kKeys = 8000; // some pages: a read takes several reads of the file
    QByteArray versions[2];
    for (int v = 0; v < 2; ++v) {
        versions[v] = "[Keys]\n";
        for (int k = 0; k < kKeys; ++k)
            versions[v] += "k" + QByteArray::number(k).rightJustified(5, '0') + '=' + QByteArray(20, "ab"[v]) + '\n';
    }
    home.write("Sorbequint.ini", versions[0]);
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        for (int n = 0; fd >= 0 && !stop; ++n) {
            const QByteArray& bytes = versions[n % 2];
            if (::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size())
                break;
            ::usleep(200);
        }
        if (fd >= 0)
            ::close(fd);
    });
    for (int open = 0; open < 100; ++open) {
        SCOPED_TRACE(open);
        CProfileFile profile(path);
        QSet<QString> values;
        for (const QString& key : profile.Settings().allKeys())
            values.insert(profile.Settings().value(key).toString());
        if (values.isEmpty()) {
            EXPECT_EQ(profile.Sync(), QStringLiteral("it changed each time it was read"));
            continue;
        }
        EXPECT_EQ(profile.Settings().allKeys().size(), kKeys);
        EXPECT_EQ(values.size(), 1) << "a mix of two versions";
    }
    stop = true;
    writer.join();
}

} // namespace
