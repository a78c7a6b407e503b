#pragma once
#include "run/runinterfaces.h"

// The host's repository lookups on the object repository files named by the
// settings "Global DB Path", "Master DB Path" and "Slave DB Path": each
// lookup opens them, finds one object and closes them again.
class CObjectDbStoredObjects : public IStoredObjects {
public:
    StoredObjectLookup Lookup(int device, const QString& package, const QString& activity,
                              const QString& name) override;
};
