#pragma once
#include "run/scripteditor.h"

#include <QStringList>
#include <vector>

namespace StatementLines {

// The statements of a script that get line reports (see LineReports), each
// with the last line of its own text: up to its end, or up to the first
// statement inside it (a body's statements report their own lines).
// Sorted by line; statements that start on one line are one entry (the
// furthest last line). Empty when the script's statements cannot be
// followed (then nothing reports a line).
std::vector<StatementSpan> Of(const QStringList& lines);

} // namespace StatementLines
