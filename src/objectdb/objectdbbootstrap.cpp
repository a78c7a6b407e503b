/*
 * Creates empty repository files. Each one is written under a staging name through a short-lived
 * Qt SQLite connection that creates only TB_MODEL, then renamed onto the target.
 * CreateObjectDbFiles does this for the three paths in the option table, writes each failure to
 * the console and goes on with the next path.
 */
#include "objectdb/objectdbbootstrap.h"
#include "objectdb/objectdbschema.h"

#include "common/consoletrace.h"
#include "common/mframeoption.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Each bootstrap connection gets a fresh number, so a name registered with QSqlDatabase is never
// reused.
QAtomicInteger<quint64> g_bootstrapCounter;

// Writes an empty repository into `path` (a fresh file); the reason on failure.
QString WriteEmptyRepository(const QString& path)
{
    const QString name = QStringLiteral("quibex.objectdb.bootstrap.%1").arg(++g_bootstrapCounter);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery create(db);
            if (!create.exec(ObjectDbSchema::ModelTableCreateSql()))
                error = create.lastError().text();
        }
        // Runs even when open failed, before the connection name is removed.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

bool CreateObjectDbFile(const QString& path, QString* error)
{
    // An existing file counts as success, whatever it holds.
    if (QFileInfo::exists(path))
        return true;
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        if (error)
            *error = QStringLiteral("Could not create the folder '%1'.").arg(target.absolutePath());
        return false;
    }

    // Built beside the target and moved in whole, so that no half-made file
    // ever carries the repository's name.
    const QString staging = path + QStringLiteral(".creating");
    // A staging file left by an interrupted run is removed, so the new schema goes into a fresh
    // file.
    QFile::remove(staging);
    QString reason = WriteEmptyRepository(staging);
    // A failed rename still succeeds when the target exists by then, for instance when another
    // process made it meanwhile.
    if (reason.isEmpty() && !QFile::rename(staging, path) && !QFileInfo::exists(path))
        reason = QStringLiteral("Could not create '%1'.").arg(path);
    // After a successful rename there is no staging file left; after a failure, this removes the
    // partly written one.
    QFile::remove(staging);
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

bool CreateObjectDbFiles()
{
    bool all = true;
    // Every path is tried even after one of them fails; the result reports whether all succeeded.
    for (int slot : {OPT_GLOBAL_DB_PATH, OPT_MASTER_DB_PATH, OPT_SLAVE_DB_PATH}) {
        const QString path = g_MFrameOption.Get(slot);
        QString error;
        if (!CreateObjectDbFile(path, &error)) {
            ConsoleTrace("CreateObjectDbFile( %s ) failed: %s\n", path.toUtf8().constData(),
                         error.toUtf8().constData());
            all = false;
        }
    }
    return all;
}
