// The read side: single objects by name or key, whole activities, packages.
#include "objectdb/objectdb.h"
#include "objectdb/objectdbqueries.h"
#include "objectdb/objectdbschema.h"

#include "common/messagebox.h"

using ObjectDbQueries::AllRows;
using ObjectDbQueries::FindActivityTable;
using ObjectDbQueries::PackageTableOf;

namespace {

// The lookups by name know no caller's connection: the global file stands in.
int WithoutGivenConnection(int selector)
{
    return selector == OBJECTDB_GIVEN ? OBJECTDB_GLOBAL : selector;
}

// Runs `read`, which fills `items`; a failure leaves them empty and is shown,
// or passed on to the caller with `rethrow`.
template <typename Items, typename Read>
void ReadAll(Items& items, int rethrow, Read read)
{
    try {
        read();
    } catch (const CObjectDbError& e) {
        if (rethrow)
            throw;
        ShowMessageBox(e.Message());
        items.clear();
    }
}

} // namespace

ViewNode CObjectDb::ReadObject(const QSqlRecord& row)
{
    return ObjectDbSchema::ReadViewNode(row);
}

ViewNode CObjectDb::FindObject(QString displayName, QString packageName, QString activityName, int selector)
{
    selector = WithoutGivenConnection(selector);
    displayName = RepositoryName(displayName);
    packageName = RepositoryName(packageName);
    activityName = RepositoryName(activityName);
    try {
        const ObjectDbConnection& db = RequireConnection(Connection(selector));
        const std::optional<QString> table = FindActivityTable(db, packageName, activityName);
        if (table) {
            const QSqlRecord row = db.SelectFirst(
                {QStringLiteral("SELECT * FROM %1 WHERE DisplayName = ? ORDER BY rowid LIMIT 1").arg(*table),
                 {displayName}});
            if (!row.isEmpty())
                return ReadObject(row);
        }
    } catch (const CObjectDbError&) {
        return ViewNode(); // silently: the commands only ask whether it is there
    }
    if (selector != OBJECTDB_GLOBAL)
        return FindObject(displayName, packageName, activityName, OBJECTDB_GLOBAL);
    return ViewNode();
}

ViewNode CObjectDb::FindRow(const BoundStatement& query, int selector) const
{
    selector = WithoutGivenConnection(selector);
    try {
        const QSqlRecord row = RequireConnection(Connection(selector)).SelectFirst(query);
        if (!row.isEmpty())
            return ReadObject(row);
    } catch (const CObjectDbError&) {
        return ViewNode();
    }
    return selector == OBJECTDB_GLOBAL ? ViewNode() : FindRow(query, OBJECTDB_GLOBAL);
}

ViewNode CObjectDb::FindObjectById(int id, const QString& activityTable, int selector)
{
    if (!ObjectDbSchema::IsActivityTableName(activityTable))
        return ViewNode();
    return FindRow({QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(activityTable), {id}}, selector);
}

ViewNode CObjectDb::FindObjectByDisplayName(QString displayName, const QString& activityTable, int selector)
{
    if (!ObjectDbSchema::IsActivityTableName(activityTable))
        return ViewNode();
    return FindRow({QStringLiteral("SELECT * FROM %1 WHERE DisplayName = ? ORDER BY rowid LIMIT 1").arg(activityTable),
                    {RepositoryName(displayName)}},
                   selector);
}

sActivityObjects CObjectDb::GetTableObjects(const QString& activityName, const QString& activityTable, int selector,
                                            int rethrow, const ObjectDbConnectionPtr& connection)
{
    sActivityObjects result;
    result.ActivityName = activityName;
    result.ActivityTableName = activityTable;
    ReadAll(result.Objects, rethrow, [&] {
        const ObjectDbConnection& db = RequireConnection(Connection(selector, connection));
        const QList<QSqlRecord> rows = AllRows(db, ObjectDbSchema::RequireActivityTable(activityTable));
        result.Objects.reserve(rows.size());
        for (const QSqlRecord& row : rows)
            result.Objects.append(ReadObject(row));
    });
    return result;
}

sPackageActivities CObjectDb::GetActivityList(const QString& packageName, const QString& packageTable, int selector,
                                              int rethrow, const ObjectDbConnectionPtr& connection)
{
    sPackageActivities result;
    result.PackageName = packageName;
    result.PackageTableName = packageTable;
    ReadAll(result.Activities, rethrow, [&] {
        const ObjectDbConnection& db = RequireConnection(Connection(selector, connection));
        const QList<QSqlRecord> rows = AllRows(db, ObjectDbSchema::RequirePackageTable(packageTable));
        result.Activities.reserve(rows.size());
        for (const QSqlRecord& row : rows)
            result.Activities.append(GetTableObjects(ObjectDbSchema::TextOf(row, "Activity_Name"),
                                                     ObjectDbSchema::TextOf(row, "Activity_TableName"), selector, 1,
                                                     connection));
    });
    return result;
}

sPackageActivities CObjectDb::GetPackageActivities(QString packageName, int selector)
{
    selector = WithoutGivenConnection(selector);
    packageName = RepositoryName(packageName);
    try {
        const ObjectDbConnection& db = RequireConnection(Connection(selector));
        const std::optional<QString> packageTable = PackageTableOf(db, packageName);
        if (!packageTable)
            return sPackageActivities();
        return GetActivityList(packageName, *packageTable, selector, 0);
    } catch (const CObjectDbError& e) {
        ShowMessageBox(e.Message());
        return sPackageActivities();
    }
}

sActivityObjects CObjectDb::GetActivityObjects(QString packageName, QString activityName, int selector)
{
    selector = WithoutGivenConnection(selector);
    packageName = RepositoryName(packageName);
    activityName = RepositoryName(activityName);
    try {
        const ObjectDbConnection& db = RequireConnection(Connection(selector));
        const std::optional<QString> table = FindActivityTable(db, packageName, activityName);
        if (!table)
            return sActivityObjects();
        return GetTableObjects(activityName, *table, selector, 0);
    } catch (const CObjectDbError& e) {
        ShowMessageBox(e.Message());
        return sActivityObjects();
    }
}
