// Where each reported statement of a script lies, so that a break point on
// any line of a statement's own text holds the run at that statement.
#include "run/statementlines.h"
#include "run/joinedscript.h"
#include "run/jstokenizer.h"
#include "run/linereports.h"

#include <algorithm>

namespace {

bool ClosesBracket(const JsToken& t) { return t.IsPunct(")") || t.IsPunct("]") || t.IsPunct("}"); }
bool OpensBracket(const JsToken& t) { return t.IsPunct("(") || t.IsPunct("[") || t.IsPunct("{"); }

// Where the own text of the statement that starts at `from` ends, looking
// no further than `limit` (where the next statement starts): after its
// semicolon or the brace that opens its block, before a bracket that closes
// around it, before a keyword on a new line after a finished operand (where
// a semicolon is inserted), or at its last token before `limit`. -1 when it
// has no token.
qsizetype OwnTextEnd(const JsTokenizer& tokens, qsizetype from, qsizetype limit)
{
    int depth = 0;
    bool ended = false; // an operand has ended: a '/' is a division
    qsizetype end = -1;
    for (qsizetype pos = from;;) {
        const JsToken t = tokens.Read(pos, !ended);
        if (t.kind == JsToken::Kind::End || t.kind == JsToken::Kind::Invalid || t.begin >= limit)
            return end;
        if (depth == 0) {
            if (ClosesBracket(t))
                return end;
            const bool keyword = t.kind == JsToken::Kind::Name && JsTokenizer::IsOperandKeyword(t.text)
                                 && t.text != QLatin1String("in") && t.text != QLatin1String("instanceof");
            if (end >= 0 && t.newlineBefore && ended && keyword)
                return end;
        }
        end = pos = t.end;
        // A semicolon ends it; so does the brace after a head's parenthesis
        // (of if, for, switch, a function): the block's lines are its
        // statements' own.
        if (depth == 0 && (t.IsPunct(";") || (t.IsPunct("{") && ended)))
            return end;
        depth += OpensBracket(t) ? 1 : ClosesBracket(t) ? -1 : 0;
        ended = JsTokenizer::EndsOperand(t, ended);
    }
}

} // namespace

namespace StatementLines {

std::vector<StatementSpan> Of(const QStringList& lines)
{
    const JoinedScript script(lines);
    const auto lineOf = [&script](qsizetype at) { return script.LineOf(at); };
    const LineReportPlan plan = LineReports::Place(script.text, lineOf);
    std::vector<StatementSpan> spans;
    if (!plan.understood)
        return spans;
    const JsTokenizer tokens(script.text);
    const QList<LineReportPlan::Insertion>& insertions = plan.insertions;
    for (qsizetype i = 0; i < insertions.size(); ++i) {
        const qsizetype at = insertions[i].at;
        const int first = lineOf(at);
        if (!insertions[i].text.contains(LineReports::ReportCall(first)))
            continue; // the brace that closes a body put into a block
        qsizetype limit = script.text.size();
        for (qsizetype k = i + 1; k < insertions.size(); ++k)
            if (insertions[k].at > at
                && insertions[k].text.contains(LineReports::ReportCall(lineOf(insertions[k].at)))) {
                limit = insertions[k].at;
                break;
            }
        const qsizetype end = OwnTextEnd(tokens, at, limit);
        const int last = end > at ? std::max(first, lineOf(end - 1)) : first;
        if (!spans.empty() && spans.back().first == first)
            spans.back().last = std::max(spans.back().last, last);
        else
            spans.push_back({first, last});
    }
    return spans;
}

} // namespace StatementLines
