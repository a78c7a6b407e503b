// File names that are not UTF-8, on a real folder: read, listed, opened,
// saved in place and resolved as stored paths.
#include "common/diskpath.h"
#include "common/savefile.h"
#include "common/storedpath.h"
#include "support/bytenames.h"
#include "support/otheruser.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

namespace {

using namespace bytenames;

// A name reads as it was written: UTF-8, CP949 or Windows-1252, and where
// its bytes are two of them, the likelier text.
TEST(DiskPath, NamesReadAsTheyWereWritten)
{
    struct Row {
        QByteArray bytes;
        QString text;
    };
    const Row rows[] = {
        {"plain.kx", QStringLiteral("plain.kx")},
        {"\xed\x95\x9c\xea\xb8\x80.kx", QStringLiteral("한글.kx")}, // UTF-8
        {kHangul + ".kx", QStringLiteral("한글.kx")},
        {"bad " + kTest + ".KX", QStringLiteral("bad 시험.KX")},
        {kCafe + ".kx", QStringLiteral("café.kx")},
        {"r\xe9sum\xe9", QStringLiteral("résumé")}, // a lead byte with a trail CP949 does not have
        {"x\xc7", QStringLiteral("xÇ")},           // a lead byte at the end
        // CP949 that is UTF-8 too, and UTF-8 that is CP949 too.
        {kCheck + ".kx", QStringLiteral("체크.kx")},
        {kHomeKey + ".kx", QStringLiteral("Home키.kx")},
        {"M\xc3\xbcller.kx", QStringLiteral("Müller.kx")},
        {"Gr\xc3\xb6\xc3\x9f" "e.kx", QStringLiteral("Größe.kx")},
        // Latin-1 letters side by side that pair up as CP949, and CP949
        // whose bytes are Latin-1 letters.
        {kSize + ".kx", QStringLiteral("Größe.kx")},
        {"\xc4pfel.kx", QStringLiteral("Äpfel.kx")},
        {"\xc6\xc4\xc0\xcf.kx", QStringLiteral("파일.kx")},
        {"Report \x96 final.kx", QStringLiteral("Report – final.kx")}, // Windows-1252
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DiskPath::NameText(row.bytes), row.text) << row.bytes.toHex().constData();
        EXPECT_EQ(DiskPath::FromBytes("/a/" + row.bytes), "/a/" + row.text);
    }
}

TEST(DiskPath, DroppedAddressesGiveTheNamesBytes)
{
    const QByteArray list = "# from a file manager\r\n"
                            "file:///home/u/bad%20%C7%D1%B1%DB.kx\r\n"
                            "http://example.com/x.kx\r\n"
                            "file://localhost/tmp/caf%E9.js\r\n"
                            "file://otherhost/tmp/far.kx\r\n"
                            "file:/tmp/short.kx";
    EXPECT_EQ(DiskPath::FilesOfUriList(list),
              QStringList({QStringLiteral("/home/u/bad 한글.kx"), QStringLiteral("/tmp/café.js"), QStringLiteral("/tmp/short.kx")}));
    EXPECT_TRUE(DiskPath::FilesOfUriList("text that is no address").isEmpty());
}

class DiskPathFolder : public ::testing::Test {
protected:
    QByteArray Root() const { return Local(m_home.path()); }
    TempProgramFolder m_home;
};

// Each name is reached by how it reads, by Qt's lossy reading (a file
// dialog) and, as a stored path, in another letter case; a save goes to the
// same entry and leaves no other file.
TEST_F(DiskPathFolder, NamesThatAreNotUtf8AreOpenedAndSavedInPlace)
{
    ASSERT_TRUE(MakeFolder(Root() + '/' + kHangul));
    struct Row {
        QByteArray folder;
        QByteArray name;
    };
    const Row rows[] = {{"", "bad " + kTest + ".kx"}, {"", kCafe + ".kx"}, {kHangul, kTest + ".Plan"},
                        {"", kCheck + ".kx"},         {"", "\xc4pfel.kx"}};
    for (const Row& row : rows) {
        const QByteArray relative = row.folder.isEmpty() ? row.name : row.folder + '/' + row.name;
        const QByteArray folder = Root() + '/' + row.folder;
        ASSERT_TRUE(Write(Root() + '/' + relative, "original\r\n"));
        const QList<QByteArray> before = List(folder);
        const QString shown = DiskPath::FromBytes(Root() + '/' + relative);
        const QString lossy = QFile::decodeName(Root() + '/' + relative);
        ASSERT_NE(lossy, shown);
        SCOPED_TRACE(shown.toStdString());

        EXPECT_TRUE(DiskPath::Entries(DiskPath::FromBytes(folder)).contains(DiskPath::NameText(row.name)));
        for (const QString& path : {shown, lossy}) {
            EXPECT_EQ(DiskPath::Bytes(path), Root() + '/' + relative);
            EXPECT_EQ(DiskPath::Real(path), shown);
            EXPECT_TRUE(DiskPath::IsFile(path));
            QFile file;
            ASSERT_TRUE(DiskPath::Open(file, path, QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "original\r\n");
        }
        EXPECT_EQ(StoredPath::Resolve(shown.toUpper()), shown);
        EXPECT_TRUE(StoredPath::IsInside(lossy, m_home.path()));

        ASSERT_TRUE(SaveFileAtomically(shown, "saved\r\n"));
        EXPECT_EQ(Read(Root() + '/' + relative), "saved\r\n");
        EXPECT_EQ(List(folder), before);
        ::chmod((Root() + '/' + relative).constData(), 0600);
        ASSERT_TRUE(SaveFileAtomically(lossy, "again\r\n"));
        EXPECT_EQ(Read(Root() + '/' + relative), "again\r\n");
        struct stat info;
        ASSERT_EQ(::stat((Root() + '/' + relative).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "the saved file keeps its permissions";
        EXPECT_EQ(List(folder), before);
    }
}

// A name kept as text (a plan's case path, a path typed or stored by an
// earlier reading) finds the file by its bytes in every reading they have,
// and as a stored path in another letter case too; it resolves to the name
// as it reads. A name that reads as none stays as written.
TEST_F(DiskPathFolder, ANameKeptAsTextFindsItsFileInEveryReading)
{
    ASSERT_TRUE(MakeFolder(Root() + "/Script"));
    struct Row {
        QByteArray bytes;
        QStringList readings; // each finds the file as it stands
        QString otherCase;    // a stored path finds it so too
    };
    const Row rows[] = {
        {kCheck + ".kx", {QStringLiteral("체크.kx"), QStringLiteral("üũ.kx")}, QStringLiteral("ÜŨ.KX")},
        {kHomeKey + ".kx", {QStringLiteral("Home키.kx"), QStringLiteral("HomeŰ.kx")}, QStringLiteral("home키.KX")},
        {kSize + ".kx", {QStringLiteral("Größe.kx"), QStringLiteral("Gr秤e.kx")}, QStringLiteral("GRÖßE.kx")},
        {"Report \x96 final.kx", {QStringLiteral("Report – final.kx"), QStringLiteral("Report \u0096 final.kx")},
         QStringLiteral("report – FINAL.kx")},
        {"\xec\xb2\xb4\xed\x81\xac.js", {QStringLiteral("체크.js")}, QStringLiteral("체크.JS")}, // UTF-8
    };
    for (const Row& row : rows) {
        const QByteArray file = Root() + "/Script/" + row.bytes;
        ASSERT_TRUE(Write(file, "x"));
        const QString shown = DiskPath::FromBytes(file);
        for (const QString& text : row.readings + QStringList{row.otherCase}) {
            SCOPED_TRACE(text.toStdString());
            const QString resolved = StoredPath::Join(m_home.path(), QStringLiteral("script\\") + text);
            EXPECT_EQ(resolved, shown);
            EXPECT_EQ(DiskPath::Bytes(resolved), file);
            if (text != row.otherCase) {
                EXPECT_EQ(DiskPath::Bytes(m_home.path() + QStringLiteral("/Script/") + text), file);
            }
        }
    }
    const QString missing = m_home.path() + QStringLiteral("/Script/체크.plan");
    EXPECT_EQ(StoredPath::Join(m_home.path(), QStringLiteral("Script\\체크.plan")), missing);
    EXPECT_EQ(DiskPath::Bytes(missing), missing.toUtf8()) << "a file about to be made is named in UTF-8";
}

TEST_F(DiskPathFolder, NewFilesAndFolderErrors)
{
    const QString folder = DiskPath::FromBytes(Root() + '/' + kHangul);
    EXPECT_FALSE(DiskPath::Exists(folder));
    ASSERT_TRUE(DiskPath::MakeFolder(folder)); // made under its UTF-8 name: nothing reads as it yet
    EXPECT_TRUE(DiskPath::IsDir(folder));
    QFile file;
    QString error;
    EXPECT_FALSE(DiskPath::Open(file, folder, QIODevice::ReadOnly, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(DiskPath::Open(file, folder + QStringLiteral("/missing.kx"), QIODevice::ReadOnly, &error));
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));
    ASSERT_TRUE(DiskPath::Open(file, folder + QStringLiteral("/new.Log"), QIODevice::ReadWrite | QIODevice::Truncate));
    file.write("line\r\n");
    file.close();
    EXPECT_TRUE(DiskPath::IsFile(folder + QStringLiteral("/new.Log")));
    CAtomicFileWriter save(folder);
    EXPECT_FALSE(save.Open()) << "a folder is not replaced by a file";
}

// What a file list shows of a folder reached through a CP949 name: each
// entry as its name reads, folders (also through a link) apart from files,
// a file's size and time, and a link to nothing without them.
TEST_F(DiskPathFolder, ListingGivesEachEntrysKindSizeAndTime)
{
    const QByteArray folder = Root() + '/' + kHangul;
    ASSERT_TRUE(MakeFolder(folder));
    ASSERT_TRUE(MakeFolder(folder + '/' + kTest));
    ASSERT_TRUE(Write(folder + '/' + kCafe + ".kx", "12345"));
    ASSERT_EQ(::symlink(kTest.constData(), (folder + "/to folder").constData()), 0);
    ASSERT_EQ(::symlink("gone", (folder + "/to nothing").constData()), 0);

    QList<DiskPath::Entry> listing = DiskPath::Listing(DiskPath::FromBytes(folder));
    std::sort(listing.begin(), listing.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(listing.size(), 4);
    const struct {
        QString name;
        bool isDir;
        bool timed;
    } expected[] = {{QStringLiteral("café.kx"), false, true},
                    {QStringLiteral("to folder"), true, true},
                    {QStringLiteral("to nothing"), false, false},
                    {QStringLiteral("시험"), true, true}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(listing[i].name, expected[i].name);
        EXPECT_EQ(listing[i].isDir, expected[i].isDir);
        EXPECT_EQ(listing[i].modified.isValid(), expected[i].timed);
    }
    EXPECT_EQ(listing[0].size, 5);
    EXPECT_LE(qAbs(listing[0].modified.secsTo(QDateTime::currentDateTime())), 60);
}

} // namespace

namespace {

// Who may write a file is the system's answer, for the user asking: a group
// that may write lets its member write although the owner may not; a file
// another user keeps to himself is refused with the system's reason and its
// owner; a mode that lets nobody write refuses root too.
TEST(DiskPathRights, WhoMayWriteIsTheSystemsAnswer)
{
    SKIP_UNLESS_ROOT();
    using namespace otheruser;
    constexpr gid_t kOtherGroup = 34567;
    const QByteArray denied = "Permission denied: the file belongs to user 12345";
    const struct {
        const char* name;
        mode_t mode;
        uid_t owner;
        gid_t group;
        uid_t asker;
        QByteArray refusal;
    } rows[] = {
        {"0464, its group's member", 0464, kOwner, kGroup, kMember, ""},
        {"0664 of another owner and group", 0664, kOwner, kOtherGroup, kMember, denied},
        {"0600 of another owner, his group's member", 0600, kOwner, kGroup, kMember, denied},
        {"0644, its owner", 0644, kOwner, kGroup, kOwner, ""},
        {"0444, its owner", 0444, kOwner, kGroup, kOwner, DiskPath::kReadOnlyRefusal},
        {"0464, its owner", 0464, kOwner, kGroup, kOwner, DiskPath::kReadOnlyRefusal},
        {"0444, root", 0444, 0, 0, 0, DiskPath::kReadOnlyRefusal},
        {"0444 of another owner, root", 0444, kOwner, kGroup, 0, DiskPath::kReadOnlyRefusal},
        {"0644, root", 0644, 0, 0, 0, ""},
        {"0600 of another owner, root", 0600, kOwner, kGroup, 0, ""},
    };
    TempProgramFolder home;
    Give(home.path(), 0, 0, 0755);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        home.write("a.kx", "text");
        Give(home.file("a.kx"), row.owner, row.group, row.mode);
        const QString path = home.file("a.kx");
        const QByteArray answer = RunAs(row.asker, row.asker == kMember ? kGroup : row.owner == row.asker ? row.group : 0, [&] {
            return DiskPath::WriteRefusal(path).toUtf8() + '|' + (DiskPath::IsWritable(path) ? "writable" : "not");
        });
        EXPECT_EQ(answer.toStdString(), (row.refusal + '|' + (row.refusal.isEmpty() ? "writable" : "not")).toStdString());
    }
}

// A file on a read-only mount is refused for that reason alone, also to
// root with a user's file, and a save says so.
TEST(DiskPathRights, AReadOnlyMountIsRefusedWithItsOwnReason)
{
    SKIP_UNLESS_ROOT();
    using namespace otheruser;
    TempProgramFolder home;
    home.write("a.kx", "text");
    Give(home.file("a.kx"), kOwner, kGroup, 0644);
    const QString path = home.file("a.kx");
    const QByteArray answer = RunAs(0, 0, [&]() -> QByteArray {
        const QByteArray folder = QFile::encodeName(home.path());
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "no read-only mount";
        QString error;
        SaveFileAtomically(path, "new", &error);
        return DiskPath::WriteRefusal(path).toUtf8() + '|' + error.toUtf8();
    });
    EXPECT_EQ(answer.toStdString(), ("Read-only file system|" + path + " is on a read-only file system").toStdString());
    EXPECT_EQ(home.read("a.kx"), "text");
}

} // namespace
