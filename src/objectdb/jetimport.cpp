/*
 * Converts a JET or ACE repository into an SQLite file with the mdbtools programs. mdb-tables
 * lists the tables, mdb-export dumps each repository table as CSV, and ParseExport splits that
 * into a header and rows. WriteRepository creates each table from the ObjectDbSchema SQL and fills
 * it inside one transaction in a side file. ImportRepository then moves the original aside under a
 * free ".jet" name and puts the new file in its place. The tool folder is shared under a mutex,
 * and a counter gives every import its own database connection name.
 */
#include "objectdb/jetimport.h"

#include "common/consoletrace.h"
#include "objectdb/objectdbschema.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace JetImport {

namespace {

// Guards g_toolFolder, since SetToolFolder and an import may run on different threads.
QMutex g_toolLock;
QString g_toolFolder;
// Makes each connection name unique, so imports running at the same time never share a
// QSqlDatabase connection.
QAtomicInteger<quint64> g_importCounter;

// Two minutes for each tool run, which covers the export of a large table.
constexpr int kToolTimeoutMs = 120000;

QString ToolPath(const QString& name)
{
    QString folder;
    {
        QMutexLocker lock(&g_toolLock);
        // Only the copy is taken under the lock; the search runs outside it.
        folder = g_toolFolder;
    }
    if (!folder.isEmpty())
        return QStandardPaths::findExecutable(name, {folder});
    return QStandardPaths::findExecutable(name);
}

// Runs one mdbtools program; its standard output, or false with the reason.
bool RunTool(const QString& name, const QStringList& args, QByteArray* output, QString* error)
{
    const QString program = ToolPath(name);
    if (program.isEmpty()) {
        *error = QStringLiteral("Importing a Windows (JET) repository needs mdbtools, which is not installed "
                                "(%1 was not found; Debian package \"mdbtools\").")
                     .arg(name);
        return false;
    }
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000)) {
        *error = QStringLiteral("%1 could not be started: %2").arg(name, process.errorString());
        return false;
    }
    if (!process.waitForFinished(kToolTimeoutMs)) {
        // Killed, then given a second to be reaped, before the failure is reported.
        process.kill();
        process.waitForFinished(1000);
        *error = QStringLiteral("%1 did not finish within %2 s.").arg(name).arg(kToolTimeoutMs / 1000);
        return false;
    }
    // A crash and a nonzero exit both fail, with the tool's trimmed standard error as the reason.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2").arg(name, QString::fromUtf8(process.readAllStandardError()).trimmed());
        return false;
    }
    *output = process.readAllStandardOutput();
    return true;
}

// The columns of a target table after ID, and whether each holds a number.
struct TargetColumn {
    QString name;
    bool number;
};

QList<TargetColumn> TargetColumns(const QString& table)
{
    // The model and package tables have two fixed text columns; every other table takes the
    // activity columns, numeric where the schema gives the column a number.
    if (table.compare(QLatin1String("TB_MODEL"), Qt::CaseInsensitive) == 0)
        return {{QStringLiteral("Package_Name"), false}, {QStringLiteral("Package_TableName"), false}};
    if (ObjectDbSchema::IsPackageTableName(table))
        return {{QStringLiteral("Activity_TableName"), false}, {QStringLiteral("Activity_Name"), false}};
    QList<TargetColumn> columns;
    for (const ObjectDbSchema::ActivityColumn& column : ObjectDbSchema::ActivityColumns())
        columns.append({QLatin1String(column.name), column.number != nullptr});
    return columns;
}

QString CreateSql(const QString& table)
{
    if (table.compare(QLatin1String("TB_MODEL"), Qt::CaseInsensitive) == 0)
        return ObjectDbSchema::ModelTableCreateSql();
    if (ObjectDbSchema::IsPackageTableName(table))
        return ObjectDbSchema::PackageTableCreateSql(table);
    return ObjectDbSchema::ActivityTableCreateSql(table);
}

bool IsRepositoryTable(const QString& table)
{
    // Only the model, package and activity tables are imported; all others are skipped.
    return table.compare(QLatin1String("TB_MODEL"), Qt::CaseInsensitive) == 0
           || ObjectDbSchema::IsPackageTableName(table) || ObjectDbSchema::IsActivityTableName(table);
}

// A JET value as a number: Yes/No fields may come as words.
QVariant NumberValue(const QString& text)
{
    // " true " gives 1, "12" gives 12, and "1.5" or "" give 0, because toLongLong fails on them.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return 1;
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return 0;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok ? n : 0;
}

bool InsertTable(QSqlDatabase& db, const QString& table, const TableRows& rows, QString* error)
{
    QSqlQuery query(db);
    if (!query.exec(CreateSql(table))) {
        *error = query.lastError().text();
        return false;
    }
    const QList<TargetColumn> columns = TargetColumns(table);
    QStringList names{QStringLiteral("ID")};
    for (const TargetColumn& c : columns)
        names << c.name;
    // For TB_MODEL this builds "INSERT INTO TB_MODEL (ID, Package_Name, Package_TableName) VALUES
    // (?, ?, ?)".
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?").arg(table, names.join(QLatin1String(", ")));
    sql += QStringLiteral(", ?").repeated(columns.size()) + QLatin1Char(')');
    if (!query.prepare(sql)) {
        *error = query.lastError().text();
        return false;
    }
    // Export columns are matched by name, ignoring case; -1 means the export lacks that column,
    // and each row then gets empty text or 0 for it.
    const auto sourceIndex = [&](const QString& name) {
        for (qsizetype i = 0; i < rows.columns.size(); ++i)
            if (rows.columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    const int idAt = sourceIndex(QStringLiteral("ID"));
    QList<int> at;
    for (const TargetColumn& c : columns)
        at << sourceIndex(c.name);
    for (const QStringList& row : rows.rows) {
        const QString id = idAt >= 0 ? row.value(idAt).trimmed() : QString();
        query.addBindValue(id.isEmpty() ? QVariant() : NumberValue(id)); // no ID: SQLite numbers the row
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // row.value gives an empty string past the end, so a row with fewer fields than the
            // header is filled with empty text or 0.
            const QString text = at[i] >= 0 ? row.value(at[i]) : QString();
            query.addBindValue(columns[i].number ? NumberValue(text) : QVariant(ObjectDbSchema::NonNullText(text)));
        }
        if (!query.exec()) {
            *error = QStringLiteral("%1: %2").arg(table, query.lastError().text());
            return false;
        }
    }
    return true;
}

QString FreeOriginalName(const QString& path)
{
    QString name = path + QStringLiteral(".jet");
    // For repo.mdb it tries repo.mdb.jet, then repo.mdb.jet.2, repo.mdb.jet.3 and so on, until one
    // does not exist.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = path + QStringLiteral(".jet.%1").arg(n);
    return name;
}

} // namespace

bool IsJetFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(32);
    // The signature sits 15 bytes long at offset 4, so a file shorter than 19 bytes is never taken
    // as JET.
    return head.size() >= 19 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

// Splits CSV byte by byte. Inside quotes a doubled quote gives one quote, and commas and newlines
// are kept. Outside quotes a carriage return is dropped. "1,\"a,b\"\n" gives the fields 1 and a,b.
// Each field is decoded as UTF-8 only once it ends, so characters of several bytes stay whole.
TableRows ParseExport(const QByteArray& csv)
{
    QList<QStringList> lines;
    QStringList fields;
    QByteArray field;
    bool quoted = false;
    bool any = false;
    const auto endField = [&] {
        fields << QString::fromUtf8(field);
        field.clear();
    };
    const auto endLine = [&] {
        endField();
        lines << fields;
        fields.clear();
        any = false;
    };
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        any = true;
        if (c == '"')
            quoted = true;
        else if (c == ',')
            endField();
        else if (c == '\n')
            endLine();
        else if (c != '\r')
            field += c;
    }
    // Ends a last line that has no newline; after a final newline nothing is pending, so no empty
    // row is added.
    if (any || !field.isEmpty() || !fields.isEmpty())
        endLine();
    TableRows table;
    // The first line is the header; empty input gives no columns and no rows.
    if (!lines.isEmpty())
        table.columns = lines.takeFirst();
    table.rows = lines;
    return table;
}

void SetToolFolder(const QString& folder)
{
    QMutexLocker lock(&g_toolLock);
    g_toolFolder = folder;
}

bool ReadTableNames(const QString& jetPath, QStringList* names, QString* error)
{
    QByteArray output;
    if (!RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), jetPath}, &output, error))
        return false;
    // Cleared only after the tool succeeds, so a failure leaves the caller's list as it was.
    names->clear();
    for (const QByteArray& line : output.split('\n'))
        if (!line.trimmed().isEmpty())
            *names << QString::fromUtf8(line.trimmed());
    return true;
}

bool ReadTable(const QString& jetPath, const QString& table, TableRows* rows, QString* error)
{
    QByteArray output;
    if (!RunTool(QStringLiteral("mdb-export"), {jetPath, table}, &output, error))
        return false;
    *rows = ParseExport(output);
    return true;
}

bool WriteRepository(const QString& sqlitePath, const QMap<QString, TableRows>& tables, QString* error)
{
    // Compared ignoring case, like every other table name check here.
    bool hasModel = false;
    for (auto it = tables.begin(); it != tables.end(); ++it)
        hasModel = hasModel || it.key().compare(QLatin1String("TB_MODEL"), Qt::CaseInsensitive) == 0;
    if (!hasModel) {
        *error = QStringLiteral("The file holds no TB_MODEL table: it is not a repository.");
        return false;
    }
    const QString name = QStringLiteral("quibex.jetimport.%1").arg(++g_importCounter);
    bool ok = true;
    {
        // Scoped so the handle is gone before removeDatabase, which Qt needs for a connection that
        // is no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(sqlitePath);
        // Everything goes into one transaction; the first failed table stops the loop, and the
        // partial file is deleted below.
        ok = db.open() && db.transaction();
        if (!ok)
            *error = db.lastError().text();
        for (auto it = tables.begin(); ok && it != tables.end(); ++it) {
            // Tables from ImportRepository are already filtered; this check covers other callers'
            // maps.
            if (!IsRepositoryTable(it.key())) {
                ConsoleTrace("JET import: table %s left out\n", it.key().toUtf8().constData());
                continue;
            }
            ok = InsertTable(db, it.key(), it.value(), error);
        }
        if (ok && !db.commit()) {
            *error = db.lastError().text();
            ok = false;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        QFile::remove(sqlitePath);
    return ok;
}

bool ImportRepository(const QString& path, QString* error)
{
    QString why;
    QStringList names;
    QMap<QString, TableRows> tables;
    bool ok = ReadTableNames(path, &names, &why);
    // The first failed read stops the loop; tables[table] makes the entry before the read fills
    // it.
    for (const QString& table : names) {
        if (!ok)
            break;
        if (!IsRepositoryTable(table))
            continue;
        ok = ReadTable(path, table, &tables[table], &why);
    }
    const QString fresh = path + QStringLiteral(".importing");
    // A leftover side file from an earlier run is removed, so SQLite starts from an empty file.
    QFile::remove(fresh);
    // When reading failed, the tool's reason stays in why and nothing is written.
    ok = ok && WriteRepository(fresh, tables, &why);
    const QString original = FreeOriginalName(path);
    // The original is moved aside first; if the new file then cannot take its name, the original
    // is renamed back.
    if (ok && !QFile::rename(path, original)) {
        why = QStringLiteral("The original could not be renamed to %1.").arg(original);
        ok = false;
    }
    if (ok && !QFile::rename(fresh, path)) {
        QFile::rename(original, path);
        why = QStringLiteral("The imported file could not take the original's name.");
        ok = false;
    }
    // The side file is removed in every case; after a success it has already been renamed away.
    QFile::remove(fresh);
    if (!ok) {
        if (error)
            *error = QStringLiteral("'%1' is a Windows (JET) repository and could not be imported: %2").arg(path, why);
        return false;
    }
    ConsoleTrace("JET repository imported: %s (original kept as %s)\n", path.toUtf8().constData(),
                 original.toUtf8().constData());
    return true;
}

} // namespace JetImport
