// Follows a script's statements through its tokens to place the line
// reports: statements, blocks and function bodies are read as the language
// reads them (automatic semicolons included); inside a statement only
// brackets, function bodies and object literals are told apart.
#include "run/linereports.h"
#include "run/jstokenizer.h"

#include <algorithm>

namespace {

struct NotFollowed {};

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
        : m_tokens(text), m_lineOf(lineOf)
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
    // How a statement stands: in a list, as the brace-less body of a
    // head, or after a label.
    enum class Place { List, Body, Labelled };

    struct DepthGuard {
        explicit DepthGuard(int& depth) : m_depth(depth)
        {
            if (++m_depth > 500) // deeper than any script nests: the stack stays small
                throw NotFollowed{};
        }
        ~DepthGuard() { --m_depth; }
        int& m_depth;
    };

    JsToken Peek(bool operand)
    {
        if (!m_cacheValid || m_cachePos != m_pos || m_cacheOperand != operand) {
            m_cache = m_tokens.Read(m_pos, operand);
            m_cachePos = m_pos;
            m_cacheOperand = operand;
            m_cacheValid = true;
        }
        if (m_cache.kind == JsToken::Kind::Invalid)
            throw NotFollowed{};
        return m_cache;
    }
    // The token after `t`, looked at without taking either.
    JsToken After(const JsToken& t) const { return m_tokens.Read(t.end, false); }

    void Take(const JsToken& t)
    {
        if (t.kind == JsToken::Kind::Name && t.text == QLatin1String("alert") && !m_afterDot)
            m_plan.alerts.append(t.begin);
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
        bool directives = kind == ListKind::Function;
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
            Statement(Place::List, directives);
        }
    }

    void Block()
    {
        Expect("{");
        List(ListKind::Block);
        Expect("}");
    }

    // `ownerLine`: for a body, the line of the statement it belongs to.
    void Statement(Place place, bool directive = false, int ownerLine = 0)
    {
        DepthGuard guard(m_depth);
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

        if (block)
            Block();
        else if (empty)
            Take(t);
        else if (function)
            FunctionDeclaration();
        else
            StatementOfWord(t, line);

        if (wrapped)
            Insert(m_lastEnd, QStringLiteral("}"));
    }

    void FunctionDeclaration()
    {
        TakeIf("async");
        Expect("function");
        FunctionRest();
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
            Expect("while");
            Head();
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
                    Region(")", false);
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
        Region(")", false);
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
            Token(t, false, ended, afterParen);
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
            Token(t, false, ended, afterParen);
        }
    }

    // Inside brackets up to the one that closes them. In an object literal
    // or a class body, braces after parentheses hold a method's body.
    void Region(const char* closer, bool objectLike)
    {
        DepthGuard guard(m_depth);
        bool ended = false;
        bool afterParen = false;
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
            Token(t, objectLike, ended, afterParen);
        }
    }

    // Takes one token of an expression with what it opens. `ended`: an
    // operand ended with it, so a '/' next is a division.
    void Token(const JsToken& t, bool objectLike, bool& ended, bool& afterParen)
    {
        const bool methodBody = objectLike && afterParen && t.IsPunct("{");
        // A member's or a key's name is a name, whatever word it is.
        const bool plainName = m_afterDot || (objectLike && After(t).IsPunct(":"));
        afterParen = t.IsPunct("(");
        Take(t);
        switch (t.kind) {
        case JsToken::Kind::Name:
            if (plainName) {
                ended = true;
            } else if (t.text == QLatin1String("function")) {
                FunctionRest();
                ended = true;
            } else if (t.text == QLatin1String("class")) {
                ClassRest();
                ended = true;
            } else {
                ended = !JsTokenizer::IsOperandKeyword(t.text);
            }
            return;
        case JsToken::Kind::Punct:
            break;
        case JsToken::Kind::End:
        case JsToken::Kind::Invalid:
            throw NotFollowed{};
        default:
            ended = true;
            return;
        }
        if (t.IsPunct("(")) {
            Region(")", false);
            ended = true;
        } else if (t.IsPunct("[")) {
            Region("]", false);
            ended = true;
        } else if (methodBody) {
            FunctionBodyRest();
            ended = true;
        } else if (t.IsPunct("{")) {
            Region("}", true);
            ended = true;
        } else if (t.IsPunct("=>")) {
            ended = TakeIf("{");
            if (ended)
                FunctionBodyRest();
        } else if (!t.IsPunct("++") && !t.IsPunct("--")) {
            ended = false; // a postfix ++ or -- keeps the operand ended, a prefix one keeps it open
        }
    }

    // After "function": a generator's star, the name, the parameters, the body.
    void FunctionRest()
    {
        TakeIf("*");
        const JsToken name = Peek(true);
        if (name.kind == JsToken::Kind::Name)
            Take(name);
        Head();
        Expect("{");
        FunctionBodyRest();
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
                Token(t, false, ended, afterParen);
            }
        }
        Expect("{");
        Region("}", true);
    }

    JsTokenizer m_tokens;
    const std::function<int(qsizetype)>& m_lineOf;
    LineReportPlan m_plan;
    qsizetype m_pos = 0;
    qsizetype m_lastEnd = 0;
    bool m_afterDot = false;
    int m_depth = 0;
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
    bool operand = true;
    for (qsizetype pos = 0;;) {
        const JsToken t = tokens.Read(pos, operand);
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
        operand = t.kind == JsToken::Kind::Punct ? !IsCloser(t)
                  : t.kind == JsToken::Kind::Name ? JsTokenizer::IsOperandKeyword(t.text)
                                                  : false;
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
    StatementWalker walker(text, lineOf);
    try {
        walker.Program();
        return std::move(walker.Plan());
    } catch (const NotFollowed&) {
        LineReportPlan plan;
        plan.lastBrace = LastBraceOfMatchedBrackets(text);
        return plan;
    }
}

} // namespace LineReports
