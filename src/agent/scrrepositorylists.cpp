// Lists stored in the object repository: item counts, the scroll and dump
// requests of a stored list, and the selection of an item by position or
// by text.
#include "iface/dumpline.h"
#include "agent/scrusercmd.h"

#include "common/mframeoption.h"
#include "objectdb/objectdb.h"

namespace {

// Passes with an unchanged lastPosition that end a page-key search. The count is kept over the
// whole search and is never reset when the position moves.
constexpr int kPageKeyStillPasses = 4;

// The window name of the list requests: the pop-up's, else "package/activity".
QByteArray ListWindowName(const ViewNode& record, const QString& package, const QString& activity)
{
    // For example, package com.example and activity .Main give com.example/.Main. A pop-up record
    // ignores both and sends its stored pop-up name.
    return (record.isPopUp ? record.PopUpName : package + QLatin1Char('/') + activity).toUtf8();
}

bool IsUsableListDump(const QByteArray& dump)
{
    // Rejects an empty reply and any reply that holds the NOT_FOUND marker anywhere in its text.
    return !dump.isEmpty() && !dump.contains("NOT_FOUND");
}

} // namespace

int CScrUserCmd::GetItemCountByFullId(
    int device, const QString& package, const QString& activity, const QString& name, const QString& fullId)
{
    // An empty id yields 0, which keeps it apart from the -1 of a failed dump.
    if (fullId.isEmpty())
        return 0;
    StoredValues stored;
    // StoredDump fails unless the id appears in the reply and the reply holds isShown=true. The
    // stored values it fills are not used here.
    const QByteArray dump = Utf8ToAnsi(StoredDump({ device, package, activity, name }, fullId, stored));
    if (dump.isEmpty())
        return -1;
    // Counts the lines of the whole view dump, not of a single matched line.
    return DumpLine::GetLineCount(dump);
}

int CScrUserCmd::GetItemCount(int device, const QString& package, const QString& activity, const QString& name)
{
    StoredValues stored;
    const QByteArray dump
        = Utf8ToAnsi(FetchStoredDump({ device, package, activity, name }, nullptr, false, stored));
    // Lines are searched by class name, so a record without a class cannot be counted.
    if (dump.isEmpty() || stored.className.isEmpty())
        return -1;
    const QByteArray className = stored.className.toUtf8();
    const QByteArray fullId = stored.fullId.toUtf8();
    // FindDumpLine advances pos over each match. A pos left at 0 after a call is taken as "no
    // further line of this class", which ends the search with -1.
    qsizetype pos = 0;
    for (;;) {
        const QByteArray line = DumpLine::FindDumpLine(dump, className, pos);
        if (pos == 0)
            return -1;
        // Without a full id the stored position names the list's line.
        const bool isList = fullId.isEmpty()
            ? DumpLine::HasFieldValue(line, "left", stored.left) && DumpLine::HasFieldValue(line, "top", stored.top)
            : line.contains(fullId);
        // The count comes from the matched line alone.
        if (isList)
            return DumpLine::GetLineCount(line);
    }
}

int CScrUserCmd::MoveItemIndex(
    int device, const QString& package, const QString& activity, const QString& name, int position)
{
    const ViewNode record = LookupStored({ device, package, activity, name });
    // Scrolling needs a view id. A record without one returns 0, just like a missing record.
    if (record.IsEmptyRecord() || record.FullId.isEmpty())
        return 0;
    HandsetCall call;
    call.link = LinkViewServer;
    call.code = VSR_FOCUS_SCROLLVIEW_CMD;
    call.window = ListWindowName(record, package, activity);
    call.view = record.FullId.toUtf8();
    // Position is the list index the view server scrolls the list to.
    call.index = position;
    return Handset(device, call).ok ? 1 : 0;
}

QByteArray CScrUserCmd::GetStoredListDump(int device, const QString& package, const QString& activity,
    const QString& name, QString& className, QString& fullId, int& listIndex)
{
    const ViewNode record = LookupStored({ device, package, activity, name });
    if (record.IsEmptyRecord())
        return {};
    // The out-parameters are written only when a record exists. On a missing record they keep the
    // caller's values.
    className = record.ClassName;
    fullId = record.FullId;
    listIndex = record.ListIndex;
    HandsetCall call;
    call.link = LinkViewServer;
    // Without a view id the whole focused window is dumped. With one, only that view in its window
    // is dumped. Unlike FetchStoredDump, the focused window is not checked.
    if (record.FullId.isEmpty()) {
        call.code = VSR_FOCUS_DUMP_CMD;
    } else {
        call.code = VSR_FOCUS_DUMPVIEW_CMD;
        call.window = ListWindowName(record, package, activity);
        call.view = record.FullId.toUtf8();
    }
    const HandsetReply reply = Handset(device, call);
    return reply.ok ? Utf8ToAnsi(reply.reply) : QByteArray();
}

QByteArray CScrUserCmd::GetStoredFocusDump(
    int device, const QString& package, const QString& activity, const QString& name, int& listIndex)
{
    const ViewNode record = LookupStored({ device, package, activity, name });
    if (record.IsEmptyRecord())
        return {};
    // Only listIndex comes from the record. The dump is always of the whole focused window.
    listIndex = record.ListIndex;
    HandsetCall call;
    call.link = LinkViewServer;
    call.code = VSR_FOCUS_DUMP_CMD;
    const HandsetReply reply = Handset(device, call);
    // The reply is returned unconverted, so the page-key callers run Utf8ToAnsi on it themselves.
    return reply.ok ? reply.reply : QByteArray();
}

int CScrUserCmd::GetStoredChildCount(int device, const QString& package, const QString& activity, const QString& name)
{
    const ViewNode record = LookupStored({ device, package, activity, name });
    // Returns -1 for a missing record or a record without its own guid. This keeps failure apart
    // from a real count of 0.
    if (record.IsEmptyRecord() || record.MyGuid.isEmpty())
        return -1;
    CObjectDb db;
    db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
        g_MFrameOption.Get(OPT_SLAVE_DB_PATH));
    // Device 0 reads the master store and any other device reads the slave store. All objects of
    // the activity are loaded.
    const sActivityObjects rows = db.GetActivityObjects(package, activity, device ? OBJECTDB_SLAVE : OBJECTDB_MASTER);
    // The rows are already copied out, so the database is closed before counting.
    db.CloseAll();
    int children = 0;
    // Only direct children count, meaning rows whose parent guid is the record's guid.
    for (const ViewNode& row : rows.Objects)
        if (row.ParentGuid == record.MyGuid)
            ++children;
    return children;
}

int CScrUserCmd::SelectStoredItemByIndex(const StoredKey& key, int index, int durationMs)
{
    // The list is scrolled first so that the wanted item is in the dump that follows. A failed
    // scroll, including a record without a view id, selects nothing.
    if (!MoveItemIndex(key.device, key.package, key.activity, key.name, index))
        return 0;
    QString className, fullId;
    int listIndex = 0;
    const QByteArray dump = GetStoredListDump(key.device, key.package, key.activity, key.name, className, fullId,
        listIndex);
    if (!IsUsableListDump(dump))
        return 0;
    // The item line is picked by index, class and id from the list dump.
    const QByteArray item = DumpLine::GetListIndexData(dump, index, className.toUtf8(), fullId.toUtf8());
    if (item.isEmpty())
        return 0;
    // PushLine presses the item for durationMs.
    return PushLine(key.device, item, durationMs);
}

int CScrUserCmd::SelectStoredItemByText(const StoredKey& key, const QString& itemText, int durationMs)
{
    const QByteArray text = itemText.toUtf8();
    // next holds the list position to scroll to. GetListTextData moves it forward after each miss.
    int next = 0;
    for (;;) {
        // The scroll result is ignored, so a list without a view id is still searched once in its
        // current dump.
        MoveItemIndex(key.device, key.package, key.activity, key.name, next);
        QString className, fullId;
        int listIndex = 0;
        const QByteArray dump = GetStoredListDump(
            key.device, key.package, key.activity, key.name, className, fullId, listIndex);
        if (!IsUsableListDump(dump))
            return 0;
        const int before = next;
        // For example, next 0 may come back as 12. The loop then scrolls to 12 and dumps again. If
        // 12 comes back a second time, the check below ends the search.
        const QByteArray item = DumpLine::GetListTextData(dump, text, className.toUtf8(), fullId.toUtf8(), next);
        if (!item.isEmpty())
            return PushLine(key.device, item, durationMs);
        // Done when the list shows its end, or stopped moving before it.
        if (next < 0 || next <= before)
            return 0;
    }
}

int CScrUserCmd::SelectItemIndex(
    int device, const QString& package, const QString& activity, const QString& name, int index)
{
    // A plain selection presses for kClickMs.
    return SelectStoredItemByIndex({ device, package, activity, name }, index, kClickMs);
}

int CScrUserCmd::SelectItemText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& itemText)
{
    return SelectStoredItemByText({ device, package, activity, name }, itemText, kClickMs);
}

int CScrUserCmd::LongSelectItemIndex(
    int device, const QString& package, const QString& activity, const QString& name, int index, int durationMs)
{
    // The long variants pass the caller's press duration unchanged.
    return SelectStoredItemByIndex({ device, package, activity, name }, index, durationMs);
}

int CScrUserCmd::LongSelectItemText(int device, const QString& package, const QString& activity,
    const QString& name, const QString& itemText, int durationMs)
{
    return SelectStoredItemByText({ device, package, activity, name }, itemText, durationMs);
}

int CScrUserCmd::PageKeySelectItemIndex(
    int device, const QString& package, const QString& activity, const QString& name, int index)
{
    PageListState state;
    // SelectPageItemIndex may change state.direction, which decides the key sent below.
    state.direction = 1; // down
    int lastBefore = 0;
    int stillPasses = 0;
    for (;;) {
        int listIndex = 0;
        const QByteArray dump = GetStoredFocusDump(device, package, activity, name, listIndex);
        if (dump.isEmpty())
            return 0;
        if (SelectPageItemIndex(device, Utf8ToAnsi(dump), index, state))
            return 1;
        // lastBefore starts at 0, so a first pass that leaves lastPosition at 0 already counts as
        // still. The fourth still pass returns without pressing another key.
        if (state.lastPosition == lastBefore && ++stillPasses >= kPageKeyStillPasses)
            return 0;
        lastBefore = state.lastPosition;
        // A direction of 0 sends page up and any other value sends page down.
        Keycode(device, state.direction ? QStringLiteral("KEYCODE_PAGE_DOWN") : QStringLiteral("KEYCODE_PAGE_UP"), 0);
    }
}

int CScrUserCmd::PageKeySelectItemText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& itemText)
{
    // The direction is never set here, because this search only pages down.
    PageListState state;
    int lastBefore = 0;
    int stillPasses = 0;
    for (;;) {
        int listIndex = 0;
        const QByteArray dump = GetStoredFocusDump(device, package, activity, name, listIndex);
        if (dump.isEmpty())
            return 0;
        // The stored list index is passed along for matching the item text.
        if (SelectPageItemText(device, Utf8ToAnsi(dump), itemText, listIndex, state))
            return 1;
        if (state.lastPosition == lastBefore && ++stillPasses >= kPageKeyStillPasses)
            return 0;
        lastBefore = state.lastPosition;
        Keycode(device, QStringLiteral("KEYCODE_PAGE_DOWN"), 0);
    }
}
