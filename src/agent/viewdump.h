#pragma once
#include "objectdb/viewnode.h"

#include <QByteArray>
#include <QList>

// A view-tree dump as the object pane reads it: one ViewNode per view line.
namespace ViewDump {

// What one dump may produce, whatever it holds: reading stops after
// kMaxViews views or once the views' texts reach kMaxTextChars characters,
// and a class path is cut at kMaxPathLength characters (a crafted dump of
// deep or wide trees under a long class name would otherwise copy that name
// into every descendant).
inline constexpr int kMaxViews = 131072;
inline constexpr int kMaxPathLength = 1024;
inline constexpr qsizetype kMaxTextChars = 16 * 1024 * 1024;

// A dump read as the object pane reads it.
struct DumpTree {
    QList<ViewNode> nodes;  // in dump order
    QList<int> parents;     // per node: index of its parent in nodes, or -1
    bool cut = false;       // the dump held more than kMaxViews or kMaxTextChars
};

// Every view of the dump up to its "DONE" line, in order, with the running
// index, a fresh MyGuid, the parent's MyGuid and the class path. A line at
// depth 0 is a root (parent "0"); one a blank deeper than the previous view
// is its child; one at the previous view's depth or above belongs to the
// latest view one blank less deep (parent "0" when there is none); a line
// that jumps deeper by more than one blank makes no view. The path follows
// the previous line that got one, even when that line made no view.
DumpTree ReadDumpTree(const QByteArray& dump);

} // namespace ViewDump
