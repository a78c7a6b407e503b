/*
 * Shared fixture for the object database tests. Each test gets three fresh repository files
 * (global, master and slave) in a temporary folder, made by CreateObjectDbFile, and every message
 * box is caught in a list instead of being shown. The save and find helpers open their own
 * CObjectDb, call it once and close it, so each call works on what is on disk, much as separate
 * user actions would. RawSql and TableNames reach the files directly through the Qt SQLite driver,
 * to set up rows the repository would not write or to check them without it.
 */
#pragma once
#include "objectdb/objectdb.h"
#include "objectdb/objectdbbootstrap.h"

#include "common/messagebox.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

// gtest calls this overload to print QString values in failure output, as quoted UTF-8 text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The package and activity the tests' records are captured in.
inline const QString kPackage = QStringLiteral("com.example.app");
inline const QString kActivity = QStringLiteral("Main");

// A captured on-screen view as the object pane hands it to saving.
inline ViewNode Captured(const QString& title, const QString& className = QStringLiteral("android.widget.TextView"),
                         const QString& text = QString(), int shown = 1)
{
    // Geometry, ids and the guid are the same for every record, so records differ only by title,
    // class, text and shown flag.
    ViewNode node;
    node.TitleName = title;
    node.ClassName = className;
    node.Text = text;
    node.FullId = QStringLiteral("android:id/button1");
    node.ShortId = QStringLiteral("button1");
    node.ParentGuid = QStringLiteral("0");
    node.MyGuid = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    node.Left = 10;
    node.Top = 20;
    node.Right = 110;
    node.Bottom = 60;
    node.CenterX = 60;
    node.CenterY = 40;
    node.isShown = shown;
    return node;
}

// Rows of a statement run directly on a file, outside the repository.
inline QList<QVariantList> RawSql(const QString& path, const QString& sql, const QVariantList& values = {})
{
    // Each call takes a new connection name, so connections never clash. The inner block destroys
    // the database and query handles before removeDatabase, which Qt needs to drop a connection
    // without a still-in-use warning.
    static int counter = 0;
    const QString name = QStringLiteral("objectdb.test.%1").arg(++counter);
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        // EXPECT rather than ASSERT lets the function still return its rows; a failure is recorded
        // with the driver's error text.
        EXPECT_TRUE(query.prepare(sql)) << query.lastError().text().toStdString();
        for (const QVariant& v : values)
            query.addBindValue(v);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows << row;
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

inline QStringList TableNames(const QString& path)
{
    // SQLite's own tables are left out, and names come sorted so tests can compare them with fixed
    // lists.
    QStringList names;
    for (const QVariantList& row : RawSql(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                               "AND name NOT LIKE 'sqlite_%' ORDER BY name")))
        names << row.value(0).toString();
    return names;
}

// Three fresh repository files, made as a first start makes them, and the
// message boxes the repository shows while the test runs.
class ObjectDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const QString& path : {globalPath(), masterPath(), slavePath()}) {
            QString error;
            ASSERT_TRUE(CreateObjectDbFile(path, &error)) << error.toStdString();
        }
        // Each message box text is recorded and answered with OK, so no dialog waits for input;
        // tests then count or read the entries.
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            messages << text;
            return int(ID_OK_ANSWER);
        });
    }
    // Removes the handler, whose lambda captures this fixture object, before the object is
    // destroyed.
    void TearDown() override { SetMessageBoxHandler(nullptr); }

    QString globalPath() const { return m_dir.filePath(QStringLiteral("Database/MVDB.mdb")); }
    QString masterPath() const { return m_dir.filePath(QStringLiteral("Database/MVDB2.mdb")); }
    QString slavePath() const { return m_dir.filePath(QStringLiteral("Database/MVDB3.mdb")); }
    QString pathOf(int selector) const
    {
        // Any selector other than master or slave, 0 included, maps to the global file.
        return selector == OBJECTDB_MASTER ? masterPath() : selector == OBJECTDB_SLAVE ? slavePath() : globalPath();
    }

    // Open returns 1 once all three files are open.
    void openAll(CObjectDb& db) { ASSERT_EQ(db.Open(globalPath(), masterPath(), slavePath()), 1); }

    // One save through a repository object of its own, as "Save Object" does.
    int save(const QList<ViewNode>& records, const QString& package, const QString& activity, int selector)
    {
        CObjectDb db;
        openAll(db);
        const int result = db.Save(records, package, activity, selector);
        db.CloseAll();
        return result;
    }

    ViewNode find(const QString& displayName, const QString& package, const QString& activity, int selector)
    {
        CObjectDb db;
        openAll(db);
        ViewNode node = db.FindObject(displayName, package, activity, selector);
        db.CloseAll();
        return node;
    }

    QStringList displayNames(int selector, const QString& activityTable)
    {
        // Names come in ID order, which is the order they were saved in.
        QStringList names;
        for (const QVariantList& row :
             RawSql(pathOf(selector), QStringLiteral("SELECT DisplayName FROM %1 ORDER BY ID").arg(activityTable)))
            names << row.value(0).toString();
        return names;
    }

    QTemporaryDir m_dir;
    QStringList messages;
};
