#pragma once
#include "objectdb/viewnode.h"

#include <QSqlRecord>
#include <QVariant>
#include <QString>

#include <optional>
#include <span>

// The repository's tables: TB_MODEL (one row per package), one package table
// "TB_Package%05d" per package (one row per activity) and one activity table
// "TB_Activity%05d_%05d" per activity (one row per stored ViewNode). Table
// names reach SQL text only after these checks.
namespace ObjectDbSchema {

// One column of an activity table and the ViewNode field it holds.
struct ActivityColumn {
    const char* name;
    const char* type;               // SQLite type and constraints
    QString ViewNode::* text;       // set for text columns
    int ViewNode::* number;         // set for integer columns
};

// Every column but ID, in table order.
std::span<const ActivityColumn> ActivityColumns();

bool IsPackageTableName(const QString& name);
bool IsActivityTableName(const QString& name);
// The name when it is a package (or activity) table name; a database error otherwise.
QString RequirePackageTable(const QString& name);
QString RequireActivityTable(const QString& name);
// Either kind.
QString RequireRepositoryTable(const QString& name);

QString PackageTableCreateSql(const QString& packageTable);
QString ActivityTableCreateSql(const QString& activityTable);
QString ModelTableCreateSql();

// Naming of new tables from the greatest existing name (none for the first).
QString NextPackageTableName(const std::optional<QString>& greatestPackageTable);
int PackageNumber(const QString& packageTable);
QString NextActivityTableName(const QString& packageTable, const std::optional<QString>& greatestActivityTable);

// Texts are bound as empty, never as NULL.
QString NonNullText(const QString& text);
// The value bound for a column.
QVariant ColumnValue(const ViewNode& node, const ActivityColumn& column);

// Fields of a stored row; NULL reads as empty text or 0.
ViewNode ReadViewNode(const QSqlRecord& row);
// Text of a column; NULL and missing columns read as empty.
QString TextOf(const QSqlRecord& row, const char* column);

} // namespace ObjectDbSchema
