#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <memory>
#include <stdexcept>

class QSqlError;
class QThread;
class ObjectDbStatement;

// A database error inside the repository; what() is the error's message text.
class CObjectDbError : public std::runtime_error {
public:
    explicit CObjectDbError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The work was given up because the program is ending (an end signal
// came): what it wrote is rolled back, and there is nobody left to tell.
class CObjectDbStopped : public CObjectDbError {
public:
    CObjectDbStopped() : CObjectDbError(QStringLiteral("The program is ending: the database work was given up.")) {}
};

// An SQL text with its values, bound in order at the '?' markers.
struct BoundStatement {
    QString sql;
    QVariantList values;
};

// One open repository file: a QSqlDatabase connection of its own name,
// removed again on close. It belongs to the thread that opened it.
class ObjectDbConnection {
public:
    // Opens an existing repository file (never creates one). A missing file,
    // a file that is not a database, one without TB_MODEL or one holding
    // views, triggers, virtual tables or generated columns (which could make
    // any lookup run code of the file's choosing) gives null and the reason
    // in *error. No statement may make a text or blob above 16 MB.
    static std::shared_ptr<ObjectDbConnection> Open(const QString& path, QString* error);

    // Every statement, rows read included, is stopped with a database error
    // after this long (5 s unless set; the setting is for all connections),
    // and with CObjectDbStopped once an end signal has come.
    static void SetQueryTimeLimit(int ms);
    static int QueryTimeLimit();
    ~ObjectDbConnection();
    ObjectDbConnection(const ObjectDbConnection&) = delete;
    ObjectDbConnection& operator=(const ObjectDbConnection&) = delete;

    void Close();

    // Rows of a query, read whole; the statement is finished on return.
    QList<QSqlRecord> Select(const BoundStatement& query) const;
    // The first row, or an empty record when there is none.
    QSqlRecord SelectFirst(const BoundStatement& query) const;
    void Execute(const BoundStatement& statement) const;
    // The statement prepared once, to be run again and again with new values.
    ObjectDbStatement Prepare(const QString& sql) const;

    // A transaction of the caller's own (a script's), outside ObjectDbTransaction.
    void Begin() const;
    void Commit() const;

private:
    explicit ObjectDbConnection(const QString& name);
    QSqlDatabase Database() const; // throws when closed or used from another thread
    void StartClock() const; // the time limit counts from here
    QSqlQuery PrepareQuery(const QString& sql) const;
    QSqlQuery Run(const BoundStatement& statement) const;
    // Binds the values in order and runs the prepared query.
    void Exec(QSqlQuery& query, const QVariantList& values) const;
    // The run query's first row, or an empty record when there is none.
    QSqlRecord FirstRow(QSqlQuery& query) const;
    void ThrowError(const QSqlError& error) const;
    static int OnProgress(void* connection);

    QString m_name;
    QThread* m_thread = nullptr;
    bool m_open = false;
    mutable std::chrono::steady_clock::time_point m_deadline;

    friend class ObjectDbStatement;
};

// A statement of one connection, prepared once and run with new values each
// time (a save runs the same few statements for every record it stores).
// Each run has the connection's time limit; it is finished on return.
class ObjectDbStatement {
public:
    QSqlRecord SelectFirst(const QVariantList& values);
    void Execute(const QVariantList& values);

private:
    friend class ObjectDbConnection;
    ObjectDbStatement(const ObjectDbConnection& connection, QSqlQuery query);
    const ObjectDbConnection& m_connection;
    QSqlQuery m_query;
};

using ObjectDbConnectionPtr = std::shared_ptr<ObjectDbConnection>;

// Begins a transaction; rolls it back unless Commit() succeeded. It is a
// savepoint, so it nests: inside another one (a first save makes its
// package inside the save) or inside a transaction a script began, where
// its commit is kept or undone with the outer one.
class ObjectDbTransaction {
public:
    explicit ObjectDbTransaction(const ObjectDbConnection& connection);
    ~ObjectDbTransaction();
    ObjectDbTransaction(const ObjectDbTransaction&) = delete;
    ObjectDbTransaction& operator=(const ObjectDbTransaction&) = delete;
    void Commit();

private:
    const ObjectDbConnection& m_connection;
    bool m_done = false;
};

// The connection itself; a missing one is a database error. The object stays
// owned by whoever holds the pointer.
ObjectDbConnection& RequireConnection(const ObjectDbConnectionPtr& connection);
