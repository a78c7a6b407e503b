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

// Reads every row `rows` gives into `items`, one item per row; a failure
// leaves them empty and is shown, or passed on to the caller with `rethrow`.
template <typename Items, typename Rows, typename ReadRow>
void ReadAll(Items& items, int rethrow, Rows rows, ReadRow readRow)
{
    try {
        // All rows are read before any item is built, so a failure while reading appends nothing.
        // A failure inside readRow can stop partway through the list, which is why the catch
        // clears the items.
        const QList<QSqlRecord> all = rows();
        items.reserve(all.size());
        for (const QSqlRecord& row : all)
            items.append(readRow(row));
    } catch (const CObjectDbError& e) {
        // GetActivityList passes rethrow 1 to each inner GetTableObjects. A failing activity
        // therefore reaches the outer ReadAll, which shows one message and empties the whole
        // activity list.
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
        // A missing package or activity is not an error here: control falls through to the retry
        // on the global file below.
        if (table) {
            // The table name is pasted, not bound, because FindActivityTable has already checked
            // it. When a display name repeats, the earliest stored row wins.
            const QSqlRecord row = db.SelectFirst(
                {QStringLiteral("SELECT * FROM %1 WHERE DisplayName = ? ORDER BY rowid LIMIT 1").arg(*table),
                 {displayName}});
            if (!row.isEmpty())
                return ReadObject(row);
        }
    } catch (const CObjectDbError&) {
        // A database error ends the search at once, without trying the global file.
        return ViewNode(); // silently: the commands only ask whether it is there
    }
    // The names are already normalised, and the selector is now OBJECTDB_GLOBAL, so this recursion
    // goes at most one level deep.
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
    // Same fallback as FindObject: the unchanged query is tried once more on the global file, and
    // the recursion stops there.
    return selector == OBJECTDB_GLOBAL ? ViewNode() : FindRow(query, OBJECTDB_GLOBAL);
}

ViewNode CObjectDb::FindObjectById(int id, const QString& activityTable, int selector)
{
    // The name is checked before it is pasted into SQL; an unknown table gives an empty node
    // instead of an error.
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
    ReadAll(
        result.Objects, rethrow,
        [&] {
            return AllRows(RequireConnection(Connection(selector, connection)),
                           ObjectDbSchema::RequireActivityTable(activityTable));
        },
        [](const QSqlRecord& row) { return ReadObject(row); });
    return result;
}

sPackageActivities CObjectDb::GetActivityList(const QString& packageName, const QString& packageTable, int selector,
                                              int rethrow, const ObjectDbConnectionPtr& connection)
{
    sPackageActivities result;
    result.PackageName = packageName;
    result.PackageTableName = packageTable;
    ReadAll(
        result.Activities, rethrow,
        [&] {
            return AllRows(RequireConnection(Connection(selector, connection)),
                           ObjectDbSchema::RequirePackageTable(packageTable));
        },
        [&](const QSqlRecord& row) {
            // Each package row is expanded into a full activity with its objects. The inner read
            // uses rethrow 1, so its errors surface through the outer ReadAll.
            return GetTableObjects(ObjectDbSchema::TextOf(row, "Activity_Name"),
                                   ObjectDbSchema::TextOf(row, "Activity_TableName"), selector, 1, connection);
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
        // No package by that name gives an empty result with no message; only database errors are
        // shown.
        if (!packageTable)
            return sPackageActivities();
        // With rethrow 0, GetActivityList shows and swallows its own errors, so the catch below
        // only sees errors from the connection and the package lookup.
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
        // As above: read errors are handled inside GetTableObjects, and only connection or lookup
        // errors reach this catch.
        return GetTableObjects(activityName, *table, selector, 0);
    } catch (const CObjectDbError& e) {
        ShowMessageBox(e.Message());
        return sActivityObjects();
    }
}
