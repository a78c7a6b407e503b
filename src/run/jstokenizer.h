#pragma once
#include <QString>
#include <QStringView>

// The tokens of a JavaScript text, read one at a time from a position. The
// reader is told whether a '/' there starts a regular expression (see
// JsOperand, the one rule for that); everything else needs no context. A
// template literal with substitutions comes in pieces, as the language
// reads it: its head up to the first "${", then the substitution's own
// tokens, then from the '}' that closes it (ReadTemplateRest) a middle up
// to the next "${" or the tail up to the closing '`'.
struct JsToken {
    enum class Kind {
        End,
        Name,
        Number,
        String,
        Template,       // `...` without a substitution
        TemplateHead,   // `...${
        TemplateMiddle, // }...${
        TemplateTail,   // }...`
        Regex,
        Punct,
        Invalid
    };
    Kind kind = Kind::End;
    qsizetype begin = 0;
    qsizetype end = 0;
    // A line terminator between the previous token and this one. As the
    // engine reads it, one inside a /* */ comment does not count.
    bool newlineBefore = false;
    QStringView text;

    // (Word and punctuator literals, so that their length is known when
    // compiled: a walk asks these for every token.)
    template <qsizetype N>
    bool Is(const char (&punctOrName)[N]) const
    {
        return (kind == Kind::Punct || kind == Kind::Name) && text == QLatin1String(punctOrName, N - 1);
    }
    template <qsizetype N>
    bool IsPunct(const char (&punct)[N]) const
    {
        return kind == Kind::Punct && text == QLatin1String(punct, N - 1);
    }
    bool IsPunct(char punct) const { return kind == Kind::Punct && text.size() == 1 && text.front() == QLatin1Char(punct); }
    // A piece of a template literal.
    bool IsTemplate() const { return kind >= Kind::Template && kind <= Kind::TemplateTail; }
    // A piece after which a substitution's code follows.
    bool OpensSubstitution() const { return kind == Kind::TemplateHead || kind == Kind::TemplateMiddle; }
};

class JsTokenizer {
public:
    // How deep brackets, statements and template substitutions may nest for
    // the page builder: deeper than the engine takes them, which refuses
    // such a script with an error of its own.
    static constexpr int kMaxNesting = 5000;

    explicit JsTokenizer(QStringView source) : m_src(source) {}

    // The token after `from` (comments and white space skipped).
    JsToken Read(qsizetype from, bool regexAllowed) const;
    // The piece of a template literal that starts at `at`, the '}' that
    // closes a substitution: a middle or the tail (Invalid when the
    // template never ends).
    JsToken ReadTemplateRest(qsizetype at) const;

    // \n, \r, U+2028 and U+2029, as the engine counts lines.
    static bool IsLineTerminator(QChar c);
    // Reserved words after which an operand follows (so '/' starts a
    // regular expression), unlike this, super, null, true and false.
    // `generator`: inside a generator's body, where yield is one of them.
    static bool IsOperandKeyword(QStringView name, bool generator = false);

private:
    // Where the token that starts at `at` ends; -1 when it never ends.
    qsizetype StringEnd(qsizetype at) const;
    // From after the '`' or '}' that starts a piece: after its closing '`'
    // or its "${" (`opens` says which); -1 when it never ends.
    qsizetype TemplatePieceEnd(qsizetype from, bool* opens) const;
    qsizetype RegexEnd(qsizetype at) const;
    qsizetype NumberEnd(qsizetype at) const;
    qsizetype NameEnd(qsizetype at) const;
    qsizetype PunctEnd(qsizetype at) const;

    QChar At(qsizetype i) const { return i < m_src.size() ? m_src[i] : QChar(); }

    QStringView m_src;
};

// The one rule for what a '/' starts: a regular expression where an
// operand is expected, a division after one has ended. Every reader of a
// script's tokens keeps one of these over the tokens it takes, in order.
// After a '.' or '?.' any word is a property's name, so a keyword there
// ends an operand too (o.default / 1000); a ++ or -- after an operand
// keeps it ended, one before an operand keeps it open; yield is an
// operator inside a generator's body and a name elsewhere.
class JsOperand {
public:
    // A '/' next starts a regular expression.
    bool RegexNext() const { return !m_ended; }
    // The last token was '.' or '?.': a name next is a property's.
    bool AfterDot() const { return m_afterDot; }
    // `t` was taken; `generator`: inside a generator's body.
    void Take(const JsToken& t, bool generator = false);
    // Where an operand is expected whatever came before: at the start of a
    // statement.
    void Expect() { m_ended = m_afterDot = false; }
    // A word that is an operator here, whatever the rule says of its kind
    // (the "of" of a for-of head).
    void TakeOperator() { m_ended = m_afterDot = false; }

private:
    bool m_ended = false;
    bool m_afterDot = false;
};
