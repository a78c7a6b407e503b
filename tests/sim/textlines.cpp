/*
 * Helpers for the handset's text handling: cutting request lines out of a byte buffer, writing
 * request bytes as one escaped log line and reading them back, and splitting shell commands into
 * words. UnescapeLog undoes each escape that EscapeForLog writes, and valid UTF-8 passes through
 * both as text.
 */
#include "textlines.h"

namespace qbsim {

bool TakeRequestLine(QByteArray& buffer, QByteArray* line)
{
    // Only the line feed ends a line. For example "FOCUS\r\nrest" gives the line "FOCUS" and
    // leaves "rest" in the buffer.
    const int lf = buffer.indexOf('\n');
    if (lf < 0)
        return false;
    *line = buffer.left(lf);
    if (line->endsWith('\r'))
        line->chop(1);
    buffer.remove(0, lf + 1);
    return true;
}

QString EscapeForLog(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    int i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            // Keep valid UTF-8 sequences readable; escape stray bytes.
            int length = (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
            bool valid = length > 0 && i + length <= bytes.size();
            for (int k = 1; valid && k < length; ++k)
                valid = (static_cast<unsigned char>(bytes[i + k]) & 0xc0) == 0x80;
            if (valid) {
                out += QString::fromUtf8(bytes.mid(i, length));
                i += length;
                continue;
            }
        }
        switch (c) {
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\0': out += QLatin1String("\\0"); break;
        case '\\': out += QLatin1String("\\\\"); break;
        default:
            // Other control bytes and DEL become two-digit hex, for example 0x1b becomes "\x1b".
            if (c < 0x20 || c >= 0x7f)
                out += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
            else
                out += QLatin1Char(static_cast<char>(c));
        }
        ++i;
    }
    return out;
}

QByteArray UnescapeLog(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        // A backslash at the very end has nothing after it to escape, so it is copied as it is.
        if (in[i] != '\\' || i + 1 >= in.size()) {
            out += in[i];
            continue;
        }
        const char e = in[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        case 'x':
            // The two characters after 'x' are read as hex, so "\x1b" gives the byte 0x1b.
            out += static_cast<char>(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            break;
        // This case covers "\\", which gives a single backslash, and passes any other escaped
        // character through as itself.
        default: out += e;
        }
    }
    return out;
}

bool SplitShellWords(const QString& command, QStringList* words)
{
    words->clear();
    QString word;
    bool inWord = false;
    QChar quote;
    for (int i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == QLatin1Char('\\') && quote == QLatin1Char('"') && i + 1 < command.size()
                     && QStringLiteral("\"\\$`").contains(command[i + 1]))
                word += command[++i];
            else
                word += c;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inWord)
                words->append(word);
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Opening a quote starts a word, so "echo ''" splits into "echo" and an empty word.
            quote = c;
            inWord = true;
        } else if (c == QLatin1Char('\\') && i + 1 < command.size()) {
            word += command[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    // On an unclosed quote this answers false, with `words` holding only the words that were
    // complete before the quote.
    if (!quote.isNull())
        return false;
    if (inWord)
        words->append(word);
    return true;
}

} // namespace qbsim
