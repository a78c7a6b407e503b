// A JavaScript tokenizer for the page builder: enough of the language to
// tell code from strings, template literals, regular expressions and
// comments, and to see where lines end between tokens.
#include "run/jstokenizer.h"

#include <algorithm>

namespace {

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('$') || c == QLatin1Char('_') || c == QLatin1Char('\\');
}

bool IsNamePart(QChar c)
{
    return IsNameStart(c) || c.isDigit() || c.isMark() || c.unicode() == 0x200c || c.unicode() == 0x200d
           || c.category() == QChar::Number_DecimalDigit || c.category() == QChar::Punctuation_Connector;
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.unicode() == 0x0b || c.unicode() == 0x0c
           || c.unicode() == 0xa0 || c.unicode() == 0xfeff || c.category() == QChar::Separator_Space;
}

// Longest first, so the first match is the token.
constexpr QLatin1String kPunctuators[] = {
    QLatin1String(">>>="), QLatin1String("..."), QLatin1String("==="), QLatin1String("!=="), QLatin1String("**="),
    QLatin1String("<<="),  QLatin1String(">>="), QLatin1String(">>>"), QLatin1String("&&="), QLatin1String("||="),
    QLatin1String("?\?="), QLatin1String("=>"),  QLatin1String("=="),  QLatin1String("!="),  QLatin1String("<="),
    QLatin1String(">="),   QLatin1String("&&"),  QLatin1String("||"),  QLatin1String("??"),  QLatin1String("?."),
    QLatin1String("++"),   QLatin1String("--"),  QLatin1String("+="),  QLatin1String("-="),  QLatin1String("*="),
    QLatin1String("/="),   QLatin1String("%="),  QLatin1String("&="),  QLatin1String("|="),  QLatin1String("^="),
    QLatin1String("**"),   QLatin1String("<<"),  QLatin1String(">>"),  QLatin1String("{"),   QLatin1String("}"),
    QLatin1String("("),    QLatin1String(")"),   QLatin1String("["),   QLatin1String("]"),   QLatin1String(";"),
    QLatin1String(","),    QLatin1String("<"),   QLatin1String(">"),   QLatin1String("+"),   QLatin1String("-"),
    QLatin1String("*"),    QLatin1String("/"),   QLatin1String("%"),   QLatin1String("&"),   QLatin1String("|")};
const char kSinglePunct[] = {'^', '!', '~', '?', ':', '=', '.', '@', '#'};

} // namespace

bool JsTokenizer::IsLineTerminator(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0x2028 || c.unicode() == 0x2029;
}

// True for the words after which the script still expects an operand, so a following slash starts
// a regular expression rather than a division; `yield` counts only inside a generator.
bool JsTokenizer::IsOperandKeyword(QStringView name, bool generator)
{
    static constexpr QLatin1String words[] = {
        QLatin1String("break"),    QLatin1String("case"),    QLatin1String("catch"),      QLatin1String("class"),
        QLatin1String("const"),    QLatin1String("continue"), QLatin1String("debugger"),  QLatin1String("default"),
        QLatin1String("delete"),   QLatin1String("do"),      QLatin1String("else"),       QLatin1String("export"),
        QLatin1String("extends"),  QLatin1String("finally"), QLatin1String("for"),        QLatin1String("function"),
        QLatin1String("if"),       QLatin1String("import"),  QLatin1String("in"),         QLatin1String("instanceof"),
        QLatin1String("new"),      QLatin1String("return"),  QLatin1String("switch"),     QLatin1String("throw"),
        QLatin1String("try"),      QLatin1String("typeof"),  QLatin1String("var"),        QLatin1String("void"),
        QLatin1String("while"),    QLatin1String("with")};
    // A cheap reject before the scan: every listed word has 2 to 10 characters and starts with a
    // lowercase letter no later than 'y'. For example, "x" fails on length and "Return" fails on
    // its capital.
    if (name.size() < 2 || name.size() > 10 || name.front().unicode() < u'a' || name.front().unicode() > u'y')
        return false;
    for (const QLatin1String word : words)
        if (word.front() == name.front() && name == word)
            return true;
    // `yield` is the only word whose standing depends on `generator`; elsewhere it is an ordinary
    // name that ends an operand.
    return generator && name == QLatin1String("yield");
}

void JsOperand::Take(const JsToken& t, bool generator)
{
    // The dot flag lasts for one token only, so only the name right after a dot is read as a
    // property.
    const bool afterDot = m_afterDot;
    m_afterDot = false;
    switch (t.kind) {
    case JsToken::Kind::Name:
        // After a dot any word names a property.
        m_ended = afterDot || !JsTokenizer::IsOperandKeyword(t.text, generator);
        return;
    // A dot or `?.` waits for a property name. A closing bracket ends an operand. `++` and `--`
    // leave the state as it was, so `a++ / b` still divides. Any other punctuator expects an
    // operand.
    case JsToken::Kind::Punct:
        if (t.IsPunct(".") || t.IsPunct("?.")) {
            m_afterDot = true;
            m_ended = false;
        } else if (t.IsPunct(")") || t.IsPunct("]") || t.IsPunct("}")) {
            m_ended = true;
        } else if (!t.IsPunct("++") && !t.IsPunct("--")) {
            m_ended = false;
        }
        return;
    case JsToken::Kind::TemplateHead:
    case JsToken::Kind::TemplateMiddle:
    case JsToken::Kind::End:
    case JsToken::Kind::Invalid:
        m_ended = false; // a substitution's expression follows
        return;
    // Strings, numbers, regular expressions, whole templates and template tails each complete an
    // operand.
    default:
        m_ended = true;
        return;
    }
}

// Skips blanks, line terminators and comments, and records in `newlineBefore` whether a line
// terminator was passed. It then classifies the token by its first character. `regexAllowed`
// decides whether a slash opens a regular expression or is division.
JsToken JsTokenizer::Read(qsizetype from, bool regexAllowed) const
{
    JsToken token;
    qsizetype i = from;
    const qsizetype n = m_src.size();
    while (i < n) {
        const QChar c = m_src[i];
        if (IsLineTerminator(c)) {
            token.newlineBefore = true;
            ++i;
        } else if (IsBlank(c)) {
            ++i;
        } else if (c == QLatin1Char('/') && At(i + 1) == QLatin1Char('/')) {
            while (i < n && !IsLineTerminator(m_src[i]))
                ++i;
        } else if (c == QLatin1Char('/') && At(i + 1) == QLatin1Char('*')) {
            const qsizetype close = m_src.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment becomes one Invalid token running to the end of the
            // source.
            if (close < 0) {
                token.kind = JsToken::Kind::Invalid;
                token.begin = i;
                token.end = n;
                token.text = m_src.mid(i);
                return token;
            }
            i = close + 2;
        } else {
            break;
        }
    }
    // At the end of the source the token is empty, with `begin` and `end` both equal to the source
    // size.
    token.begin = token.end = i;
    if (i >= n)
        return token; // End

    const QChar c = m_src[i];
    qsizetype end = -1;
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        token.kind = JsToken::Kind::String;
        end = StringEnd(i);
    } else if (c == QLatin1Char('`')) {
        bool opens = false;
        end = TemplatePieceEnd(i + 1, &opens);
        token.kind = opens ? JsToken::Kind::TemplateHead : JsToken::Kind::Template;
    } else if (c.isDigit() || (c == QLatin1Char('.') && At(i + 1).isDigit())) {
        token.kind = JsToken::Kind::Number;
        end = NumberEnd(i);
    } else if (IsNameStart(c) || (c == QLatin1Char('#') && IsNameStart(At(i + 1)))) {
        token.kind = JsToken::Kind::Name;
        end = NameEnd(c == QLatin1Char('#') ? i + 1 : i);
    } else if (c == QLatin1Char('/') && regexAllowed) {
        token.kind = JsToken::Kind::Regex;
        end = RegexEnd(i);
    } else {
        token.kind = JsToken::Kind::Punct;
        end = PunctEnd(i);
    }
    // Any scanner that returns -1 turns the token Invalid and makes it run to the end of the
    // source.
    if (end < 0) {
        token.kind = JsToken::Kind::Invalid;
        end = n;
    }
    token.end = end;
    token.text = m_src.mid(i, end - i);
    return token;
}

// `at` must be the '}' that closes a substitution; anything else gives an Invalid token to the end
// of the source. Another `${` makes the token a middle, and a closing backtick makes it the tail.
JsToken JsTokenizer::ReadTemplateRest(qsizetype at) const
{
    JsToken token;
    token.begin = at;
    bool opens = false;
    qsizetype end = at < m_src.size() && m_src[at] == QLatin1Char('}') ? TemplatePieceEnd(at + 1, &opens) : -1;
    token.kind = opens ? JsToken::Kind::TemplateMiddle : JsToken::Kind::TemplateTail;
    if (end < 0) {
        token.kind = JsToken::Kind::Invalid;
        end = m_src.size();
    }
    token.end = end;
    token.text = m_src.mid(at, end - at);
    return token;
}

// Returns the offset just past the closing quote. It returns -1 when the string is unclosed or
// holds a raw \n or \r. A backslash skips the next character, so an escaped quote or an escaped
// line break does not end the string.
qsizetype JsTokenizer::StringEnd(qsizetype at) const
{
    const QChar quote = m_src[at];
    for (qsizetype i = at + 1; i < m_src.size(); ++i) {
        const QChar c = m_src[i];
        if (c == QLatin1Char('\\')) {
            // An escaped \r\n is one line continuation.
            if (At(i + 1) == QLatin1Char('\r') && At(i + 2) == QLatin1Char('\n'))
                ++i;
            ++i;
        } else if (c == quote) {
            return i + 1;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            return -1;
        }
    }
    return -1;
}

// Starts just past a backtick or a '}'. It returns the offset past the closing backtick (`opens`
// false) or past `${` (`opens` true), and -1 when the template is unclosed. Line breaks are
// allowed, and `*opens` is left untouched on -1.
qsizetype JsTokenizer::TemplatePieceEnd(qsizetype from, bool* opens) const
{
    for (qsizetype i = from; i < m_src.size(); ++i) {
        const QChar c = m_src[i];
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('`')) {
            *opens = false;
            return i + 1;
        } else if (c == QLatin1Char('$') && At(i + 1) == QLatin1Char('{')) {
            *opens = true;
            return i + 2;
        }
    }
    return -1;
}

// A slash inside a character class does not close the expression, and a backslash skips the next
// character. For example, `/[/]x/g` ends after the `g`. A line terminator or the end of the source
// gives -1.
qsizetype JsTokenizer::RegexEnd(qsizetype at) const
{
    bool inClass = false;
    qsizetype i = at + 1;
    for (; i < m_src.size(); ++i) {
        const QChar c = m_src[i];
        if (IsLineTerminator(c))
            return -1;
        if (c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('['))
            inClass = true;
        else if (c == QLatin1Char(']'))
            inClass = false;
        else if (c == QLatin1Char('/') && !inClass)
            break;
    }
    if (i >= m_src.size())
        return -1;
    // Steps over the closing slash, then takes the flags, which are every name character that
    // follows.
    ++i;
    while (i < m_src.size() && IsNamePart(m_src[i]))
        ++i; // flags
    return i;
}

// Scans loosely, taking letters, digits, underscores and, outside radix literals, dots. A sign is
// taken only right after e or E in a decimal number. So "1e-5" is one token, while in "0x1e+2" the
// token stops at "0x1e" and '+' follows.
qsizetype JsTokenizer::NumberEnd(qsizetype at) const
{
    const bool radix = m_src[at] == QLatin1Char('0') && QStringLiteral("xXoObB").contains(At(at + 1));
    qsizetype i = at;
    while (i < m_src.size()) {
        const QChar c = m_src[i];
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || (c == QLatin1Char('.') && !radix)) {
            ++i;
            if (!radix && (c == QLatin1Char('e') || c == QLatin1Char('E'))
                && (At(i) == QLatin1Char('+') || At(i) == QLatin1Char('-')))
                ++i;
        } else {
            break;
        }
    }
    return i;
}

qsizetype JsTokenizer::NameEnd(qsizetype at) const
{
    qsizetype i = at;
    while (i < m_src.size() && IsNamePart(m_src[i])) {
        if (m_src[i] == QLatin1Char('\\')) {
            // \uXXXX or \u{...}
            i += 2;
            if (At(i - 1) == QLatin1Char('u') && At(i) == QLatin1Char('{')) {
                while (i < m_src.size() && m_src[i] != QLatin1Char('}'))
                    ++i;
                ++i;
            } else {
                i += 4;
            }
        } else {
            ++i;
        }
    }
    return std::min(i, m_src.size());
}

// Comparing the first character before the whole punctuator is a cheap filter; because the list is
// ordered longest first, the first match is the longest.
qsizetype JsTokenizer::PunctEnd(qsizetype at) const
{
    const QStringView rest = m_src.mid(at);
    for (const QLatin1String p : kPunctuators) {
        if (rest.front() == p.front() && rest.startsWith(p)) {
            // "?." before a digit is a conditional and a number.
            if (p == QLatin1String("?.") && At(at + 2).isDigit())
                continue;
            return at + p.size();
        }
    }
    // These characters are reached only when no entry of kPunctuators matched.
    for (char p : kSinglePunct)
        if (m_src[at] == QLatin1Char(p))
            return at + 1;
    return at + 1; // a character the language has no use for: the engine says so
}
