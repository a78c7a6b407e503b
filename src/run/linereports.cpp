// Follows a script's statements through its tokens to place the line
// reports: statements, blocks, function bodies and template substitutions
// are read as the language reads them (automatic semicolons included);
// inside a statement only brackets, function bodies, object literals and
// templates are told apart. The same walk finds where each reported
// statement stands, which code is whose, the body of main and the end tags.
#include "run/linereports.h"
#include "run/jstokenizer.h"

#include <QThread>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

struct NotFollowed {};

// Room for the deepest walk: about a kilobyte of stack for each level of
// nesting.
constexpr uint kWalkStackBytes = 64u * 1024u * 1024u;

const QLatin1String kEndTag("</script");

// Tokens that carry an expression on over a line end: a template, in,
// instanceof and the operators (every punctuator of two or more characters
// but ..., ++ and --).
bool ContinuesExpression(const JsToken& t)
{
    if (t.kind == JsToken::Kind::Template || t.kind == JsToken::Kind::TemplateHead)
        return true;
    if (t.kind == JsToken::Kind::Name)
        return t.text == QLatin1String("in") || t.text == QLatin1String("instanceof");
    if (t.kind != JsToken::Kind::Punct)
        return false;
    if (t.text.size() > 1)
        return t.text != QLatin1String("...") && t.text != QLatin1String("++") && t.text != QLatin1String("--");
    switch (t.text.front().unicode()) {
    case '(': case '[': case '.': case '+': case '-': case '*': case '/': case '%': case '=':
    case '<': case '>': case '&': case '|': case '^': case '?': case ':': case ',':
        return true;
    default:
        return false;
    }
}

bool IsCloser(const JsToken& t)
{
    return t.IsPunct(")") || t.IsPunct("]") || t.IsPunct("}");
}

int HexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The cooked text of a template piece from its raw text (between its
// delimiters), as the language reads the escapes; false when one is not
// valid (the engine refuses such a template, tagged or not).
bool CookTemplate(QStringView raw, QString* cooked)
{
    cooked->clear();
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('\r')) {
            cooked->append(QLatin1Char('\n')); // \r\n and \r read as \n
            if (i + 1 < n && raw[i + 1] == QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c != QLatin1Char('\\')) {
            cooked->append(c);
            continue;
        }
        if (++i >= n)
            return false;
        const QChar e = raw[i];
        const ushort u = e.unicode();
        switch (u) {
        case 'n': cooked->append(QLatin1Char('\n')); break;
        case 't': cooked->append(QLatin1Char('\t')); break;
        case 'r': cooked->append(QLatin1Char('\r')); break;
        case 'b': cooked->append(QLatin1Char('\b')); break;
        case 'f': cooked->append(QLatin1Char('\f')); break;
        case 'v': cooked->append(QLatin1Char('\v')); break;
        case '\r':
            if (i + 1 < n && raw[i + 1] == QLatin1Char('\n'))
                ++i;
            break; // a line continuation
        case '\n':
        case 0x2028:
        case 0x2029:
            break;
        case '0':
            if (i + 1 < n && raw[i + 1].isDigit())
                return false;
            cooked->append(QChar(0));
            break;
        case 'x': {
            const int hi = i + 1 < n ? HexValue(raw[i + 1]) : -1;
            const int lo = i + 2 < n ? HexValue(raw[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return false;
            cooked->append(QChar(hi * 16 + lo));
            i += 2;
            break;
        }
        case 'u': {
            uint code = 0;
            if (i + 1 < n && raw[i + 1] == QLatin1Char('{')) {
                qsizetype k = i + 2;
                int digits = 0;
                for (; k < n && HexValue(raw[k]) >= 0; ++k, ++digits) {
                    code = code * 16 + uint(HexValue(raw[k]));
                    if (code > 0x10FFFF)
                        return false;
                }
                if (digits == 0 || k >= n || raw[k] != QLatin1Char('}'))
                    return false;
                i = k;
            } else {
                for (int k = 1; k <= 4; ++k) {
                    const int v = i + k < n ? HexValue(raw[i + k]) : -1;
                    if (v < 0)
                        return false;
                    code = code * 16 + uint(v);
                }
                i += 4;
            }
            if (QChar::requiresSurrogates(code)) {
                cooked->append(QChar(QChar::highSurrogate(code)));
                cooked->append(QChar(QChar::lowSurrogate(code)));
            } else {
                cooked->append(QChar(char16_t(code))); // a lone surrogate stays one
            }
            break;
        }
        default:
            if (u >= '1' && u <= '9')
                return false;
            cooked->append(e); // \` \$ \\ \' \" and any other character stand for themselves
        }
    }
    return true;
}

// `value` as the inside of a double-quoted string literal on one line.
void AppendQuoted(QString& out, QStringView value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029 || c.isSurrogate()) {
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        } else if (c == QLatin1Char('/') && i > 0 && value[i - 1] == QLatin1Char('<')
                   && value.mid(i + 1).startsWith(QLatin1String("script"), Qt::CaseInsensitive)) {
            out += QLatin1String("\\/");
        } else {
            out += c;
        }
    }
}

class StatementWalker {
public:
    explicit StatementWalker(const JoinedScript& script) : m_script(script), m_text(script.text), m_tokens(m_text)
    {
        m_plan.edits.reserve(script.starts.size() * 2);
        m_plan.statements.reserve(script.starts.size());
        m_plan.segments.reserve(script.starts.size() + 16);
    }

    // Throws NotFollowed.
    void Program()
    {
        List(ListKind::Program);
        FlushSegment();
        m_plan.mainEnd = m_mainAssigned >= 0 ? m_mainAssigned : m_mainDeclared;
        m_plan.understood = true;
    }

    LineReportPlan& Plan() { return m_plan; }
    // The offsets of the end tags the walk has kept from ending the page's
    // script element, in text order.
    const QList<qsizetype>& EndTagsKept() const { return m_endTagsKept; }

private:
    enum class ListKind { Program, Function, Block, Case };
    // What a bracketed region holds: an expression, an object literal's or
    // a class's members, a for head's clauses.
    enum class RegionKind { Plain, Object, Class, ForHead };
    // How a statement stands: in a list, as the brace-less body of a
    // head, or after a label.
    enum class Place { List, Body, Labelled };

    struct DepthGuard {
        explicit DepthGuard(StatementWalker& walker) : m_walker(walker)
        {
            if (++m_walker.m_depth <= m_walker.m_maxDepth)
                return;
            m_walker.m_maxDepth = m_walker.m_depth;
            m_walker.m_plan.deepestAt = m_walker.m_tokens.Read(m_walker.m_pos, false).begin;
            if (m_walker.m_depth > JsTokenizer::kMaxNesting)
                throw NotFollowed{};
        }
        ~DepthGuard() { --m_walker.m_depth; }
        StatementWalker& m_walker;
    };

    JsToken Peek(bool operand)
    {
        if (!m_cacheValid || m_cachePos != m_pos || m_cacheOperand != operand) {
            m_cache = m_tokens.Read(m_pos, operand);
            m_cachePos = m_pos;
            m_cacheOperand = operand;
            m_cacheValid = true;
        }
        if (m_cache.kind == JsToken::Kind::Invalid) {
            m_plan.deepestAt = m_cache.begin;
            throw NotFollowed{};
        }
        return m_cache;
    }
    // The next token where the operand rule says what a '/' is.
    JsToken PeekCode() { return Peek(m_operand.RegexNext()); }
    // The token after `t`, looked at without taking either.
    JsToken After(const JsToken& t) const { return m_tokens.Read(t.end, false); }

    // The script line (from 1) of an offset; the offsets asked for grow.
    int LineAt(qsizetype at)
    {
        const QList<qsizetype>& starts = m_script.starts;
        if (m_lineIndex > 0 && at < starts[m_lineIndex])
            return m_script.LineOf(at);
        while (m_lineIndex + 1 < starts.size() && starts[m_lineIndex + 1] <= at)
            ++m_lineIndex;
        return int(m_lineIndex) + 1;
    }
    QStringView LineText(int line) const
    {
        const qsizetype from = m_script.starts.at(line - 1);
        const qsizetype to = line < m_script.starts.size() ? m_script.starts.at(line) - 1 : m_text.size();
        return m_text.mid(from, to - from);
    }

    // `propertyName`: the token names a member or key, whatever word it is.
    void Take(const JsToken& t, bool propertyName = false)
    {
        NoteCode(t);
        if (t.kind == JsToken::Kind::Regex)
            m_plan.regexes.append(t.begin);
        if (t.kind == JsToken::Kind::Name && t.text == QLatin1String("alert") && !m_operand.AfterDot() && !propertyName)
            Alert(t.begin);
        // A regular expression or a '/' right after a '<' in code: a blank
        // between them keeps "</script" out of the page.
        if (t.begin > 0 && m_text[t.begin - 1] == QLatin1Char('<') && t.text.startsWith(QLatin1Char('/'))
            && m_text.mid(t.begin).startsWith(QLatin1String("/script"), Qt::CaseInsensitive)) {
            Insert(t.begin, QStringLiteral(" "));
            m_endTagsKept.append(t.begin - 1);
        }
        m_operand.Take(t, m_generator);
        m_before = m_last;
        m_last = t;
        m_pos = m_lastEnd = t.end;
    }
    template <qsizetype N>
    void Expect(const char (&what)[N])
    {
        const JsToken t = Peek(true);
        if (!t.Is(what))
            throw NotFollowed{};
        Take(t);
    }
    template <qsizetype N>
    bool TakeIf(const char (&what)[N], bool operand = true)
    {
        const JsToken t = Peek(operand);
        if (!t.Is(what))
            return false;
        Take(t);
        return true;
    }
    void Insert(qsizetype at, QString text) { m_plan.edits.append({at, 0, std::move(text)}); }

    void Alert(qsizetype at)
    {
        const int line = LineAt(at);
        if (line != m_alertLine) {
            m_alertLine = line;
            m_alertTitleLine = LineText(line).contains(QLatin1String("alertTitle"));
        }
        // A line that names alertTitle keeps its alert.
        if (!m_alertTitleLine)
            m_plan.edits.append({at, 5, QStringLiteral("AlertCommand")});
    }

    // Which statement's code a token is: the segments, and a line break
    // where the code of statements that start on different lines would
    // share a line. Only a token that may start a call counts (the engine
    // gives a call the line where its callee starts): closing brackets,
    // separators and operators do not.
    void NoteCode(const JsToken& t)
    {
        if (t.kind == JsToken::Kind::Punct && !t.IsPunct("(") && !t.IsPunct("[") && !t.IsPunct("{"))
            return;
        if (t.kind == JsToken::Kind::TemplateMiddle || t.kind == JsToken::Kind::TemplateTail)
            return;
        const int line = LineAt(t.begin);
        const int owner = m_open.isEmpty() ? 0 : m_plan.statements[m_open.back()].line;
        if (line != m_segmentLine) {
            FlushSegment();
            m_segment = {t.begin, owner};
            m_segmentLine = line;
        } else if (owner != 0 && m_segment.line != owner) {
            if (m_segment.line != 0 && m_lastStatementEnd > m_segment.at) {
                // Statements have ended since the segment's code: the
                // break goes where the last of them ended.
                Insert(m_lastStatementEnd, QStringLiteral("\n"));
                FlushSegment();
                m_segment.at = m_lastStatementEnd;
            }
            m_segment.line = owner;
        }
    }
    void FlushSegment()
    {
        if (m_segmentLine > 0)
            m_plan.segments.append(m_segment);
    }

    // A reported statement starts at `begin` on `line`: after code of one
    // that starts on another line, it starts a line of the page.
    void OpenStatement(qsizetype begin, int line)
    {
        if (m_segmentLine == LineAt(begin) && m_segment.line != 0 && m_segment.line != line) {
            Insert(begin, QStringLiteral("\n"));
            FlushSegment();
            m_segment = {begin, 0};
        }
        m_open.append(m_plan.statements.size());
        m_plan.statements.append({begin, begin, line, line});
    }
    void CloseStatement()
    {
        LineReportPlan::Statement& statement = m_plan.statements[m_open.takeLast()];
        statement.end = m_lastEnd;
        statement.lastLine = LineAt(m_lastEnd - 1);
        m_lastStatementEnd = m_lastEnd;
    }

    void List(ListKind kind)
    {
        bool directives = kind == ListKind::Function || kind == ListKind::Program;
        while (true) {
            const JsToken t = Peek(true);
            if (t.kind == JsToken::Kind::End) {
                if (kind == ListKind::Program)
                    return;
                throw NotFollowed{};
            }
            if (t.IsPunct("}")) {
                if (kind == ListKind::Program)
                    throw NotFollowed{};
                return;
            }
            if (kind == ListKind::Case && (t.Is("case") || t.Is("default")))
                return;
            directives = directives && t.kind == JsToken::Kind::String;
            if (directives && kind == ListKind::Program && IsUseStrict(t))
                m_plan.strict = true;
            Statement(Place::List, directives, 0, kind == ListKind::Program);
        }
    }

    // A directive that makes the code strict: the string alone as a statement.
    bool IsUseStrict(const JsToken& t) const
    {
        if (t.text != QLatin1String("\"use strict\"") && t.text != QLatin1String("'use strict'"))
            return false;
        const JsToken next = After(t);
        return next.IsPunct(";") || next.IsPunct("}") || next.kind == JsToken::Kind::End || next.newlineBefore;
    }

    void Block()
    {
        Expect("{");
        List(ListKind::Block);
        Expect("}");
    }

    // `ownerLine`: for a body, the line of the statement it belongs to.
    // `topLevel`: the statement stands in the script's own list.
    void Statement(Place place, bool directive = false, int ownerLine = 0, bool topLevel = false)
    {
        DepthGuard guard(*this);
        m_operand.Expect();
        const JsToken t = Peek(true);
        const bool block = t.IsPunct("{");
        const bool empty = t.IsPunct(";");
        const bool function = t.Is("function") || (t.Is("async") && After(t).Is("function") && !After(t).newlineBefore);
        // A declaration that is no statement of its own may not stand as a
        // body: it is left as it is written, so the engine judges it.
        const bool lexical = t.Is("const") || t.Is("class")
                             || (t.Is("let") && (After(t).kind == JsToken::Kind::Name || After(t).IsPunct("[")
                                                 || After(t).IsPunct("{")));
        const int line = LineAt(LabelledStart(t).begin);
        // A body on its owner's line has that line's report already (and a
        // report in a loop's body would cost a click on every pass).
        const bool reportable = !block && !empty && !function && !directive && place != Place::Labelled
                                && (place != Place::Body || line != ownerLine);
        const bool wrapped = reportable && place == Place::Body && !lexical;
        const bool reported = (reportable && place == Place::List) || wrapped;
        if (reported) {
            OpenStatement(t.begin, line);
            Insert(t.begin, wrapped ? QLatin1Char('{') + LineReports::ReportCall(line) : LineReports::ReportCall(line));
        }

        if (block) {
            Block();
        } else if (empty) {
            Take(t);
        } else if (function) {
            if (FunctionDeclaration() == QLatin1String("main") && topLevel)
                m_mainDeclared = m_lastEnd - 1; // its closing brace
        } else if (lexical && (t.Is("let") || t.Is("const"))) {
            Take(t); // its bindings follow, on this line or the next
            Rest(true, topLevel);
        } else {
            StatementOfWord(t, line, topLevel);
        }

        if (wrapped)
            Insert(m_lastEnd, QStringLiteral("}"));
        if (reported)
            CloseStatement();
    }

    // Where the statement that labels name begins (`t` itself when it is
    // no label): labels may stand on lines of their own above their loop,
    // which reports its own line, as the engine gives its calls and errors.
    JsToken LabelledStart(JsToken t) const
    {
        while (t.kind == JsToken::Kind::Name && !t.text.startsWith(QLatin1Char('#'))
               && !JsTokenizer::IsOperandKeyword(t.text, m_generator) && After(t).IsPunct(":"))
            t = After(After(t));
        return t;
    }

    // The function's name.
    QString FunctionDeclaration()
    {
        TakeIf("async");
        Expect("function");
        return FunctionRest();
    }

    // A statement that is neither a block nor a function declaration.
    void StatementOfWord(const JsToken& t, int line, bool topLevel)
    {
        if (t.kind != JsToken::Kind::Name || t.text.startsWith(QLatin1Char('#'))) {
            Rest(false, topLevel);
            return;
        }
        const QStringView word = t.text;
        if (word == QLatin1String("if")) {
            Take(t);
            Head();
            Statement(Place::Body, false, line);
            if (TakeIf("else"))
                Statement(Place::Body, false, line);
        } else if (word == QLatin1String("for")) {
            Take(t);
            Expect("(");
            Region(')', RegionKind::ForHead);
            Statement(Place::Body, false, line);
        } else if (word == QLatin1String("while") || word == QLatin1String("with")) {
            Take(t);
            Head();
            Statement(Place::Body, false, line);
        } else if (word == QLatin1String("do")) {
            Take(t);
            Statement(Place::Body, false, line);
            // The condition reports its own line on every pass, where that
            // is not the line of its do.
            const JsToken w = Peek(true);
            const int conditionLine = LineAt(w.begin);
            const bool reported = w.Is("while") && conditionLine != line;
            if (reported)
                OpenStatement(w.begin, conditionLine);
            Expect("while");
            Expect("(");
            if (reported)
                Insert(m_lastEnd, LineReports::ReportCall(conditionLine).replace(QLatin1Char(';'), QLatin1Char(',')));
            Region(')', RegionKind::Plain);
            if (reported)
                CloseStatement();
            TakeIf(";"); // the semicolon after do-while is inserted where it is missing
        } else if (word == QLatin1String("switch")) {
            Take(t);
            Head();
            Switch();
        } else if (word == QLatin1String("try")) {
            Take(t);
            Block();
            if (TakeIf("catch")) {
                if (TakeIf("("))
                    Region(')', RegionKind::Plain);
                Block();
            }
            if (TakeIf("finally"))
                Block();
        } else if (word == QLatin1String("return") || word == QLatin1String("throw")) {
            Take(t);
            const JsToken next = Peek(true);
            if (next.newlineBefore || next.kind == JsToken::Kind::End || next.IsPunct("}"))
                return; // no value: the line end ends the statement
            Rest(false, false);
        } else if (word == QLatin1String("break") || word == QLatin1String("continue")) {
            Take(t);
            const JsToken label = Peek(false);
            if (label.kind == JsToken::Kind::Name && !label.newlineBefore && !JsTokenizer::IsOperandKeyword(label.text))
                Take(label);
            TakeIf(";");
        } else if (word == QLatin1String("var")) {
            Take(t);
            Rest(true, topLevel);
        } else if (word == QLatin1String("class")) {
            Take(t);
            ClassRest();
        } else if (word == QLatin1String("case") || word == QLatin1String("default") || word == QLatin1String("else")
                   || word == QLatin1String("catch") || word == QLatin1String("finally")) {
            throw NotFollowed{};
        } else if (!JsTokenizer::IsOperandKeyword(word, m_generator) && After(t).IsPunct(":")) {
            Take(t); // a label and its statement, which nothing may come between
            Expect(":");
            Statement(Place::Labelled);
        } else {
            Rest(false, topLevel);
        }
    }

    // The condition or loop head in parentheses.
    void Head()
    {
        Expect("(");
        Region(')', RegionKind::Plain);
    }

    void Switch()
    {
        Expect("{");
        while (true) {
            const JsToken t = Peek(true);
            if (t.IsPunct("}")) {
                Take(t);
                return;
            }
            if (t.Is("case")) {
                Take(t);
                CaseExpression();
            } else if (t.Is("default")) {
                Take(t);
                Expect(":");
            } else {
                throw NotFollowed{};
            }
            List(ListKind::Case);
        }
    }

    // Up to the colon that ends the case label (a conditional's colons are
    // its own).
    void CaseExpression()
    {
        bool afterParen = false;
        int conditionals = 0;
        while (true) {
            const JsToken t = PeekCode();
            if (t.IsPunct(":") && conditionals == 0) {
                Take(t);
                return;
            }
            if (t.kind == JsToken::Kind::End || IsCloser(t) || t.IsPunct(";"))
                throw NotFollowed{};
            conditionals += t.IsPunct("?") ? 1 : t.IsPunct(":") ? -1 : 0;
            Token(t, RegionKind::Plain, afterParen);
        }
    }

    // The rest of a statement that ends with a semicolon, a line end where
    // the language inserts one, a closing brace or the end of the text.
    // `declaration`: the bindings of var, let or const; `topLevel`: a
    // statement of the script's own list, which may give main its body.
    void Rest(bool declaration, bool topLevel)
    {
        bool afterParen = false;
        bool first = true;
        bool bindingNext = declaration; // a binding's name may come next
        bool watching = false;
        while (true) {
            const JsToken t = PeekCode();
            if (t.kind == JsToken::Kind::End || t.IsPunct("}"))
                break;
            if (t.IsPunct(";")) {
                Take(t);
                break;
            }
            if (t.IsPunct(")") || t.IsPunct("]"))
                throw NotFollowed{};
            // (++ and -- are not among the tokens that carry on: after a
            // line end they start the next statement.)
            if (!first && t.newlineBefore && !m_operand.RegexNext() && !ContinuesExpression(t))
                break;
            const int mainTokens = topLevel && (declaration ? bindingNext : first) ? AssignsMain(t, declaration) : 0;
            first = false;
            bindingNext = declaration && t.IsPunct(",");
            Token(t, RegionKind::Plain, afterParen);
            if (mainTokens > 0) {
                for (int k = 1; k < mainTokens; ++k) // up to the '='
                    Token(PeekCode(), RegionKind::Plain, afterParen);
                WatchMainValue();
                watching = true;
            }
        }
        if (watching)
            m_mainStarts.clear();
    }

    // How many tokens from `t` on, up to and with the '=', give main a value
    // at the start of a binding (`declaration`) or of a statement: main =,
    // this.main = and window.main = (the page's global object); 0 for none.
    int AssignsMain(const JsToken& t, bool declaration) const
    {
        if (t.kind != JsToken::Kind::Name)
            return 0;
        if (t.text == QLatin1String("main"))
            return After(t).IsPunct("=") ? 2 : 0;
        if (declaration || (t.text != QLatin1String("this") && t.text != QLatin1String("window")))
            return 0;
        const JsToken dot = After(t);
        if (!dot.IsPunct("."))
            return 0;
        const JsToken name = After(dot);
        return name.kind == JsToken::Kind::Name && name.text == QLatin1String("main") && After(name).IsPunct("=") ? 4 : 0;
    }

    // Main is given a value from here on: where a function that is that
    // whole value may start (after each parenthesis that opens it).
    void WatchMainValue()
    {
        m_mainStarts.clear();
        JsToken t = m_tokens.Read(m_pos, true);
        while (t.IsPunct("(")) {
            m_mainStarts.append(t.begin);
            t = m_tokens.Read(t.end, true);
        }
        m_mainStarts.append(t.begin);
    }

    // A function (or arrow) that started at `start` has just ended with its
    // body's closing brace: when it is main's whole value, that is main's.
    void FunctionEnded(qsizetype start)
    {
        const qsizetype parens = m_mainStarts.indexOf(start);
        if (parens < 0)
            return;
        const qsizetype closing = m_lastEnd - 1;
        JsToken next = m_tokens.Read(m_lastEnd, false);
        for (qsizetype k = 0; k < parens; ++k) {
            if (!next.IsPunct(")"))
                return;
            next = m_tokens.Read(next.end, false);
        }
        if (next.IsPunct(",") || next.IsPunct(";") || next.IsPunct("}") || next.kind == JsToken::Kind::End
            || (next.newlineBefore && !ContinuesExpression(next)))
            m_mainAssigned = closing;
    }

    // Inside brackets up to the one that closes them (a substitution's '}'
    // is left to its template, and returned). In an object literal or a
    // class body, braces after parentheses hold a method's body.
    JsToken Region(char closer, RegionKind kind, bool takeCloser = true)
    {
        DepthGuard guard(*this);
        bool afterParen = false;
        bool memberStart = kind == RegionKind::Object || kind == RegionKind::Class;
        while (true) {
            const JsToken t = PeekCode();
            if (t.kind == JsToken::Kind::End)
                throw NotFollowed{};
            if (t.IsPunct(closer)) {
                if (takeCloser)
                    Take(t);
                return t;
            }
            if (IsCloser(t))
                throw NotFollowed{};
            if (memberStart) {
                memberStart = Member(t, kind);
                continue;
            }
            // The of of a for-of head, after its binding.
            if (kind == RegionKind::ForHead && t.Is("of") && !m_operand.RegexNext() && !m_operand.AfterDot()) {
                Take(t);
                m_operand.TakeOperator();
                continue;
            }
            const bool methodBody = (kind == RegionKind::Object || kind == RegionKind::Class) && afterParen
                                    && t.IsPunct("{");
            Token(t, kind == RegionKind::ForHead ? RegionKind::Plain : kind, afterParen);
            memberStart = (kind == RegionKind::Object && t.IsPunct(","))
                          || (kind == RegionKind::Class && (t.IsPunct(";") || methodBody));
            if (memberStart)
                m_memberGenerator = false;
        }
    }

    // A token where an object literal's or a class's member starts: its
    // modifiers (then true: the member's name is still to come) or its name,
    // which is no variable, except in an object's shorthand, which gets its
    // key written out so that an alert in it still becomes AlertCommand.
    // True when the next token starts a member again.
    bool Member(const JsToken& t, RegionKind kind)
    {
        const JsToken next = After(t);
        const bool named = next.kind == JsToken::Kind::Name || next.kind == JsToken::Kind::String
                           || next.kind == JsToken::Kind::Number || next.IsPunct("[") || next.IsPunct("*");
        if (t.IsPunct("*")
            || (named && !next.newlineBefore
                && (t.Is("get") || t.Is("set") || t.Is("static") || t.Is("async")))) {
            if (t.IsPunct("*"))
                m_memberGenerator = true;
            Take(t);
            return true;
        }
        if (t.kind != JsToken::Kind::Name) {
            bool afterParen = false;
            Token(t, RegionKind::Plain, afterParen);
            return false;
        }
        const bool shorthand = kind == RegionKind::Object && (next.IsPunct(",") || next.IsPunct("}"));
        if (shorthand && t.text == QLatin1String("alert")) {
            Insert(t.begin, QStringLiteral("alert: "));
            Take(t);
        } else {
            Take(t, true);
        }
        if (next.IsPunct("(")) {
            // A method: its parameters, then its body.
            Take(Peek(true));
            Region(')', RegionKind::Plain);
            Expect("{");
            FunctionBodyRest(std::exchange(m_memberGenerator, false));
            return kind == RegionKind::Class;
        }
        return false;
    }

    // Takes one token of an expression with what it opens.
    void Token(const JsToken& t, RegionKind kind, bool& afterParen)
    {
        const bool methodBody = kind != RegionKind::Plain && afterParen && t.IsPunct("{");
        const bool memberName = m_operand.AfterDot();
        const bool tagged = !m_operand.RegexNext();
        afterParen = t.IsPunct("(");
        if (t.IsTemplate()) {
            TemplateLiteral(t, tagged);
            return;
        }
        Take(t);
        if (t.kind == JsToken::Kind::Name) {
            if (memberName)
                return;
            if (t.text == QLatin1String("function")) {
                FunctionRest();
                FunctionEnded(t.begin);
            } else if (t.text == QLatin1String("class")) {
                ClassRest();
            }
            return;
        }
        if (t.kind != JsToken::Kind::Punct)
            return;
        if (t.IsPunct("(")) {
            Region(')', RegionKind::Plain);
            m_lastParenBegin = t.begin;
        } else if (t.IsPunct("[")) {
            Region(']', RegionKind::Plain);
        } else if (methodBody) {
            FunctionBodyRest(std::exchange(m_memberGenerator, false));
        } else if (t.IsPunct("{")) {
            Region('}', RegionKind::Object);
        } else if (t.IsPunct("=>")) {
            // The arrow starts at its parameters (and an async before them).
            qsizetype start = m_before.IsPunct(")") ? m_lastParenBegin : m_before.begin;
            if (TakeIf("{")) {
                FunctionBodyRest(false);
                FunctionEnded(start);
            }
        }
    }

    // A template literal from its first piece: each substitution's code up
    // to the '}' that closes it, then the next piece. `tagged`: an operand
    // before it is its tag.
    void TemplateLiteral(const JsToken& first, bool tagged)
    {
        DepthGuard guard(*this);
        QList<JsToken> pieces{first};
        Take(first);
        while (pieces.last().OpensSubstitution()) {
            const JsToken closing = Region('}', RegionKind::Plain, false);
            const JsToken piece = m_tokens.ReadTemplateRest(closing.begin);
            if (piece.kind == JsToken::Kind::Invalid) {
                m_plan.deepestAt = piece.begin;
                throw NotFollowed{};
            }
            Take(piece);
            pieces.append(piece);
        }
        KeepEndTags(pieces, tagged);
    }

    // The end tags in a template's pieces: a '\' before their '/' keeps the
    // cooked text; a tagged template is called with its template object
    // instead, so that its raw text stays as written.
    void KeepEndTags(const QList<JsToken>& pieces, bool tagged)
    {
        QList<qsizetype> tags;
        for (const JsToken& piece : pieces)
            for (qsizetype at = piece.text.indexOf(kEndTag, 0, Qt::CaseInsensitive); at >= 0;
                 at = piece.text.indexOf(kEndTag, at + 1, Qt::CaseInsensitive))
                tags.append(piece.begin + at);
        if (tags.isEmpty())
            return;
        m_endTagsKept.append(tags);
        if (!tagged || !TemplateObject(pieces))
            for (const qsizetype at : tags)
                Insert(at + 1, QStringLiteral("\\"));
    }

    // Puts the call of the template object's function in place of a tagged
    // template's pieces: tag`a${x}b` becomes tag(...F(site, "a", "a", x,
    // "b", "b")) with each piece's cooked and raw text as strings. The raw
    // text keeps its line breaks where they are (each after a line
    // continuation), so that the lines of the page stay the script's.
    // False when a piece's escapes are not valid.
    bool TemplateObject(const QList<JsToken>& pieces)
    {
        QList<LineReportPlan::Edit> edits;
        for (const JsToken& piece : pieces) {
            const bool opens = piece.OpensSubstitution();
            const qsizetype from = piece.begin + 1;
            const qsizetype to = piece.end - (opens ? 2 : 1);
            QString cooked;
            if (!CookTemplate(m_text.mid(from, to - from), &cooked))
                return false;
            QString text = piece.text.startsWith(QLatin1Char('`'))
                               ? QStringLiteral("(...QbTemplateObject(%1, \"").arg(m_templateSites)
                               : QStringLiteral(", \"");
            AppendQuoted(text, cooked);
            text += QLatin1String("\", \"");
            qsizetype segment = piece.begin; // where the edit of the raw text's next line starts
            qsizetype rawFrom = from;
            for (qsizetype i = from; i < to; ++i) {
                const QChar c = m_text[i];
                if (!JsTokenizer::IsLineTerminator(c))
                    continue;
                AppendQuoted(text, m_text.mid(rawFrom, i - rawFrom));
                // The raw text reads every line break but U+2028 and U+2029 as \n.
                text += c.unicode() >= 0x2028 ? QStringLiteral("\\u%1\\").arg(c.unicode(), 4, 16)
                                              : QStringLiteral("\\n\\");
                edits.append({segment, i - segment, text});
                text.clear();
                if (c == QLatin1Char('\r') && i + 1 < to && m_text[i + 1] == QLatin1Char('\n'))
                    ++i;
                segment = rawFrom = i + 1;
            }
            AppendQuoted(text, m_text.mid(rawFrom, to - rawFrom));
            text += opens ? QStringLiteral("\", ") : QStringLiteral("\"))");
            edits.append({segment, piece.end - segment, text});
        }
        ++m_templateSites;
        m_plan.templateObjects = true;
        m_plan.edits.append(edits);
        return true;
    }

    // After "function": a generator's star, the name, the parameters, the
    // body. The function's name ("" for none).
    QString FunctionRest()
    {
        const bool generator = TakeIf("*");
        const JsToken name = Peek(true);
        if (name.kind == JsToken::Kind::Name)
            Take(name);
        Head();
        Expect("{");
        FunctionBodyRest(generator);
        return name.kind == JsToken::Kind::Name ? name.text.toString() : QString();
    }

    // After a function body's opening brace. `generator`: yield is an
    // operator in it.
    void FunctionBodyRest(bool generator)
    {
        const bool outer = std::exchange(m_generator, generator);
        List(ListKind::Function);
        m_generator = outer;
        Expect("}");
    }

    // After "class": the name, what it extends and the body.
    void ClassRest()
    {
        JsToken t = Peek(false);
        if (t.kind == JsToken::Kind::Name && t.text != QLatin1String("extends"))
            Take(t);
        if (TakeIf("extends", false)) {
            bool afterParen = false;
            while (true) {
                t = PeekCode();
                if (t.IsPunct("{") && !m_operand.RegexNext())
                    break;
                if (t.kind == JsToken::Kind::End || IsCloser(t) || t.IsPunct(";"))
                    throw NotFollowed{};
                Token(t, RegionKind::Plain, afterParen);
            }
        }
        Expect("{");
        Region('}', RegionKind::Class);
    }

    const JoinedScript& m_script;
    QStringView m_text;
    JsTokenizer m_tokens;
    LineReportPlan m_plan;
    JsOperand m_operand;
    bool m_generator = false;       // inside a generator's body
    bool m_memberGenerator = false; // a member's star was taken: its method is a generator
    qsizetype m_pos = 0;
    qsizetype m_lastEnd = 0;
    JsToken m_last;   // the last token taken
    JsToken m_before; // the one before it
    qsizetype m_lastParenBegin = -1; // the '(' of the last parenthesis closed
    int m_depth = 0;
    int m_maxDepth = 0;
    qsizetype m_lineIndex = 0;
    int m_alertLine = 0;
    bool m_alertTitleLine = false;
    // The reported statements open around the walk (their index).
    QList<qsizetype> m_open;
    qsizetype m_lastStatementEnd = 0;
    LineReportPlan::Segment m_segment;
    int m_segmentLine = 0;
    QList<qsizetype> m_endTagsKept;
    int m_templateSites = 0;
    QList<qsizetype> m_mainStarts;
    qsizetype m_mainAssigned = -1;
    qsizetype m_mainDeclared = -1;
    JsToken m_cache;
    qsizetype m_cachePos = -1;
    bool m_cacheOperand = false;
    bool m_cacheValid = false;
};

} // namespace

namespace LineReports {

const char* const kTemplateObjectFunction =
    "function QbTemplateObject(site) { var made = QbTemplateObject.made || (QbTemplateObject.made = {}); "
    "var strings = [], raw = [], values = [made[site]]; for (var i = 1; i < arguments.length; i += 3) { "
    "strings.push(arguments[i]); raw.push(arguments[i + 1]); if (i + 2 < arguments.length) "
    "values.push(arguments[i + 2]); } if (!made[site]) { Object.defineProperty(strings, \"raw\", "
    "{value: Object.freeze(raw)}); values[0] = made[site] = Object.freeze(strings); } return values; } ";

QString ReportCall(int line)
{
    return QStringLiteral("LineCommand(%1);").arg(line);
}

LineReportPlan Place(const JoinedScript& script, const std::function<void()>& meanwhile)
{
    // The walk goes as deep as the script nests (up to kMaxNesting), on a
    // thread whose stack is made for that depth, whatever thread asks.
    LineReportPlan plan;
    QList<qsizetype> kept;
    std::unique_ptr<QThread> walk(QThread::create([&] {
        StatementWalker walker(script);
        try {
            walker.Program();
            plan = std::move(walker.Plan());
            kept = walker.EndTagsKept();
        } catch (const NotFollowed&) {
            plan.deepestAt = walker.Plan().deepestAt;
        }
    }));
    walk->setStackSize(kWalkStackBytes);
    walk->start();
    if (meanwhile)
        meanwhile();
    walk->wait();
    // Every other "</script" is inside a string, regular expression or
    // comment (or the script was not understood), where "<\/" reads as "</".
    std::sort(kept.begin(), kept.end());
    const QStringView text = script.text;
    bool added = false;
    for (qsizetype at = text.indexOf(kEndTag, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(kEndTag, at + 1, Qt::CaseInsensitive)) {
        if (!std::binary_search(kept.cbegin(), kept.cend(), at)) {
            plan.edits.append({at + 1, 0, QStringLiteral("\\")});
            added = true;
        }
    }
    if (added || !std::is_sorted(plan.edits.cbegin(), plan.edits.cend(),
                                 [](const auto& a, const auto& b) { return a.at < b.at; }))
        std::stable_sort(plan.edits.begin(), plan.edits.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    return plan;
}

} // namespace LineReports
