// Follows a script's statements through its tokens to place the line
// reports: statements, blocks and function bodies are read as the language
// reads them (automatic semicolons included); inside a statement only
// brackets, function bodies and object literals are told apart.
#include "run/linereports.h"
#include "run/jstokenizer.h"

#include <QThread>

#include <algorithm>
#include <memory>

namespace {

struct NotFollowed {};

// Room for the deepest walk: about a kilobyte of stack for each level of
// nesting, with the template substitutions of a level on top.
constexpr uint kWalkStackBytes = 64u * 1024u * 1024u;

// Tokens that carry an expression on over a line end.
bool ContinuesExpression(const JsToken& t)
{
    static const char* const puncts[] = {"(", "[", ".", "?.", "+", "-", "*", "/", "%", "**", "=", "+=", "-=", "*=",
                                         "/=", "%=", "**=", "<<=", ">>=", ">>>=", "&=", "|=", "^=", "&&=", "||=",
                                         "?\?=", "==", "!=", "===", "!==", "<", ">", "<=", ">=", "<<", ">>", ">>>",
                                         "&", "|", "^", "&&", "||", "??", "?", ":", ",", "=>"};
    if (t.kind == JsToken::Kind::Template)
        return true;
    if (t.kind == JsToken::Kind::Name)
        return t.text == QLatin1String("in") || t.text == QLatin1String("instanceof");
    if (t.kind != JsToken::Kind::Punct)
        return false;
    for (const char* p : puncts)
        if (t.text == QLatin1String(p))
            return true;
    return false;
}

bool IsCloser(const JsToken& t)
{
    return t.IsPunct(")") || t.IsPunct("]") || t.IsPunct("}");
}

class StatementWalker {
public:
    StatementWalker(QStringView text, const std::function<int(qsizetype)>& lineOf)
        : m_text(text), m_tokens(text), m_lineOf(lineOf)
    {
    }

    // Throws NotFollowed.
    void Program()
    {
        List(ListKind::Program);
        std::stable_sort(m_plan.insertions.begin(), m_plan.insertions.end(),
                         [](const auto& a, const auto& b) { return a.at < b.at; });
        m_plan.understood = true;
    }

    LineReportPlan& Plan() { return m_plan; }

private:
    enum class ListKind { Program, Function, Block, Case };
    // What a bracketed region holds: an expression, an object literal's or
    // a class's members.
    enum class RegionKind { Plain, Object, Class };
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
    // The token after `t`, looked at without taking either.
    JsToken After(const JsToken& t) const { return m_tokens.Read(t.end, false); }

    // `propertyName`: the token names a member or key, whatever word it is.
    void Take(const JsToken& t, bool propertyName = false)
    {
        if (t.kind == JsToken::Kind::Name && t.text == QLatin1String("alert") && !m_afterDot && !propertyName)
            m_plan.alerts.append(t.begin);
        // A regular expression or a '/' right after a '<' in code: a blank
        // between them keeps "</script" out of the page.
        if (t.begin > 0 && m_text[t.begin - 1] == QLatin1Char('<')
            && m_text.mid(t.begin).startsWith(QLatin1String("/script"), Qt::CaseInsensitive))
            Insert(t.begin, QStringLiteral(" "));
        m_afterDot = t.IsPunct(".") || t.IsPunct("?.");
        if (t.IsPunct("}"))
            m_plan.lastBrace = t.begin;
        m_pos = m_lastEnd = t.end;
    }
    void Expect(const char* what)
    {
        const JsToken t = Peek(true);
        if (!t.Is(what))
            throw NotFollowed{};
        Take(t);
    }
    bool TakeIf(const char* what, bool operand = true)
    {
        const JsToken t = Peek(operand);
        if (!t.Is(what))
            return false;
        Take(t);
        return true;
    }
    void Insert(qsizetype at, QString text) { m_plan.insertions.append({at, std::move(text)}); }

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
        const JsToken t = Peek(true);
        const bool block = t.IsPunct("{");
        const bool empty = t.IsPunct(";");
        const bool function = t.Is("function") || (t.Is("async") && After(t).Is("function") && !After(t).newlineBefore);
        // A declaration that is no statement of its own may not stand as a
        // body: it is left as it is written, so the engine judges it.
        const bool lexical = t.Is("const") || t.Is("class")
                             || (t.Is("let") && (After(t).kind == JsToken::Kind::Name || After(t).IsPunct("[")
                                                 || After(t).IsPunct("{")));
        const int line = m_lineOf(t.begin);
        // A body on its owner's line has that line's report already (and a
        // report in a loop's body would cost a click on every pass).
        const bool reported = !block && !empty && !function && !directive && place != Place::Labelled
                              && (place != Place::Body || line != ownerLine);
        const bool wrapped = reported && place == Place::Body && !lexical;
        if (reported && place == Place::List)
            Insert(t.begin, LineReports::ReportCall(line));
        else if (wrapped)
            Insert(t.begin, QLatin1Char('{') + LineReports::ReportCall(line));

        const qsizetype range = m_plan.statements.size();
        if (!block && !empty && !function)
            m_plan.statements.append({t.begin, t.begin});
        if (block) {
            Block();
        } else if (empty) {
            Take(t);
        } else if (function) {
            if (FunctionDeclaration() == QLatin1String("main") && topLevel)
                m_plan.mainEnd = m_lastEnd - 1; // its closing brace
        } else if (lexical && t.Is("let")) {
            Take(t); // what follows is its bindings, on this line or the next
            Rest(false);
        } else {
            StatementOfWord(t, line);
        }
        if (!block && !empty && !function)
            m_plan.statements[range].end = m_lastEnd;

        if (wrapped)
            Insert(m_lastEnd, QStringLiteral("}"));
    }

    // The function's name.
    QString FunctionDeclaration()
    {
        TakeIf("async");
        Expect("function");
        return FunctionRest();
    }

    // A statement that is neither a block nor a function declaration.
    void StatementOfWord(const JsToken& t, int line)
    {
        if (t.kind != JsToken::Kind::Name || t.text.startsWith(QLatin1Char('#'))) {
            Rest(false);
            return;
        }
        const QStringView word = t.text;
        if (word == QLatin1String("if")) {
            Take(t);
            Head();
            Statement(Place::Body, false, line);
            if (TakeIf("else"))
                Statement(Place::Body, false, line);
        } else if (word == QLatin1String("for") || word == QLatin1String("while") || word == QLatin1String("with")) {
            Take(t);
            TakeIf("await");
            Head();
            Statement(Place::Body, false, line);
        } else if (word == QLatin1String("do")) {
            Take(t);
            Statement(Place::Body, false, line);
            m_plan.statements.append({Peek(true).begin, 0});
            const qsizetype condition = m_plan.statements.size() - 1;
            Expect("while");
            Head();
            m_plan.statements[condition].end = m_lastEnd;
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
                    Region(")", RegionKind::Plain);
                Block();
            }
            if (TakeIf("finally"))
                Block();
        } else if (word == QLatin1String("return") || word == QLatin1String("throw")) {
            Take(t);
            const JsToken next = Peek(true);
            if (next.newlineBefore || next.kind == JsToken::Kind::End || next.IsPunct("}"))
                return; // no value: the line end ends the statement
            Rest(false);
        } else if (word == QLatin1String("break") || word == QLatin1String("continue")) {
            Take(t);
            const JsToken label = Peek(false);
            if (label.kind == JsToken::Kind::Name && !label.newlineBefore && !JsTokenizer::IsOperandKeyword(label.text))
                Take(label);
            TakeIf(";");
        } else if (word == QLatin1String("class")) {
            Take(t);
            ClassRest();
        } else if (word == QLatin1String("case") || word == QLatin1String("default") || word == QLatin1String("else")
                   || word == QLatin1String("catch") || word == QLatin1String("finally")) {
            throw NotFollowed{};
        } else if (!JsTokenizer::IsOperandKeyword(word) && After(t).IsPunct(":")) {
            Take(t); // a label and its statement, which nothing may come between
            Expect(":");
            Statement(Place::Labelled);
        } else {
            Rest(false);
        }
    }

    // The condition or loop head in parentheses.
    void Head()
    {
        Expect("(");
        Region(")", RegionKind::Plain);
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
        bool ended = false;
        bool afterParen = false;
        int conditionals = 0;
        while (true) {
            const JsToken t = Peek(!ended);
            if (t.IsPunct(":") && conditionals == 0) {
                Take(t);
                return;
            }
            if (t.kind == JsToken::Kind::End || IsCloser(t) || t.IsPunct(";"))
                throw NotFollowed{};
            conditionals += t.IsPunct("?") ? 1 : t.IsPunct(":") ? -1 : 0;
            Token(t, RegionKind::Plain, ended, afterParen);
        }
    }

    // The rest of a statement that ends with a semicolon, a line end where
    // the language inserts one, a closing brace or the end of the text.
    void Rest(bool ended)
    {
        bool afterParen = false;
        bool first = true;
        while (true) {
            const JsToken t = Peek(!ended);
            if (t.kind == JsToken::Kind::End || t.IsPunct("}"))
                return;
            if (t.IsPunct(";")) {
                Take(t);
                return;
            }
            if (t.IsPunct(")") || t.IsPunct("]"))
                throw NotFollowed{};
            // (++ and -- are not among the tokens that carry on: after a
            // line end they start the next statement.)
            if (!first && t.newlineBefore && ended && !ContinuesExpression(t))
                return;
            first = false;
            Token(t, RegionKind::Plain, ended, afterParen);
        }
    }

    // Inside brackets up to the one that closes them. In an object literal
    // or a class body, braces after parentheses hold a method's body.
    void Region(const char* closer, RegionKind kind)
    {
        DepthGuard guard(*this);
        bool ended = false;
        bool afterParen = false;
        bool memberStart = kind != RegionKind::Plain;
        while (true) {
            const JsToken t = Peek(!ended);
            if (t.kind == JsToken::Kind::End)
                throw NotFollowed{};
            if (t.IsPunct(closer)) {
                Take(t);
                return;
            }
            if (IsCloser(t))
                throw NotFollowed{};
            if (memberStart) {
                memberStart = Member(t, kind, ended);
                continue;
            }
            const bool methodBody = kind != RegionKind::Plain && afterParen && t.IsPunct("{");
            Token(t, kind, ended, afterParen);
            memberStart = (kind == RegionKind::Object && t.IsPunct(","))
                          || (kind == RegionKind::Class && (t.IsPunct(";") || methodBody));
        }
    }

    // A token where an object literal's or a class's member starts: its
    // modifiers (then true: the member's name is still to come) or its name,
    // which is no variable, except in an object's shorthand, which gets its
    // key written out so that an alert in it still becomes AlertCommand.
    // True when the next token starts a member again.
    bool Member(const JsToken& t, RegionKind kind, bool& ended)
    {
        const JsToken next = After(t);
        const bool named = next.kind == JsToken::Kind::Name || next.kind == JsToken::Kind::String
                           || next.kind == JsToken::Kind::Number || next.IsPunct("[") || next.IsPunct("*");
        if (t.IsPunct("*")
            || (named && !next.newlineBefore
                && (t.Is("get") || t.Is("set") || t.Is("static") || t.Is("async")))) {
            Take(t);
            return true;
        }
        if (t.kind != JsToken::Kind::Name) {
            bool afterParen = false;
            ended = false;
            Token(t, RegionKind::Plain, ended, afterParen);
            return false;
        }
        ended = true;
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
            Region(")", RegionKind::Plain);
            Expect("{");
            FunctionBodyRest();
            return kind == RegionKind::Class;
        }
        return false;
    }

    // Takes one token of an expression with what it opens. `ended`: an
    // operand ended with it, so a '/' next is a division.
    void Token(const JsToken& t, RegionKind kind, bool& ended, bool& afterParen)
    {
        const bool methodBody = kind != RegionKind::Plain && afterParen && t.IsPunct("{");
        const bool memberName = m_afterDot;
        afterParen = t.IsPunct("(");
        Take(t);
        ended = JsTokenizer::EndsOperand(t, ended);
        if (t.kind == JsToken::Kind::Name) {
            if (memberName) {
                ended = true;
            } else if (t.text == QLatin1String("function")) {
                FunctionRest();
                ended = true;
            } else if (t.text == QLatin1String("class")) {
                ClassRest();
                ended = true;
            }
            return;
        }
        if (t.kind != JsToken::Kind::Punct)
            return;
        if (t.IsPunct("(")) {
            Region(")", RegionKind::Plain);
            ended = true;
        } else if (t.IsPunct("[")) {
            Region("]", RegionKind::Plain);
            ended = true;
        } else if (methodBody) {
            FunctionBodyRest();
            ended = true;
        } else if (t.IsPunct("{")) {
            Region("}", RegionKind::Object);
            ended = true;
        } else if (t.IsPunct("=>")) {
            ended = TakeIf("{");
            if (ended)
                FunctionBodyRest();
        }
    }

    // After "function": a generator's star, the name, the parameters, the
    // body. The function's name ("" for none).
    QString FunctionRest()
    {
        TakeIf("*");
        const JsToken name = Peek(true);
        if (name.kind == JsToken::Kind::Name)
            Take(name);
        Head();
        Expect("{");
        FunctionBodyRest();
        return name.kind == JsToken::Kind::Name ? name.text.toString() : QString();
    }

    // After a function body's opening brace.
    void FunctionBodyRest()
    {
        List(ListKind::Function);
        Expect("}");
    }

    // After "class": the name, what it extends and the body.
    void ClassRest()
    {
        JsToken t = Peek(false);
        if (t.kind == JsToken::Kind::Name && t.text != QLatin1String("extends"))
            Take(t);
        if (TakeIf("extends", false)) {
            bool ended = false;
            bool afterParen = false;
            while (true) {
                t = Peek(!ended);
                if (t.IsPunct("{") && ended)
                    break;
                if (t.kind == JsToken::Kind::End || IsCloser(t) || t.IsPunct(";"))
                    throw NotFollowed{};
                Token(t, RegionKind::Plain, ended, afterParen);
            }
        }
        Expect("{");
        Region("}", RegionKind::Class);
    }

    QStringView m_text;
    JsTokenizer m_tokens;
    const std::function<int(qsizetype)>& m_lineOf;
    LineReportPlan m_plan;
    qsizetype m_pos = 0;
    qsizetype m_lastEnd = 0;
    bool m_afterDot = false;
    int m_depth = 0;
    int m_maxDepth = 0;
    JsToken m_cache;
    qsizetype m_cachePos = -1;
    bool m_cacheOperand = false;
    bool m_cacheValid = false;
};

// The last closing brace when every bracket of the text closes, read token
// by token with no knowledge of statements; -1 otherwise.
qsizetype LastBraceOfMatchedBrackets(QStringView text)
{
    const JsTokenizer tokens(text);
    QString open;
    qsizetype last = -1;
    bool ended = false;
    for (qsizetype pos = 0;;) {
        const JsToken t = tokens.Read(pos, !ended);
        if (t.kind == JsToken::Kind::End)
            break;
        if (t.kind == JsToken::Kind::Invalid)
            return -1;
        pos = t.end;
        if (t.IsPunct("(") || t.IsPunct("[") || t.IsPunct("{")) {
            open += t.text.front();
        } else if (IsCloser(t)) {
            const QChar wanted = t.IsPunct(")") ? QLatin1Char('(') : t.IsPunct("]") ? QLatin1Char('[') : QLatin1Char('{');
            if (open.isEmpty() || open.back() != wanted)
                return -1;
            open.chop(1);
            if (t.IsPunct("}"))
                last = t.begin;
        }
        ended = JsTokenizer::EndsOperand(t, ended);
    }
    return open.isEmpty() ? last : -1;
}

} // namespace

namespace LineReports {

QString ReportCall(int line)
{
    return QStringLiteral("LineCommand(%1);").arg(line);
}

LineReportPlan Place(QStringView text, const std::function<int(qsizetype)>& lineOf)
{
    // The walk goes as deep as the script nests (up to kMaxNesting), on a
    // thread whose stack is made for that depth, whatever thread asks.
    LineReportPlan plan;
    std::unique_ptr<QThread> walk(QThread::create([&] {
        StatementWalker walker(text, lineOf);
        try {
            walker.Program();
            plan = std::move(walker.Plan());
        } catch (const NotFollowed&) {
            plan.deepestAt = walker.Plan().deepestAt;
            plan.lastBrace = LastBraceOfMatchedBrackets(text);
        }
    }));
    walk->setStackSize(kWalkStackBytes);
    walk->start();
    walk->wait();
    // The walker has put a blank wherever "</script" is code; everywhere
    // else it is inside a string, template, regular expression or comment,
    // where "<\/" reads as "</".
    const QLatin1String endTag("</script");
    for (qsizetype at = text.indexOf(endTag, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(endTag, at + 1, Qt::CaseInsensitive)) {
        const auto inCode = std::find_if(plan.insertions.cbegin(), plan.insertions.cend(),
                                         [at](const auto& i) { return i.at == at + 1 && i.text == QLatin1String(" "); });
        if (inCode == plan.insertions.cend())
            plan.insertions.append({at + 1, QStringLiteral("\\")});
    }
    std::stable_sort(plan.insertions.begin(), plan.insertions.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
    return plan;
}

} // namespace LineReports
