// Desktop registration of ".plan" and ".kx" in a temporary data folder.
#include "mframe/shell/shellregistration.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QList<QStringList> g_launched;
void Record(const QString& program, const QStringList& args) { g_launched.append(QStringList{program} + args); }

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ShellRegistrationTest, WritesOnceAndOpensOnly)
{
    QTemporaryDir data;
    g_launched.clear();
    ShellRegistration r;
    r.dataHome = data.path();
    r.program = QStringLiteral("/opt/my \"tools\"/Quibex");
    r.launch = Record;

    EXPECT_TRUE(r.Register());
    const QByteArray desktop = Read(r.DesktopEntryPath());
    // The desktop opens a file; it never starts a run on its own.
    EXPECT_TRUE(desktop.contains("Exec=\"/opt/my \\\"tools\\\"/Quibex\" --open %f\n")) << desktop.constData();
    EXPECT_TRUE(desktop.contains("MimeType=application/x-quibex-plan;application/x-quibex-script;"));
    EXPECT_TRUE(Read(r.MimePackagePath()).contains("<glob pattern=\"*.kx\""));
    ASSERT_EQ(g_launched.size(), 3);
    EXPECT_EQ(g_launched[0], QStringList({"update-mime-database", data.path() + "/mime"}));
    EXPECT_EQ(g_launched[2], QStringList({"xdg-mime", "default", "quibex.desktop", "application/x-quibex-plan",
                                          "application/x-quibex-script"}));

    // Nothing changed: nothing written, no helper run.
    g_launched.clear();
    EXPECT_FALSE(r.Register());
    EXPECT_TRUE(g_launched.isEmpty());

    // The program moved: only the desktop entry changes.
    r.program = QStringLiteral("/usr/local/bin/Quibex");
    EXPECT_TRUE(r.Register());
    ASSERT_EQ(g_launched.size(), 2);
    EXPECT_EQ(g_launched[0].front(), "update-desktop-database");
}

TEST(ShellRegistrationTest, AFolderThatCannotBeWrittenIsIgnored)
{
    ShellRegistration r;
    r.dataHome = QStringLiteral("/proc/no-such-place");
    r.program = QStringLiteral("/usr/bin/Quibex");
    r.launch = Record;
    g_launched.clear();
    EXPECT_FALSE(r.Register());
    EXPECT_TRUE(g_launched.isEmpty());
}

} // namespace
