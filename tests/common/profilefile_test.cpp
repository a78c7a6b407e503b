// A settings profile written over as every file the program writes: what
// each holder changed reaches the file, over what others stored meanwhile.
#include "common/profilefile.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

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

} // namespace
