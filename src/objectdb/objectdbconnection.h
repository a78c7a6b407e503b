#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <memory>
#include <stdexcept>

class QSqlError;
class QSqlQuery;
class QThread;

// A database error inside the repository; what() is the error's message text.
class CObjectDbError : public std::runtime_error {
public:
    explicit CObjectDbError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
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
    // after this long (5 s unless set; the setting is for all connections).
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

    void Begin() const;
    void Commit() const;
    void Rollback() const;

private:
    explicit ObjectDbConnection(const QString& name);
    QSqlDatabase Database() const; // throws when closed or used from another thread
    void StartClock() const; // the time limit counts from here
    QSqlQuery Run(const BoundStatement& statement) const;
    void ThrowError(const QSqlError& error) const;
    static int OnProgress(void* connection);

    QString m_name;
    QThread* m_thread = nullptr;
    bool m_open = false;
    mutable std::chrono::steady_clock::time_point m_deadline;
};

using ObjectDbConnectionPtr = std::shared_ptr<ObjectDbConnection>;

// Begins a transaction; rolls it back unless Commit() succeeded.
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
