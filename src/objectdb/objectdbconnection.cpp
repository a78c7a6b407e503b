/*
 * Wraps one Qt SQLite connection per repository file, bound to the thread that opened it, and runs
 * every statement under a time limit. Open checks the path, imports a JET file, opens the file
 * read-write through a URI, installs a progress handler and a value-length cap, and then refuses
 * files with foreign schema objects or with no TB_MODEL. Every prepare, exec, begin and commit
 * restarts the clock. ThrowError turns a failure into a stop, a timeout or the driver's text.
 * ObjectDbTransaction wraps work in a savepoint that is rolled back unless Commit ran.
 */
#include "objectdb/objectdbconnection.h"
#include "objectdb/jetimport.h"

#include "common/termsignals.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

namespace {

QAtomicInteger<quint64> g_connectionCounter;
// One limit shared by every connection, read at each StartClock, so a change applies from the next
// statement on.
QAtomicInteger<int> g_queryTimeLimitMs = 5000;
// Virtual machine steps between two looks at the clock.
constexpr int kProgressSteps = 10000;
// The longest text or blob any statement may make: a stored path is at most
// a few kilobytes, and an expression of the file's own (a default, a check)
// must not take the memory that the clock would only stop seconds later.
constexpr int kMaxValueBytes = 16 * 1024 * 1024;

// Prefers SQLite's own message and falls back to Qt's combined text when the driver gives none.
QString ErrorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

sqlite3* Handle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // The type name is checked before the cast; any other driver yields null, which Open refuses.
    return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.data()) : nullptr;
}

// What the repository itself reads and writes are tables and indexes; a view,
// trigger, virtual table or generated column in a file is foreign code that a
// lookup would run.
void CheckSchema(const ObjectDbConnection& connection)
{
    // Views and triggers, virtual tables, and columns whose hidden value is 2 or 3 (generated
    // ones) all count; LIMIT 1 names only the first one found.
    const QSqlRecord foreign = connection.SelectFirst(
        {QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('view', 'trigger') "
                        "OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL%') "
                        "UNION ALL SELECT 'generated column', m.name || '.' || x.name "
                        "FROM sqlite_master AS m, pragma_table_xinfo(m.name) AS x "
                        "WHERE m.type = 'table' AND x.hidden IN (2, 3) LIMIT 1"),
         {}});
    if (!foreign.isEmpty())
        throw CObjectDbError(QStringLiteral("The file holds a %1 (%2); a repository holds tables only.")
                                 .arg(foreign.value(0).toString(), foreign.value(1).toString()));
    const QSqlRecord model = connection.SelectFirst(
        {QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'TB_MODEL' COLLATE NOCASE"), {}});
    if (model.isEmpty())
        throw CObjectDbError(QStringLiteral("no such table: TB_MODEL"));
}

} // namespace

void ObjectDbConnection::SetQueryTimeLimit(int ms) { g_queryTimeLimitMs = ms; }
int ObjectDbConnection::QueryTimeLimit() { return g_queryTimeLimitMs; }

int ObjectDbConnection::OnProgress(void* connection)
{
    // A non-zero result makes SQLite interrupt the running statement. The handler runs every
    // kProgressSteps steps, so a stop lands at most that many steps after the deadline or the
    // termination request.
    return CTermSignals::Requested()
                   || std::chrono::steady_clock::now() > static_cast<const ObjectDbConnection*>(connection)->m_deadline
               ? 1
               : 0;
}

void ObjectDbConnection::ThrowError(const QSqlError& error) const
{
    // A termination request is checked first and the deadline second, because an interrupted
    // statement's driver text does not tell which of them caused the stop.
    if (CTermSignals::Requested())
        throw CObjectDbStopped();
    if (std::chrono::steady_clock::now() > m_deadline)
        throw CObjectDbError(QStringLiteral("The query ran longer than %1 ms and was stopped.").arg(QueryTimeLimit()));
    throw CObjectDbError(ErrorText(error));
}

void ObjectDbConnection::StartClock() const
{
    // With the default limit of 5000, a statement started at time t may run until t plus five
    // seconds.
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(QueryTimeLimit());
}

QSqlQuery ObjectDbConnection::PrepareQuery(const QString& sql) const
{
    QSqlQuery query(Database());
    StartClock();
    // Rows are read once, in order, so the driver need not keep the rows it has already passed.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        ThrowError(query.lastError());
    return query;
}

QSqlQuery ObjectDbConnection::Run(const BoundStatement& statement) const
{
    QSqlQuery query = PrepareQuery(statement.sql);
    Exec(query, statement.values);
    return query;
}

void ObjectDbConnection::Exec(QSqlQuery& query, const QVariantList& values) const
{
    // Called for its checks alone: it throws when the connection is closed or used from another
    // thread.
    Database(); // still open, and on its own thread
    // Restarted here, so a statement prepared earlier still gets the full limit when it runs.
    StartClock();
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    if (!query.exec())
        ThrowError(query.lastError());
}

ObjectDbStatement ObjectDbConnection::Prepare(const QString& sql) const
{
    return ObjectDbStatement(*this, PrepareQuery(sql));
}

ObjectDbStatement::ObjectDbStatement(const ObjectDbConnection& connection, QSqlQuery query)
    : m_connection(connection), m_query(std::move(query))
{
}

QSqlRecord ObjectDbConnection::FirstRow(QSqlQuery& query) const
{
    if (query.next())
        return query.record();
    // No row and no error give the empty record, which callers read as a miss.
    if (query.lastError().isValid())
        ThrowError(query.lastError());
    return QSqlRecord();
}

QSqlRecord ObjectDbStatement::SelectFirst(const QVariantList& values)
{
    m_connection.Exec(m_query, values);
    const QSqlRecord row = m_connection.FirstRow(m_query);
    // Finishing releases the result, so the prepared statement can run again with new values.
    m_query.finish();
    return row;
}

void ObjectDbStatement::Execute(const QVariantList& values)
{
    m_connection.Exec(m_query, values);
    m_query.finish();
}

// The thread is fixed at construction; Database refuses any call from another thread.
ObjectDbConnection::ObjectDbConnection(const QString& name) : m_name(name), m_thread(QThread::currentThread())
{
}

ObjectDbConnectionPtr ObjectDbConnection::Open(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // An empty path, a folder or a missing file is refused before any driver sees it.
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
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // mode=rw: SQLite itself refuses to create a file that vanished
        // since the check above.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rw"));
        if (!db.open()) {
            if (error)
                *error = ErrorText(db.lastError());
            return nullptr; // the destructor removes the connection name
        }
        // Set before the handle check, so that an early return closes the database through the
        // destructor's Close.
        connection->m_open = true;
        sqlite3* handle = Handle(db);
        if (!handle) {
            if (error)
                *error = QStringLiteral("The SQLite driver gives no handle to bound its queries.");
            return nullptr;
        }
        // The handler receives this connection as its argument and reads its m_deadline; the
        // connection owns the handle, so it outlives every call.
        sqlite3_progress_handler(handle, kProgressSteps, &ObjectDbConnection::OnProgress, connection.get());
        // A statement that would make a longer text or blob fails with an error instead of
        // allocating it.
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    }

    try {
        // The schema checks run through the normal query path, so the clock bounds them too.
        CheckSchema(*connection);
    } catch (const CObjectDbError& e) {
        if (error)
            *error = e.Message();
        return nullptr;
    }
    return connection;
}

ObjectDbConnection::~ObjectDbConnection()
{
    Close();
    // Removes the name even when open failed, since addDatabase registered it before the open.
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void ObjectDbConnection::Close()
{
    if (!m_open)
        return;
    // Cleared first, so a second Close, as for a master and slave that share one connection,
    // returns at once.
    m_open = false;
    {
        // false keeps database() from reopening the connection; the block drops the handle before
        // removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ObjectDbConnection::Database() const
{
    if (!m_open)
        throw CObjectDbError(QStringLiteral("The database is not open."));
    if (QThread::currentThread() != m_thread)
        throw CObjectDbError(QStringLiteral("The database connection belongs to another thread."));
    return QSqlDatabase::database(m_name, false);
}

QList<QSqlRecord> ObjectDbConnection::Select(const BoundStatement& query) const
{
    QSqlQuery q = Run(query);
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    // next() returns false both at the end and on an error; only the error check tells them apart.
    if (q.lastError().isValid())
        ThrowError(q.lastError());
    return rows;
}

QSqlRecord ObjectDbConnection::SelectFirst(const BoundStatement& query) const
{
    QSqlQuery q = Run(query);
    return FirstRow(q);
}

void ObjectDbConnection::Execute(const BoundStatement& statement) const
{
    Run(statement);
}

void ObjectDbConnection::Begin() const
{
    QSqlDatabase db = Database();
    StartClock();
    // Unlike statements, a failed begin or commit gives the driver's text directly, without the
    // stop or timeout messages.
    if (!db.transaction())
        throw CObjectDbError(ErrorText(db.lastError()));
}

void ObjectDbConnection::Commit() const
{
    QSqlDatabase db = Database();
    StartClock();
    if (!db.commit())
        throw CObjectDbError(ErrorText(db.lastError()));
}

// A null pointer gives the same error as a closed connection, so callers handle both alike.
ObjectDbConnection& RequireConnection(const ObjectDbConnectionPtr& connection)
{
    if (!connection)
        throw CObjectDbError(QStringLiteral("The database is not open."));
    return *connection;
}

namespace {

// A SAVEPOINT outside any transaction starts one, and releasing it then commits.
const BoundStatement kSavepoint{QStringLiteral("SAVEPOINT objectdb_work"), {}};
const BoundStatement kRelease{QStringLiteral("RELEASE objectdb_work"), {}};
const BoundStatement kRollbackTo{QStringLiteral("ROLLBACK TO objectdb_work"), {}};

} // namespace

ObjectDbTransaction::ObjectDbTransaction(const ObjectDbConnection& connection) : m_connection(connection)
{
    // If the savepoint fails, the constructor throws and no destructor runs for this object.
    m_connection.Execute(kSavepoint);
}

ObjectDbTransaction::~ObjectDbTransaction()
{
    if (m_done)
        return;
    // Errors are left unsaid here: a stopped statement may have rolled the
    // whole transaction back already, and a closed connection has none.
    try {
        // ROLLBACK TO undoes the work but keeps the savepoint open; the RELEASE after it closes
        // the savepoint.
        m_connection.Execute(kRollbackTo);
        m_connection.Execute(kRelease);
    } catch (const CObjectDbError&) {
    }
}

void ObjectDbTransaction::Commit()
{
    m_connection.Execute(kRelease);
    // Set only after the release succeeded; if RELEASE throws, the destructor still rolls back.
    m_done = true;
}
