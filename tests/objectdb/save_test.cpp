// Saving captured records: table naming, numbering by title, stored texts.
#include "objectdbfixture.h"

#include "objectdb/objectdbschema.h"

namespace {

// Fully qualified class name used as the activity name; it is stored verbatim in Activity_Name.
const QString kActivityClass = QStringLiteral("com.example.app.MainActivity");

// NextPackageTableName adds one to the number of the greatest existing name, or starts at 00001
// when there is none.
TEST(ObjectDbNaming, NextTableNamesFollowTheGreatestExistingName)
{
    using namespace ObjectDbSchema;
    EXPECT_EQ(NextPackageTableName(std::nullopt), QStringLiteral("TB_Package00001"));
    EXPECT_EQ(NextPackageTableName(QStringLiteral("TB_Package00041")), QStringLiteral("TB_Package00042"));
    // Past 99999 the number simply grows to six digits.
    EXPECT_EQ(NextPackageTableName(QStringLiteral("TB_Package99999")), QStringLiteral("TB_Package100000"));
    // Activity names carry the package's number and their own counter: after
    // TB_Activity00003_00007 in TB_Package00003 comes TB_Activity00003_00008.
    EXPECT_EQ(NextActivityTableName(QStringLiteral("TB_Package00003"), std::nullopt),
              QStringLiteral("TB_Activity00003_00001"));
    EXPECT_EQ(NextActivityTableName(QStringLiteral("TB_Package00003"), QStringLiteral("TB_Activity00003_00007")),
              QStringLiteral("TB_Activity00003_00008"));
}

// A name passes only if it matches a pattern exactly: wrong case, too few digits, trailing blanks
// or newlines, brackets and SQL tails all fail; six digits still pass.
TEST(ObjectDbNaming, OnlyTheTwoTablePatternsPassTheCheck)
{
    using namespace ObjectDbSchema;
    EXPECT_TRUE(IsPackageTableName(QStringLiteral("TB_Package00001")));
    EXPECT_TRUE(IsPackageTableName(QStringLiteral("TB_Package100000")));
    EXPECT_TRUE(IsActivityTableName(QStringLiteral("TB_Activity00003_00012")));
    for (const char* bad : {"", "TB_MODEL", "TB_Package1", "TB_Package00001 ", "TB_Package00001;DROP TABLE TB_MODEL",
                            "tb_package00001", "TB_Activity00001", "TB_Activity00001_00001--", "[TB_Package00001]",
                            "TB_Package00001\n"}) {
        EXPECT_FALSE(IsPackageTableName(QLatin1String(bad))) << bad;
        EXPECT_FALSE(IsActivityTableName(QLatin1String(bad))) << bad;
    }
    // A name failing the check makes ActivityTableCreateSql throw instead of building SQL from it.
    EXPECT_THROW(ActivityTableCreateSql(QStringLiteral("x; DROP TABLE TB_MODEL")), CObjectDbError);
}

// Package numbers count per file and activity numbers per package: a second activity of the same
// package gets _00002, and a new package gets TB_Package00002 with its own activity
// TB_Activity00002_00001.
TEST_F(ObjectDbTest, FirstSavesCreateNumberedPackageAndActivityTables)
{
    ASSERT_EQ(save({Captured(QStringLiteral("OK"))}, kPackage, kActivityClass, OBJECTDB_MASTER), 1);
    ASSERT_EQ(save({Captured(QStringLiteral("OK"))}, kPackage, QStringLiteral("Second"), OBJECTDB_MASTER), 1);
    ASSERT_EQ(save({Captured(QStringLiteral("OK"))}, QStringLiteral("com.other"), kActivityClass, OBJECTDB_MASTER), 1);

    EXPECT_EQ(TableNames(masterPath()),
              (QStringList{"TB_Activity00001_00001", "TB_Activity00001_00002", "TB_Activity00002_00001", "TB_MODEL",
                           "TB_Package00001", "TB_Package00002"}));
    EXPECT_EQ(RawSql(masterPath(), QStringLiteral("SELECT Package_Name, Package_TableName FROM TB_MODEL ORDER BY ID")),
              (QList<QVariantList>{{kPackage, "TB_Package00001"}, {"com.other", "TB_Package00002"}}));
    EXPECT_EQ(RawSql(masterPath(),
                     QStringLiteral("SELECT Activity_Name, Activity_TableName FROM TB_Package00001 ORDER BY ID")),
              (QList<QVariantList>{{kActivityClass, "TB_Activity00001_00001"}, {"Second", "TB_Activity00001_00002"}}));
    // All three saves went to master; global keeps only its empty TB_MODEL.
    EXPECT_EQ(TableNames(globalPath()), QStringList{"TB_MODEL"});
    EXPECT_TRUE(messages.isEmpty());
}

// Every column listed by ActivityColumns comes back with the value given to the save, except the
// fields the save assigns.
TEST_F(ObjectDbTest, SavedRecordComesBackFieldForField)
{
    ViewNode node = Captured(QStringLiteral("Settings"), QStringLiteral("android.widget.Button"),
                             QStringLiteral("Settings"));
    node.ParentGuid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    node.Depth = 3;
    node.ListIndex = 17;
    node.WillNotDraw = 1;
    node.isFocusable = 1;
    node.isFocused = 1;
    node.Count = 5;
    node.FPos = 2;
    node.LPos = 4;
    node.WindowX = -7;
    node.WindowY = 1080;
    node.isPopUp = 1;
    node.PopUpName = QStringLiteral("PopupWindow:7f3");
    node.Path = QStringLiteral("FrameLayout-LinearLayout-Button");
    ASSERT_EQ(save({node}, kPackage, kActivityClass, OBJECTDB_SLAVE), 1);

    // As the first record of a new table, the first "Settings" gets ID 1, index 1 and the display
    // name Settings_1.
    const ViewNode found = find(QStringLiteral("Settings_1"), kPackage, kActivityClass, OBJECTDB_SLAVE);
    EXPECT_EQ(found.ID, 1);
    EXPECT_EQ(found.DisplayName, QStringLiteral("Settings_1"));
    EXPECT_EQ(found.Index, 1);
    // expected copies the input and takes only the save-assigned ID, DisplayName and Index from
    // the stored row.
    ViewNode expected = node;
    expected.ID = found.ID;
    expected.DisplayName = found.DisplayName;
    expected.Index = 1;
    // Each column names either a text or a number member pointer; the loop compares through
    // whichever one is set.
    for (const ObjectDbSchema::ActivityColumn& column : ObjectDbSchema::ActivityColumns()) {
        SCOPED_TRACE(column.name);
        if (column.text)
            EXPECT_EQ(found.*column.text, expected.*column.text);
        else
            EXPECT_EQ(found.*column.number, expected.*column.number);
    }
}

// A title's counter goes on within one save and across saves: the first save gives OK_1, Cancel_1,
// OK_2 and the second OK_3, Cancel_2, OK_4, while the record captured with 0 as its last argument,
// Hidden, is never stored.
TEST_F(ObjectDbTest, TitlesAreNumberedAcrossOneSaveAndAcrossSaves)
{
    const QList<ViewNode> capture = {Captured(QStringLiteral("OK")), Captured(QStringLiteral("Cancel")),
                                     Captured(QStringLiteral("OK")), Captured(QStringLiteral("Hidden"), "c", "", 0)};
    ASSERT_EQ(save(capture, kPackage, kActivityClass, OBJECTDB_MASTER), 1);
    // A re-save of the same capture stores every shown record again.
    ASSERT_EQ(save(capture, kPackage, kActivityClass, OBJECTDB_MASTER), 1);
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, QStringLiteral("TB_Activity00001_00001")),
              (QStringList{"OK_1", "Cancel_1", "OK_2", "OK_3", "Cancel_2", "OK_4"}));
    EXPECT_TRUE(find(QStringLiteral("Hidden_1"), kPackage, kActivityClass, OBJECTDB_MASTER).IsEmptyRecord());
}

// A record whose index is already stored is skipped, while a new capture with the same title still
// gets the next number, OK_2.
TEST_F(ObjectDbTest, RecordAlreadyStoredWithTheSameIndexIsLeftAlone)
{
    ASSERT_EQ(save({Captured(QStringLiteral("OK"), "android.widget.Button", "OK")}, kPackage, kActivityClass,
                   OBJECTDB_MASTER),
              1);
    CObjectDb db;
    openAll(db);
    // A record as read back (index 1) matches its row in the duplicate test.
    ViewNode stored = db.FindObject(QStringLiteral("OK_1"), kPackage, kActivityClass, OBJECTDB_MASTER);
    // Set to 1 so the read-back record counts as shown and reaches the duplicate test instead of
    // being dropped.
    stored.isShown = 1;
    ASSERT_EQ(db.Save({stored, Captured(QStringLiteral("OK"), "android.widget.Button", "OK")}, kPackage, kActivityClass,
                      OBJECTDB_MASTER),
              1);
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, QStringLiteral("TB_Activity00001_00001")), (QStringList{"OK_1", "OK_2"}));
}

// A save's look-ups compare as the table's columns do, ignoring case: a
// stored record comes back as a duplicate whatever the case of its class
// name, text and identifier, and titles share one sequence. The file's
// schema is what it was after every save, a rolled-back one too.
TEST_F(ObjectDbTest, ASaveComparesIgnoringCaseAndLeavesTheSchemaAsItWas)
{
    const QString table = QStringLiteral("TB_Activity00001_00001");
    // Snapshot of every table, index and trigger with its SQL, to show that a save leaves the
    // schema unchanged.
    const auto schema = [this] {
        return RawSql(masterPath(), QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    };
    ASSERT_EQ(save({Captured(QStringLiteral("OK"), "android.widget.Button", "OK")}, kPackage, kActivityClass,
                   OBJECTDB_MASTER),
              1);
    // Taken after the first successful save; both later checks compare against it.
    const QList<QVariantList> saved = schema();

    CObjectDb db;
    openAll(db);
    ViewNode stored = db.FindObject(QStringLiteral("OK_1"), kPackage, kActivityClass, OBJECTDB_MASTER);
    stored.isShown = 1;
    // Upper-casing the class name and identifier and lowering the text still makes it a duplicate;
    // the new "ok" capture keeps its own case but takes the shared counter, becoming ok_2.
    stored.ClassName = stored.ClassName.toUpper();
    stored.Text = QStringLiteral("ok");
    stored.ShortId = stored.ShortId.toUpper();
    ASSERT_EQ(db.Save({stored, Captured(QStringLiteral("ok"), "android.widget.Button", "OK")}, kPackage, kActivityClass,
                      OBJECTDB_MASTER),
              1);
    // Closed before displayNames reads the file directly.
    db.CloseAll();
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, table), (QStringList{"OK_1", "ok_2"}));
    EXPECT_EQ(schema(), saved);

    // A foreign row holds the display name the next "OK" would get.
    RawSql(masterPath(), QStringLiteral("INSERT INTO %1 (DisplayName, TitleName, QOR_ClassName, QOR_FullId, QOR_Index) "
                                        "VALUES ('OK_3', 'Other', 'c', '', 9)")
                             .arg(table));
    // The save reaches the foreign OK_3 row, fails and returns 0; its Cancel record is rolled back
    // and the schema matches the snapshot again.
    EXPECT_EQ(save({Captured(QStringLiteral("Cancel")), Captured(QStringLiteral("OK"))}, kPackage, kActivityClass,
                   OBJECTDB_MASTER),
              0);
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, table), (QStringList{"OK_1", "ok_2", "OK_3"}));
    EXPECT_EQ(schema(), saved);
}

// Quotes, blanks and SQL text in names and texts are stored as given (less
// the blanks at the ends), and the same names find them again.
TEST_F(ObjectDbTest, QuotesBlanksAndSqlTextAreStoredVerbatim)
{
    // Used as title and as text to show that quotes, semicolons and comment marks are stored as
    // data.
    const QString hostile = QStringLiteral("x'); DROP TABLE TB_MODEL;--");
    const QList<ViewNode> capture = {
        Captured(QStringLiteral("it's"), QStringLiteral("android.widget.TextView"), QStringLiteral("it's")),
        Captured(hostile, QStringLiteral("a'b"), hostile),
        Captured(QStringLiteral("  OK  ")),
        Captured(QStringLiteral("OK")),
        Captured(QStringLiteral("ok")),
    };
    // The package and activity names also carry quotes and a semicolon, and a later lookup through
    // them must still work.
    const QString package = QStringLiteral("com.o'reilly; DROP TABLE TB_MODEL");
    const QString activity = QStringLiteral("Main'Activity");
    ASSERT_EQ(save(capture, package, activity, OBJECTDB_MASTER), 1);
    EXPECT_TRUE(messages.isEmpty());
    // "  OK  " is trimmed to OK and gets OK_1; the plain OK gets OK_2 and "ok" gets ok_3 on the
    // same counter.
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, QStringLiteral("TB_Activity00001_00001")),
              (QStringList{"it's_1", hostile + "_1", "OK_1", "OK_2", "ok_3"}));

    struct Case {
        QString displayName;
        QString text;
    };
    // ok_1 finds the trimmed "  OK  " record by ignoring case; that capture was given no text, so
    // its Text is a null QString.
    for (const Case& c : {Case{QStringLiteral("it's_1"), QStringLiteral("it's")}, Case{hostile + "_1", hostile},
                          Case{QStringLiteral("ok_1"), QString()}}) {
        const ViewNode found = find(c.displayName, package, activity, OBJECTDB_MASTER);
        EXPECT_FALSE(found.IsEmptyRecord()) << c.displayName.toStdString();
        EXPECT_EQ(found.Text, c.text);
    }
    // TB_MODEL still exists after the SQL text in names and texts was stored.
    EXPECT_TRUE(TableNames(masterPath()).contains(QStringLiteral("TB_MODEL")));
}

// Names are trimmed once, the same way for storing and for looking up, and
// compare ignoring case: a second save under the same package and activity
// never makes a second set of tables.
TEST_F(ObjectDbTest, PackageAndActivityNamesAreTrimmedAndCompareIgnoringCase)
{
    // Blanks and the tab at both ends are trimmed before storing; the second save, differing only
    // in case, reuses the same tables, so its OK becomes OK_2.
    ASSERT_EQ(save({Captured(QStringLiteral("OK"))}, QStringLiteral("  com.example.app "), QStringLiteral(" Main\t"),
                   OBJECTDB_MASTER),
              1);
    ASSERT_EQ(save({Captured(QStringLiteral("OK"))}, QStringLiteral("COM.EXAMPLE.APP"), QStringLiteral("main"),
                   OBJECTDB_MASTER),
              1);
    EXPECT_EQ(TableNames(masterPath()), (QStringList{"TB_Activity00001_00001", "TB_MODEL", "TB_Package00001"}));
    EXPECT_EQ(RawSql(masterPath(), QStringLiteral("SELECT Package_Name FROM TB_MODEL")),
              (QList<QVariantList>{{"com.example.app"}}));
    // Each package spelling, with blanks or another case, and "MAIN " with a trailing blank find
    // the same record.
    for (const QString& name : {QStringLiteral("com.example.app"), QStringLiteral(" com.example.app  "),
                                QStringLiteral("Com.Example.App")})
        EXPECT_EQ(find(QStringLiteral("ok_2"), name, QStringLiteral("MAIN "), OBJECTDB_MASTER).DisplayName,
                  QStringLiteral("OK_2"));
}

// One record with a blank class name fails the whole save with "PrimaryKey is NULL", whether it is
// shown or not; not even the valid OK or its package and activity tables are left behind.
TEST_F(ObjectDbTest, ARecordWithoutClassNameStopsTheWholeSave)
{
    for (int shown : {1, 0}) {
        messages.clear();
        const QList<ViewNode> capture = {Captured(QStringLiteral("OK")),
                                         Captured(QStringLiteral("Broken"), QStringLiteral(" "), QString(), shown)};
        EXPECT_EQ(save(capture, kPackage, kActivityClass, OBJECTDB_MASTER), 0);
        EXPECT_EQ(messages, QStringList{QStringLiteral("PrimaryKey is NULL")});
        EXPECT_EQ(TableNames(masterPath()), QStringList{QStringLiteral("TB_MODEL")});
    }
}

TEST_F(ObjectDbTest, GivenSelectorWithoutConnectionFailsAtTheModelLookup)
{
    CObjectDb db;
    openAll(db);
    // OBJECTDB_GIVEN with a null connection gets as far as the TB_MODEL lookup and fails there
    // with one message.
    EXPECT_EQ(db.Save({Captured(QStringLiteral("OK"))}, kPackage, kActivityClass, OBJECTDB_GIVEN, nullptr), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("DevMsg = TB_MODEL 조회 실패, ErrorMsg = ")));
}

// A record that cannot be written undoes every record of its save.
TEST_F(ObjectDbTest, AFailingInsertRollsBackTheWholeSave)
{
    ASSERT_EQ(save({Captured(QStringLiteral("Cancel"))}, kPackage, kActivityClass, OBJECTDB_MASTER), 1);
    // A foreign row holds the display name that the next "OK" would get.
    RawSql(masterPath(), QStringLiteral("INSERT INTO TB_Activity00001_00001 (DisplayName, TitleName, QOR_ClassName, "
                                        "QOR_FullId, QOR_Index) VALUES ('OK_1', 'Other', 'c', '', 9)"));
    // Cancel_2 is inserted first, then OK_1 clashes with the foreign row; the rollback removes
    // Cancel_2 as well.
    EXPECT_EQ(save({Captured(QStringLiteral("Cancel")), Captured(QStringLiteral("OK"))}, kPackage, kActivityClass,
                   OBJECTDB_MASTER),
              0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("DevMsg = Record Insert Fail, ErrorMsg = ")));
    EXPECT_EQ(displayNames(OBJECTDB_MASTER, QStringLiteral("TB_Activity00001_00001")),
              (QStringList{"Cancel_1", "OK_1"}));
}

// A new activity whose table cannot be created leaves no row behind.
TEST_F(ObjectDbTest, AFailingNewActivityRollsBackItsPackageRow)
{
    ASSERT_EQ(save({Captured(QStringLiteral("OK"))}, kPackage, kActivityClass, OBJECTDB_MASTER), 1);
    // A table already holding the name the second activity would get makes its creation fail.
    RawSql(masterPath(), QStringLiteral("CREATE TABLE TB_Activity00001_00002 (ID INTEGER)"));
    EXPECT_EQ(save({Captured(QStringLiteral("OK"))}, kPackage, QStringLiteral("Second"), OBJECTDB_MASTER), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("DevMsg = Record Insert Fail 2, ErrorMsg = ")));
    // The package table keeps only the first activity: the new activity's row was rolled back with
    // the failed table.
    EXPECT_EQ(RawSql(masterPath(), QStringLiteral("SELECT Activity_Name FROM TB_Package00001")),
              (QList<QVariantList>{{kActivityClass}}));
}

// The first save of a package whose activity cannot be stored leaves neither
// the package's TB_MODEL row nor its table: the repository is as it was.
TEST_F(ObjectDbTest, AFailingFirstSaveLeavesNoPackageBehind)
{
    // Blocks the first activity table of the first package, so the very first save fails.
    RawSql(masterPath(), QStringLiteral("CREATE TABLE TB_Activity00001_00001 (ID INTEGER)"));
    const QStringList tables = TableNames(masterPath());
    EXPECT_EQ(save({Captured(QStringLiteral("OK"))}, kPackage, kActivityClass, OBJECTDB_MASTER), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("DevMsg = Record Insert Fail 2, ErrorMsg = ")));
    EXPECT_EQ(RawSql(masterPath(), QStringLiteral("SELECT count(*) FROM TB_MODEL")), (QList<QVariantList>{{0}}));
    // The table list matches the snapshot, so no TB_Package00001 was left either.
    EXPECT_EQ(TableNames(masterPath()), tables);
}

// A new package whose table cannot be created: its activity then fails too,
// each with its own message, and no TB_MODEL row is left behind.
TEST_F(ObjectDbTest, AFailingNewPackageStopsTheSave)
{
    // The greatest existing package name is TB_Package00005, so the next package gets
    // TB_Package00006, which is created beforehand so that its creation fails.
    RawSql(masterPath(), QStringLiteral("INSERT INTO TB_MODEL (Package_Name, Package_TableName) "
                                        "VALUES ('com.gone', 'TB_Package00005')"));
    RawSql(masterPath(), QStringLiteral("CREATE TABLE TB_Package00006 (ID INTEGER)"));
    EXPECT_EQ(save({Captured(QStringLiteral("OK"))}, kPackage, kActivityClass, OBJECTDB_MASTER), 0);
    // The package-creation failure and then the activity insert each report their own message, in
    // that order.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("CreatePackageName = TB_Package00006, ErrorMsg = ")));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("DevMsg = Record Insert Fail 2, ErrorMsg = ")));
    EXPECT_EQ(RawSql(masterPath(), QStringLiteral("SELECT Package_Name FROM TB_MODEL")),
              (QList<QVariantList>{{"com.gone"}}));
}

// A package table name in TB_MODEL that is not one of ours never reaches SQL.
TEST_F(ObjectDbTest, AForeignPackageTableNameIsRefused)
{
    // This row's table name fails the package-name check, so saving under 'evil' stops with the
    // ActivityName message before any SQL uses it.
    RawSql(masterPath(), QStringLiteral("INSERT INTO TB_MODEL (Package_Name, Package_TableName) "
                                        "VALUES ('evil', 'TB_MODEL; DROP TABLE TB_MODEL')"));
    EXPECT_EQ(save({Captured(QStringLiteral("OK"))}, QStringLiteral("evil"), kActivityClass, OBJECTDB_MASTER), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("DevMsg = ActivityName 확인, ErrorMsg = ")));
    EXPECT_TRUE(TableNames(masterPath()).contains(QStringLiteral("TB_MODEL")));
}

} // namespace
