// The editor's profile, "Quibex Tool.ini" in the program folder, in the
// real program: the Replace dialog opened and closed (Escape) with a
// temporary folder that takes no copy of the profile leaves the profile's
// bytes as they were, and a profile that cannot be read is left as it is
// and said in a box.
#include "realeditor.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(EditorProfile, TheReplaceDialogKeepsTheProfileOrSaysWhyNot)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    const QByteArray written = "; written by hand\n[KxEdit]\nFind\\FindWhat=here\nPageSetup\\LeftMargin=1500\n"
                               "Replace\\FindWhat=Touch\nReplace\\ReplaceWith=Tap\nReplace\\MatchCase=1\n"
                               "Replace\\WholeWord=0\n";
    const struct {
        const char* name;
        bool tmpdirAFile;
        bool profileAFolder; // which cannot be read
    } rows[] = {{"TMPDIR a regular file", true, false}, {"the profile cannot be read", false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempProgramFolder home;
        const QString profile = home.file("Quibex Tool.ini");
        if (row.profileAFolder)
            home.write("Quibex Tool.ini/kept", "x");
        else
            home.write("Quibex Tool.ini", written);
        home.write("TestSuite/Script/A.kx", "M.Touch(1);\r\n");
        home.write("tmp", "");
        QProcessEnvironment environment;
        environment.insert("QT_LOGGING_RULES", "quibex.trace.debug=true");
        if (row.tmpdirAFile)
            environment.insert("TMPDIR", home.file("tmp"));
        const QString errors = home.file("errors.txt");
        RealEditor editor(desktop, home, environment, errors);
        ASSERT_TRUE(editor.IsUp());
        ASSERT_TRUE(editor.Open(home.file("TestSuite/Script/A.kx")));
        EXPECT_EQ(editor.Run(R"sh(focus "$wid"; xdotool key ctrl+h; keys_on Replace || exit
xdotool key Escape
timeout 30 sh -c 'while xdotool search --onlyvisible --name "^Replace$" >/dev/null; do sleep 0.1; done' && echo closed)sh"),
                  "closed");
        if (row.profileAFolder) {
            EXPECT_EQ(editor.Run("box_up"), "box up");
            editor.Run("keys_on 'Quibex Tool' && xdotool key Return");
        }
        EXPECT_EQ(editor.ExitCode(), 0);
        const QByteArray said = Read(errors);
        EXPECT_EQ(said.contains(QStringLiteral("MessageBox: The settings could not be saved in %1: ").arg(profile).toUtf8()),
                  row.profileAFolder)
            << said.constData();
        if (row.profileAFolder)
            EXPECT_EQ(QDir(profile).entryList(QDir::Files), QStringList{"kept"});
        else
            EXPECT_EQ(Read(profile), written);
    }
}

} // namespace
