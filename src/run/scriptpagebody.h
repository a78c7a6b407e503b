#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace ScriptPage {

// The body of a run page, made in one walk of the script (see LineReports)
// with what the run needs to know of its lines.
struct Body {
    // The script lines (line ends removed) as the body of the page: every
    // statement gets its line report, alert becomes AlertCommand, and the
    // call of ToolQuit ends the body of main (none where the script gives
    // main no body: the host ends the run when main returns); everything
    // else stays as written. A script whose code is strict starts a script
    // element of its own.
    QString text;
    // The script line (from 1) of each line of the body as the engine
    // counts them, and of the line after it.
    QList<int> lines;
    // For each line of the body: the line of the statement that a call on
    // it belongs to (0: none).
    QList<int> statements;
    // For each script line (index 0 for line 1): the line of the statement
    // that holds it, the innermost one whose text goes over it (0: none). A
    // break point on it holds the run at that statement's report.
    std::vector<int> lineStatements;
    // The line where the script nests deepest (see LineReportPlan::deepestAt);
    // 0 when unknown.
    int deepestLine = 0;
};

// `into`, when given, gets the body's text after what it holds (then the
// body's own text stays empty), with room for some more.
Body Build(const QStringList& lines, QString* into = nullptr);

// Build(lines).text.
QString BuildBody(const QStringList& lines);

} // namespace ScriptPage
