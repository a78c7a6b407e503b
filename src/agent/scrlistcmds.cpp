// List selection in the focused window: scroll towards the item in steps,
// dump the list, pick the item line and press it.
#include "iface/dumpline.h"
#include "agent/scrusercmd.h"

#include <QList>

namespace {

// Each scroll request in MoveItemIndexRO advances this many items, so position 12 takes three
// requests: to 5, to 10 and then to 12.
constexpr int kScrollStep = 5;
// Pause after each scroll step and after the down key press of the page-wise walks, so the screen
// settles before the next dump.
constexpr int kScrollWaitMs = 500;

// Substrings that mark a dump line as a list view; any one of them makes the line a list.
const char* const kListClasses[] = {
    "android.widget.ListView@",
    "android.widget.ListPopupWindow$DropDownListView@",
    "com.android.internal.app.AlertController$RecycleListView@",
    "com.android.contacts.widget.PinnedHeaderListView@",
    "com.android.contacts.widget.AutoScrollListView@",
    "com.velbrix.widget.JuxSpinList@",
    "ListView@",
};
const char* const kItemClasses[] = {
    "android.widget.TextView@",
    ".AccessibleTextView@",
    "android.widget.CheckedTextView@",
    "com.velbrix.widget.JuxSpinListItem@",
    "TextView@",
};

enum class PageLine { Other, List, Item };

// List classes are tested before item classes, so a line that names both counts as List.
PageLine ClassifyPageLine(const QByteArray& line)
{
    for (const char* cls : kListClasses)
        if (line.contains(cls))
            return PageLine::List;
    for (const char* cls : kItemClasses)
        if (line.contains(cls))
            return PageLine::Item;
    return PageLine::Other;
}

// Complete lines of a dump ("\n" not included).
QList<QByteArray> CompleteLines(const QByteArray& dump)
{
    // QByteArray::split always yields at least one part, so removeLast never meets an empty list:
    // "a\nb" gives "a" and "b", and only "a" is kept.
    QList<QByteArray> lines = dump.split('\n');
    lines.removeLast(); // text after the last "\n" is no complete line
    return lines;
}

} // namespace

// Scrolls view listId of the focused window towards position in kScrollStep steps, the last step
// landing on position itself. The answer is that of the last scroll request only. A negative
// position answers 0, and an empty listId answers 0 after waiting once per step without sending
// any request.
int CScrUserCmd::MoveItemIndexRO(int device, const QString&, const QString& listId, int position)
{
    if (position < 0)
        return 0;
    const QByteArray view = listId.toUtf8();
    int answer = 0;
    for (long long step = 0; step <= position; step += kScrollStep) {
        if (!view.isEmpty()) {
            HandsetCall call;
            call.link = LinkViewServer;
            call.code = VSR_FOCUS_SCROLLVIEW_CMD;
            call.window = QByteArray(""); // every focused window qualifies
            call.view = view;
            // Target of this step, capped at position: step 10 with position 12 asks for 12, not
            // 15, and position 0 makes one request for index 0.
            call.index = step + kScrollStep < position ? int(step + kScrollStep) : position;
            answer = Handset(device, call).ok ? 1 : 0;
        }
        SetWait(kScrollWaitMs);
    }
    return answer;
}

// Without a list id the whole focused window is dumped, otherwise only that view; a failed request
// yields an empty array, which callers treat as failure.
QByteArray CScrUserCmd::ListDump(int device, const QByteArray& listId)
{
    HandsetCall call;
    call.link = LinkViewServer;
    if (listId.isEmpty()) {
        call.code = VSR_FOCUS_DUMP_CMD;
    } else {
        call.code = VSR_FOCUS_DUMPVIEW_CMD;
        call.window = QByteArray("");
        call.view = listId;
    }
    const HandsetReply reply = Handset(device, call);
    return reply.ok ? Utf8ToAnsi(reply.reply) : QByteArray();
}

QString CScrUserCmd::GetListDumpRO(int device, const QString&, const QString& listId)
{
    return QString::fromUtf8(ListDump(device, listId.toUtf8()));
}

int CScrUserCmd::SelectItemByIndex(int device, const QString& className, const QString& listId, int position,
    int shiftX, int durationMs, bool reportFailures)
{
    // Scrolling comes first so that the dump that follows shows the list with the wanted item in
    // view.
    if (!MoveItemIndexRO(device, className, listId, position)) {
        if (reportFailures)
            AddLogLine(QStringLiteral("FAIL :: MoveItemIndexRO Error !!!"));
        return 0;
    }
    const QByteArray dump = ListDump(device, listId.toUtf8());
    // A dump holding NOT_FOUND fails without a log line, even when failures are reported.
    if (dump.isEmpty() || dump.contains("NOT_FOUND"))
        return 0;
    const QByteArray item = DumpLine::GetListIndexData(dump, position, className.toUtf8(), listId.toUtf8());
    if (item.isEmpty()) {
        if (reportFailures)
            AddLogLine(QStringLiteral("FAIL :: GetListIndexData Error !!!"));
        return 0;
    }
    // The press lands on the item line's centre moved by shiftX along x; a durationMs below 1
    // becomes kClickMs in PushLineAt.
    return PushLineAt(device, item, durationMs, shiftX);
}

int CScrUserCmd::SelectItemIndexRO(int device, const QString& className, const QString& listId, int position)
{
    return SelectItemByIndex(device, className, listId, position, 0, kClickMs, true);
}

int CScrUserCmd::SelectItemIndexLRO(int device, const QString& className, const QString& listId, int position)
{
    return SelectItemByIndex(device, className, listId, position, -100, kClickMs, true);
}

int CScrUserCmd::SelectItemIndexRRO(int device, const QString& className, const QString& listId, int position)
{
    return SelectItemByIndex(device, className, listId, position, 100, kClickMs, true);
}

int CScrUserCmd::LongSelectItemIndexRO(
    int device, const QString& className, const QString& listId, int position, int durationMs)
{
    // Long presses write no failure lines to the log.
    return SelectItemByIndex(device, className, listId, position, 0, durationMs, false);
}

// Looks for itemText one page at a time: each round scrolls to next, dumps the list and lets
// GetListTextData search it, then presses the first line it returns. The scroll result is not
// checked.
int CScrUserCmd::SelectItemByText(
    int device, const QString& className, const QString& listId, const QString& itemText, int durationMs)
{
    const QByteArray cls = className.toUtf8();
    const QByteArray id = listId.toUtf8();
    const QByteArray text = itemText.toUtf8();
    int next = 0;
    for (;;) {
        MoveItemIndexRO(device, className, listId, next);
        const QByteArray dump = ListDump(device, id);
        if (dump.isEmpty() || dump.contains("NOT_FOUND"))
            return 0;
        // before keeps this round's scroll target for the stop test below.
        const int before = next;
        const QByteArray item = DumpLine::GetListTextData(dump, text, cls, id, next);
        if (!item.isEmpty())
            return PushLine(device, item, durationMs);
        // Done when the list shows its end, or stopped moving before it.
        if (next < 0 || next <= before)
            return 0;
    }
}

int CScrUserCmd::SelectItemTextRO(int device, const QString& className, const QString& listId, const QString& itemText)
{
    return SelectItemByText(device, className, listId, itemText, kClickMs);
}

int CScrUserCmd::LongSelectItemTextRO(
    int device, const QString& className, const QString& listId, const QString& itemText, int durationMs)
{
    return SelectItemByText(device, className, listId, itemText, durationMs);
}

// ---- Page-wise selection by class names ----

int CScrUserCmd::SelectPageItemIndex(int device, const QByteArray& dump, int position, PageListState& out)
{
    // Walks the page dump once. Each list line starts a new list, clearing the collected items and
    // taking that list's centre, item count and first and last shown positions, so the last list
    // line in the dump wins.
    bool inList = false;
    bool pressedDown = false;
    int first = 0, last = 0;
    QList<QByteArray> items;
    for (const QByteArray& line : CompleteLines(dump)) {
        switch (ClassifyPageLine(line)) {
        case PageLine::List:
            inList = true;
            items.clear();
            DumpLine::GetLineCenter(line, out.centerX, out.centerY);
            DumpLine::ParseListLine(line, out.count, first, last);
            break;
        case PageLine::Item:
            if (!inList)
                break;
            // The first item line inside a list sends one DPAD_DOWN key press and a wait, once per
            // call, before anything is pressed.
            if (!pressedDown) {
                pressedDown = true;
                Keycode(device, QStringLiteral("KEYCODE_DPAD_DOWN"), 0);
                SetWait(kScrollWaitMs);
            }
            // Only items with a text field are kept, so the offset below counts text lines from
            // the list's first shown position.
            if (line.contains("text="))
                items.append(line);
            break;
        case PageLine::Other:
            break;
        }
    }
    out.lastPosition = last;
    // A position past the item count answers 1 without a press; a press also answers 1, whatever
    // PushTo returns.
    if (out.count < position)
        return 1;
    // Example: with first 3 and last 8, position 5 presses the item at offset 2; position 10
    // answers 0 with direction 1, and position 1 answers 0 with direction 0.
    if (position >= first && position <= last) {
        const int offset = position - first;
        // If there are too few text items for the offset, the answer is 0 and direction is left
        // unchanged.
        if (offset >= items.size())
            return 0;
        int x = 0, y = 0;
        DumpLine::GetLineCenter(items.at(offset), x, y);
        PushTo(device, x, y, kClickMs);
        return 1;
    }
    out.direction = position < first ? 0 : 1;
    return 0;
}

// Presses the first item line, in dump order, that holds text= followed by itemText within list
// number listNumber, counting lists from 1. Items of other lists are not tested, and listNumber 0
// or a number past the last list tests no item at all.
int CScrUserCmd::SelectPageItemText(
    int device, const QByteArray& dump, const QString& itemText, int listNumber, PageListState& out)
{
    const QByteArray needle = "text=" + itemText.toUtf8();
    int lists = 0;
    bool active = false;
    bool pressedDown = false;
    int first = 0, last = 0;
    for (const QByteArray& line : CompleteLines(dump)) {
        switch (ClassifyPageLine(line)) {
        case PageLine::List:
            ++lists;
            active = lists == listNumber;
            // Every list line overwrites the centre, count, first and last, so after the walk they
            // describe the dump's last list, which need not be the chosen one.
            DumpLine::GetLineCenter(line, out.centerX, out.centerY);
            DumpLine::ParseListLine(line, out.count, first, last);
            break;
        case PageLine::Item:
            if (!active)
                break;
            if (!pressedDown) {
                pressedDown = true;
                Keycode(device, QStringLiteral("KEYCODE_DPAD_DOWN"), 0);
                SetWait(kScrollWaitMs);
            }
            if (line.contains(needle)) {
                int x = 0, y = 0;
                DumpLine::GetLineCenter(line, x, y);
                PushTo(device, x, y, kClickMs);
                return 1;
            }
            break;
        case PageLine::Other:
            break;
        }
    }
    // When the last shown position is the final item (last 9 of count 10), the answer is 1 without
    // a press; otherwise it is 0, with lastPosition set.
    if (last + 1 == out.count)
        return 1;
    out.lastPosition = last;
    return 0;
}
