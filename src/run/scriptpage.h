#pragma once
#include <QString>
#include <QStringList>

// The run page: a fixed head that leaves a script element open, the
// user-function header, the converted script and a fixed tail with the hidden
// inputs the header does not create and the body that calls main() on load.
namespace ScriptPage {

QString Head();
QString Tail();
// The ids of the hidden inputs of the tail, in page order.
const QStringList& TailInputIds();

// The script lines (line ends removed) as the body of the page: each plain
// statement gets its line report, alert becomes AlertCommand, and the call
// of ToolQuit closes the last block.
QString BuildBody(const QStringList& lines);

// Replaces alert as a whole word outside string literals.
QString ReplaceAlert(const QString& line);

QString Compose(const QString& prefix, const QString& body);

} // namespace ScriptPage
