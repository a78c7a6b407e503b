#pragma once
#include "run/joinedscript.h"
#include "run/linereports.h"

#include <QStringList>
#include <vector>

namespace StatementLines {

// For each script line (index 0 for line 1): the line whose report starts
// the statement that holds it, the innermost of the reported statements
// whose text goes over it (of two that share the line without one holding
// the other, the later); 0 where none does. A break point on a line holds
// the run at that statement's report.
std::vector<int> Holding(const QList<LineReportPlan::Statement>& statements, const JoinedScript& script);

// The same for a script's lines, from the page build's walk. All 0 when
// the script's statements cannot be followed (then nothing reports a line).
std::vector<int> Of(const QStringList& lines);

} // namespace StatementLines
