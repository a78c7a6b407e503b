#pragma once
#include "objectdb/viewnode.h"
#include "objectdb/objectdbconnection.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <memory>

// Database selector of every repository operation.
enum ObjectDbSelector {
    OBJECTDB_MASTER = 1,
    OBJECTDB_SLAVE = 2,
    OBJECTDB_GLOBAL = 3,   // the global file, and no fallback to it
    OBJECTDB_GIVEN = 4,    // the connection the caller passes in
};

// Result codes of the maintenance operations.
enum ObjectDbResult { OBJECTDB_NOTHING = 0, OBJECTDB_DONE = 1, OBJECTDB_FAILED = 3 };

// The objects of one activity.
struct sActivityObjects {
    QString ActivityName;
    QString ActivityTableName;
    QList<ViewNode> Objects;
    int Count() const { return int(Objects.size()); }
};
using ActivityObjects = sActivityObjects;

// The activities of one package.
struct sPackageActivities {
    QString PackageName;
    QString PackageTableName;
    QList<sActivityObjects> Activities;
    int Count() const { return int(Activities.size()); }
};

struct sPackageList {
    QList<sPackageActivities> Packages;
    int Count() const { return int(Packages.size()); }
};

// Rows of a query, read whole; null stands for "no record set".
using RecordSetPtr = std::shared_ptr<const QList<QSqlRecord>>;

// The object repository: captured ViewNode records in three SQLite files
// (global, master handset, slave handset). Each user makes one object for one
// piece of work on one thread: Open, lookups or saves, CloseAll, destroy.
// Every value reaches SQL as a bound parameter; table names only after the
// checks of ObjectDbSchema. Package, activity and display names are trimmed
// once, the same way for storing and for looking up.
class CObjectDb {
public:
    CObjectDb();
    ~CObjectDb();
    CObjectDb(const CObjectDb&) = delete;
    CObjectDb& operator=(const CObjectDb&) = delete;

    // Opens the three existing files; equal master and slave paths share one
    // connection. On failure shows "DevMsg = 파일경로 확인, ErrorMsg = %s",
    // keeps no connection and returns 0.
    int Open(const QString& globalPath, const QString& masterPath, const QString& slavePath);
    void CloseAll();

    // --- Saving. Results 1 saved, 0 failed (after a message box).
    int Save(const QList<ViewNode>& records, const QString& packageName, const QString& activityName,
             int selector, const ObjectDbConnectionPtr& connection = nullptr);
    int AddPackage(const QString& packageName, int selector, const ObjectDbConnectionPtr& connection = nullptr);
    int AddActivity(const QList<ViewNode>& records, const QString& packageName, const QString& activityName,
                    int selector, const ObjectDbConnectionPtr& connection = nullptr);
    // The INSERT of one record with the next index of its title (queried on
    // the connection). Throws CObjectDbError.
    BoundStatement BuildInsertQuery(const ViewNode& record, const QString& activityTable,
                                    const ObjectDbConnectionPtr& connection) const;
    // 1 when every record has a class name.
    static int CheckPrimaryKeys(const QList<ViewNode>& records);

    // --- Lookups. A miss (or a database error) gives the empty record.
    ViewNode FindObject(QString displayName, QString packageName, QString activityName, int selector);
    ViewNode FindObjectById(int id, const QString& activityTable, int selector);
    ViewNode FindObjectByDisplayName(QString displayName, const QString& activityTable, int selector);
    static ViewNode ReadObject(const QSqlRecord& row);

    // With rethrow non-zero a database error is thrown as CObjectDbError;
    // with 0 it is shown and the result keeps its names with no entries.
    sActivityObjects GetActivityObjects(QString packageName, QString activityName, int selector);
    sActivityObjects GetTableObjects(const QString& activityName, const QString& activityTable, int selector,
                                     int rethrow, const ObjectDbConnectionPtr& connection = nullptr);
    sPackageActivities GetActivityList(const QString& packageName, const QString& packageTable, int selector,
                                       int rethrow, const ObjectDbConnectionPtr& connection = nullptr);
    sPackageActivities GetPackageActivities(QString packageName, int selector);
    sPackageList GetPackageList(int selector, const ObjectDbConnectionPtr& connection = nullptr);

    // Results own their texts; these remain for callers written around
    // explicit release and do nothing.
    static void FreeObject(const ViewNode&) {}
    static void FreeActivity(const sActivityObjects&) {}
    static void FreePackage(const sPackageActivities&) {}
    static void FreePackageList(const sPackageList&) {}

    // --- Maintenance. Results are ObjectDbResult codes.
    static BoundStatement BuildUpdateQuery(const ViewNode& record, const QString& activityTable);
    static BoundStatement BuildFullUpdateQuery(const ViewNode& record, const QString& activityTable);
    int UpdateObject(const ViewNode& record, const QString& activityTable, int selector);
    int DeleteObjectsByDisplayName(const QStringList& displayNames, const QString& activityTable, int selector);
    int DeleteObjectsById(const QList<int>& ids, const QString& activityTable, int selector);
    int ReplaceObjects(const QList<ViewNode>& records, const QString& deleteTable, const QString& insertTable,
                       int selector);
    int DeleteActivity(const QString& packageTable, const QString& activityTable, int selector);
    int DeletePackage(const QString& packageTable, int selector);

    // These pass database errors on as CObjectDbError.
    static void DropTable(const QString& table, const ObjectDbConnectionPtr& connection);
    RecordSetPtr OpenActivity(QString packageName, QString activityName, int selector);
    RecordSetPtr OpenQuery(const QString& selectSql, int selector);
    void ExecuteStatement(const QString& sql, int selector);
    void BeginTransaction(int selector);
    int CommitTransaction(int selector); // 1 committed (or nothing to do), 0 failed

    // Copies into the first file every activity of the second whose name no
    // activity of the first file has.
    void MergeDatabase(const QString& firstPath, const QString& secondPath);

private:
    // The connection of a selector: master, slave, else global; may be null.
    ObjectDbConnectionPtr Connection(int selector) const;
    // The same, and the given connection for OBJECTDB_GIVEN.
    ObjectDbConnectionPtr Connection(int selector, const ObjectDbConnectionPtr& given) const;
    // The one store loop of saving: shown records not stored yet are inserted.
    void StoreRecords(const QList<ViewNode>& records, const QString& activityTable,
                      const ObjectDbConnectionPtr& connection) const;
    // The first row of a query in an activity table as a record; with a
    // selector other than OBJECTDB_GLOBAL a miss is retried in the global file.
    ViewNode FindRow(const BoundStatement& query, int selector) const;

    ObjectDbConnectionPtr m_pGlobalConn;
    ObjectDbConnectionPtr m_pMasterConn;
    ObjectDbConnectionPtr m_pSlaveConn;
    int m_bKeepExisting = 1; // saving leaves rows that already exist unchanged
};

// Package, activity and display names as they are stored and looked up.
QString RepositoryName(const QString& name);
