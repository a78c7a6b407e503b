// Saving captured records: the package and activity tables are created on
// first use, and every stored record is numbered within its title.
#include "objectdb/objectdb.h"
#include "objectdb/objectdbqueries.h"
#include "objectdb/objectdbschema.h"

#include "common/messagebox.h"

#include <optional>

using ObjectDbQueries::ActivityTableOf;
using ObjectDbQueries::PackageTableOf;

namespace {

void ShowError(const char* format, const QString& detail)
{
    ShowMessageBox(QString::fromUtf8(format).arg(detail));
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
        ShowError("DevMsg = TB_MODEL 조회 실패, ErrorMsg = %1", e.Message());
        return 0;
    }
    if (!packageTable) {
        AddPackage(package, selector, connection);
        return AddActivity(records, package, activity, selector, connection);
    }

    std::optional<QString> activityTable;
    try {
        activityTable = ActivityTableOf(*db, *packageTable, activity);
    } catch (const CObjectDbError& e) {
        ShowError("DevMsg = ActivityName 확인, ErrorMsg = %1", e.Message());
        return 0;
    }
    if (!activityTable)
        return AddActivity(records, package, activity, selector, connection);

    try {
        ObjectDbTransaction transaction(*db);
        StoreRecords(records, *activityTable, db);
        transaction.Commit();
    } catch (const CObjectDbError& e) {
        ShowError("DevMsg = Record Insert Fail, ErrorMsg = %1", e.Message());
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
        ShowMessageBox(e.Message());
        return 0;
    }

    try {
        ObjectDbTransaction transaction(*db);
        db->Execute({ObjectDbSchema::PackageTableCreateSql(packageTable), {}});
        db->Execute({QStringLiteral("INSERT INTO TB_MODEL (Package_TableName, Package_Name) VALUES (?, ?)"),
                     {packageTable, RepositoryName(packageName)}});
        transaction.Commit();
    } catch (const CObjectDbError& e) {
        ShowMessageBox(QStringLiteral("CreatePackageName = %1, ErrorMsg = %2").arg(packageTable, e.Message()));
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
        ShowError("DevMsg = PackageName 확인, ErrorMsg = %1", e.Message());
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
            ShowError("DevMsg = strPackageTableName 확인, ErrorMsg = %1", e.Message());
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
        ShowError("DevMsg = Record Insert Fail 2, ErrorMsg = %1", e.Message());
        return 0;
    }
    return 1;
}

void CObjectDb::StoreRecords(const QList<ViewNode>& records, const QString& activityTable,
                             const ObjectDbConnectionPtr& connection) const
{
    const QString table = ObjectDbSchema::RequireActivityTable(activityTable);
    const QString duplicateTest = QStringLiteral("SELECT ID FROM %1 WHERE QOR_ClassName = ? AND QOR_Index = ? "
                                                 "AND QOR_Text = ? AND QOR_ID = ? LIMIT 1")
                                      .arg(table);
    for (const ViewNode& original : records) {
        if (original.isShown != 1)
            continue;
        const ViewNode record = StoredForm(original);
        const QSqlRecord existing =
            connection->SelectFirst({duplicateTest,
                                     {ObjectDbSchema::NonNullText(record.ClassName), record.Index,
                                      ObjectDbSchema::NonNullText(record.Text),
                                      ObjectDbSchema::NonNullText(record.ShortId)}});
        if (existing.isEmpty())
            connection->Execute(BuildInsertQuery(record, table, connection));
        else if (!m_bKeepExisting) {
            ViewNode update = record;
            update.ID = existing.value(0).toInt();
            connection->Execute(BuildUpdateQuery(update, table));
        }
    }
}

BoundStatement CObjectDb::BuildInsertQuery(const ViewNode& original, const QString& activityTable,
                                           const ObjectDbConnectionPtr& connection) const
{
    const QString table = ObjectDbSchema::RequireActivityTable(activityTable);
    ViewNode record = StoredForm(original);
    const QSqlRecord next = RequireConnection(connection).SelectFirst(
        {QStringLiteral("SELECT QOR_Index + 1 AS NextIndex FROM %1 WHERE TitleName = ? "
                        "ORDER BY QOR_Index DESC LIMIT 1")
             .arg(table),
         {record.TitleName}});
    record.Index = next.isEmpty() ? 1 : next.value(0).toInt();
    record.DisplayName = QStringLiteral("%1_%2").arg(record.TitleName).arg(record.Index);

    BoundStatement statement;
    QStringList names;
    for (const ObjectDbSchema::ActivityColumn& column : ObjectDbSchema::ActivityColumns()) {
        names << QLatin1String(column.name);
        statement.values << ObjectDbSchema::ColumnValue(record, column);
    }
    statement.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, names.join(QStringLiteral(", ")),
                             QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    return statement;
}
