/*
 * Resolves repository names to table names along TB_MODEL, then the package table, then the
 * activity table, and reads a table's rows whole. Each name is bound as a value. When a name
 * occurs twice, ORDER BY rowid LIMIT 1 takes the earliest row. Any table name read from the file
 * passes a Require check before it is pasted into SQL.
 */
#include "objectdb/objectdbqueries.h"
#include "objectdb/objectdbschema.h"

namespace ObjectDbQueries {

std::optional<QString> PackageTableOf(const ObjectDbConnection& db, const QString& packageName)
{
    const QSqlRecord row = db.SelectFirst(
        {QStringLiteral("SELECT Package_TableName FROM TB_MODEL WHERE Package_Name = ? ORDER BY rowid LIMIT 1"),
         {packageName}});
    if (row.isEmpty())
        return std::nullopt;
    return ObjectDbSchema::TextOf(row, "Package_TableName");
}

std::optional<QString> ActivityTableOf(const ObjectDbConnection& db, const QString& packageTable,
                                       const QString& activityName)
{
    const QSqlRecord row = db.SelectFirst(
        {QStringLiteral("SELECT Activity_TableName FROM %1 WHERE Activity_Name = ? ORDER BY rowid LIMIT 1")
             .arg(ObjectDbSchema::RequirePackageTable(packageTable)),
         {activityName}});
    if (row.isEmpty())
        return std::nullopt;
    // A stored activity table name is checked before it is returned, so callers can paste it into
    // SQL; a name that fails the check throws rather than giving none.
    return ObjectDbSchema::RequireActivityTable(ObjectDbSchema::TextOf(row, "Activity_TableName"));
}

std::optional<QString> FindActivityTable(const ObjectDbConnection& db, const QString& packageName,
                                         const QString& activityName)
{
    const std::optional<QString> packageTable = PackageTableOf(db, packageName);
    if (!packageTable)
        return std::nullopt;
    return ActivityTableOf(db, *packageTable, activityName);
}

QList<QSqlRecord> AllRows(const ObjectDbConnection& db, const QString& table)
{
    return db.Select(
        {QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(ObjectDbSchema::RequireRepositoryTable(table)), {}});
}

} // namespace ObjectDbQueries
