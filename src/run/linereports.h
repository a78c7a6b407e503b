#pragma once
#include "run/joinedscript.h"

#include <QList>
#include <QString>

#include <functional>

// What the page builder changes in a script, decided from the script's own
// tokens in one walk: a line report before every statement (not before a
// block, a function declaration or a directive), never inside one; a
// do-while's condition reports its own line (from its while) on every
// pass. A statement that is the brace-less body of if, else, for, while,
// do or with, on a line of its own, is put into a block with its report in
// front, so the body stays one statement; on its head's line it has that
// line's report. Where code of statements that start on different lines
// shares a line, a line break goes between them, so that the engine gives
// each call the line of its own statement (see `segments`).
struct LineReportPlan {
    // Puts `text` in place of the `length` characters at `at`.
    struct Edit {
        qsizetype at = 0; // offset in the script text
        qsizetype length = 0;
        QString text;
    };
    // A statement that reports its line, from its first token to the end
    // of its last; a do-while's condition stands for itself from its while.
    struct Statement {
        qsizetype begin = 0;
        qsizetype end = 0;
        int line = 0;     // the line it reports: where it begins, after its labels
        int lastLine = 0; // the line where it ends
    };
    // From `at` (where a token of the script starts, or a line break was
    // put in) on, up to the next segment, the code is that of the
    // statement that reports `line` (0: of none). Every line break of the
    // page starts a segment where code follows on its line.
    struct Segment {
        qsizetype at = 0;
        int line = 0;
    };
    // False when the text could not be followed as JavaScript (an
    // unterminated string or comment, brackets that do not match, a
    // statement of no known shape, nesting deeper than the engine takes):
    // then nothing is changed but the end tags (below), and the engine says
    // what is wrong.
    bool understood = false;
    // In text order (several may share an offset, in the order they apply):
    // the reports, the blocks of brace-less bodies, line breaks, alert as
    // AlertCommand (not on a line that names alertTitle), the template
    // objects of tagged templates that hold an end tag, and what keeps
    // every "</script" of the text from ending the page's script element.
    QList<Edit> edits;
    QList<Statement> statements; // in the order they start
    QList<qsizetype> regexes;    // where the walk read a regular expression
    QList<Segment> segments;     // in text order
    // The closing brace of the body of the function the page calls as
    // main: a top-level function main, or a function or arrow that a
    // top-level var, let, const or plain assignment gives the name main
    // (the last such assignment, else the last such declaration); -1 when
    // the script gives main no body.
    qsizetype mainEnd = -1;
    bool strict = false; // the script's directives say "use strict"
    // Some tagged template's literal is given as a template object (see
    // kTemplateObjectFunction), which the page must define.
    bool templateObjects = false;
    // Where the script nests deepest (where following it failed, when it
    // was not understood): where the engine's error of nesting too deep,
    // which says no line, is.
    qsizetype deepestAt = -1;
};

namespace LineReports {

// Everywhere, understood or not, each "</script" of the text is kept from
// ending the page's script element: a '\' inside a string, an untagged
// template, a regular expression or a comment, a blank in code; a tagged
// template that holds one is called with its template object made by
// kTemplateObjectFunction, so that its raw text stays what the script
// wrote.
// The walk has a thread of its own; `meanwhile`, when given, runs on the
// calling thread while it walks.
LineReportPlan Place(const JoinedScript& script, const std::function<void()>& meanwhile = {});

// The call that reports a line.
QString ReportCall(int line);

// The definition of the function that makes a tagged template's object
// (its cooked and raw texts, frozen, one per place in the script) and hands
// it to the tag with the substitutions' values.
extern const char* const kTemplateObjectFunction;

} // namespace LineReports
