// The body of a run page: the script with its line reports, and the table
// of which script line each of its lines came from.
#include "run/scriptpagebody.h"
#include "common/consoletrace.h"
#include "run/jstokenizer.h"
#include "run/linereports.h"

#include <algorithm>

namespace ScriptPage {

namespace {

// The script's lines as one text, joined as the editor splits them, with
// the offset where each line starts.
struct JoinedScript {
    QString text;
    QList<qsizetype> starts;

    explicit JoinedScript(const QStringList& lines)
    {
        for (const QString& line : lines) {
            if (!starts.isEmpty())
                text += QLatin1Char('\n');
            starts.append(text.size());
            text += line;
        }
    }
    // The script line (from 1) of an offset; 0 for an empty script.
    int LineOf(qsizetype at) const { return int(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()); }
};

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

QString BuildBody(const QStringList& lines, QList<int>* bodyLines)
{
    const JoinedScript script(lines);
    const auto lineOf = [&script](qsizetype at) { return script.LineOf(at); };
    const LineReportPlan plan = LineReports::Place(script.text, lineOf);
    if (!plan.understood && !script.text.trimmed().isEmpty())
        ConsoleTrace("The script's statements could not be followed: it runs without line reports\n");

    // The body up to the last closing brace, with the reports and
    // AlertCommand put in; `from` keeps the script offset of each character.
    const qsizetype end = plan.lastBrace >= 0 ? plan.lastBrace : script.text.size();
    QString body;
    QList<qsizetype> from;
    const auto append = [&](QStringView part, qsizetype at, bool own) {
        body += part;
        for (qsizetype k = 0; k < part.size(); ++k)
            from.append(own ? at + k : at);
    };
    static const QString alertCommand = QStringLiteral("AlertCommand");
    qsizetype next = 0;
    qsizetype alert = 0;
    for (qsizetype at = 0; at <= end; ++at) {
        for (; next < plan.insertions.size() && plan.insertions[next].at == at; ++next)
            append(plan.insertions[next].text, at, false);
        if (at == end)
            break;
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

    // ToolQuit and the brace stand for the script's last brace; only the
    // white space before that brace is dropped. A script whose braces do not
    // close stays as it is written, for the engine to say where.
    QString tail = QStringLiteral("\n");
    int closing = 0;
    if (plan.lastBrace >= 0) {
        while (!body.isEmpty() && body.back().isSpace()) {
            body.chop(1);
            from.removeLast();
        }
        closing = lineOf(plan.lastBrace);
        tail = QStringLiteral("\nToolQuit();\n}\n");
    } else {
        // The end of the text is at its last line that holds code.
        qsizetype last = script.text.size() - 1;
        while (last >= 0 && script.text.at(last).isSpace())
            --last;
        closing = last >= 0 ? lineOf(last) : 0;
    }
    if (bodyLines) {
        from.append(end); // a line that starts where the body ends
        bodyLines->clear();
        for (qsizetype start : EngineLineStarts(body))
            bodyLines->append(lineOf(from.at(start)));
        if (plan.lastBrace >= 0)
            *bodyLines << closing << closing; // ToolQuit(); and the brace
        bodyLines->append(closing);           // where the engine finds the end of the text
    }
    return body + tail;
}

} // namespace ScriptPage
