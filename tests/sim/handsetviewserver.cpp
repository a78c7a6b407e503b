// The view server's answers: the window list, the focused window, and the
// QOR_ requests on the scenario's view-tree dumps.
#include "handsetstate.h"

namespace qbsim {

namespace {

// Counts the leading blanks of a dump line, which give its nesting level in the view tree. A tab
// counts as nothing, so "  Button,id=a" gives 2 and "\tButton" gives 0.
int Depth(const QByteArray& line)
{
    int depth = 0;
    while (depth < line.size() && line[depth] == ' ')
        ++depth;
    return depth;
}

const char kDone[] = "DONE.\n";
const char kNotFound[] = "NOT_FOUND\n";

} // namespace

// Returns the index of the first line whose "id=<viewId>" is a whole comma-separated field, or -1
// if no line has one. A trailing \r is dropped first, so CRLF dumps match too. For viewId "ok",
// "Button,id=ok,text=x" matches but "Button,id=okay" does not.
int FindViewLine(const QList<QByteArray>& lines, const QString& viewId)
{
    const QByteArray key = "id=" + viewId.toUtf8();
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const int at = line.indexOf(key);
        // Only the first occurrence of the key on a line is tried. It must open the line or follow
        // a comma, so "xid=ok" is not taken.
        if (at < 0 || (at > 0 && line[at - 1] != ','))
            continue;
        const int end = at + key.size();
        // The key must run to the line end or to a comma. Otherwise a longer id that starts with
        // viewId would match.
        if (end == line.size() || line[end] == ',')
            return i;
    }
    return -1;
}

// Returns the view's line plus every following line indented deeper than it, each ending in '\n'.
// The copy stops at the first line that is as shallow or shallower, or that is blank. Returns an
// empty array when the view is missing.
QByteArray DumpSubtree(const QByteArray& dump, const QString& viewId)
{
    const QList<QByteArray> lines = dump.split('\n');
    const int first = FindViewLine(lines, viewId);
    if (first < 0)
        return {};
    const int depth = Depth(lines[first]);
    QByteArray out = lines[first] + '\n';
    for (int i = first + 1; i < lines.size() && Depth(lines[i]) > depth && !lines[i].trimmed().isEmpty(); ++i)
        out += lines[i] + '\n';
    return out;
}

// Sets the text field of one dump line and keeps a trailing \r. With no ",text=" field,
// "text=<text>," is appended. Otherwise the old value is replaced up to the next comma or line
// end, so "EditText,id=e,text=old,x" with "new" becomes "EditText,id=e,text=new,x".
QByteArray ReplaceViewText(const QByteArray& line, const QByteArray& text)
{
    int at = line.indexOf(",text=");
    if (at < 0) {
        const bool cr = line.endsWith('\r');
        QByteArray out = cr ? line.left(line.size() - 1) : line;
        if (!out.endsWith(','))
            out += ',';
        return out + "text=" + text + ',' + (cr ? "\r" : "");
    }
    // Skips the six characters of ",text=" to reach the value.
    at += 6;
    int end = line.indexOf(',', at);
    if (end < 0)
        end = line.endsWith('\r') ? line.size() - 1 : line.size();
    return line.left(at) + text + line.mid(end);
}

// Dispatches on the first blank-separated word. LIST and GET_FOCUS need no window. Every other
// verb takes a window id as word 1 and a view id as word 2. An unknown window or verb gives an
// empty answer.
QByteArray HandsetState::ViewServerAnswer(const QByteArray& line)
{
    const QList<QByteArray> words = line.split(' ');
    const QByteArray verb = words.value(0);
    if (verb == "LIST") {
        QByteArray out;
        for (const SimWindow& w : m_scenario.windows)
            out += (w.id + QLatin1Char(' ') + w.title).toUtf8() + '\n';
        return out + kDone;
    }
    if (verb == "GET_FOCUS") {
        const SimWindow* focus = FindWindow(m_focusId);
        return focus ? (focus->id + QLatin1Char(' ') + focus->title).toUtf8() + '\n' : QByteArray();
    }
    SimWindow* window = FindWindow(QString::fromUtf8(words.value(1)));
    if (!window)
        return {};
    if (verb == "QOR_DUMP")
        return window->dump;
    const QString view = QString::fromUtf8(words.value(2));
    QList<QByteArray> lines = window->dump.split('\n');
    // An absent view id counts as not found rather than matching a line.
    const int index = view.isEmpty() ? -1 : FindViewLine(lines, view);
    // Both spellings give the same answer.
    if (verb == "QOR_DUMPVIEW" || verb == "QOR_REQEUSTVIEW")
        return index < 0 ? QByteArray(kNotFound) : DumpSubtree(window->dump, view) + kDone;
    if (verb == "QOR_FOCUSVIEW" || verb == "QOR_SCROLLVIEW")
        return index < 0 ? kNotFound : kDone;
    if (verb == "QOR_SETEDITTEXT") {
        if (index < 0)
            return kNotFound;
        // The first comma field of the trimmed line is the view's type.
        const QByteArray token = lines[index].trimmed().split(',').value(0);
        if (!token.contains("EditText"))
            return "NOT_EDITTEXT\n";
        // The text is everything after the view id, blanks included.
        const int textStart = words[0].size() + words[1].size() + words[2].size() + 3;
        lines[index] = ReplaceViewText(lines[index], line.mid(textStart));
        // The edited dump replaces the window's dump, so later QOR_DUMP answers show the new text.
        window->dump = lines.join('\n');
        return kDone;
    }
    return {};
}

} // namespace qbsim
