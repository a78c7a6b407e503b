/*
 * Opens an existing SQLite repository file through Qt's QSQLITE driver under a connection name of
 * its own, checks that it holds a TB_MODEL table, and runs bound statements on it. Every statement
 * goes through Database(), which refuses a closed connection or a call from another thread than
 * the one that built the object. Run then prepares the statement, binds its values in order and
 * executes it, turning any failure into CObjectDbError with the driver's text. Close and the
 * destructor close the connection and remove its name from Qt's list. ObjectDbTransaction pairs
 * Begin with a Rollback at scope end unless its Commit returned.
 */
#include "mframe/objectdb/objectdbconnection.h"
#include "mframe/objectdb/jetimport.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

namespace {

// Makes each connection name distinct; it is pre-incremented, so the first name ends in 1, and it
// is atomic so opens on different threads never share a name.
QAtomicInteger<quint64> g_connectionCounter;

// The driver's own message is preferred; Qt's combined text is the fallback when the driver gave
// none.
QString ErrorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

// Forward-only, so rows are read once in order and not cached. Values are bound by position in
// list order, so their count must match the '?' markers. Both a failed prepare (bad SQL) and a
// failed exec throw.
QSqlQuery Run(const QSqlDatabase& db, const BoundStatement& statement)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement.sql))
        throw CObjectDbError(ErrorText(query.lastError()));
    for (const QVariant& value : statement.values)
        query.addBindValue(value);
    if (!query.exec())
        throw CObjectDbError(ErrorText(query.lastError()));
    return query;
}

} // namespace

ObjectDbConnection::ObjectDbConnection(const QString& name) : m_name(name), m_thread(QThread::currentThread())
{
}

ObjectDbConnectionPtr ObjectDbConnection::Open(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        if (error)
            *error = QStringLiteral("Could not find file '%1'.").arg(path);
        return nullptr;
    }

    // A repository copied from the Windows program is imported once.
    if (JetImport::IsJetFile(path) && !JetImport::ImportRepository(info.absoluteFilePath(), error))
        return nullptr;

    const QString name = QStringLiteral("quibex.objectdb.%1").arg(++g_connectionCounter);
    ObjectDbConnectionPtr connection(new ObjectDbConnection(name));
    {
        // The handle lives in this inner scope so that it is gone before any removeDatabase call
        // for this name; Qt warns when a connection is removed while a handle to it still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // mode=rw: SQLite itself refuses to create a file that vanished
        // since the check above.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        // The file becomes a fully encoded file: URL, so characters such as spaces or '?' in the
        // path survive the URI parsing that QSQLITE_OPEN_URI turns on.
        db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rw"));
        if (!db.open()) {
            if (error)
                *error = ErrorText(db.lastError());
            return nullptr; // the destructor removes the connection name
        }
        // Set only after a successful open, so Close closes only a connection that really opened.
        connection->m_open = true;
    }

    try {
        // The table name is compared case-insensitively. A file that is not a database fails this
        // query and throws as well. Returning null here drops the last pointer, and the destructor
        // closes the connection.
        const QSqlRecord model = connection->SelectFirst(
            {QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'TB_MODEL' COLLATE NOCASE"),
             {}});
        if (model.isEmpty())
            throw CObjectDbError(QStringLiteral("no such table: TB_MODEL"));
    } catch (const CObjectDbError& e) {
        if (error)
            *error = e.Message();
        return nullptr;
    }
    return connection;
}

// Close covers an open connection; the contains check covers a name that was added but never
// opened, as after a failed db.open() in Open.
ObjectDbConnection::~ObjectDbConnection()
{
    Close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

// A second call returns at once. The handle is released in its scope before the name is removed.
void ObjectDbConnection::Close()
{
    if (!m_open)
        return;
    m_open = false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

// Fetches the connection by name without trying to open it again.
QSqlDatabase ObjectDbConnection::Database() const
{
    if (!m_open)
        throw CObjectDbError(QStringLiteral("The database is not open."));
    if (QThread::currentThread() != m_thread)
        throw CObjectDbError(QStringLiteral("The database connection belongs to another thread."));
    return QSqlDatabase::database(m_name, false);
}

// All rows are read before returning. An error hit while stepping throws rather than handing back
// part of the rows.
QList<QSqlRecord> ObjectDbConnection::Select(const BoundStatement& query) const
{
    QSqlQuery q = Run(Database(), query);
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    if (q.lastError().isValid())
        throw CObjectDbError(ErrorText(q.lastError()));
    return rows;
}

// Only the first row is stepped to; an empty record for "no row" is told apart from a failed step
// by lastError.
QSqlRecord ObjectDbConnection::SelectFirst(const BoundStatement& query) const
{
    QSqlQuery q = Run(Database(), query);
    if (q.next())
        return q.record();
    if (q.lastError().isValid())
        throw CObjectDbError(ErrorText(q.lastError()));
    return QSqlRecord();
}

// The result is not read; the query is dropped on return.
void ObjectDbConnection::Execute(const BoundStatement& statement) const
{
    Run(Database(), statement);
}

void ObjectDbConnection::Begin() const
{
    QSqlDatabase db = Database();
    if (!db.transaction())
        throw CObjectDbError(ErrorText(db.lastError()));
}

void ObjectDbConnection::Commit() const
{
    QSqlDatabase db = Database();
    if (!db.commit())
        throw CObjectDbError(ErrorText(db.lastError()));
}

// Never throws, so the transaction's destructor can call it: on a closed connection or from
// another thread it does nothing, and a failed rollback is ignored.
void ObjectDbConnection::Rollback() const
{
    if (!m_open || QThread::currentThread() != m_thread)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    db.rollback();
}

ObjectDbConnection& RequireConnection(const ObjectDbConnectionPtr& connection)
{
    if (!connection)
        throw CObjectDbError(QStringLiteral("The database is not open."));
    return *connection;
}

// If Begin throws, the object is never built and no rollback follows.
ObjectDbTransaction::ObjectDbTransaction(const ObjectDbConnection& connection) : m_connection(connection)
{
    m_connection.Begin();
}

// m_done is set only after Commit returned, so a Commit that threw still leads to a rollback here.
ObjectDbTransaction::~ObjectDbTransaction()
{
    if (!m_done)
        m_connection.Rollback();
}

void ObjectDbTransaction::Commit()
{
    m_connection.Commit();
    m_done = true;
}
