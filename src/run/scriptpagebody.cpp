// The body of a run page: the script with what the page build puts in, and
// the tables of which script line and statement each of its lines came from.
#include "run/scriptpagebody.h"
#include "common/consoletrace.h"
#include "run/joinedscript.h"
#include "run/linereports.h"
#include "run/statementlines.h"

#include <algorithm>

namespace ScriptPage {

namespace {

// Where the engine's lines start in the script's text, after each line
// end, in text order: after each editor line, and after each line end that
// the engine sees inside one (it ends a line at \n, \r, \r\n, U+2028 and
// U+2029, wherever the editor ends them).
QList<qsizetype> EngineLineStarts(const JoinedScript& script)
{
    const QList<qsizetype>& lines = script.starts;
    const qsizetype size = script.text.size();
    const char16_t* text = reinterpret_cast<const char16_t*>(script.text.constData());
    QList<qsizetype> starts;
    starts.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype from = lines[i];
        const qsizetype to = i + 1 < lines.size() ? lines[i + 1] - 1 : size;
        // Most lines hold none: a look first, eight characters at a time,
        // which the compiler makes one wide step.
        bool any = false;
        qsizetype k = from;
        for (; k + 8 <= to; k += 8) {
            unsigned found = 0;
            for (int j = 0; j < 8; ++j) {
                const char16_t c = text[k + j];
                found |= unsigned(c == u'\n') | unsigned(c == u'\r') | unsigned((c | 1) == 0x2029);
            }
            any |= found != 0;
        }
        for (; k < to; ++k) {
            const char16_t c = text[k];
            any |= (c == u'\n') | (c == u'\r') | ((c | 1) == 0x2029);
        }
        for (qsizetype k = from; any && k < to; ++k) {
            const char16_t c = text[k];
            if (c != u'\n' && c != u'\r' && (c | 1) != 0x2029)
                continue;
            if (c == u'\r' && k + 1 < size && text[k + 1] == u'\n')
                continue; // \r\n is one line end, after its \n
            starts.append(k + 1);
        }
        if (i + 1 < lines.size())
            starts.append(lines[i + 1]);
    }
    return starts;
}

// Writes the body and notes, for each line of it as the engine counts them,
// the script offset where the line starts. Text put in holds line ends only
// where it starts with one (a line break put in, the quit).
class BodyWriter {
public:
    BodyWriter(QString& out, QList<qsizetype>& lineOffsets, const QList<qsizetype>& scriptLineStarts)
        : m_out(out), m_offsets(lineOffsets), m_starts(scriptLineStarts)
    {
    }

    // The script's own text from `from` up to `to`.
    void Own(QStringView text, qsizetype from, qsizetype to)
    {
        if (to <= from)
            return;
        while (m_start < m_starts.size() && m_starts[m_start] <= from)
            ++m_start;
        for (; m_start < m_starts.size() && m_starts[m_start] <= to; ++m_start)
            m_offsets.append(m_starts[m_start]);
        m_out += text.mid(from, to - from);
    }
    // Text put in at `at`.
    void Put(QStringView part, qsizetype at)
    {
        if (part.isEmpty())
            return;
        if (part.front() == QLatin1Char('\n'))
            for (const QChar c : part)
                if (c == QLatin1Char('\n'))
                    m_offsets.append(at);
        m_out += part;
    }

private:
    QString& m_out;
    QList<qsizetype>& m_offsets;
    const QList<qsizetype>& m_starts;
    qsizetype m_start = 0;
};

} // namespace

Body Build(const QStringList& lines, QString* into)
{
    const JoinedScript script(lines);
    const QString& text = script.text;
    Body result;
    QString& body = into ? *into : result.text;
    // While the script is walked, this thread finds the engine's line ends.
    QList<qsizetype> lineStarts;
    const LineReportPlan plan = LineReports::Place(script, [&] { lineStarts = EngineLineStarts(script); });
    if (!plan.understood && !text.trimmed().isEmpty())
        ConsoleTrace("The script's statements could not be followed: it runs without line reports\n");

    const QList<LineReportPlan::Edit>& edits = plan.edits;
    body.reserve(body.size() + text.size() + edits.size() * 18 + (plan.templateObjects ? 600 : 0) + 8192);
    QList<qsizetype> offsets{0}; // where each line of the body starts in the script
    offsets.reserve(script.starts.size() + edits.size() / 4 + 16);
    BodyWriter writer(body, offsets, lineStarts);
    if (plan.templateObjects)
        writer.Put(QString::fromLatin1(LineReports::kTemplateObjectFunction), 0);
    if (plan.strict)
        writer.Put(u"</script><script>", 0); // its directives come first

    // The quit goes before the closing brace of main (on its line), in place
    // of the white space before it, after what is put in where that space
    // starts and before what is put in at the brace.
    qsizetype blankFrom = -1;
    if (plan.mainEnd >= 0) {
        blankFrom = plan.mainEnd;
        while (blankFrom > 0 && text.at(blankFrom - 1).isSpace())
            --blankFrom;
    }
    qsizetype pos = 0;
    const auto copyTo = [&](qsizetype at) {
        if (at > pos) {
            writer.Own(text, pos, at);
            pos = at;
        }
    };
    const auto quitBefore = [&](qsizetype at) {
        if (blankFrom < 0 || (at <= blankFrom && at < plan.mainEnd))
            return;
        copyTo(blankFrom);
        pos = std::max(pos, plan.mainEnd);
        writer.Put(u"\nToolQuit();\n", plan.mainEnd);
        blankFrom = -1;
    };
    for (const LineReportPlan::Edit& edit : edits) {
        quitBefore(edit.at);
        copyTo(edit.at);
        writer.Put(edit.text, edit.at);
        pos = std::max(pos, edit.at + edit.length);
    }
    quitBefore(text.size() + 1);
    copyTo(text.size());
    writer.Put(u"\n", text.size());
    offsets.removeLast(); // the body's last line end starts no line of it
    const QList<qsizetype>& lineOffsets = offsets;

    // The script line of each line of the body; the line after the body is
    // where the engine finds the end of the text: at the script's last line
    // that holds code.
    result.lines.reserve(lineOffsets.size() + 1);
    result.lines.resize(lineOffsets.size());
    int* lineOut = result.lines.data();
    int line = 1;
    for (const qsizetype at : lineOffsets) {
        while (line < script.starts.size() && script.starts[line] <= at)
            ++line;
        *lineOut++ = line;
    }
    qsizetype last = text.size() - 1;
    while (last >= 0 && text.at(last).isSpace())
        --last;
    result.lines.append(last >= 0 ? script.LineOf(last) : 0);

    // The statement of each line of the body: that of the code that starts
    // on it, else that of the code it is inside of.
    result.statements.resize(lineOffsets.size());
    int* statementOut = result.statements.data();
    const QList<LineReportPlan::Segment>& segments = plan.segments;
    qsizetype segment = 0;
    int current = 0; // the statement of the last segment before the line
    for (qsizetype i = 0; i < lineOffsets.size(); ++i) {
        const qsizetype to = i + 1 < lineOffsets.size() ? lineOffsets[i + 1] : text.size() + 1;
        int statement = 0;
        bool found = false;
        for (; segment < segments.size() && segments[segment].at < to; ++segment) {
            if (segments[segment].at >= lineOffsets[i]) {
                statement = std::max(statement, segments[segment].line);
                found = true;
            }
            current = segments[segment].line;
        }
        *statementOut++ = found ? statement : current;
    }

    result.lineStatements = StatementLines::Holding(plan.statements, script);
    result.deepestLine = plan.deepestAt >= 0 ? script.LineOf(plan.deepestAt) : 0;
    return result;
}

QString BuildBody(const QStringList& lines)
{
    return Build(lines).text;
}

} // namespace ScriptPage
