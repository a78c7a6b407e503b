// File moves through a stand-in adb that writes down the arguments it gets:
// names that start with "-" must reach it as files, never as options.
#include "ifstestsupport.h"

#include "iface/handsetrequest.h"
#include "iface/ifsadb.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class AdbFileArguments : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home.write("ADB/adb", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
        QFile::setPermissions(m_home.file("ADB/adb"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The arguments after "-s <serial>", as the program got them, one a line.
    QString Arguments() const
    {
        const QStringList lines = QString::fromUtf8(m_home.read("ADB/args.txt")).split('\n');
        return lines.mid(2).join('\n');
    }
    TempProgramFolder m_home;
};

TEST_F(AdbFileArguments, NamesStartingWithADashStayFileNames)
{
    CIFSAdb links(nullptr);
    struct Case {
        const char* what;
        int (CIFSAdb::*run)(HandsetRequest&);
        const char* param;
        const char* view;
        const char* args;
    } cases[] = {
        {"push", &CIFSAdb::RunAdbPush, "-rf", "-data", "push\n./-rf\n./-data\n"},
        {"pull", &CIFSAdb::RunAdbPull, "-a", "-local.txt", "pull\n./-a\n./-local.txt\n"},
        {"pull pair", &CIFSAdb::RunAdbPull, "/sdcard/-x,-y", nullptr, "pull\n/sdcard/-x\n./-y\n"},
        {"install", &CIFSAdb::RunAdbInstall, "-r", nullptr, "install\n./-r\n"},
        {"plain names", &CIFSAdb::RunAdbPush, "a-b.txt", "/sdcard/a", "push\na-b.txt\n/sdcard/a\n"},
    };
    for (const Case& c : cases) {
        QFile::remove(m_home.file("ADB/args.txt"));
        HandsetRequest req;
        req.pszParam = c.param;
        req.pszView = c.view;
        EXPECT_EQ((links.*c.run)(req), 1) << c.what;
        EXPECT_EQ(Arguments().toStdString(), c.args) << c.what;
    }

    // A package name never starts with "-": refused before adb runs.
    QFile::remove(m_home.file("ADB/args.txt"));
    HandsetRequest uninstall;
    uninstall.pszParam = "-k";
    EXPECT_EQ(links.RunAdbUninstall(uninstall), 0);
    EXPECT_FALSE(QFile::exists(m_home.file("ADB/args.txt")));
}

} // namespace
