/*
 * Builds script lines of the form M.Function("arg", ...), each argument escaped by JsString and
 * wrapped in double quotes. kPropertyCommands ties each property command to a number, the caption
 * used as the function name and the property label the command needs.
 */
#include "mframe/panes/scriptlines.h"

#include <QStringList>

namespace ScriptLines {
namespace {

constexpr PropertyCommandInfo kPropertyCommands[] = {
    {PropertyCommand::PushByFullIdRO, 32843, "PushByFullIdRO", "Full_ID"},
    {PropertyCommand::PushByTextRO, 32844, "PushByTextRO", "mText"},
    {PropertyCommand::IsObjectByFullIdRO, 32845, "IsObjectByFullIdRO", "Full_ID"},
    {PropertyCommand::IsObjectByTextRO, 32846, "IsObjectByTextRO", "mText"},
};

// Wraps the escaped text in double quotes.
QString Quoted(const QString& text) { return QLatin1Char('"') + JsString(text) + QLatin1Char('"'); }

QString Call(const char* function, const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted << Quoted(argument);
    // Call("IsPackage", {"a"}) gives M.IsPackage("a");
    return QStringLiteral("M.%1(%2);").arg(QLatin1String(function), quoted.join(QStringLiteral(", ")));
}

} // namespace

// Escapes text for a double-quoted script string: backslash, quote, CR, LF, tab, U+2028 and
// U+2029, other control characters and DEL. A '/' is escaped only after '<', so the output never
// holds "</".
QString JsString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        case '/':
            out += i > 0 && text[i - 1] == QLatin1Char('<') ? QLatin1String("\\/") : QLatin1String("/");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString AppLaunch(const QString& package, const QString& activity)
{
    // Package and activity are joined by '/' into one argument.
    return Call("AppLaunch", {package + QLatin1Char('/') + activity});
}

QString IsPackage(const QString& package) { return Call("IsPackage", {package}); }

QString IsActivity(const QString& package, const QString& activity) { return Call("IsActivity", {package, activity}); }

const PropertyCommandInfo& InfoOf(PropertyCommand command)
{
    for (const PropertyCommandInfo& info : kPropertyCommands)
        if (info.command == command)
            return info;
    // An unknown command falls back to the first row.
    return kPropertyCommands[0];
}

QString PropertyLine(PropertyCommand command, const QString& className, const QString& value)
{
    // PropertyLine(PushByTextRO, "android.widget.Button", "OK") gives
    // M.PushByTextRO("android.widget.Button", "OK");
    return Call(InfoOf(command).caption, {className, value});
}

} // namespace ScriptLines
