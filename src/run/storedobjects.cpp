/*
 * Answers one object lookup by opening the object database at the three configured paths,
 * searching it by name, package and activity, and closing it again, so no open database outlives a
 * call.
 */
#include "run/storedobjects.h"

#include "common/mframeoption.h"
#include "objectdb/objectdb.h"

StoredObjectLookup CObjectDbStoredObjects::Lookup(int device, const QString& package, const QString& activity,
                                                  const QString& name)
{
    CObjectDb db;
    StoredObjectLookup result;
    result.opened = db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
                            g_MFrameOption.Get(OPT_SLAVE_DB_PATH));
    if (result.opened) {
        // Device 0 searches the master store; any other device number searches the slave store.
        const ViewNode record = db.FindObject(name, package, activity, device == 0 ? OBJECTDB_MASTER : OBJECTDB_SLAVE);
        result.found = !record.IsEmptyRecord();
        result.id = record.ID;
        result.centerX = record.CenterX;
        result.centerY = record.CenterY;
    }
    // This runs whether or not the open succeeded; after a failed open, found, id and the centre
    // keep the values the result was built with.
    db.CloseAll();
    return result;
}
