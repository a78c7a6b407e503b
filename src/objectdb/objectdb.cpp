/*
 * Opens and holds the repository's three connections, picks one per selector, reads a file's
 * package tree and merges one file into another. Open tries global, then master, then slave, each
 * only after the one before succeeded, and on any failure keeps none of them. Connection maps a
 * selector to a member, or to the caller's connection for OBJECTDB_GIVEN. That lets GetPackageList
 * and Save work on files outside the three, as MergeDatabase does.
 */
#include "objectdb/objectdb.h"
#include "objectdb/objectdbschema.h"

#include "common/messagebox.h"

namespace {

void ShowOpenError(const QString& error)
{
    ShowMessageBox(QStringLiteral("DevMsg = 파일경로 확인, ErrorMsg = %1").arg(error));
}

} // namespace

// Trims only leading and trailing white space: "Main " and "Main" match, but case and inner spaces
// still count.
QString RepositoryName(const QString& name)
{
    return name.trimmed();
}

CObjectDb::CObjectDb() = default;

// The connections close as their last reference goes.
CObjectDb::~CObjectDb() = default;

int CObjectDb::Open(const QString& globalPath, const QString& masterPath, const QString& slavePath)
{
    QString error;
    m_pGlobalConn = ObjectDbConnection::Open(globalPath, &error);
    if (m_pGlobalConn)
        m_pMasterConn = ObjectDbConnection::Open(masterPath, &error);
    if (m_pMasterConn)
        m_pSlaveConn = slavePath == masterPath ? m_pMasterConn : ObjectDbConnection::Open(slavePath, &error);
    if (m_pSlaveConn)
        return 1;

    // Each step runs only after the one before succeeded, so error holds the reason of the first
    // file that failed.
    ShowOpenError(error);
    // All three are dropped even if some opened: with global and master open and slave failing,
    // both are released.
    m_pGlobalConn.reset();
    m_pMasterConn.reset();
    m_pSlaveConn.reset();
    return 0;
}

void CObjectDb::CloseAll()
{
    for (const ObjectDbConnectionPtr* connection : {&m_pGlobalConn, &m_pMasterConn, &m_pSlaveConn})
        if (*connection)
            (*connection)->Close(); // closing twice (shared master and slave) does nothing
}

ObjectDbConnectionPtr CObjectDb::Connection(int selector) const
{
    switch (selector) {
    case OBJECTDB_MASTER:
        return m_pMasterConn;
    case OBJECTDB_SLAVE:
        return m_pSlaveConn;
    // Every other selector, OBJECTDB_GIVEN included when no connection is passed in, gets the
    // global connection.
    default:
        return m_pGlobalConn;
    }
}

ObjectDbConnectionPtr CObjectDb::Connection(int selector, const ObjectDbConnectionPtr& given) const
{
    return selector == OBJECTDB_GIVEN ? given : Connection(selector);
}

sPackageList CObjectDb::GetPackageList(int selector, const ObjectDbConnectionPtr& connection)
{
    sPackageList list;
    try {
        const ObjectDbConnection& db = RequireConnection(Connection(selector, connection));
        // Ordering by rowid keeps the packages in the order their rows were inserted.
        const QList<QSqlRecord> packages = db.Select({QStringLiteral("SELECT * FROM TB_MODEL ORDER BY rowid"), {}});
        // Rethrow 1 sends a database error from any package to the catch below instead of showing
        // it per package.
        for (const QSqlRecord& row : packages)
            list.Packages.append(GetActivityList(ObjectDbSchema::TextOf(row, "Package_Name"),
                                                 ObjectDbSchema::TextOf(row, "Package_TableName"), selector, 1,
                                                 connection));
    } catch (const CObjectDbError& e) {
        ShowMessageBox(e.Message());
        // An error empties the whole list, so no caller gets some packages without the others.
        list.Packages.clear();
    }
    return list;
}

void CObjectDb::MergeDatabase(const QString& firstPath, const QString& secondPath)
{
    QString error;
    const ObjectDbConnectionPtr first = ObjectDbConnection::Open(firstPath, &error);
    // The second file is opened only after the first, so error holds the reason of whichever
    // failed.
    const ObjectDbConnectionPtr second = first ? ObjectDbConnection::Open(secondPath, &error) : nullptr;
    if (!second) {
        ShowOpenError(error);
        return;
    }

    // Both trees are read before the first save, so the saves below never change what into holds.
    const sPackageList into = GetPackageList(OBJECTDB_GIVEN, first);
    const sPackageList from = GetPackageList(OBJECTDB_GIVEN, second);

    // Matches by exact activity name in any package of the first file; the package is not
    // compared.
    auto knownActivity = [&into](const QString& activityName) {
        for (const sPackageActivities& package : into.Packages)
            for (const sActivityObjects& activity : package.Activities)
                if (activity.ActivityName == activityName)
                    return true;
        return false;
    };

    for (const sPackageActivities& package : from.Packages)
        for (const sActivityObjects& activity : package.Activities)
            if (!knownActivity(activity.ActivityName))
                Save(activity.Objects, package.PackageName, activity.ActivityName, OBJECTDB_GIVEN, first);
}
