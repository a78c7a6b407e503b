// Objects stored in the object repository: the lookup, the dump of the
// stored object's window or view, the stored centre, text entry and focus.
// Every call opens the repository, reads one record and closes it again.
#include "agent/scrusercmd.h"

#include "common/mframeoption.h"
#include "objectdb/objectdb.h"

namespace {

int SelectorOf(int device)
{
    // Device 0 selects the master store and any other device selects the slave store.
    return device ? OBJECTDB_SLAVE : OBJECTDB_MASTER;
}

// The name under which the view server knows the stored object's window.
QString StoredWindowName(const ViewNode& record, const QString& package, const QString& activity)
{
    if (record.isPopUp)
        return record.PopUpName;
    // A package containing PopupWindow, or one equal to its activity, is sent alone. Otherwise
    // package/activity is sent.
    if (package.contains(QLatin1String("PopupWindow")) || package == activity)
        return package;
    return package + QLatin1Char('/') + activity;
}

// True when the focused window is the stored object's window.
bool IsStoredWindowFocused(
    const QByteArray& focusName, const QString& window, const QString& package, const QString& activity)
{
    // A focus name matches when it holds the window name whole. It also matches when it holds
    // package and activity separately, for example com.example and .Main without the slash between
    // them.
    return focusName.contains(window.toUtf8())
        || (focusName.contains(package.toUtf8()) && focusName.contains(activity.toUtf8()));
}

} // namespace

ViewNode CScrUserCmd::LookupStored(const StoredKey& key, int* opened)
{
    CObjectDb db;
    // The three database paths are read from the options on each call. The repository is opened
    // and closed for every lookup.
    const int open = db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
        g_MFrameOption.Get(OPT_SLAVE_DB_PATH));
    if (opened)
        *opened = open;
    // A failed open leaves no connection, and the lookup finds nothing.
    ViewNode record = db.FindObject(key.name, key.package, key.activity, SelectorOf(key.device));
    // The record is returned by value after the connection is closed.
    db.CloseAll();
    return record;
}

QByteArray CScrUserCmd::FetchStoredDump(
    const StoredKey& key, const QString* viewKey, bool needShown, StoredValues& stored)
{
    const ViewNode record = LookupStored(key);
    if (record.IsEmptyRecord())
        return {};
    // A text the record lacks keeps the caller's value.
    if (!record.ClassName.isEmpty())
        stored.className = record.ClassName;
    if (!record.FullId.isEmpty())
        stored.fullId = record.FullId;
    if (!record.Text.isEmpty())
        stored.text = record.Text;
    // The coordinates are always overwritten, even when they are zero in the record.
    stored.left = record.Left;
    stored.top = record.Top;
    stored.right = record.Right;
    stored.bottom = record.Bottom;

    const QString window = StoredWindowName(record, key.package, key.activity);
    // A null viewKey falls back to the record's id. StoredDump always passes a key, so an empty
    // key there asks for a whole-window dump.
    const QByteArray view = (viewKey ? *viewKey : record.FullId).toUtf8();

    HandsetCall call;
    call.link = LinkViewServer;
    if (view.isEmpty()) {
        // A whole-window dump carries no window or view name.
        call.code = VSR_FOCUS_DUMP_CMD;
    } else {
        call.code = VSR_FOCUS_DUMPVIEW_CMD;
        call.window = window.toUtf8();
        call.view = view;
    }
    const HandsetReply reply = Handset(key.device, call);
    if (!reply.ok)
        return {};
    // A reply from any other focused window is discarded, so a dump of a different screen never
    // passes.
    if (!IsStoredWindowFocused(Utf8ToAnsi(reply.focusName), window, key.package, key.activity))
        return {};
    // A view dump must name the view. When needShown is set, it must also report the view as
    // shown.
    if (!view.isEmpty() && (!reply.reply.contains(view) || (needShown && !reply.reply.contains("isShown=true"))))
        return {};
    // replyLength is set only on success. The returned reply is still in UTF-8.
    stored.replyLength = int(reply.reply.size());
    return reply.reply;
}

QByteArray CScrUserCmd::StoredDump(const StoredKey& key, const QString& viewKey, StoredValues& stored)
{
    return FetchStoredDump(key, &viewKey, true, stored);
}

QByteArray CScrUserCmd::GetStoredObjectDump(int device, const QString& package, const QString& activity,
    const QString& name, const QString& viewKey, QString& className, int& replyLength, int& left, int& top,
    int& right, int& bottom, QString& fullId, QString& text)
{
    // Seeding with the caller's values lets texts missing from the record keep them. CopyTo writes
    // everything back even when the dump fails.
    StoredValues stored { className, replyLength, left, top, right, bottom, fullId, text };
    const QByteArray dump = StoredDump({ device, package, activity, name }, viewKey, stored);
    stored.CopyTo(className, replyLength, left, top, right, bottom, fullId, text);
    return dump;
}

QByteArray CScrUserCmd::GetStoredViewDump(int device, const QString& package, const QString& activity,
    const QString& name, QString& className, int& replyLength, int& left, int& top, int& right, int& bottom,
    QString& fullId, QString& text)
{
    StoredValues stored { className, replyLength, left, top, right, bottom, fullId, text };
    // No view key and no shown check, so the record's own id, or the whole window, is dumped.
    const QByteArray dump = FetchStoredDump({ device, package, activity, name }, nullptr, false, stored);
    stored.CopyTo(className, replyLength, left, top, right, bottom, fullId, text);
    return dump;
}

int CScrUserCmd::GetStoredCenter(
    int device, const QString& package, const QString& activity, const QString& name, int& x, int& y)
{
    QString fullId;
    // The id is fetched but dropped, and only the centre is returned.
    return GetStoredIdAndCenter(device, package, activity, name, fullId, x, y);
}

int CScrUserCmd::GetStoredIdAndCenter(int device, const QString& package, const QString& activity,
    const QString& name, QString& fullId, int& x, int& y)
{
    int opened = 0;
    const ViewNode record = LookupStored({ device, package, activity, name }, &opened);
    if (record.IsEmptyRecord())
        return 0;
    fullId = record.FullId;
    x = record.CenterX;
    y = record.CenterY;
    // Returns the value Open gave, not a fixed 1.
    return opened;
}

int CScrUserCmd::SetText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& text)
{
    QString fullId;
    int x = 0, y = 0;
    if (!GetStoredIdAndCenter(device, package, activity, name, fullId, x, y))
        return 0;
    // Only the stored id is used. The centre is fetched but ignored.
    return SetEditText(device, fullId, text);
}

int CScrUserCmd::SetFocus(int device, const QString& package, const QString& activity, const QString& name)
{
    const ViewNode record = LookupStored({ device, package, activity, name });
    // Only focusable records that carry a view id can be focused.
    if (record.IsEmptyRecord() || !record.isFocusable || record.FullId.isEmpty())
        return 0;
    HandsetCall call;
    call.link = LinkViewServer;
    call.code = VSR_FOCUS_FOCUSVIEW_CMD;
    call.window = StoredWindowName(record, package, activity).toUtf8();
    call.view = record.FullId.toUtf8();
    const HandsetReply reply = Handset(device, call);
    // A reply naming NOT_EDITTEXT or NOT_FOUND counts as failure, even though the call itself
    // succeeded.
    if (!reply.ok || reply.reply.contains("NOT_EDITTEXT") || reply.reply.contains("NOT_FOUND"))
        return 0;
    return 1;
}
