// Windows (JET) repositories: the reading side through Debian's mdbtools on
// a small JET 4 file, the mapping of the repository's tables from what
// mdb-export hands out (fixtures in that shape), and the one-time import
// when a repository file is opened.
#include "objectdbfixture.h"

#include "objectdb/jetimport.h"
#include "objectdb/objectdbconnection.h"

#include <QDir>
#include <QFile>

using namespace JetImport;

namespace {

// A real JET 4 file that the installed mdbtools read; it holds only the DateTest table.
const QString kJetSample = QStringLiteral(QUIBEX_OBJECTDB_DATA "/jet4-sample.mdb");
// One CSV fixture per repository table, each named after its table, in the shape mdb-export
// prints.
const QString kExports = QStringLiteral(QUIBEX_OBJECTDB_DATA "/jet");

// Returns an empty array when the file cannot be opened, so a missing fixture reaches ParseExport
// as empty input.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The repository's tables as the fixtures give them, by table name.
QMap<QString, TableRows> FixtureTables()
{
    // Keys drop the four characters of ".csv", so TB_MODEL.csv becomes the key TB_MODEL.
    QMap<QString, TableRows> tables;
    for (const QString& file : QDir(kExports).entryList({QStringLiteral("*.csv")}, QDir::Files))
        tables[file.chopped(4)] = ParseExport(ReadAll(kExports + QLatin1Char('/') + file));
    return tables;
}

} // namespace

// Goes through the installed mdbtools on the real sample. Table names, column order and cell texts
// come back as read from the file, and reading an unknown table returns false.
TEST(JetReading, MdbtoolsReadTheTablesOfAJet4File)
{
    ASSERT_TRUE(QFile::exists(kJetSample));
    EXPECT_TRUE(IsJetFile(kJetSample));
    QString error;
    QStringList names;
    ASSERT_TRUE(ReadTableNames(kJetSample, &names, &error)) << error.toStdString();
    EXPECT_EQ(names, QStringList{"DateTest"});
    TableRows rows;
    ASSERT_TRUE(ReadTable(kJetSample, "DateTest", &rows, &error)) << error.toStdString();
    EXPECT_EQ(rows.columns,
              QStringList({"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol", "ShortTextCol"}));
    ASSERT_GE(rows.rows.size(), 4);
    EXPECT_EQ(rows.rows[0].value(0), "1");
    EXPECT_EQ(rows.rows[0].value(4), "Hello");
    EXPECT_EQ(rows.rows[1].value(4), "Year 9999");
    // An unknown table makes ReadTable fail; the error text is set but not checked here.
    EXPECT_FALSE(ReadTable(kJetSample, "NoSuchTable", &rows, &error));
}

TEST(JetReading, ExportTextIsSplitAsCsv)
{
    // Each case pairs export text with its expected data rows. The first line is the header and is
    // never returned as a row.
    const struct {
        const char* name;
        QByteArray csv;
        QList<QStringList> rows;
    } cases[] = {
        {"plain and empty", "A,B,C\n1,\"x\",\n", {{"1", "x", ""}}},
        {"quote, comma and line break inside quotes", "A,B\n\"a \"\"b\"\", c\nd\",2\n", {{"a \"b\", c\nd", "2"}}},
        {"CRLF and no last line end", "A,B\r\n1,2\r\n3,4", {{"1", "2"}, {"3", "4"}}},
        {"Korean text", "A\n\"\xED\x99\x95\xEC\x9D\xB8\"\n", {{QStringLiteral("\uD655\uC778")}}},
        {"header only", "A,B\n", {}},
    };
    // A doubled quote inside quotes becomes one quote, and commas and line breaks inside quotes
    // stay in the field. CRLF ends a line just as LF does. Even header-only input fills the column
    // list.
    for (const auto& c : cases) {
        const TableRows t = ParseExport(c.csv);
        EXPECT_EQ(t.rows, c.rows) << c.name;
        EXPECT_FALSE(t.columns.isEmpty()) << c.name;
    }
}

using JetMapping = ObjectDbTest;

// WriteRepository builds the SQLite repository from the fixture tables, keeping only the three
// listed tables. TableNames lists them sorted.
TEST_F(JetMapping, RepositoryTablesAreMappedByColumnNameAndOthersLeftOut)
{
    // Removes the file that SetUp made, so WriteRepository starts without an existing repository.
    QFile::remove(globalPath());
    QString error;
    ASSERT_TRUE(WriteRepository(globalPath(), FixtureTables(), &error)) << error.toStdString();
    EXPECT_EQ(TableNames(globalPath()), QStringList({"TB_Activity00001_00001", "TB_MODEL", "TB_Package00001"}));

    // Fields are taken by column name. A quoted text with an inner comma, quotes and a line break
    // comes through whole, and a column missing from the JET table reads empty.
    const ViewNode ok = find(QStringLiteral("\uD655\uC778 \uBC84\uD2BC"), "com.example.notes",
                             "com.example.notes.NoteEditActivity", OBJECTDB_GLOBAL);
    EXPECT_EQ(ok.ID, 3);
    EXPECT_EQ(ok.ClassName, "android.widget.Button");
    EXPECT_EQ(ok.Text, "OK, \"go\"\nnow");
    EXPECT_EQ(ok.MyGuid, "{00000000-0000-0000-0000-0000000000a1}");
    EXPECT_EQ(ok.Depth, 2);
    EXPECT_EQ(ok.CenterX, 90);
    EXPECT_EQ(ok.CenterY, 162);
    EXPECT_EQ(ok.isFocusable, 1);
    EXPECT_EQ(ok.isShown, 1);
    EXPECT_EQ(ok.Path, "") << "a column the JET table lacks reads as empty";
    const ViewNode title = find("Title", "com.example.notes", "com.example.notes.NoteEditActivity", OBJECTDB_GLOBAL);
    EXPECT_EQ(title.ID, 7);
    EXPECT_EQ(title.TitleName, "") << "NULL texts are stored empty";
    EXPECT_EQ(title.Right, 10);
    // The import shows no message box; any text that was shown is printed when this fails.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // Saving goes on after the imported rows.
    EXPECT_EQ(save({Captured("New")}, "com.example.notes", "com.example.notes.NoteEditActivity", OBJECTDB_GLOBAL), 1);
    // A record saved after the import gets an ID above the highest imported one, which is 7.
    EXPECT_GT(find("New_1", "com.example.notes", "com.example.notes.NoteEditActivity", OBJECTDB_GLOBAL).ID, 7);

    // Without TB_MODEL the write fails, names that table in the error and leaves no file behind.
    QMap<QString, TableRows> noModel = FixtureTables();
    noModel.remove("TB_MODEL");
    EXPECT_FALSE(WriteRepository(m_dir.filePath("other.mdb"), noModel, &error));
    EXPECT_TRUE(error.contains("TB_MODEL")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(m_dir.filePath("other.mdb")));
}

// The import on open, with stand-ins for mdb-tables and mdb-export that hand
// out the fixtures (mdbtools cannot write a JET file with these tables).
class JetImportOnOpen : public ObjectDbTest {
protected:
    // Writes two shell tools into a temporary folder. mdb-tables prints a fixed list of names, and
    // mdb-export prints the fixture named by its second argument. The JET sample is copied over
    // the global path, so opening it meets a JET file.
    void SetUp() override
    {
        ObjectDbTest::SetUp();
        ASSERT_TRUE(m_tools.isValid());
        Tool("mdb-tables", "printf 'TB_MODEL\\nTB_Package00001\\nTB_Activity00001_00001\\nSettings\\n'");
        Tool("mdb-export", "cat \"" + kExports.toUtf8() + "/$2.csv\"");
        QFile::remove(globalPath());
        ASSERT_TRUE(QFile::copy(kJetSample, globalPath()));
    }
    void TearDown() override
    {
        // An empty folder goes back to the default tool lookup, so later tests are not tied to
        // this folder.
        SetToolFolder(QString());
        ObjectDbTest::TearDown();
    }
    // Each tool is a /bin/sh script given owner-only read, write and execute rights after it is
    // closed. Without the execute bit it could not be run.
    void Tool(const char* name, const QByteArray& body)
    {
        QFile f(m_tools.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir m_tools;
};

// Open converts the file in place, so it is no longer JET, and keeps the original bytes at the
// path plus ".jet". The imported rows are then found as usual.
TEST_F(JetImportOnOpen, AJetRepositoryIsImportedOnceAndTheOriginalKeptBeside)
{
    SetToolFolder(m_tools.path());
    const QByteArray original = ReadAll(kJetSample);
    QString error;
    ASSERT_NE(ObjectDbConnection::Open(globalPath(), &error), nullptr) << error.toStdString();
    EXPECT_FALSE(IsJetFile(globalPath()));
    EXPECT_EQ(ReadAll(globalPath() + ".jet"), original);
    EXPECT_EQ(find("Title", "com.example.notes", "com.example.notes.NoteEditActivity", OBJECTDB_GLOBAL).ID, 7);

    // Once only: the SQLite file is opened as it is from now on, even
    // without mdbtools.
    SetToolFolder(m_dir.filePath("no-tools"));
    // The no-tools folder is never created, so no tools can be found. The second Open still
    // succeeds and makes no ".jet.2", which shows no second import ran.
    EXPECT_NE(ObjectDbConnection::Open(globalPath(), &error), nullptr) << error.toStdString();
    EXPECT_FALSE(QFile::exists(globalPath() + ".jet.2"));
}

TEST_F(JetImportOnOpen, WithoutMdbtoolsTheMessageNamesTheCauseAndNothingChanges)
{
    // With no tools, Open returns null and its error names both mdbtools and JET. The file keeps
    // its original bytes, and neither a ".jet" copy nor an ".importing" file is left.
    SetToolFolder(m_dir.filePath("no-tools"));
    QString error;
    EXPECT_EQ(ObjectDbConnection::Open(globalPath(), &error), nullptr);
    EXPECT_TRUE(error.contains("mdbtools")) << error.toStdString();
    EXPECT_TRUE(error.contains("JET")) << error.toStdString();
    EXPECT_EQ(ReadAll(globalPath()), ReadAll(kJetSample));
    EXPECT_FALSE(QFile::exists(globalPath() + ".jet"));
    EXPECT_FALSE(QFile::exists(globalPath() + ".importing"));

    // The JET file without the repository's tables is refused the same way.
    SetToolFolder(QString());
    // Back on the installed tools, the real sample is readable but has only DateTest, so the error
    // names the missing TB_MODEL and the file still stays unchanged.
    EXPECT_EQ(ObjectDbConnection::Open(globalPath(), &error), nullptr);
    EXPECT_TRUE(error.contains("TB_MODEL")) << error.toStdString();
    EXPECT_EQ(ReadAll(globalPath()), ReadAll(kJetSample));
}
