// Repository files: first-start creation, opening, connections.
#include "objectdbfixture.h"

#include "support/tempprogramfolder.h"

#include "common/mframeoption.h"
#include "objectdb/objectdbconnection.h"
#include "objectdb/objectdbschema.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// Prefix that Open's single failure message must start with; the loop below also requires text
// after it, so the reason is appended to this prefix.
const char* const kOpenFailure = "DevMsg = 파일경로 확인, ErrorMsg = ";

// In a fresh program folder with freshly loaded options, CreateObjectDbFiles makes all three
// option files, each holding exactly one table, TB_MODEL, with no rows, and Open on the three
// option paths then returns 1 and reports nothing.
TEST_F(ObjectDbTest, FirstStartCreatesTheThreeOptionFilesWithAnEmptyModelTable)
{
    TempProgramFolder home;
    // Options are loaded after the temporary folder exists, and the created files are then found
    // under that folder, so the option paths resolve inside it.
    g_MFrameOption.LoadOptions();
    ASSERT_TRUE(CreateObjectDbFiles());
    for (const char* file : {"Database/MVDB.mdb", "Database/MVDB2.mdb", "Database/MVDB3.mdb"}) {
        const QString path = home.file(QLatin1String(file));
        ASSERT_TRUE(QFileInfo::exists(path)) << file;
        EXPECT_EQ(TableNames(path), QStringList{QStringLiteral("TB_MODEL")});
        EXPECT_TRUE(RawSql(path, QStringLiteral("SELECT * FROM TB_MODEL")).isEmpty());
    }
    // Open returns 1 when all three files are accepted and 0 otherwise, as the refusal cases below
    // show.
    CObjectDb db;
    EXPECT_EQ(db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
                      g_MFrameOption.Get(OPT_SLAVE_DB_PATH)),
              1);
    EXPECT_TRUE(messages.isEmpty());
}

// Creating a file that already exists must succeed and keep its content: the row saved into master
// is still found afterwards.
TEST_F(ObjectDbTest, CreatingAgainLeavesAnExistingFileAsItIs)
{
    // The fixture's save stores one "OK" record in master; the first "OK" title gets the display
    // name OK_1.
    ASSERT_EQ(save({Captured(QStringLiteral("OK"))}, QStringLiteral("com.example.app"), QStringLiteral("Main"),
                   OBJECTDB_MASTER),
              1);
    ASSERT_TRUE(CreateObjectDbFile(masterPath()));
    // The global file does not see the row, so the lookup below shows that the master file itself
    // kept it.
    EXPECT_EQ(find(QStringLiteral("OK_1"), QStringLiteral("com.example.app"), QStringLiteral("Main"), OBJECTDB_GLOBAL)
                  .DisplayName,
              QString()); // not in the global file
    EXPECT_EQ(find(QStringLiteral("OK_1"), QStringLiteral("com.example.app"), QStringLiteral("Main"), OBJECTDB_MASTER)
                  .DisplayName,
              QStringLiteral("OK_1"));
    // No side file named after master with ".creating" appended is left behind by the call.
    EXPECT_FALSE(QFileInfo::exists(masterPath() + QStringLiteral(".creating")));
}

// A missing or foreign file: one message, result 0, nothing created, and the
// object then finds nothing and saves nothing.
TEST_F(ObjectDbTest, OpenRefusesMissingAndForeignFiles)
{
    // This path is never created, and the check at the end requires that Open does not create it
    // either.
    const QString missing = m_dir.filePath(QStringLiteral("Database/absent.mdb"));
    const QString foreign = m_dir.filePath(QStringLiteral("Database/jet.mdb"));
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Twenty bytes repeated 100 times give a 2000-byte file that is not a SQLite database.
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20).repeated(100));
    }
    const QString noModel = m_dir.filePath(QStringLiteral("Database/nomodel.mdb"));
    // RawSql makes a SQLite file whose only table is Other; Open must refuse it and leave it as it
    // was.
    RawSql(noModel, QStringLiteral("CREATE TABLE Other (x INTEGER)"));
    // Crafted files: code of the file's own that a lookup would run.
    const auto crafted = [this](const char* name, const QString& sql) {
        // Each crafted file gets the usual TB_MODEL and a row pointing package 'p' at
        // TB_Package00001, then the given SQL, so a lookup through that package would reach the
        // crafted object.
        const QString path = m_dir.filePath(QStringLiteral("Database/%1.mdb").arg(QLatin1String(name)));
        RawSql(path, ObjectDbSchema::ModelTableCreateSql());
        RawSql(path, QStringLiteral("INSERT INTO TB_MODEL (Package_Name, Package_TableName) VALUES ('p', 'TB_Package00001')"));
        RawSql(path, sql);
        return path;
    };
    // The recursive CTE counts up without end, so reading this view would never finish; Open must
    // still return 0 for the file.
    const QString endlessView = crafted("view", QStringLiteral("CREATE VIEW TB_Package00001 AS WITH RECURSIVE c(x) AS "
                                                               "(SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                                               "SELECT x AS ID, '' AS Activity_Name, '' AS Activity_TableName FROM c"));
    // The trigger empties TB_MODEL on any insert into it.
    const QString trigger = crafted("trigger", QStringLiteral("CREATE TRIGGER t AFTER INSERT ON TB_MODEL BEGIN DELETE FROM TB_MODEL; END"));
    const QString virtualTable = crafted("virtual", QStringLiteral("CREATE VIRTUAL TABLE TB_Package00002 USING rtree(id, a, b)"));
    // hex doubles the length, so this column's value would be a 400,000,000-character text built
    // from a 200,000,000-byte blob.
    const QString generated = crafted("generated", QStringLiteral("CREATE TABLE TB_Package00001 (ID INTEGER, Activity_Name TEXT, "
                                                                  "Activity_TableName TEXT GENERATED ALWAYS AS "
                                                                  "(hex(zeroblob(200000000))))"));
    const QString storedShort = crafted("stored", QStringLiteral("CREATE TABLE TB_Package00001 (ID INTEGER, Activity_Name TEXT, "
                                                                 "Activity_TableName TEXT AS (hex(zeroblob(200000000))) STORED)"));

    // One refusal case: a label for SCOPED_TRACE and the three paths handed to Open.
    struct Case {
        const char* name;
        QString global, master, slave;
    };
    // Each case replaces one of the fixture's three working paths; an empty QString must fail like
    // a missing file.
    const Case cases[] = {
        {"missing global", missing, masterPath(), slavePath()},
        {"missing master", globalPath(), missing, slavePath()},
        {"missing slave", globalPath(), masterPath(), missing},
        {"empty path", globalPath(), QString(), slavePath()},
        {"foreign file", globalPath(), foreign, slavePath()},
        {"no TB_MODEL", noModel, masterPath(), slavePath()},
        {"endless view", globalPath(), endlessView, slavePath()},
        {"trigger", trigger, masterPath(), slavePath()},
        {"virtual table", globalPath(), masterPath(), virtualTable},
        {"generated column", globalPath(), generated, slavePath()},
        {"stored generated column", storedShort, masterPath(), slavePath()},
    };
    // For every case, Open gives 0 and one message; the object then answers FindObject with an
    // empty record and no message, and refuses Save with the TB_MODEL lookup message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so the message counts below belong to this case alone.
        messages.clear();
        CObjectDb db;
        EXPECT_EQ(db.Open(c.global, c.master, c.slave), 0);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(kOpenFailure))) << messages[0].toStdString();
        EXPECT_GT(messages[0].size(), QString::fromUtf8(kOpenFailure).size()); // the reason follows

        // Cleared again so the lookup's and the save's messages are counted apart from Open's.
        messages.clear();
        EXPECT_TRUE(db.FindObject(QStringLiteral("OK_1"), QStringLiteral("p"), QStringLiteral("a"), OBJECTDB_MASTER)
                        .IsEmptyRecord());
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(db.Save({Captured(QStringLiteral("OK"))}, QStringLiteral("p"), QStringLiteral("a"), OBJECTDB_GLOBAL),
                  0);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("DevMsg = TB_MODEL 조회 실패, ErrorMsg = ")));
        // CloseAll must be callable on an object whose Open failed.
        db.CloseAll();
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    // A refused file is not given a TB_MODEL: noModel still holds only Other.
    EXPECT_EQ(TableNames(noModel), QStringList{QStringLiteral("Other")});
}

// The time limit is set through the class, before Open, and put back to 5000 at the end so later
// tests run with it.
TEST_F(ObjectDbTest, EveryQueryIsBoundedInTime)
{
    ObjectDbConnection::SetQueryTimeLimit(300);
    CObjectDb db;
    ASSERT_EQ(db.Open(globalPath(), masterPath(), slavePath()), 1);
    // WHERE x < 0 never matches, so the query yields no row and runs until the limit stops it.
    const QString endless = QStringLiteral("SELECT x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                           "SELECT x FROM c) WHERE x < 0");
    // A stopped query surfaces as a thrown CObjectDbError; if OpenQuery returns, the test fails.
    try {
        db.OpenQuery(endless, OBJECTDB_MASTER);
        ADD_FAILURE() << "the endless query returned";
    } catch (const CObjectDbError& e) {
        EXPECT_EQ(e.Message(), "The query ran longer than 300 ms and was stopped.");
    }
    // The connection goes on answering.
    EXPECT_EQ(db.OpenQuery(QStringLiteral("SELECT 7"), OBJECTDB_MASTER)->value(0).value(0).toInt(), 7);
    ObjectDbConnection::SetQueryTimeLimit(5000);
}

// An expression of the file's own (here a column default that a save runs)
// cannot build a value that takes the memory before the clock stops it.
TEST_F(ObjectDbTest, EveryValueIsBoundedInSize)
{
    // TB_MODEL here has an extra Padding column whose default is a 400,000,000-character text,
    // evaluated whenever a row is inserted.
    const QString padded = m_dir.filePath(QStringLiteral("Database/padded.mdb"));
    RawSql(padded, QStringLiteral("CREATE TABLE TB_MODEL (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                                  "Package_Name TEXT COLLATE NOCASE, Package_TableName TEXT COLLATE NOCASE, "
                                  "Padding TEXT DEFAULT (hex(zeroblob(200000000))))"));
    CObjectDb db;
    // Open accepts the file; the bound only acts when the default is evaluated.
    ASSERT_EQ(db.Open(globalPath(), padded, slavePath()), 1);
    // The new package's row cannot be made: the save fails with a message.
    messages.clear();
    // Saving a new package must insert its TB_MODEL row, which evaluates the default, so the save
    // gives 0 and reports a message.
    EXPECT_EQ(db.Save({Captured(QStringLiteral("OK"))}, QStringLiteral("pkg"), QStringLiteral("act"), OBJECTDB_MASTER), 0);
    EXPECT_FALSE(messages.isEmpty());
    try {
        db.OpenQuery(QStringLiteral("SELECT length(hex(zeroblob(200000000)))"), OBJECTDB_GLOBAL);
        ADD_FAILURE() << "a 400 MB text was made";
    } catch (const CObjectDbError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("too big"))) << e.Message().toStdString();
    }
    // A 1,000,000-byte blob still passes, so the size bound lies above 1,000,000 and below
    // 400,000,000.
    EXPECT_EQ(db.OpenQuery(QStringLiteral("SELECT length(zeroblob(1000000))"), OBJECTDB_GLOBAL)->value(0).value(0).toInt(),
              1000000);
}

// With master and slave given the same path, both selectors reach one file: a save through SLAVE
// is found through MASTER.
TEST_F(ObjectDbTest, EqualMasterAndSlavePathsShareOneFile)
{
    CObjectDb db;
    ASSERT_EQ(db.Open(globalPath(), masterPath(), masterPath()), 1);
    ASSERT_EQ(db.Save({Captured(QStringLiteral("OK"))}, QStringLiteral("pkg"), QStringLiteral("act"), OBJECTDB_SLAVE),
              1);
    EXPECT_EQ(db.FindObject(QStringLiteral("OK_1"), QStringLiteral("pkg"), QStringLiteral("act"), OBJECTDB_MASTER)
                  .DisplayName,
              QStringLiteral("OK_1"));
    db.CloseAll();
    db.CloseAll(); // a second close changes nothing
    // The fixture's own slave file got nothing: it still has only TB_MODEL.
    EXPECT_EQ(TableNames(slavePath()), QStringList{QStringLiteral("TB_MODEL")});
    EXPECT_TRUE(messages.isEmpty());
}

// An opened object adds three QSqlDatabase connection names; CloseAll, destruction and a failed
// Open each leave the list as it was before.
TEST_F(ObjectDbTest, ConnectionNamesAreRemovedOnCloseAndDestruction)
{
    // Snapshot of the names before any object exists, compared after each scope.
    const QStringList before = QSqlDatabase::connectionNames();
    {
        CObjectDb db;
        openAll(db);
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 3);
        db.CloseAll();
        EXPECT_EQ(QSqlDatabase::connectionNames(), before);
        // Closed connections find nothing.
        EXPECT_TRUE(db.FindObject(QStringLiteral("OK_1"), QStringLiteral("p"), QStringLiteral("a"), OBJECTDB_GLOBAL)
                        .IsEmptyRecord());
    }
    {
        CObjectDb db;
        openAll(db); // never closed: destruction closes
    }
    {
        CObjectDb failed;
        // After this object with a missing master path is destroyed, no name of its own may
        // remain.
        EXPECT_EQ(failed.Open(globalPath(), m_dir.filePath(QStringLiteral("none.mdb")), slavePath()), 0);
    }
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

// FindObject called on a thread other than the one that opened the object returns an empty record,
// and the owning thread still finds the row afterwards.
TEST_F(ObjectDbTest, AnObjectUsedFromAnotherThreadFindsNothingAndDoesNotCrash)
{
    // The row is saved into global; the master-selector lookups below still reach it, as the last
    // check shows.
    ASSERT_EQ(save({Captured(QStringLiteral("OK"))}, QStringLiteral("pkg"), QStringLiteral("act"), OBJECTDB_GLOBAL), 1);
    CObjectDb db;
    openAll(db);
    ViewNode seen;
    // The preset name lets the check tell that the thread's empty result replaced it.
    seen.DisplayName = QStringLiteral("untouched");
    QThread* other = QThread::create([&] {
        seen = db.FindObject(QStringLiteral("OK_1"), QStringLiteral("pkg"), QStringLiteral("act"), OBJECTDB_MASTER);
    });
    other->start();
    // wait joins the thread before seen is read and the thread object is deleted.
    other->wait();
    delete other;
    EXPECT_TRUE(seen.IsEmptyRecord());
    EXPECT_EQ(db.FindObject(QStringLiteral("OK_1"), QStringLiteral("pkg"), QStringLiteral("act"), OBJECTDB_MASTER)
                  .DisplayName,
              QStringLiteral("OK_1"));
}

} // namespace
