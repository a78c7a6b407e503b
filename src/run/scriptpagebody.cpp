// The body of a run page: the script with its line reports, and the table
// of which script line each of its lines came from.
#include "run/scriptpagebody.h"
#include "common/consoletrace.h"
#include "run/joinedscript.h"
#include "run/jstokenizer.h"
#include "run/linereports.h"

#include <algorithm>

namespace ScriptPage {

namespace {

// Where the engine's lines start in `page`: it ends a line at \n, \r, \r\n,
// U+2028 and U+2029, wherever the editor ends them.
QList<qsizetype> EngineLineStarts(QStringView page)
{
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < page.size(); ++i) {
        if (!JsTokenizer::IsLineTerminator(page[i]))
            continue;
        if (page[i] == QLatin1Char('\r') && i + 1 < page.size() && page[i + 1] == QLatin1Char('\n'))
            ++i;
        starts.append(i + 1);
    }
    return starts;
}

} // namespace

QString BuildBody(const QStringList& lines, QList<int>* bodyLines, QList<int>* statementLines, int* deepestLine)
{
    const JoinedScript script(lines);
    const auto lineOf = [&script](qsizetype at) { return script.LineOf(at); };
    const LineReportPlan plan = LineReports::Place(script.text, lineOf);
    if (!plan.understood && !script.text.trimmed().isEmpty())
        ConsoleTrace("The script's statements could not be followed: it runs without line reports\n");

    // The quit goes before the closing brace of main (of the last block
    // without main), in place of the white space before it. A script whose
    // braces do not close stays as it is written, for the engine to say
    // where.
    const qsizetype quitAt = plan.mainEnd >= 0 ? plan.mainEnd : plan.lastBrace;
    qsizetype blankFrom = quitAt;
    while (blankFrom > 0 && script.text.at(blankFrom - 1).isSpace())
        --blankFrom;

    // The body with the reports, AlertCommand and the quit put in; `from`
    // keeps the script offset of each character.
    QString body;
    QList<qsizetype> from;
    const auto append = [&](QStringView part, qsizetype at, bool own) {
        body += part;
        for (qsizetype k = 0; k < part.size(); ++k)
            from.append(own ? at + k : at);
    };
    if (plan.strict)
        append(QStringLiteral("</script><script>"), 0, false); // its directives come first
    static const QString alertCommand = QStringLiteral("AlertCommand");
    qsizetype next = 0;
    qsizetype alert = 0;
    const qsizetype end = script.text.size();
    for (qsizetype at = 0; at <= end; ++at) {
        if (at == quitAt)
            append(QStringLiteral("\nToolQuit();\n"), at, false);
        for (; next < plan.insertions.size() && plan.insertions[next].at == at; ++next)
            append(plan.insertions[next].text, at, false);
        if (at == end)
            break;
        if (quitAt >= 0 && at >= blankFrom && at < quitAt)
            continue;
        if (alert < plan.alerts.size() && plan.alerts[alert] == at) {
            ++alert;
            // A line that names alertTitle keeps its alert.
            if (!lines.at(lineOf(at) - 1).contains(QLatin1String("alertTitle"))) {
                append(alertCommand, at, false);
                at += 4;
                continue;
            }
        }
        append(QStringView(script.text).mid(at, 1), at, true);
    }
    body += QLatin1Char('\n');

    if (bodyLines) {
        // The line after the body is where the engine finds the end of the
        // text: at the script's last line that holds code.
        qsizetype last = end - 1;
        while (last >= 0 && script.text.at(last).isSpace())
            --last;
        const int closing = last >= 0 ? lineOf(last) : 0;
        from.append(end); // the body's last line end
        bodyLines->clear();
        const QList<qsizetype> starts = EngineLineStarts(body);
        for (qsizetype i = 0; i + 1 < starts.size(); ++i)
            bodyLines->append(lineOf(from.at(starts[i])));
        bodyLines->append(closing);
    }
    if (statementLines) {
        statementLines->fill(0, script.starts.size());
        for (const LineReportPlan::Range& range : plan.statements) {
            const int first = lineOf(range.begin);
            const int lastLine = lineOf(std::max(range.begin, range.end - 1));
            for (int line = first; line <= lastLine; ++line)
                (*statementLines)[line - 1] = std::max((*statementLines)[line - 1], first);
        }
    }
    if (deepestLine)
        *deepestLine = plan.deepestAt >= 0 ? lineOf(plan.deepestAt) : 0;
    return body;
}

} // namespace ScriptPage
