// Presses of dump lines, the focused-window object commands and the
// system-bar commands: one walk over the candidate lines of a dump, with
// the match and the act as parameters.
#include "iface/dumpline.h"
#include "agent/scrusercmd.h"

#include "iface/devicestate.h"

#include <cstring>

namespace {

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

// ---- Press at a line's centre ----

int CScrUserCmd::PushLineAt(int device, const QByteArray& line, int durationMs, int shiftX)
{
    // A duration below 1, such as 0 or -1, becomes a plain click of kClickMs.
    if (durationMs < 1)
        durationMs = kClickMs;
    int x = 0, y = 0;
    DumpLine::ParseLineCenter(line, x, y);
    // shiftX moves only the x of the press; -100 and 100 give the left and right forms below.
    return PushTo(device, x + shiftX, y, durationMs);
}

int CScrUserCmd::PushLine(int device, const QByteArray& line, int durationMs)
{
    return PushLineAt(device, line, durationMs, 0);
}

int CScrUserCmd::PushLineLeft(int device, const QByteArray& line, int durationMs)
{
    return PushLineAt(device, line, durationMs, -100);
}

int CScrUserCmd::PushLineRight(int device, const QByteArray& line, int durationMs)
{
    return PushLineAt(device, line, durationMs, 100);
}

// The device is not used; the text comes from the line alone.
QString CScrUserCmd::GetLineCenterText(int, const QByteArray& line)
{
    return DumpLine::GetLineCenterText(line);
}

// ---- The walk ----

// Nothing to act on (no dump, no key): a set state sets nothing, so it
// answers 0 like every other act.
CScrUserCmd::ObjectAnswer CScrUserCmd::FailureAnswer(const ObjectQuery& query)
{
    // Only ItemCount fails with -1, so a failed count differs from a list with no items; every
    // other act keeps the default answer.
    ObjectAnswer answer;
    if (query.act == ObjectAct::ItemCount)
        answer.number = -1;
    return answer;
}

CScrUserCmd::ObjectAnswer CScrUserCmd::ActOnDump(
    int device, int requestOk, const QByteArray& dump, const ObjectQuery& query)
{
    const ObjectAnswer failure = FailureAnswer(query);
    // By text and by description an empty value finds nothing, except for
    // the centre, which then takes any shown line with a text.
    if (query.value.isEmpty() && query.by != MatchBy::FullId && query.act != ObjectAct::Center)
        return failure;
    // An empty class name also fails, because candidate lines are found by class.
    if (dump.isEmpty() || query.className.isEmpty())
        return failure;

    // The needle is a substring test, so text=Ok also matches a line whose text is Okay. With a
    // full id and an empty value no needle is set, and every shown line of the class passes.
    QByteArray needle;
    switch (query.by) {
    case MatchBy::Text:
        needle = "text=" + query.value;
        break;
    case MatchBy::Description:
        needle = "description=" + query.value;
        break;
    case MatchBy::FullId:
        if (!query.value.isEmpty())
            needle = "id=" + query.value;
        break;
    }

    ObjectAnswer answer = failure;

    int counter = 0;
    // pos carries the search point from one FindDumpLine call to the next; a pos of 0 after a call
    // ends the walk.
    qsizetype pos = 0;
    for (;;) {
        const QByteArray line = DumpLine::FindDumpLine(dump, query.className, pos);
        if (pos == 0)
            break;
        // A candidate must be shown and must hold the needle; a line that fails either test is not
        // counted towards n.
        if (!line.contains("isShown=true") || (!needle.isEmpty() && !line.contains(needle)))
            continue;
        // Count adds each passing line to the default answer and answers only after the whole
        // walk.
        if (query.act == ObjectAct::Count) {
            ++answer.number;
            continue;
        }
        // n counts passing lines from 0: n 2 skips two of them and acts on the third. With fewer
        // than n+1 passing lines, the failure answer comes back.
        if (counter != query.n) {
            ++counter;
            continue;
        }
        switch (query.act) {
        case ObjectAct::Press:
            answer.number = PushLine(device, line, query.durationMs);
            return answer;
        case ObjectAct::Exists:
            answer.number = 1;
            return answer;
        case ObjectAct::Property: {
            const QByteArray value = DumpLine::GetLineProperty(line, query.property);
            if (value.isEmpty())
                continue; // the next passing line is tried as the n-th
            answer.text = QString::fromUtf8(value);
            return answer;
        }
        case ObjectAct::Center:
            answer.text = DumpLine::GetLineCenterText(line);
            return answer;
        case ObjectAct::ItemCount:
            answer.number = DumpLine::GetLineCount(line);
            return answer;
        case ObjectAct::State:
            answer.number = DumpLine::GetLineState(line);
            return answer;
        case ObjectAct::SetState:
            // A press happens only when the state differs, and its result is the answer; the state
            // is not read again afterwards. An equal state answers 1 when the dump request
            // succeeded.
            if (DumpLine::GetLineState(line) != query.wantedState)
                answer.number = PushLine(device, line, kClickMs);
            else
                answer.number = requestOk ? 1 : 0;
            return answer;
        case ObjectAct::Count:
            break;
        }
    }
    return answer;
}

CScrUserCmd::ObjectAnswer CScrUserCmd::FocusedObject(int device, const ObjectQuery& query)
{
    // Dumps the whole focused window; a failed request gives an empty dump, which ActOnDump
    // answers with the failure value.
    HandsetCall call;
    call.link = LinkViewServer;
    call.code = VSR_FOCUS_DUMP_CMD;
    const HandsetReply reply = Handset(device, call);
    const QByteArray dump = reply.ok ? Utf8ToAnsi(reply.reply) : QByteArray();
    return ActOnDump(device, reply.ok, dump, query);
}

CScrUserCmd::ObjectAnswer CScrUserCmd::BarObject(int device, const QByteArray& title, const ObjectQuery& query)
{
    const ObjectAnswer failure = FailureAnswer(query);
    HandsetCall call;
    call.link = LinkViewServer;
    call.code = VSR_LIST_CMD;
    // The window list is searched for the window with this title, and its id is written into the
    // device's state before VSR_DUMP_CMD is sent; device 0 uses slot 0 and any other device uses
    // slot 1.
    const HandsetReply list = Handset(device, call);
    if (!list.ok)
        return failure;
    const QByteArray windowId = DumpLine::FindBarWindowId(Utf8ToAnsi(list.reply), title);
    DeviceState& state = g_DeviceState[device ? 1 : 0];
    // The id needs room for its closing NUL in szWindowId and may not hold a NUL; an empty id
    // passes and is stored empty.
    if (windowId.size() >= qsizetype(sizeof state.szWindowId) || windowId.contains('\0'))
        return failure; // would not fit the device's window-id field
    std::memset(state.szWindowId, 0, sizeof state.szWindowId);
    std::memcpy(state.szWindowId, windowId.constData(), size_t(windowId.size()));

    call.code = VSR_DUMP_CMD;
    const HandsetReply dump = Handset(device, call);
    if (!dump.ok)
        return failure;
    // Bar objects are always matched by full id, whatever match the query names.
    ObjectQuery byId = query;
    byId.by = MatchBy::FullId;
    return ActOnDump(device, dump.ok, Utf8ToAnsi(dump.reply), byId);
}

// ---- Focused-window object commands ----

int CScrUserCmd::PushByTextRO(int device, int durationMs, const QString& className, const QString& text, int n)
{
    // Query fields in order: match, act, class, value, n, duration, property, wanted state.
    return FocusedObject(device, { MatchBy::Text, ObjectAct::Press, Utf8(className), Utf8(text), n, durationMs, {}, 0 })
        .number;
}

int CScrUserCmd::LongPushByTextRO(int device, const QString& className, const QString& text, int durationMs, int n)
{
    // The long forms only reorder the arguments; the duration comes from the script.
    return PushByTextRO(device, durationMs, className, text, n);
}

int CScrUserCmd::PushByFullIdRO(int device, int durationMs, const QString& className, const QString& fullId, int n)
{
    return FocusedObject(
        device, { MatchBy::FullId, ObjectAct::Press, Utf8(className), Utf8(fullId), n, durationMs, {}, 0 })
        .number;
}

int CScrUserCmd::LongPushByFullIdRO(int device, const QString& className, const QString& fullId, int durationMs, int n)
{
    return PushByFullIdRO(device, durationMs, className, fullId, n);
}

int CScrUserCmd::PushByDescriptionRO(
    int device, int durationMs, const QString& className, const QString& description, int n)
{
    return FocusedObject(
        device, { MatchBy::Description, ObjectAct::Press, Utf8(className), Utf8(description), n, durationMs, {}, 0 })
        .number;
}

int CScrUserCmd::IsObjectByTextRO(int device, const QString& className, const QString& text, int n)
{
    return FocusedObject(device, { MatchBy::Text, ObjectAct::Exists, Utf8(className), Utf8(text), n, 0, {}, 0 }).number;
}

int CScrUserCmd::IsObjectByFullIdRO(int device, const QString& className, const QString& fullId, int n)
{
    return FocusedObject(device, { MatchBy::FullId, ObjectAct::Exists, Utf8(className), Utf8(fullId), n, 0, {}, 0 })
        .number;
}

int CScrUserCmd::IsObjectByDescriptionRO(int device, const QString& className, const QString& description, int n)
{
    return FocusedObject(
        device, { MatchBy::Description, ObjectAct::Exists, Utf8(className), Utf8(description), n, 0, {}, 0 })
        .number;
}

QString CScrUserCmd::GetPropertyByTextRO(
    int device, const QString& className, const QString& text, const QString& property, int n)
{
    return FocusedObject(device, { MatchBy::Text, ObjectAct::Property, Utf8(className), Utf8(text), n, 0, property, 0 })
        .text;
}

QString CScrUserCmd::GetPropertyByFullIdRO(
    int device, const QString& className, const QString& fullId, const QString& property, int n)
{
    return FocusedObject(
        device, { MatchBy::FullId, ObjectAct::Property, Utf8(className), Utf8(fullId), n, 0, property, 0 })
        .text;
}

QString CScrUserCmd::GetTextByFullIdRO(int device, const QString& className, const QString& fullId, int n)
{
    return GetPropertyByFullIdRO(device, className, fullId, QStringLiteral("text"), n);
}

QString CScrUserCmd::GetCenterByTextRO(int device, const QString& className, const QString& text, int n)
{
    return FocusedObject(device, { MatchBy::Text, ObjectAct::Center, Utf8(className), Utf8(text), n, 0, {}, 0 }).text;
}

QString CScrUserCmd::GetCenterByFullIdRO(int device, const QString& className, const QString& fullId, int n)
{
    return FocusedObject(device, { MatchBy::FullId, ObjectAct::Center, Utf8(className), Utf8(fullId), n, 0, {}, 0 })
        .text;
}

int CScrUserCmd::GetIndexByTextRO(int device, const QString& className, const QString& text)
{
    // Count answers the number of shown lines with this text, not a position; when the dump fails
    // it answers the failure value.
    return FocusedObject(device, { MatchBy::Text, ObjectAct::Count, Utf8(className), Utf8(text), 0, 0, {}, 0 }).number;
}

int CScrUserCmd::GetIndexByFullIdRO(int device, const QString& className, const QString& fullId)
{
    return FocusedObject(device, { MatchBy::FullId, ObjectAct::Count, Utf8(className), Utf8(fullId), 0, 0, {}, 0 })
        .number;
}

int CScrUserCmd::GetItemCountRO(int device, const QString& className, const QString& fullId, int n)
{
    // An empty full id answers 0 here, not the -1 that a failed item count gives.
    if (fullId.isEmpty())
        return 0;
    // The count is read with GetLineCount from the n-th shown line with the full id.
    return FocusedObject(device, { MatchBy::FullId, ObjectAct::ItemCount, Utf8(className), Utf8(fullId), n, 0, {}, 0 })
        .number;
}

int CScrUserCmd::GetStateByFullIdRO(int device, const QString& className, const QString& fullId, int n)
{
    return FocusedObject(device, { MatchBy::FullId, ObjectAct::State, Utf8(className), Utf8(fullId), n, 0, {}, 0 })
        .number;
}

int CScrUserCmd::SetStateByFullIdRO(int device, const QString& className, const QString& fullId, int wantedState, int n)
{
    // wantedState is compared with GetLineState of the n-th line, and any press uses kClickMs.
    return FocusedObject(
        device, { MatchBy::FullId, ObjectAct::SetState, Utf8(className), Utf8(fullId), n, kClickMs, {}, wantedState })
        .number;
}

int CScrUserCmd::SetTextByFullIdRO(int device, const QString&, const QString& fullId, const QString& text, int)
{
    // The class name and the trailing number are not used; the text goes through SetEditText by
    // full id.
    return SetEditText(device, fullId, text);
}

int CScrUserCmd::IsPopupWindow(int device)
{
    HandsetCall call;
    call.link = LinkViewServer;
    call.code = VSR_FOCUS_DUMP_CMD;
    const HandsetReply reply = Handset(device, call);
    const QByteArray dump = reply.ok ? Utf8ToAnsi(reply.reply) : QByteArray();
    if (dump.isEmpty())
        return 0;
    qsizetype pos = 0;
    // Only the line that FindDumpLine returns first for an empty class is tested.
    return DumpLine::IsPopupRootLine(DumpLine::FindDumpLine(dump, QByteArray(), pos));
}

QString CScrUserCmd::GetPackage(int device)
{
    // The focus name is split at slashes: pkg/pkg.Main gives the package pkg, and a name with no
    // slash is all package.
    const HandsetReply reply = FocusName(device);
    // Only an ok value of exactly 1 counts as success.
    if (reply.ok != 1)
        return {};
    const QByteArray name = Utf8ToAnsi(reply.focusName);
    const qsizetype slash = name.indexOf('/');
    return QString::fromUtf8(slash < 0 ? name : name.left(slash));
}

QString CScrUserCmd::GetActivity(int device)
{
    const HandsetReply reply = FocusName(device);
    if (reply.ok != 1)
        return {};
    const QByteArray name = Utf8ToAnsi(reply.focusName);
    const qsizetype slash = name.indexOf('/');
    // Without a slash there is no activity. Otherwise the activity is the part between the first
    // slash and a second one, or the rest of the name when there is no second slash;
    // pkg/pkg.Main/x gives pkg.Main.
    if (slash < 0)
        return {};
    const qsizetype second = name.indexOf('/', slash + 1);
    return QString::fromUtf8(second < 0 ? name.mid(slash + 1) : name.mid(slash + 1, second - slash - 1));
}

// ---- System-bar window commands ----

int CScrUserCmd::NaviBarPushByFullIdRO(
    int device, int durationMs, const QString& className, const QString& fullId, int n)
{
    // The bar window is found by its title: NavigationBar here, StatusBar in the commands below.
    return BarObject(device, "NavigationBar",
        { MatchBy::FullId, ObjectAct::Press, Utf8(className), Utf8(fullId), n, durationMs, {}, 0 })
        .number;
}

int CScrUserCmd::StatusBarIsObjectByFullIdRO(int device, const QString& className, const QString& fullId, int n)
{
    return BarObject(
        device, "StatusBar", { MatchBy::FullId, ObjectAct::Exists, Utf8(className), Utf8(fullId), n, 0, {}, 0 })
        .number;
}

QString CScrUserCmd::StatusBarGetPropertyByFullIdRO(
    int device, const QString& className, const QString& fullId, const QString& property, int n)
{
    return BarObject(
        device, "StatusBar", { MatchBy::FullId, ObjectAct::Property, Utf8(className), Utf8(fullId), n, 0, property, 0 })
        .text;
}

QString CScrUserCmd::StatusBarGetTextByFullIdRO(int device, const QString& className, const QString& fullId, int n)
{
    // Reads the text property, as GetTextByFullIdRO does for the focused window.
    return StatusBarGetPropertyByFullIdRO(device, className, fullId, QStringLiteral("text"), n);
}
