#pragma once
#include "objectdb/objectdbconnection.h"

#include <optional>

// The lookups along the repository's chain TB_MODEL -> package table ->
// activity table, shared by saving, reading and maintenance. Each throws
// CObjectDbError on a database error or a table name that is not ours.
namespace ObjectDbQueries {

// Package_TableName of the package's TB_MODEL row, when there is one.
std::optional<QString> PackageTableOf(const ObjectDbConnection& db, const QString& packageName);
// Activity_TableName of the activity's row in the package table, checked.
std::optional<QString> ActivityTableOf(const ObjectDbConnection& db, const QString& packageTable,
                                       const QString& activityName);
// Both steps: none when the package or the activity is missing.
std::optional<QString> FindActivityTable(const ObjectDbConnection& db, const QString& packageName,
                                         const QString& activityName);
// All rows of a table in stored order.
QList<QSqlRecord> AllRows(const ObjectDbConnection& db, const QString& table);

} // namespace ObjectDbQueries
