#pragma once
#include <QString>
#include <QStringView>

// The tokens of a JavaScript text, read one at a time from a position. The
// reader says whether a '/' there starts a regular expression (where an
// operand is expected) or is a division; everything else needs no context.
// A template literal is one token, its substitutions included; templates
// nested deeper than kMaxNesting are an invalid token.
struct JsToken {
    enum class Kind { End, Name, Number, String, Template, Regex, Punct, Invalid };
    Kind kind = Kind::End;
    qsizetype begin = 0;
    qsizetype end = 0;
    // A line terminator between the previous token and this one. As the
    // engine reads it, one inside a /* */ comment does not count.
    bool newlineBefore = false;
    QStringView text;

    bool Is(const char* punctOrName) const
    {
        return (kind == Kind::Punct || kind == Kind::Name) && text == QLatin1String(punctOrName);
    }
    bool IsPunct(const char* punct) const { return kind == Kind::Punct && text == QLatin1String(punct); }
};

class JsTokenizer {
public:
    // How deep brackets, statements and template substitutions may nest for
    // the page builder: deeper than the engine takes them, which refuses
    // such a script with an error of its own.
    static constexpr int kMaxNesting = 5000;

    explicit JsTokenizer(QStringView source) : m_src(source) {}

    // The token after `from` (comments and white space skipped).
    JsToken Read(qsizetype from, bool regexAllowed) const { return Read(from, regexAllowed, 0); }

    // Whether an operand has ended with `t`, so that a '/' after it is a
    // division: `endedBefore` says whether one had ended before it (a ++ or
    // -- after an operand keeps it ended, one before an operand keeps it
    // open). The one rule for where a regular expression may start.
    static bool EndsOperand(const JsToken& t, bool endedBefore);

    // \n, \r, U+2028 and U+2029, as the engine counts lines.
    static bool IsLineTerminator(QChar c);
    // Reserved words after which an operand follows (so '/' starts a
    // regular expression), unlike this, super, null, true and false.
    static bool IsOperandKeyword(QStringView name);

private:
    // `depth`: how many template substitutions hold `from`.
    JsToken Read(qsizetype from, bool regexAllowed, int depth) const;
    // Where the token that starts at `at` ends; -1 when it never ends.
    qsizetype StringEnd(qsizetype at) const;
    qsizetype TemplateEnd(qsizetype at, int depth) const;
    qsizetype RegexEnd(qsizetype at) const;
    qsizetype NumberEnd(qsizetype at) const;
    qsizetype NameEnd(qsizetype at) const;
    qsizetype PunctEnd(qsizetype at) const;

    QChar At(qsizetype i) const { return i < m_src.size() ? m_src[i] : QChar(); }

    QStringView m_src;
};
