// The editor's profile, "Quibex Tool.ini" in the program folder, in the
// real program: the Replace dialog opened and closed (Escape) with a
// temporary folder that takes no copy of the profile leaves the profile's
// bytes as they were, a profile that cannot be read is left as it is and
// said in a box, and so is one whose folder another program keeps locked.
// What another window stores while a dialog is up stays.
#include "common/profilefile.h"
#include "realeditor.h"
#include "support/folderlock.h"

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

// Find (Ctrl+F, a text typed and found) and Replace (Ctrl+H, Escape) on a
// first start and on a profile that lacks their keys: while the dialog is up
// another window stores its match case and whole word. The close keeps
// them, writes the text typed, and what the dialog showed only for keys
// the profile still lacks.
TEST(EditorProfile, ADialogKeepsWhatAnotherWindowStoredWhileItWasUp)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    const char* const lacking = "[KxEdit]\nPageSetup\\LeftMargin=1500\n";
    const struct {
        const char* name;
        const char* atOpen; // none: no profile yet
        const char* group;
        const char* open;   // the dialog's key
        const char* title;
        const char* keys;   // to the dialog, which closes on them
        const char* text;   // FindWhat at the end
    } rows[] = {
        {"Find on a first start", nullptr, "KxEdit/Find", "ctrl+f", "Find", "xdotool type --delay 20 Touch; xdotool key Return",
         "Touch"},
        {"Find on a profile lacking its keys", lacking, "KxEdit/Find", "ctrl+f", "Find",
         "xdotool type --delay 20 Touch; xdotool key Return", "Touch"},
        {"Replace on a first start", nullptr, "KxEdit/Replace", "ctrl+h", "Replace", "xdotool key Escape", ""},
        {"Replace on a profile lacking its keys", lacking, "KxEdit/Replace", "ctrl+h", "Replace", "xdotool key Escape",
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempProgramFolder home;
        const QString profile = home.file("Quibex Tool.ini");
        if (row.atOpen)
            home.write("Quibex Tool.ini", row.atOpen);
        home.write("TestSuite/Script/A.kx", "M.Touch(1);\r\n");
        RealEditor editor(desktop, home);
        ASSERT_TRUE(editor.IsUp());
        ASSERT_TRUE(editor.Open(home.file("TestSuite/Script/A.kx")));
        EXPECT_EQ(editor.Run(QStringLiteral(R"sh(focus "$wid"; xdotool key %1; keys_on %2 && echo up)sh")
                                 .arg(row.open, row.title)),
                  "up");
        const QString group = QString::fromLatin1(row.group);
        {
            CProfileFile other(profile);
            other.Settings().setValue(group + "/MatchCase", 1);
            other.Settings().setValue(group + "/WholeWord", 1);
            ASSERT_EQ(other.Sync(), QString());
        }
        EXPECT_EQ(editor.Run(QStringLiteral(R"sh(%1
timeout 30 sh -c 'while xdotool search --onlyvisible --name "^%2$" >/dev/null; do sleep 0.1; done' && echo closed)sh")
                                 .arg(row.keys, row.title)),
                  "closed");
        EXPECT_EQ(editor.ExitCode(), 0);

        QSettings saved(profile, QSettings::IniFormat);
        EXPECT_EQ(saved.value(group + "/MatchCase").toInt(), 1);
        EXPECT_EQ(saved.value(group + "/WholeWord").toInt(), 1);
        EXPECT_TRUE(saved.contains(group + "/FindWhat")) << "a default the profile lacked";
        EXPECT_EQ(saved.value(group + "/FindWhat").toString(), row.text);
        EXPECT_EQ(saved.value("KxEdit/PageSetup/LeftMargin").toInt(), row.atOpen ? 1500 : 0);
    }
}

// Another program keeps the program folder locked for a minute, for reasons
// of its own: Find (Ctrl+F) still comes up at once with the text stored, and
// its close with a new text to keep gives up on the lock after a few
// seconds, while the other program still holds it, and says so once, in a
// box that names the profile. Nothing writes the profile after that box,
// even once the lock is free: what the box said holds.
TEST(EditorProfile, AProgramFolderLockedByAnotherProgramIsToldOnceAndNotWrittenAfter)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    TempProgramFolder home;
    const QString profile = home.file("Quibex Tool.ini");
    const QByteArray written = "[KxEdit]\nFind\\FindWhat=here\nFind\\MatchCase=0\nFind\\WholeWord=0\n";
    home.write("Quibex Tool.ini", written);
    home.write("TestSuite/Script/A.kx", "M.Touch(1);\r\n");
    QProcessEnvironment environment;
    environment.insert("QT_LOGGING_RULES", "quibex.trace.debug=true");
    const QString errors = home.file("errors.txt");
    RealEditor editor(desktop, home, environment, errors);
    ASSERT_TRUE(editor.IsUp());
    ASSERT_TRUE(editor.Open(home.file("TestSuite/Script/A.kx")));
    FolderLockHolder holder(home.path());
    ASSERT_TRUE(holder.Holds());

    EXPECT_EQ(editor.Run(R"sh(focus "$wid"; xdotool key ctrl+f; keys_on Find || exit
printf none | xclip -selection clipboard -i >/dev/null 2>&1
xdotool key ctrl+a ctrl+c
n=0; while [ "$(xclip -selection clipboard -o -target UTF8_STRING 2>/dev/null)" = none ] && [ $n -lt 300 ]; do
  n=$((n+1)); sleep 0.1
done
xclip -selection clipboard -o -target UTF8_STRING; echo
xdotool type --delay 20 Touch; xdotool key Return
box_up)sh")
                  .toStdString(),
              "here\nbox up");
    EXPECT_TRUE(holder.Holds()) << "the close waited on for the lock";
    holder.Release();
    editor.Run("keys_on 'Quibex Tool' && xdotool key Return");
    EXPECT_EQ(editor.ExitCode(), 0);

    EXPECT_EQ(Read(profile).toStdString(), written.toStdString());
    const QByteArray said = Read(errors);
    EXPECT_EQ(said.count(QStringLiteral("MessageBox: The settings could not be saved in %1: another program held its "
                                        "lock for more than 5 seconds.")
                             .arg(profile)
                             .toUtf8()),
              1)
        << said.constData();
    EXPECT_EQ(said.count("could not be saved"), 1) << said.constData();
}

} // namespace
