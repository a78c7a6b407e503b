// Script lines from device texts: every text stays inside its string.
#include "mframe/panes/scriptlines.h"

#include <QJSEngine>
#include <gtest/gtest.h>

using namespace ScriptLines;

namespace {

// Hostile texts a view can carry.
const QString kHostile[] = {
    QStringLiteral("plain"),
    QStringLiteral("quote \" inside"),
    QStringLiteral("back\\slash"),
    QStringLiteral("\\\"); Evil(); (\""),
    QStringLiteral("line\nbreak"),
    QStringLiteral("cr\rlf\r\n"),
    QStringLiteral("sep\u2028arator\u2029"),
    QStringLiteral("</script><script>Evil()</script>"),
    QStringLiteral("tab\tnul") + QChar(0) + QStringLiteral("bell\a"),
    QStringLiteral("한글 텍스트"),
    QStringLiteral("'single' and `back` ${x}"),
};

// Runs the line with an M object that records its arguments.
QStringList Evaluate(const QString& line)
{
    // A fresh engine for each call, so calls and evil never carry over from one line to the next.
    QJSEngine engine;
    // M is a Proxy whose every property is a function that pushes the called name and then each
    // argument onto calls; Evil sets evil, so a text that escapes its string literal and runs code
    // shows up as evil being 1.
    engine.evaluate(QStringLiteral(
        "var calls = []; var evil = 0; function Evil() { evil = 1; }"
        "var M = new Proxy({}, { get: function(t, name) { return function() {"
        "  calls.push(name); for (var i = 0; i < arguments.length; ++i) calls.push(arguments[i]); return 1; }; } });"));
    const QJSValue result = engine.evaluate(line);
    // A line that fails to parse or throws comes back as a one-item list holding the error text,
    // so the comparison fails and shows the message.
    if (result.isError())
        return {QStringLiteral("error: ") + result.toString()};
    if (engine.globalObject().property(QStringLiteral("evil")).toInt() != 0)
        return {QStringLiteral("code ran")};
    // On success the list is the method name followed by its arguments: M.IsPackage("com.a") gives
    // IsPackage, com.a.
    return engine.globalObject().property(QStringLiteral("calls")).toVariant().toStringList();
}

} // namespace

TEST(ScriptLinesTest, FormatsOfTheFourPropertyCommandsAndThePaneMenus)
{
    // AppLaunch joins package and activity with a slash into one argument, while IsActivity passes
    // them as two separate arguments.
    EXPECT_EQ(AppLaunch("com.a", "com.a.Main"), "M.AppLaunch(\"com.a/com.a.Main\");");
    EXPECT_EQ(IsPackage("com.a"), "M.IsPackage(\"com.a\");");
    EXPECT_EQ(IsActivity("com.a", "com.a.Main"), "M.IsActivity(\"com.a\", \"com.a.Main\");");
    struct Case {
        PropertyCommand command;
        const char* line;
        int id;
        const char* label;
    } cases[] = {
        {PropertyCommand::PushByFullIdRO, "M.PushByFullIdRO(\"android.widget.Button\", \"v\");", 32843, "Full_ID"},
        {PropertyCommand::PushByTextRO, "M.PushByTextRO(\"android.widget.Button\", \"v\");", 32844, "mText"},
        {PropertyCommand::IsObjectByFullIdRO, "M.IsObjectByFullIdRO(\"android.widget.Button\", \"v\");", 32845, "Full_ID"},
        {PropertyCommand::IsObjectByTextRO, "M.IsObjectByTextRO(\"android.widget.Button\", \"v\");", 32846, "mText"},
    };
    for (const Case& c : cases) {
        // All four property commands share one line format; InfoOf gives each command's id and
        // label, and the two FullId commands share a label, as do the two Text ones.
        EXPECT_EQ(PropertyLine(c.command, "android.widget.Button", "v"), QString::fromLatin1(c.line));
        EXPECT_EQ(InfoOf(c.command).id, c.id);
        EXPECT_STREQ(InfoOf(c.command).label, c.label);
    }
}

TEST(ScriptLinesTest, EscapesKnownCharacters)
{
    struct Case {
        QString text;
        QString escaped;
    } cases[] = {
        {QStringLiteral("a\"b"), QStringLiteral("a\\\"b")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\\r\\nb")},
        {QStringLiteral("a\u2028b\u2029"), QStringLiteral("a\\u2028b\\u2029")},
        {QStringLiteral("</script>"), QStringLiteral("<\\/script>")},
        {QStringLiteral("a/b"), QStringLiteral("a/b")},
        {QStringLiteral("\x01"), QStringLiteral("\\u0001")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsString(c.text), c.escaped) << c.text.toStdString();
}

// Each line is one statement that calls M with the texts unchanged, and it
// stays on one line of the editor.
TEST(ScriptLinesTest, HostileTextsStayData)
{
    // Every hostile text goes through each of the four builders, including as both package and
    // activity of AppLaunch.
    for (const QString& text : kHostile) {
        const QStringList lines[] = {
            {AppLaunch(text, text)},
            {IsPackage(text)},
            {IsActivity(text, QStringLiteral("x"))},
            {PropertyLine(PropertyCommand::PushByTextRO, text, text)},
        };
        const QStringList expected[] = {
            {QStringLiteral("AppLaunch"), text + QLatin1Char('/') + text},
            {QStringLiteral("IsPackage"), text},
            {QStringLiteral("IsActivity"), text, QStringLiteral("x")},
            {QStringLiteral("PushByTextRO"), text, text},
        };
        for (int i = 0; i < 4; ++i) {
            // Each builder gives a single string, so first() is the whole line.
            const QString line = lines[i].first();
            EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))
                         || line.contains(QChar(0x2028)) || line.contains(QChar(0x2029)))
                << line.toStdString();
            // Even a text holding </script> must leave no '</' in the line, so the line cannot
            // close an HTML script block it is embedded in.
            EXPECT_FALSE(line.contains(QLatin1String("</"))) << line.toStdString();
            // Running the line must record the text unchanged as M's argument, with no parse error
            // and without calling Evil.
            EXPECT_EQ(Evaluate(line), expected[i]) << line.toStdString();
        }
    }
}
