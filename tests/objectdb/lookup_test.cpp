// Lookups: the global fallback, reading whole activities and packages, and
// database errors that end a lookup quietly.
#include "objectdbfixture.h"

namespace {

// Each button's text records which file it was saved in ("global" or "master"), so a lookup's
// result shows where it came from.
ViewNode WithText(const QString& title, const QString& text)
{
    return Captured(title, QStringLiteral("android.widget.Button"), text);
}

class ObjectDbLookupTest : public ObjectDbTest {
protected:
    void SetUp() override
    {
        ObjectDbTest::SetUp();
        // Global: OK and Back in Main, Help in Other. Master: OK in Main only.
        ASSERT_EQ(save({WithText("OK", "global"), WithText("Back", "global")}, kPackage, kActivity, OBJECTDB_GLOBAL), 1);
        // Other is a second activity in the same package, present in the global file only.
        ASSERT_EQ(save({WithText("Help", "global")}, kPackage, QStringLiteral("Other"), OBJECTDB_GLOBAL), 1);
        ASSERT_EQ(save({WithText("OK", "master")}, kPackage, kActivity, OBJECTDB_MASTER), 1);
        // Clearing the list leaves each test only the message boxes that its own calls show.
        messages.clear();
    }
};

// Saving gives a record the display name title plus "_1". A master lookup falls back to global
// when the display name or the activity is missing there, and a slave lookup does so when the
// package is missing. Global and selector 0 read global only, and a miss everywhere gives the
// empty record with ID 0.
TEST_F(ObjectDbLookupTest, HandsetFilesFallBackToTheGlobalFile)
{
    struct Case {
        const char* displayName;
        const char* activity;
        int selector;
        const char* expectedText; // null: not found
    };
    const Case cases[] = {
        {"OK_1", "Main", OBJECTDB_MASTER, "master"},   // in both: the handset's own
        {"Back_1", "Main", OBJECTDB_MASTER, "global"}, // display name missing in master
        {"Help_1", "Other", OBJECTDB_MASTER, "global"}, // activity missing in master
        {"OK_1", "Main", OBJECTDB_SLAVE, "global"},    // package missing in slave
        {"OK_1", "Main", OBJECTDB_GLOBAL, "global"},
        {"OK_1", "Main", 0, "global"},
        {"Nope_1", "Main", OBJECTDB_MASTER, nullptr},
        {"OK_1", "Missing", OBJECTDB_SLAVE, nullptr},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's display name, activity and selector.
        SCOPED_TRACE(std::string(c.displayName) + " " + c.activity + " " + std::to_string(c.selector));
        const ViewNode found = find(QLatin1String(c.displayName), kPackage, QLatin1String(c.activity), c.selector);
        if (c.expectedText) {
            EXPECT_EQ(found.DisplayName, QLatin1String(c.displayName));
            EXPECT_EQ(found.Text, QLatin1String(c.expectedText));
            EXPECT_GE(found.ID, 1);
        } else {
            EXPECT_TRUE(found.IsEmptyRecord());
            EXPECT_EQ(found.ID, 0);
        }
    }
    // An unknown package gives the empty record even from the global file.
    EXPECT_TRUE(find(QStringLiteral("OK_1"), QStringLiteral("com.unknown"), kActivity, OBJECTDB_GLOBAL).IsEmptyRecord());
    EXPECT_TRUE(messages.isEmpty());
}

// FindObjectById falls back to the table of the same name in global: master has no ID 2, so Back_1
// comes from global, and ID 9 is in neither file. Display names match regardless of case.
TEST_F(ObjectDbLookupTest, RowsByKeyOrDisplayNameFallBackWithinTheSameTable)
{
    CObjectDb db;
    openAll(db);
    const QString table = QStringLiteral("TB_Activity00001_00001");
    EXPECT_EQ(db.FindObjectById(1, table, OBJECTDB_MASTER).Text, QStringLiteral("master"));
    EXPECT_EQ(db.FindObjectById(2, table, OBJECTDB_MASTER).DisplayName, QStringLiteral("Back_1"));
    EXPECT_TRUE(db.FindObjectById(2, table, OBJECTDB_GLOBAL).DisplayName == QStringLiteral("Back_1"));
    EXPECT_TRUE(db.FindObjectById(9, table, OBJECTDB_MASTER).IsEmptyRecord());
    EXPECT_EQ(db.FindObjectByDisplayName(QStringLiteral("back_1"), table, OBJECTDB_MASTER).Text, QStringLiteral("global"));
    // The slave file has no such table: a database error, which ends quietly.
    EXPECT_TRUE(db.FindObjectByDisplayName(QStringLiteral("Back_1"), table, OBJECTDB_SLAVE).IsEmptyRecord());
    EXPECT_TRUE(db.FindObjectByDisplayName(QStringLiteral("OK_1"), QStringLiteral("TB_MODEL"), OBJECTDB_MASTER)
                    .IsEmptyRecord());
    // The quotes and OR clause are matched as plain text and select nothing.
    EXPECT_TRUE(db.FindObjectByDisplayName(QStringLiteral("x' OR '1'='1"), table, OBJECTDB_MASTER).IsEmptyRecord());
    EXPECT_TRUE(messages.isEmpty());
}

// GetActivityObjects returns rows in ID order with the activity's table name. In the global file
// OK_1 was saved before Back_1.
TEST_F(ObjectDbLookupTest, WholeActivitiesAndPackagesAreReadInStoredOrder)
{
    CObjectDb db;
    openAll(db);
    const sActivityObjects main = db.GetActivityObjects(kPackage, kActivity, OBJECTDB_GLOBAL);
    EXPECT_EQ(main.ActivityName, kActivity);
    EXPECT_EQ(main.ActivityTableName, QStringLiteral("TB_Activity00001_00001"));
    ASSERT_EQ(main.Count(), 2);
    EXPECT_EQ(main.Objects[0].DisplayName, QStringLiteral("OK_1"));
    EXPECT_EQ(main.Objects[1].DisplayName, QStringLiteral("Back_1"));

    // No fallback here: the slave file has no such package.
    EXPECT_EQ(db.GetActivityObjects(kPackage, kActivity, OBJECTDB_SLAVE).Count(), 0);

    // The package name is matched after trimming the leading space and regardless of case.
    // Activities come back in stored order, Main first and then Other.
    const sPackageActivities package = db.GetPackageActivities(QStringLiteral(" COM.example.app"), OBJECTDB_GLOBAL);
    EXPECT_EQ(package.PackageTableName, QStringLiteral("TB_Package00001"));
    ASSERT_EQ(package.Count(), 2);
    EXPECT_EQ(package.Activities[1].ActivityName, QStringLiteral("Other"));
    EXPECT_EQ(package.Activities[1].Objects.value(0).DisplayName, QStringLiteral("Help_1"));

    // Master holds one package, whose first object is the master OK. The slave file holds no
    // package at all.
    const sPackageList list = db.GetPackageList(OBJECTDB_MASTER);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Packages[0].Activities.value(0).Objects.value(0).Text, QStringLiteral("master"));
    EXPECT_EQ(db.GetPackageList(OBJECTDB_SLAVE).Count(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

// com.o'reilly is the global file's second package, which is why its activity table is
// TB_Activity00002_00001. The master lookup reaches it by falling back to global.
TEST_F(ObjectDbLookupTest, NamesWithQuotesAreFoundByEveryLookup)
{
    const QString package = QStringLiteral("com.o'reilly");
    const QString activity = QStringLiteral("It's");
    ASSERT_EQ(save({WithText("Don't", "q")}, package, activity, OBJECTDB_GLOBAL), 1);
    CObjectDb db;
    openAll(db);
    EXPECT_EQ(db.FindObject(QStringLiteral("Don't_1"), package, activity, OBJECTDB_MASTER).Text, QStringLiteral("q"));
    EXPECT_EQ(db.GetActivityObjects(package, activity, OBJECTDB_GLOBAL).Count(), 1);
    EXPECT_EQ(db.GetPackageActivities(package, OBJECTDB_GLOBAL).Count(), 1);
    EXPECT_EQ(db.FindObjectByDisplayName(QStringLiteral("Don't_1"), QStringLiteral("TB_Activity00002_00001"),
                                         OBJECTDB_GLOBAL)
                  .Text,
              QStringLiteral("q"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ObjectDbLookupTest, EmptyTextsAndNullColumnsReadAsEmpty)
{
    // Inserted directly with only a few columns set, so the other columns stay NULL and QOR_FullId
    // is an empty text.
    RawSql(globalPath(), QStringLiteral("INSERT INTO TB_Activity00001_00001 (DisplayName, TitleName, QOR_ClassName, "
                                        "QOR_FullId, QOR_Index) VALUES ('Bare_1', 'Bare', 'c', '', 1)"));
    // An activity table with just an ID column, registered under the package with no rows of its
    // own.
    RawSql(globalPath(), QStringLiteral("CREATE TABLE TB_Activity00001_00003 (ID INTEGER)"));
    RawSql(globalPath(), QStringLiteral("INSERT INTO TB_Package00001 (Activity_TableName, Activity_Name) "
                                        "VALUES ('TB_Activity00001_00003', 'Empty')"));
    CObjectDb db;
    openAll(db);
    const ViewNode bare = db.FindObject(QStringLiteral("Bare_1"), kPackage, kActivity, OBJECTDB_GLOBAL);
    EXPECT_EQ(bare.TitleName, QStringLiteral("Bare"));
    // Both the empty text and the NULL texts read as null QStrings, and NULL numbers read as 0.
    EXPECT_TRUE(bare.FullId.isNull());
    EXPECT_TRUE(bare.Text.isNull());
    EXPECT_TRUE(bare.Path.isNull());
    EXPECT_EQ(bare.Left, 0);
    EXPECT_EQ(bare.isShown, 0);

    const sActivityObjects empty = db.GetActivityObjects(kPackage, QStringLiteral("Empty"), OBJECTDB_GLOBAL);
    EXPECT_EQ(empty.ActivityTableName, QStringLiteral("TB_Activity00001_00003"));
    EXPECT_EQ(empty.Count(), 0);
    // The free calls accept an empty activity and a default ViewNode.
    CObjectDb::FreeActivity(empty);
    CObjectDb::FreeObject(ViewNode());
}

// Broken rows end a lookup with the empty record, quietly; the listing
// operations show the error and return no entries.
TEST_F(ObjectDbLookupTest, DatabaseErrorsNeverEscapeALookup)
{
    // Dropped points at an activity table that does not exist, and com.bad uses TB_MODEL as its
    // package table.
    RawSql(masterPath(), QStringLiteral("INSERT INTO TB_Package00001 (Activity_TableName, Activity_Name) "
                                        "VALUES ('TB_Activity00001_00009', 'Dropped')"));
    RawSql(masterPath(), QStringLiteral("INSERT INTO TB_MODEL (Package_Name, Package_TableName) "
                                        "VALUES ('com.bad', 'TB_MODEL')"));
    CObjectDb db;
    openAll(db);
    // FindObject on the broken rows returns the empty record without any message box.
    EXPECT_TRUE(db.FindObject(QStringLiteral("OK_1"), kPackage, QStringLiteral("Dropped"), OBJECTDB_MASTER)
                    .IsEmptyRecord());
    EXPECT_TRUE(db.FindObject(QStringLiteral("OK_1"), QStringLiteral("com.bad"), kActivity, OBJECTDB_MASTER)
                    .IsEmptyRecord());
    EXPECT_TRUE(messages.isEmpty());

    // The listing call shows exactly one message and returns no objects.
    const sActivityObjects dropped = db.GetActivityObjects(kPackage, QStringLiteral("Dropped"), OBJECTDB_MASTER);
    EXPECT_EQ(dropped.Count(), 0);
    EXPECT_EQ(messages.size(), 1);

    messages.clear();
    // One bad activity empties the whole package listing. The package name is still filled in, and
    // one message is shown.
    const sPackageActivities package = db.GetPackageActivities(kPackage, OBJECTDB_MASTER);
    EXPECT_EQ(package.PackageName, kPackage);
    EXPECT_EQ(package.Count(), 0);
    EXPECT_EQ(messages.size(), 1);

    messages.clear();
    // GetTableObjects throws CObjectDbError instead of showing a message. GetPackageList then
    // shows one message and lists nothing, although com.example.app itself is intact.
    EXPECT_THROW(db.GetTableObjects(QStringLiteral("x"), QStringLiteral("TB_Activity00001_00009"), OBJECTDB_MASTER, 1),
                 CObjectDbError);
    EXPECT_EQ(db.GetPackageList(OBJECTDB_MASTER).Count(), 0);
    EXPECT_EQ(messages.size(), 1);
}

} // namespace
