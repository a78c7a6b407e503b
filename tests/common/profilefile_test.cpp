// A settings profile written over as every file the program writes: what
// each holder changed reaches the file, over what others stored meanwhile.
#include "common/profilefile.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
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

} // namespace
