#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace ScriptPage {

// The script lines (line ends removed) as the body of the page: every
// statement gets its line report (see LineReports), alert becomes
// AlertCommand, and the call of ToolQuit closes the last block.
// `bodyLines`, when given, gets the script line (from 1) of each line of the
// body as the engine counts them, and of the line after it.
QString BuildBody(const QStringList& lines, QList<int>* bodyLines = nullptr);

} // namespace ScriptPage
