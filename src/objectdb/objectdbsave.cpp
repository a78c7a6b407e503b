// Saving captured records: the package and activity tables are created on
// first use, and every stored record is numbered within its title.
#include "objectdb/objectdb.h"
#include "objectdb/objectdbqueries.h"
#include "objectdb/objectdbschema.h"

#include "common/messagebox.h"
#include "common/termsignals.h"

#include <optional>

using ObjectDbQueries::ActivityTableOf;
using ObjectDbQueries::PackageTableOf;

namespace {

// Shows `text` about a database error, unless the error is the program
// ending: the save is rolled back and nobody is left to read it.
void ShowError(const CObjectDbError& error, const QString& text)
{
    if (!dynamic_cast<const CObjectDbStopped*>(&error))
        ShowMessageBox(text);
}

void ShowError(const CObjectDbError& error, const char* format)
{
    ShowError(error, QString::fromUtf8(format).arg(error.Message()));
}

// Texts as they are stored and compared: trimmed at both ends.
ViewNode StoredForm(const ViewNode& record)
{
    ViewNode stored = record;
    for (const ObjectDbSchema::ActivityColumn& column : ObjectDbSchema::ActivityColumns())
        if (column.text)
            stored.*column.text = (stored.*column.text).trimmed();
    return stored;
}

// A stored record with the same class name, text, identifier and index.
QString DuplicateTestSql(const QString& table)
{
    return QStringLiteral("SELECT ID FROM %1 WHERE QOR_ClassName = ? AND QOR_Index = ? AND QOR_Text = ? AND QOR_ID = ? "
                          "LIMIT 1")
        .arg(table);
}

QVariantList DuplicateTestValues(const ViewNode& stored)
{
    return {ObjectDbSchema::NonNullText(stored.ClassName), stored.Index, ObjectDbSchema::NonNullText(stored.Text),
            ObjectDbSchema::NonNullText(stored.ShortId)};
}

// The index after the greatest stored one of a title; no row for a new title.
QString NextIndexSql(const QString& table)
{
    return QStringLiteral("SELECT QOR_Index + 1 AS NextIndex FROM %1 WHERE TitleName = ? ORDER BY QOR_Index DESC LIMIT 1")
        .arg(table);
}

QString InsertSql(const QString& table)
{
    QStringList names;
    for (const ObjectDbSchema::ActivityColumn& column : ObjectDbSchema::ActivityColumns())
        names << QLatin1String(column.name);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QStringLiteral(", ")),
             QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

// The values of the INSERT: the record numbered within its title by the
// next-index row.
QVariantList InsertValues(ViewNode stored, const QSqlRecord& next)
{
    stored.Index = next.isEmpty() ? 1 : next.value(0).toInt();
    stored.DisplayName = QStringLiteral("%1_%2").arg(stored.TitleName).arg(stored.Index);
    QVariantList values;
    for (const ObjectDbSchema::ActivityColumn& column : ObjectDbSchema::ActivityColumns())
        values << ObjectDbSchema::ColumnValue(stored, column);
    return values;
}

std::optional<QString> GreatestText(const ObjectDbConnection& db, const QString& sql)
{
    const QSqlRecord row = db.SelectFirst({sql, {}});
    if (row.isEmpty())
        return std::nullopt;
    return row.value(0).toString();
}

} // namespace

int CObjectDb::CheckPrimaryKeys(const QList<ViewNode>& records)
{
    for (const ViewNode& record : records)
        if (record.ClassName.trimmed().isEmpty())
            return 0;
    return 1;
}

int CObjectDb::Save(const QList<ViewNode>& records, const QString& packageName, const QString& activityName,
                    int selector, const ObjectDbConnectionPtr& connection)
{
    if (!CheckPrimaryKeys(records)) {
        ShowMessageBox(QStringLiteral("PrimaryKey is NULL"));
        return 0;
    }
    const QString package = RepositoryName(packageName);
    const QString activity = RepositoryName(activityName);
    const ObjectDbConnectionPtr db = Connection(selector, connection);

    std::optional<QString> packageTable;
    try {
        packageTable = PackageTableOf(RequireConnection(db), package);
    } catch (const CObjectDbError& e) {
        ShowError(e, "DevMsg = TB_MODEL 조회 실패, ErrorMsg = %1");
        return 0;
    }
    if (!packageTable) {
        // The new package's row and table are the save's own: a save that
        // fails or is stopped leaves the repository without them.
        try {
            ObjectDbTransaction transaction(*db);
            AddPackage(package, selector, connection);
            if (!AddActivity(records, package, activity, selector, connection))
                return 0;
            transaction.Commit();
        } catch (const CObjectDbError& e) {
            ShowError(e, "DevMsg = Record Insert Fail 2, ErrorMsg = %1");
            return 0;
        }
        return 1;
    }

    std::optional<QString> activityTable;
    try {
        activityTable = ActivityTableOf(*db, *packageTable, activity);
    } catch (const CObjectDbError& e) {
        ShowError(e, "DevMsg = ActivityName 확인, ErrorMsg = %1");
        return 0;
    }
    if (!activityTable)
        return AddActivity(records, package, activity, selector, connection);

    try {
        ObjectDbTransaction transaction(*db);
        StoreRecords(records, *activityTable, db);
        transaction.Commit();
    } catch (const CObjectDbError& e) {
        ShowError(e, "DevMsg = Record Insert Fail, ErrorMsg = %1");
        return 0;
    }
    return 1;
}

int CObjectDb::AddPackage(const QString& packageName, int selector, const ObjectDbConnectionPtr& connection)
{
    const ObjectDbConnectionPtr db = Connection(selector, connection);
    QString packageTable;
    try {
        packageTable = ObjectDbSchema::NextPackageTableName(GreatestText(
            RequireConnection(db),
            QStringLiteral("SELECT Package_TableName FROM TB_MODEL ORDER BY Package_TableName DESC LIMIT 1")));
    } catch (const CObjectDbError& e) {
        ShowError(e, e.Message());
        return 0;
    }

    try {
        ObjectDbTransaction transaction(*db);
        db->Execute({ObjectDbSchema::PackageTableCreateSql(packageTable), {}});
        db->Execute({QStringLiteral("INSERT INTO TB_MODEL (Package_TableName, Package_Name) VALUES (?, ?)"),
                     {packageTable, RepositoryName(packageName)}});
        transaction.Commit();
    } catch (const CObjectDbError& e) {
        ShowError(e, QStringLiteral("CreatePackageName = %1, ErrorMsg = %2").arg(packageTable, e.Message()));
        return 0;
    }
    return 1;
}

int CObjectDb::AddActivity(const QList<ViewNode>& records, const QString& packageName, const QString& activityName,
                           int selector, const ObjectDbConnectionPtr& connection)
{
    const ObjectDbConnectionPtr db = Connection(selector, connection);
    std::optional<QString> packageTable;
    try {
        packageTable = PackageTableOf(RequireConnection(db), RepositoryName(packageName));
    } catch (const CObjectDbError& e) {
        ShowError(e, "DevMsg = PackageName 확인, ErrorMsg = %1");
        return 0;
    }

    QString activityTable;
    if (packageTable) {
        try {
            activityTable = ObjectDbSchema::NextActivityTableName(
                *packageTable,
                GreatestText(*db, QStringLiteral("SELECT Activity_TableName FROM %1 ORDER BY Activity_TableName DESC "
                                                 "LIMIT 1")
                                      .arg(ObjectDbSchema::RequirePackageTable(*packageTable))));
        } catch (const CObjectDbError& e) {
            ShowError(e, "DevMsg = strPackageTableName 확인, ErrorMsg = %1");
            return 0;
        }
    }

    try {
        // Without a package row both names stay empty and the creation fails.
        ObjectDbTransaction transaction(*db);
        db->Execute({ObjectDbSchema::ActivityTableCreateSql(activityTable), {}});
        db->Execute({QStringLiteral("INSERT INTO %1 (Activity_TableName, Activity_Name) VALUES (?, ?)")
                         .arg(ObjectDbSchema::RequirePackageTable(packageTable.value_or(QString()))),
                     {activityTable, RepositoryName(activityName)}});
        StoreRecords(records, activityTable, db);
        transaction.Commit();
    } catch (const CObjectDbError& e) {
        ShowError(e, "DevMsg = Record Insert Fail 2, ErrorMsg = %1");
        return 0;
    }
    return 1;
}

void CObjectDb::StoreRecords(const QList<ViewNode>& records, const QString& activityTable,
                             const ObjectDbConnectionPtr& connection) const
{
    const QString table = ObjectDbSchema::RequireActivityTable(activityTable);
    const ObjectDbConnection& db = RequireConnection(connection);
    // The duplicate test and the next index look rows up by these columns.
    // Indexed for the save, a record costs a look-up instead of a pass over
    // the table. Made and dropped inside the save's transaction, so the file
    // keeps its schema, also when the save is rolled back.
    const QString keysIndex = table + QStringLiteral("_SaveKeys");
    const QString titlesIndex = table + QStringLiteral("_SaveTitles");
    db.Execute({QStringLiteral("CREATE INDEX %1 ON %2 (QOR_ClassName, QOR_Index, QOR_Text, QOR_ID)").arg(keysIndex, table),
                {}});
    db.Execute({QStringLiteral("CREATE INDEX %1 ON %2 (TitleName, QOR_Index)").arg(titlesIndex, table), {}});
    {
        ObjectDbStatement duplicateTest = db.Prepare(DuplicateTestSql(table));
        ObjectDbStatement nextIndex = db.Prepare(NextIndexSql(table));
        ObjectDbStatement insert = db.Prepare(InsertSql(table));
        for (const ViewNode& original : records) {
            // An end signal ends the save here: the caller rolls it back.
            if (CTermSignals::Requested())
                throw CObjectDbStopped();
            if (original.isShown != 1)
                continue;
            const ViewNode record = StoredForm(original);
            const QSqlRecord existing = duplicateTest.SelectFirst(DuplicateTestValues(record));
            if (existing.isEmpty()) {
                insert.Execute(InsertValues(record, nextIndex.SelectFirst({record.TitleName})));
            } else if (!m_bKeepExisting) {
                ViewNode update = record;
                update.ID = existing.value(0).toInt();
                db.Execute(BuildUpdateQuery(update, table));
            }
        }
    }
    db.Execute({QStringLiteral("DROP INDEX %1").arg(titlesIndex), {}});
    db.Execute({QStringLiteral("DROP INDEX %1").arg(keysIndex), {}});
}

BoundStatement CObjectDb::BuildInsertQuery(const ViewNode& original, const QString& activityTable,
                                           const ObjectDbConnectionPtr& connection) const
{
    const QString table = ObjectDbSchema::RequireActivityTable(activityTable);
    const ViewNode record = StoredForm(original);
    const QSqlRecord next = RequireConnection(connection).SelectFirst({NextIndexSql(table), {record.TitleName}});
    return {InsertSql(table), InsertValues(record, next)};
}
