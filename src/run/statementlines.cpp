// Which statement holds each line of a script, so that a break point on any
// line of a statement's text holds the run at that statement.
#include "run/statementlines.h"
#include "run/scriptpagebody.h"

namespace StatementLines {

std::vector<int> Holding(const QList<LineReportPlan::Statement>& statements, const JoinedScript& script)
{
    std::vector<int> holding(size_t(script.starts.size()), 0);
    // The statements open at a line, innermost last: statements nest, so
    // one that ends before another starts is done with.
    std::vector<const LineReportPlan::Statement*> open;
    qsizetype next = 0;
    for (int line = 1; line <= int(holding.size()); ++line) {
        // A statement holds the lines of its text from where it begins,
        // labels above the line it reports included.
        for (; next < statements.size() && script.LineOf(statements[next].begin) <= line; ++next) {
            const LineReportPlan::Statement& s = statements[next];
            while (!open.empty() && open.back()->end <= s.begin)
                open.pop_back();
            open.push_back(&s);
        }
        while (!open.empty() && open.back()->lastLine < line)
            open.pop_back();
        holding[size_t(line - 1)] = open.empty() ? 0 : open.back()->line;
    }
    return holding;
}

std::vector<int> Of(const QStringList& lines)
{
    return ScriptPage::Build(lines).lineStatements;
}

} // namespace StatementLines
