// Updating, deleting and re-inserting stored records, removing activities
// and packages with their tables, and the pass-through query calls.
#include "objectdb/objectdb.h"
#include "objectdb/objectdbqueries.h"
#include "objectdb/objectdbschema.h"

#include "common/messagebox.h"

#include <functional>

namespace {

// The UPDATE of a record's columns, keyed by its row identifier. Display name
// and depth are never updated; the GUIDs only by the full form.
BoundStatement UpdateStatement(const ViewNode& record, const QString& activityTable, bool withGuids)
{
    const QString table = ObjectDbSchema::RequireActivityTable(activityTable);
    BoundStatement statement;
    QStringList assignments;
    for (const ObjectDbSchema::ActivityColumn& column : ObjectDbSchema::ActivityColumns()) {
        // Comparing member pointers picks columns out of the shared column list. DisplayName and
        // Depth are skipped in both forms, so an update never renames or re-levels a record.
        if (column.text == &ViewNode::DisplayName || column.number == &ViewNode::Depth)
            continue;
        if (!withGuids && (column.text == &ViewNode::ParentGuid || column.text == &ViewNode::MyGuid))
            continue;
        // Column names come from the schema list, never from the record, so only values are bound
        // and each '?' lines up with the value appended just after it.
        assignments << QStringLiteral("%1 = ?").arg(QLatin1String(column.name));
        statement.values << ObjectDbSchema::ColumnValue(record, column);
    }
    statement.sql = QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(table, assignments.join(QStringLiteral(", ")));
    // ID is appended last because its '?' is the WHERE marker, which follows every SET marker.
    statement.values << record.ID;
    return statement;
}

// Runs the work in one transaction on the connection: 1 when committed; on a
// database error (the commit's too) shows it, rolls back and answers 3.
int InTransaction(const ObjectDbConnectionPtr& connection, const std::function<void(const ObjectDbConnection&)>& work)
{
    try {
        const ObjectDbConnection& db = RequireConnection(connection);
        // RequireConnection runs before the transaction exists, so a missing connection fails
        // without beginning anything. Leaving the try by an exception destroys the transaction and
        // rolls it back.
        ObjectDbTransaction transaction(db);
        work(db);
        // If the commit itself throws, the transaction's destructor still rolls back, and the
        // error is shown like any other.
        transaction.Commit();
    } catch (const CObjectDbError& e) {
        ShowMessageBox(e.Message());
        return OBJECTDB_FAILED;
    }
    return OBJECTDB_DONE;
}

// The rows of an activity's table, or null when the package or the activity
// is missing.
RecordSetPtr ActivityRows(const ObjectDbConnection& db, const QString& packageName, const QString& activityName)
{
    const std::optional<QString> table = ObjectDbQueries::FindActivityTable(db, packageName, activityName);
    if (!table)
        return nullptr;
    // All rows are read at once into a read-only shared list; an activity with no rows gives an
    // empty list, not null.
    return std::make_shared<const QList<QSqlRecord>>(ObjectDbQueries::AllRows(db, *table));
}

} // namespace

BoundStatement CObjectDb::BuildUpdateQuery(const ViewNode& record, const QString& activityTable)
{
    return UpdateStatement(record, activityTable, false);
}

BoundStatement CObjectDb::BuildFullUpdateQuery(const ViewNode& record, const QString& activityTable)
{
    return UpdateStatement(record, activityTable, true);
}

int CObjectDb::UpdateObject(const ViewNode& record, const QString& activityTable, int selector)
{
    return InTransaction(Connection(selector), [&](const ObjectDbConnection& db) {
        db.Execute(BuildFullUpdateQuery(record, activityTable));
    });
}

int CObjectDb::DeleteObjectsByDisplayName(const QStringList& displayNames, const QString& activityTable, int selector)
{
    return InTransaction(Connection(selector), [&](const ObjectDbConnection& db) {
        // The SQL text is built once and each name is bound in turn. Because all the deletes share
        // one transaction, a failure partway through keeps none of them.
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE DisplayName = ?")
                                .arg(ObjectDbSchema::RequireActivityTable(activityTable));
        for (const QString& name : displayNames)
            db.Execute({sql, {RepositoryName(name)}});
    });
}

int CObjectDb::DeleteObjectsById(const QList<int>& ids, const QString& activityTable, int selector)
{
    return InTransaction(Connection(selector), [&](const ObjectDbConnection& db) {
        const QString sql =
            QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(ObjectDbSchema::RequireActivityTable(activityTable));
        for (int id : ids)
            db.Execute({sql, {id}});
    });
}

int CObjectDb::ReplaceObjects(const QList<ViewNode>& records, const QString& deleteTable, const QString& insertTable,
                              int selector)
{
    const ObjectDbConnectionPtr connection = Connection(selector);
    return InTransaction(connection, [&](const ObjectDbConnection& db) {
        const QString sql =
            QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(ObjectDbSchema::RequireActivityTable(deleteTable));
        for (const ViewNode& record : records) {
            // Each record's old row is deleted before its insert is built. When both tables are
            // the same, the next-index lookup inside BuildInsertQuery already sees that row gone.
            db.Execute({sql, {record.ID}});
            db.Execute(BuildInsertQuery(record, insertTable, connection));
        }
    });
}

int CObjectDb::DeleteActivity(const QString& packageTable, const QString& activityTable, int selector)
{
    const ObjectDbConnectionPtr connection = Connection(selector);
    return InTransaction(connection, [&](const ObjectDbConnection& db) {
        // DropTable runs on the same connection object as db, so the drop belongs to this
        // transaction and is undone together with the row delete.
        DropTable(ObjectDbSchema::RequireActivityTable(activityTable), connection);
        db.Execute({QStringLiteral("DELETE FROM %1 WHERE Activity_TableName = ?")
                        .arg(ObjectDbSchema::RequirePackageTable(packageTable)),
                    {activityTable}});
    });
}

int CObjectDb::DeletePackage(const QString& packageTable, int selector)
{
    const ObjectDbConnectionPtr connection = Connection(selector);
    QList<QSqlRecord> activities;
    try {
        // Read whole before anything is dropped: no statement stays open on
        // a table that goes away.
        activities = ObjectDbQueries::AllRows(RequireConnection(connection),
                                              ObjectDbSchema::RequirePackageTable(packageTable));
    } catch (const CObjectDbError& e) {
        ShowMessageBox(e.Message());
        return OBJECTDB_FAILED;
    }
    // A package with no activity rows is left as it is, including its table and TB_MODEL row, and
    // the answer is OBJECTDB_NOTHING.
    if (activities.isEmpty())
        return OBJECTDB_NOTHING;

    return InTransaction(connection, [&](const ObjectDbConnection& db) {
        for (const QSqlRecord& activity : activities)
            DropTable(ObjectDbSchema::RequireActivityTable(ObjectDbSchema::TextOf(activity, "Activity_TableName")),
                      connection);
        // The package table is dropped after its activity tables and its TB_MODEL row is removed
        // last, all inside one transaction.
        DropTable(packageTable, connection);
        db.Execute({QStringLiteral("DELETE FROM TB_MODEL WHERE Package_TableName = ?"), {packageTable}});
    });
}

void CObjectDb::DropTable(const QString& table, const ObjectDbConnectionPtr& connection)
{
    const QString sql = QStringLiteral("DROP TABLE %1").arg(ObjectDbSchema::RequireRepositoryTable(table));
    RequireConnection(connection).Execute({sql, {}});
}

RecordSetPtr CObjectDb::OpenActivity(QString packageName, QString activityName, int selector)
{
    packageName = RepositoryName(packageName);
    activityName = RepositoryName(activityName);
    RecordSetPtr rows = ActivityRows(RequireConnection(Connection(selector)), packageName, activityName);
    if (rows && !rows->isEmpty())
        return rows;
    // A missing or empty activity in the chosen file falls back to m_pGlobalConn. Errors in either
    // read are not caught and reach the caller.
    return ActivityRows(RequireConnection(m_pGlobalConn), packageName, activityName);
}

RecordSetPtr CObjectDb::OpenQuery(const QString& selectSql, int selector)
{
    // Only a query: the text runs as one statement, and it must be a SELECT.
    if (!selectSql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        throw CObjectDbError(QStringLiteral("Only a SELECT statement can be opened as a query."));
    QList<QSqlRecord> rows = RequireConnection(Connection(selector)).Select({selectSql, {}});
    // An empty result from the chosen file is retried on the global file. If both are empty, an
    // empty list is returned, never null.
    if (rows.isEmpty())
        rows = RequireConnection(m_pGlobalConn).Select({selectSql, {}});
    return std::make_shared<const QList<QSqlRecord>>(std::move(rows));
}

void CObjectDb::ExecuteStatement(const QString& sql, int selector)
{
    // The text runs as given, outside any ObjectDbTransaction; errors reach the caller.
    RequireConnection(Connection(selector)).Execute({sql, {}});
}

void CObjectDb::BeginTransaction(int selector)
{
    // Only the master and slave files take a script's own transaction; any other selector makes
    // this a no-op.
    if (selector == OBJECTDB_MASTER || selector == OBJECTDB_SLAVE)
        RequireConnection(Connection(selector)).Begin();
}

int CObjectDb::CommitTransaction(int selector)
{
    // Other selectors report success, matching BeginTransaction doing nothing for them. A failed
    // commit answers 0 and shows no message.
    if (selector != OBJECTDB_MASTER && selector != OBJECTDB_SLAVE)
        return 1;
    try {
        RequireConnection(Connection(selector)).Commit();
    } catch (const CObjectDbError&) {
        return 0;
    }
    return 1;
}
