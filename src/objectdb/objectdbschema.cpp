/*
 * Defines the repository's SQLite layout around one column table: each entry pairs an
 * activity-table column with its SQL type and a member pointer into ViewNode. The same table
 * drives the CREATE TABLE text, the value bound for each column and the reading of a row back into
 * a ViewNode, so the column order is the same everywhere. Table names are checked against anchored
 * patterns before they are pasted into SQL text, and each new table name is numbered from the
 * greatest existing one.
 */
#include "objectdb/objectdbschema.h"
#include "objectdb/objectdbconnection.h"

#include "common/mframeoption.h"

#include <QRegularExpression>
#include <QVariant>

namespace ObjectDbSchema {
namespace {

// Text keys compare ignoring case, as the repository always did.
#define QB_TEXT(col, constraint, field) {col, "TEXT " constraint "COLLATE NOCASE", &ViewNode::field, nullptr}
// Adjacent literals join, so the constraint text carries its own spacing: QB_TEXT with "UNIQUE NOT
// NULL " yields "TEXT UNIQUE NOT NULL COLLATE NOCASE", while QB_INT with " NOT NULL" yields
// "INTEGER NOT NULL" and with "" just "INTEGER". Each entry sets exactly one of the two member
// pointers.
#define QB_INT(col, constraint, field) {col, "INTEGER" constraint, nullptr, &ViewNode::field}

// The order here is the column order of CREATE TABLE and the order in which ReadViewNode fills the
// fields; ID, the reserved ints and the tree item handles have no entry.
const ActivityColumn kActivityColumns[] = {
    QB_TEXT("DisplayName", "UNIQUE NOT NULL ", DisplayName),
    QB_TEXT("TitleName", "NOT NULL ", TitleName),
    QB_TEXT("QOR_ClassName", "NOT NULL ", ClassName),
    QB_TEXT("QOR_FullId", "NOT NULL ", FullId),
    QB_TEXT("QOR_ID", "", ShortId),
    QB_TEXT("QOR_Text", "", Text),
    QB_TEXT("QOR_ParentGuid", "", ParentGuid),
    QB_TEXT("QOR_MyGuid", "", MyGuid),
    QB_INT("QOR_Depth", "", Depth),
    QB_INT("QOR_Index", " NOT NULL", Index),
    QB_INT("QOR_Left", "", Left),
    QB_INT("QOR_Top", "", Top),
    QB_INT("QOR_Right", "", Right),
    QB_INT("QOR_Bottom", "", Bottom),
    QB_INT("QOR_CenterX", "", CenterX),
    QB_INT("QOR_CenterY", "", CenterY),
    QB_INT("QOR_ListIndex", "", ListIndex),
    QB_INT("QOR_WillNotDraw", "", WillNotDraw),
    QB_INT("QOR_isFocusable", "", isFocusable),
    QB_INT("QOR_isFocused", "", isFocused),
    QB_INT("QOR_isShown", "", isShown),
    QB_INT("QOR_Count", "", Count),
    QB_INT("QOR_FPos", "", FPos),
    QB_INT("QOR_LPos", "", LPos),
    QB_INT("QOR_WindowX", "", WindowX),
    QB_INT("QOR_WindowY", "", WindowY),
    QB_INT("QOR_isPopUp", "", isPopUp),
    QB_TEXT("QOR_PopUpName", "", PopUpName),
    QB_TEXT("QOR_Path", "", Path),
};

#undef QB_TEXT
#undef QB_INT

const QRegularExpression& PackageTablePattern()
{
    // Built once on first use. Anchoring makes the whole name match, so "TB_Package1234" (four
    // digits) or a name with trailing text fails, and case counts.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("TB_Package[0-9]{5,9}")));
    return re;
}

const QRegularExpression& ActivityTablePattern()
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("TB_Activity[0-9]{5,9}_[0-9]{5,9}")));
    return re;
}

} // namespace

std::span<const ActivityColumn> ActivityColumns()
{
    return kActivityColumns;
}

bool IsPackageTableName(const QString& name)
{
    return PackageTablePattern().match(name).hasMatch();
}

bool IsActivityTableName(const QString& name)
{
    return ActivityTablePattern().match(name).hasMatch();
}

QString RequirePackageTable(const QString& name)
{
    if (!IsPackageTableName(name))
        throw CObjectDbError(QStringLiteral("'%1' is not a package table name.").arg(name));
    return name;
}

QString RequireActivityTable(const QString& name)
{
    if (!IsActivityTableName(name))
        throw CObjectDbError(QStringLiteral("'%1' is not an activity table name.").arg(name));
    return name;
}

QString RequireRepositoryTable(const QString& name)
{
    // A name of neither kind raises the activity-table error.
    return IsPackageTableName(name) ? name : RequireActivityTable(name);
}

QString ModelTableCreateSql()
{
    return QStringLiteral("CREATE TABLE TB_MODEL (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                          "Package_Name TEXT COLLATE NOCASE, Package_TableName TEXT COLLATE NOCASE)");
}

QString PackageTableCreateSql(const QString& packageTable)
{
    return QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                          "Activity_TableName TEXT COLLATE NOCASE, Activity_Name TEXT COLLATE NOCASE)")
        .arg(RequirePackageTable(packageTable));
}

QString ActivityTableCreateSql(const QString& activityTable)
{
    // The name is validated before it is pasted in, since SQL cannot bind a table name as a
    // parameter.
    QString sql = QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL")
                      .arg(RequireActivityTable(activityTable));
    for (const ActivityColumn& column : kActivityColumns)
        sql += QStringLiteral(", %1 %2").arg(QLatin1String(column.name), QLatin1String(column.type));
    return sql + QLatin1Char(')');
}

QString NextPackageTableName(const std::optional<QString>& greatestPackageTable)
{
    // With no existing table numbering starts at 1; otherwise it is one past the greatest, so
    // "TB_Package00007" gives "TB_Package00008", zero-padded to at least five digits.
    const int package = greatestPackageTable ? PackageNumber(*greatestPackageTable) + 1 : 1;
    return QStringLiteral("TB_Package%1").arg(package, 5, 10, QLatin1Char('0'));
}

int PackageNumber(const QString& packageTable)
{
    return AtoiRule(QString(packageTable).remove(QStringLiteral("TB_Package")));
}

QString NextActivityTableName(const QString& packageTable, const std::optional<QString>& greatestActivityTable)
{
    // The activity number comes from the last five characters of the greatest name, so
    // "TB_Activity00003_00012" gives 13; the package part is taken from packageTable, not from
    // that name.
    const int activity = greatestActivityTable ? AtoiRule(greatestActivityTable->right(5)) + 1 : 1;
    return QStringLiteral("TB_Activity%1_%2")
        .arg(PackageNumber(packageTable), 5, 10, QLatin1Char('0'))
        .arg(activity, 5, 10, QLatin1Char('0'));
}

QVariant ColumnValue(const ViewNode& node, const ActivityColumn& column)
{
    // Integer columns have no text pointer; the int goes out as a QVariant.
    if (!column.text)
        return node.*column.number;
    return NonNullText(node.*column.text);
}

QString NonNullText(const QString& text)
{
    // A null QString would bind as SQL NULL; an empty but non-null one binds as empty text.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QString TextOf(const QSqlRecord& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    // A missing column gives an invalid QVariant, which isNull also reports, so both read as a
    // null QString.
    return value.isNull() ? QString() : value.toString();
}

ViewNode ReadViewNode(const QSqlRecord& row)
{
    ViewNode node;
    node.ID = row.value(QStringLiteral("ID")).toInt();
    for (const ActivityColumn& column : kActivityColumns) {
        if (column.text) {
            const QString text = TextOf(row, column.name);
            // Empty text comes back as a null QString, so empty and NULL cells read alike; for
            // integer columns toInt turns NULL into 0.
            node.*column.text = text.isEmpty() ? QString() : text;
        } else {
            node.*column.number = row.value(QLatin1String(column.name)).toInt();
        }
    }
    return node;
}

} // namespace ObjectDbSchema
