#pragma once
#include "objectdb/viewnode.h"

#include <QByteArray>
#include <QList>

// A view-tree dump as the object pane reads it: one ViewNode per view line.
namespace ViewDump {

// Fills the line's own fields (depth, class, ids, text, rectangle and centre,
// flags, list values, window position, label). False for a line that is no
// view: no ',' or a view token without '@'. Carriage returns are ignored.
bool ReadViewLine(const QByteArray& line, ViewNode& node);

// What one dump may produce, whatever it holds: views beyond the first
// kMaxViews are dropped and a class path is cut at kMaxPathLength characters
// (a crafted dump of deep or wide trees under a long class name would
// otherwise copy that name into every descendant).
inline constexpr int kMaxViews = 100000;
inline constexpr int kMaxPathLength = 1024;

// Every view of the dump up to its "DONE" line, in order, with the running
// index, a fresh MyGuid, the parent's MyGuid ("0" for a root) and the class
// path from the root.
QList<ViewNode> ReadViewDump(const QByteArray& dump);

} // namespace ViewDump
