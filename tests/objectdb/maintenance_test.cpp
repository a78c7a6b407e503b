// Maintenance: updates, deletes, replacing, removing activities and
// packages, pass-through queries, transactions and the merge of two files.
#include "objectdbfixture.h"

namespace {

// The first activity table of the first package, holding the three records saved in SetUp.
const QString kTable = QStringLiteral("TB_Activity00001_00001");

class ObjectDbMaintenanceTest : public ObjectDbTest {
protected:
    // Saves OK, Cancel and Back into master in that order, so they get IDs 1, 2 and 3, which the
    // trigger below relies on. The db member is then opened for the test and closed in TearDown
    // before the fixture removes its message handler.
    void SetUp() override
    {
        ObjectDbTest::SetUp();
        ASSERT_EQ(save({Captured("OK"), Captured("Cancel"), Captured("Back")}, kPackage, kActivity, OBJECTDB_MASTER), 1);
        openAll(db);
    }
    void TearDown() override
    {
        db.CloseAll();
        ObjectDbTest::TearDown();
    }

    CObjectDb db;
};

// Both builders use placeholders only and put no quote character in the SQL, so the values keep
// their quotes as given. Title is the first value and ID the last, one value per placeholder. Only
// the full builder writes the two guid columns, and neither writes DisplayName or QOR_Depth.
// Building an update for TB_MODEL throws.
TEST_F(ObjectDbMaintenanceTest, UpdateBuildersBindTextsAsTheyAreAndKeyByRowId)
{
    ViewNode record = Captured(QStringLiteral("it's"), QStringLiteral("a'b"), QStringLiteral("x'); --"));
    record.ID = 7;
    const BoundStatement partial = CObjectDb::BuildUpdateQuery(record, kTable);
    const BoundStatement full = CObjectDb::BuildFullUpdateQuery(record, kTable);
    EXPECT_TRUE(partial.sql.startsWith(QStringLiteral("UPDATE TB_Activity00001_00001 SET TitleName = ?")));
    EXPECT_TRUE(partial.sql.endsWith(QStringLiteral(" WHERE ID = ?")));
    EXPECT_FALSE(partial.sql.contains(QStringLiteral("QOR_MyGuid")));
    EXPECT_TRUE(full.sql.contains(QStringLiteral("QOR_ParentGuid = ?, QOR_MyGuid = ?")));
    for (const BoundStatement* statement : {&partial, &full}) {
        EXPECT_FALSE(statement->sql.contains(QStringLiteral("DisplayName")));
        EXPECT_FALSE(statement->sql.contains(QStringLiteral("QOR_Depth")));
        EXPECT_FALSE(statement->sql.contains(QLatin1Char('\'')));
        EXPECT_EQ(statement->sql.count(QLatin1Char('?')), statement->values.size());
        EXPECT_EQ(statement->values.value(0).toString(), QStringLiteral("it's"));
        EXPECT_EQ(statement->values.last().toInt(), 7);
    }
    EXPECT_THROW(CObjectDb::BuildUpdateQuery(record, QStringLiteral("TB_MODEL")), CObjectDbError);
}

TEST_F(ObjectDbMaintenanceTest, UpdateObjectChangesTheRowOfItsIdOnly)
{
    // Gets Cancel_1 with ID 2 and changes four fields, two of which the update leaves alone.
    ViewNode record = db.FindObject(QStringLiteral("Cancel_1"), kPackage, kActivity, OBJECTDB_MASTER);
    record.Text = QStringLiteral("it's new");
    record.MyGuid = QStringLiteral("{new}");
    record.DisplayName = QStringLiteral("Renamed_1");
    record.Depth = 9;
    EXPECT_EQ(db.UpdateObject(record, kTable, OBJECTDB_MASTER), OBJECTDB_DONE);
    const ViewNode updated = db.FindObjectById(record.ID, kTable, OBJECTDB_MASTER);
    EXPECT_EQ(updated.Text, QStringLiteral("it's new"));
    EXPECT_EQ(updated.MyGuid, QStringLiteral("{new}"));
    EXPECT_EQ(updated.DisplayName, QStringLiteral("Cancel_1"));
    // DisplayName and Depth keep their stored values; Depth stays at 0 because Captured never sets
    // it.
    EXPECT_EQ(updated.Depth, 0);

    record.ID = 0; // never stored: nothing matches
    record.Text = QStringLiteral("lost");
    // An ID that matches no row still reports OBJECTDB_DONE, and the count confirms that no row
    // was written.
    EXPECT_EQ(db.UpdateObject(record, kTable, OBJECTDB_MASTER), OBJECTDB_DONE);
    EXPECT_EQ(RawSql(masterPath(), QStringLiteral("SELECT count(*) FROM %1 WHERE QOR_Text = 'lost'").arg(kTable))
                  .value(0)
                  .value(0)
                  .toInt(),
              0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ObjectDbMaintenanceTest, DeletesRunInOneTransaction)
{
    // "ok_1" removes OK_1 because names match regardless of case, and the unknown Nope_1 is
    // skipped without failing. An empty ID list also reports OBJECTDB_DONE.
    EXPECT_EQ(db.DeleteObjectsByDisplayName({QStringLiteral("ok_1"), QStringLiteral("Nope_1")}, kTable,
                                            OBJECTDB_MASTER),
              OBJECTDB_DONE);
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, kTable), (QStringList{"Cancel_1", "Back_1"}));
    EXPECT_EQ(db.DeleteObjectsById({}, kTable, OBJECTDB_MASTER), OBJECTDB_DONE);

    // The second delete fails: the first is undone.
    RawSql(masterPath(), QStringLiteral("CREATE TRIGGER keep_back BEFORE DELETE ON %1 WHEN OLD.ID = 3 "
                                        "BEGIN SELECT RAISE(ABORT, 'Back stays'); END")
                             .arg(kTable));
    // The trigger aborts the delete of ID 3, so the call reports OBJECTDB_FAILED, shows the
    // trigger's text, and rolls back the delete of ID 2.
    EXPECT_EQ(db.DeleteObjectsById({2, 3}, kTable, OBJECTDB_MASTER), OBJECTDB_FAILED);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Back stays")});
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, kTable), (QStringList{"Cancel_1", "Back_1"}));
}

TEST_F(ObjectDbMaintenanceTest, ReplaceMovesRecordsWithTheirNextIndex)
{
    // Second becomes the package's second activity, TB_Activity00001_00002, already holding an
    // OK_1.
    ASSERT_EQ(save({Captured("OK")}, kPackage, QStringLiteral("Second"), OBJECTDB_MASTER), 1);
    const ViewNode ok = db.FindObject(QStringLiteral("OK_1"), kPackage, kActivity, OBJECTDB_MASTER);
    // The moved OK_1 leaves the source table and is renumbered OK_2 in the target, after the
    // target's own OK_1. A target table that does not exist gives OBJECTDB_FAILED and one message.
    EXPECT_EQ(db.ReplaceObjects({ok}, kTable, QStringLiteral("TB_Activity00001_00002"), OBJECTDB_MASTER),
              OBJECTDB_DONE);
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, kTable), (QStringList{"Cancel_1", "Back_1"}));
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, QStringLiteral("TB_Activity00001_00002")), (QStringList{"OK_1", "OK_2"}));

    EXPECT_EQ(db.ReplaceObjects({ok}, kTable, QStringLiteral("TB_Activity00001_00077"), OBJECTDB_MASTER),
              OBJECTDB_FAILED);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ObjectDbMaintenanceTest, DeleteActivityAndPackageRemoveTablesAndRows)
{
    ASSERT_EQ(save({Captured("OK")}, kPackage, QStringLiteral("Second"), OBJECTDB_MASTER), 1);
    // Removing an activity drops its table and deletes its row from the package table.
    EXPECT_EQ(db.DeleteActivity(QStringLiteral("TB_Package00001"), QStringLiteral("TB_Activity00001_00002"),
                                OBJECTDB_MASTER),
              OBJECTDB_DONE);
    EXPECT_EQ(TableNames(masterPath()), (QStringList{"TB_Activity00001_00001", "TB_MODEL", "TB_Package00001"}));
    EXPECT_EQ(RawSql(masterPath(), QStringLiteral("SELECT Activity_Name FROM TB_Package00001")),
              (QList<QVariantList>{{kActivity}}));

    // A package table without rows: nothing to do, nothing deleted.
    RawSql(masterPath(), QStringLiteral("CREATE TABLE TB_Package00002 (ID INTEGER, Activity_TableName TEXT, "
                                        "Activity_Name TEXT)"));
    RawSql(masterPath(), QStringLiteral("INSERT INTO TB_MODEL (Package_Name, Package_TableName) "
                                        "VALUES ('empty', 'TB_Package00002')"));
    // OBJECTDB_NOTHING is returned for a package table with no rows, and the table itself stays.
    EXPECT_EQ(db.DeletePackage(QStringLiteral("TB_Package00002"), OBJECTDB_MASTER), OBJECTDB_NOTHING);
    EXPECT_TRUE(TableNames(masterPath()).contains(QStringLiteral("TB_Package00002")));

    // Its tables are dropped after their rows were read, not under the query.
    EXPECT_EQ(db.DeletePackage(QStringLiteral("TB_Package00001"), OBJECTDB_MASTER), OBJECTDB_DONE);
    // DeletePackage drops the package table and its activity tables and deletes the package's
    // TB_MODEL row, leaving the other package alone.
    EXPECT_EQ(TableNames(masterPath()), (QStringList{"TB_MODEL", "TB_Package00002"}));
    EXPECT_EQ(RawSql(masterPath(), QStringLiteral("SELECT Package_Name FROM TB_MODEL")),
              (QList<QVariantList>{{"empty"}}));
    EXPECT_TRUE(messages.isEmpty());

    // An activity that is not listed in the package fails with one message. DropTable refuses to
    // drop TB_MODEL by throwing.
    EXPECT_EQ(db.DeleteActivity(QStringLiteral("TB_Package00002"), QStringLiteral("TB_Activity00002_00001"),
                                OBJECTDB_MASTER),
              OBJECTDB_FAILED);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_THROW(CObjectDb::DropTable(QStringLiteral("TB_MODEL"), nullptr), CObjectDbError);
}

TEST_F(ObjectDbMaintenanceTest, QueriesFallBackToTheGlobalFile)
{
    // In global, Other is the package's first activity, so its table has the same name as master's
    // Main table.
    ASSERT_EQ(save({Captured("Help")}, kPackage, QStringLiteral("Other"), OBJECTDB_GLOBAL), 1);
    const QString helpQuery = QStringLiteral("SELECT DisplayName FROM TB_Activity00001_00001 WHERE TitleName = 'Help'");
    // Master's table has no Help row, so OpenQuery falls back to global and returns that row.
    const RecordSetPtr rows = db.OpenQuery(helpQuery, OBJECTDB_MASTER);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->at(0).value(0).toString(), QStringLiteral("Help_1"));

    const RecordSetPtr master = db.OpenActivity(kPackage, kActivity, OBJECTDB_MASTER);
    ASSERT_TRUE(master);
    EXPECT_EQ(master->size(), 3);
    // Other exists only in global, yet OpenActivity on master returns its single row. A missing
    // activity gives a null pointer.
    const RecordSetPtr other = db.OpenActivity(kPackage, QStringLiteral("Other"), OBJECTDB_MASTER);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->size(), 1);
    EXPECT_FALSE(db.OpenActivity(kPackage, QStringLiteral("Missing"), OBJECTDB_MASTER));

    // Both a non-SELECT statement and a second statement after a SELECT throw, and TB_MODEL is
    // still there afterwards.
    EXPECT_THROW(db.OpenQuery(QStringLiteral("DELETE FROM TB_MODEL"), OBJECTDB_MASTER), CObjectDbError);
    EXPECT_THROW(db.OpenQuery(QStringLiteral("SELECT 1; DROP TABLE TB_MODEL"), OBJECTDB_MASTER), CObjectDbError);
    EXPECT_TRUE(TableNames(masterPath()).contains(QStringLiteral("TB_MODEL")));
}

TEST_F(ObjectDbMaintenanceTest, TransactionsOnTheHandsetFiles)
{
    // Each transaction is begun, run and committed on the same file, and CommitTransaction returns
    // 1 on success.
    db.BeginTransaction(OBJECTDB_MASTER);
    db.ExecuteStatement(QStringLiteral("DELETE FROM %1 WHERE ID = 1").arg(kTable), OBJECTDB_MASTER);
    EXPECT_EQ(db.CommitTransaction(OBJECTDB_MASTER), 1);
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, kTable), (QStringList{"Cancel_1", "Back_1"}));

    // A save inside it, a first one that makes its package too, is kept
    // with it.
    db.BeginTransaction(OBJECTDB_MASTER);
    EXPECT_EQ(db.Save({Captured("Inside")}, QStringLiteral("com.inside"), kActivity, OBJECTDB_MASTER), 1)
        << messages.join('\n').toStdString();
    EXPECT_EQ(db.CommitTransaction(OBJECTDB_MASTER), 1);
    EXPECT_EQ(RawSql(masterPath(), QStringLiteral("SELECT count(*) FROM TB_MODEL WHERE Package_Name = 'com.inside'")),
              (QList<QVariantList>{{1}}));

    // On the global file, Begin is ignored and Commit still returns 1. Committing with no
    // transaction begun returns 0.
    db.BeginTransaction(OBJECTDB_GLOBAL); // only the handset files know transactions
    EXPECT_EQ(db.CommitTransaction(OBJECTDB_GLOBAL), 1);
    EXPECT_EQ(db.CommitTransaction(OBJECTDB_MASTER), 0); // none begun
}

// Merge copies activities whose names master lacks. Main under com.other is skipped because master
// already has a Main, while Only arrives once from each package. New packages take the next table
// numbers, 00002 and 00003.
TEST_F(ObjectDbMaintenanceTest, MergeCopiesActivitiesTheFirstFileLacks)
{
    // Second file (slave): Main again under another package, and "Only" in two packages.
    ASSERT_EQ(save({Captured("Elsewhere")}, QStringLiteral("com.other"), kActivity, OBJECTDB_SLAVE), 1);
    ASSERT_EQ(save({Captured("A"), Captured("A")}, QStringLiteral("com.one"), QStringLiteral("Only"), OBJECTDB_SLAVE),
              1);
    ASSERT_EQ(save({Captured("B")}, QStringLiteral("com.two"), QStringLiteral("Only"), OBJECTDB_SLAVE), 1);

    db.MergeDatabase(masterPath(), slavePath());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(RawSql(masterPath(), QStringLiteral("SELECT Package_Name, Package_TableName FROM TB_MODEL ORDER BY ID")),
              (QList<QVariantList>{{kPackage, "TB_Package00001"}, {"com.one", "TB_Package00002"},
                                   {"com.two", "TB_Package00003"}}));
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, QStringLiteral("TB_Activity00002_00001")), (QStringList{"A_1", "A_2"}));
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, QStringLiteral("TB_Activity00003_00001")), (QStringList{"B_1"}));
    EXPECT_TRUE(db.FindObject(QStringLiteral("Elsewhere_1"), QStringLiteral("com.other"), kActivity, OBJECTDB_MASTER)
                    .IsEmptyRecord());

    // A missing second file shows exactly one message box, which begins with the fixed prefix
    // checked here.
    db.MergeDatabase(masterPath(), m_dir.filePath(QStringLiteral("missing.mdb")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("DevMsg = 파일경로 확인, ErrorMsg = ")));
}

} // namespace
