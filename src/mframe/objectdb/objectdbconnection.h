#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <memory>
#include <stdexcept>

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
    // a file that is not a database or one without TB_MODEL gives null and
    // the reason in *error.
    static std::shared_ptr<ObjectDbConnection> Open(const QString& path, QString* error);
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

    QString m_name;
    QThread* m_thread = nullptr;
    bool m_open = false;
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
