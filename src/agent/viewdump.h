#pragma once
#include "objectdb/viewnode.h"

#include <QByteArrayView>

// The lines of a view-tree dump as the object pane reads them: one ViewNode
// per view line.
namespace ViewDump {

// Fills the line's own fields (depth, class, ids, text, rectangle and centre,
// flags, list values, window position, label). False for a line that is no
// view: no ',' or a view token without '@'. Carriage returns are ignored.
bool ReadViewLine(QByteArrayView line, ViewNode& node);

// What one dump may produce, whatever it holds: views beyond the first
// kMaxViews are dropped and a class path is cut at kMaxPathLength characters
// (a crafted dump of deep or wide trees under a long class name would
// otherwise copy that name into every descendant).
inline constexpr int kMaxViews = 100000;
inline constexpr int kMaxPathLength = 1024;

} // namespace ViewDump
