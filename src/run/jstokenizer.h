#pragma once
#include <QString>
#include <QStringView>

// The tokens of a JavaScript text, read one at a time from a position. The
// reader says whether a '/' there starts a regular expression (where an
// operand is expected) or is a division; everything else needs no context.
// A template literal is one token, its substitutions included.
struct JsToken {
    enum class Kind { End, Name, Number, String, Template, Regex, Punct, Invalid };
    Kind kind = Kind::End;
    qsizetype begin = 0;
    qsizetype end = 0;
    bool newlineBefore = false; // a line terminator between the previous token and this one
    QStringView text;

    bool Is(const char* punctOrName) const
    {
        return (kind == Kind::Punct || kind == Kind::Name) && text == QLatin1String(punctOrName);
    }
    bool IsPunct(const char* punct) const { return kind == Kind::Punct && text == QLatin1String(punct); }
};

class JsTokenizer {
public:
    explicit JsTokenizer(QStringView source) : m_src(source) {}

    // The token after `from` (comments and white space skipped).
    JsToken Read(qsizetype from, bool regexAllowed) const;

    // \n, \r, U+2028 and U+2029, as the engine counts lines.
    static bool IsLineTerminator(QChar c);
    // Reserved words after which an operand follows (so '/' starts a
    // regular expression), unlike this, super, null, true and false.
    static bool IsOperandKeyword(QStringView name);

private:
    // Where the token that starts at `at` ends; -1 when it never ends.
    qsizetype StringEnd(qsizetype at) const;
    qsizetype TemplateEnd(qsizetype at) const;
    qsizetype RegexEnd(qsizetype at) const;
    qsizetype NumberEnd(qsizetype at) const;
    qsizetype NameEnd(qsizetype at) const;
    qsizetype PunctEnd(qsizetype at) const;

    QChar At(qsizetype i) const { return i < m_src.size() ? m_src[i] : QChar(); }

    QStringView m_src;
};
