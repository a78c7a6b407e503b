#pragma once
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// Where the page builder puts its line reports in a script, decided from
// the script's own tokens: one before every statement (not before a block,
// a function declaration or a directive), never inside one. A statement
// that is the brace-less body of if, else, for, while, do or with, on a
// line of its own, is put into a block with its report in front, so the
// body stays one statement; on its head's line it has that line's report.
struct LineReportPlan {
    struct Insertion {
        qsizetype at = 0; // offset in the script text
        QString text;
    };
    // Where a statement stands in the text, from its first token to the end
    // of its last; a do-while's condition stands for itself from its while.
    struct Range {
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    // False when the text could not be followed as JavaScript (an
    // unterminated string or comment, brackets that do not match, a
    // statement of no known shape, nesting deeper than the engine takes):
    // then no report is placed at all, and the engine says what is wrong.
    bool understood = false;
    QList<Insertion> insertions; // in text order; several may share an offset
    QList<qsizetype> alerts;     // where the name alert is the global alert
    QList<Range> statements;     // in the order they start
    qsizetype mainEnd = -1;      // the closing brace of the top-level function main; -1 when none
    qsizetype lastBrace = -1;    // the last closing brace of the code; -1 when none
    bool strict = false;         // the script's directives say "use strict"
    // Where the script nests deepest (where following it failed, when it
    // was not understood): where the engine's error of nesting too deep,
    // which says no line, is.
    qsizetype deepestAt = -1;
};

namespace LineReports {

// `lineOf` gives the script line (from 1) of an offset of `text`. Without
// an understood plan, `lastBrace` is still given when the brackets match.
// Either way every "</script" of the text gets an insertion that keeps the
// page's script element from ending there: a '\' inside a string, template,
// regular expression or comment, a blank in code.
LineReportPlan Place(QStringView text, const std::function<int(qsizetype)>& lineOf);

// The call that reports a line.
QString ReportCall(int line);

} // namespace LineReports
