#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace ScriptPage {

// The script lines (line ends removed) as the body of the page: every
// statement gets its line report (see LineReports), alert becomes
// AlertCommand, and the call of ToolQuit closes the body of the function
// main (the last block when the script has no such function); everything
// else stays as written. A script whose code is strict starts a script
// element of its own.
// `bodyLines`, when given, gets the script line (from 1) of each line of the
// body as the engine counts them, and of the line after it.
// `statementLines`, when given, gets for each script line (index 0 for line
// 1) the line of the statement that a call on it belongs to: the latest
// starting of the statements that go over it; 0 where none does.
// `deepestLine`, when given, gets the line where the script nests deepest
// (see LineReportPlan::deepestAt); 0 when unknown.
QString BuildBody(const QStringList& lines, QList<int>* bodyLines = nullptr, QList<int>* statementLines = nullptr,
                  int* deepestLine = nullptr);

} // namespace ScriptPage
