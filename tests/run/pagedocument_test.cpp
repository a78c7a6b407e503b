/*
 * Checks PageParser on page text: which script elements and hidden inputs it collects, with their
 * text, source, start line and attributes, and how ResolveScriptSource turns a script's src into a
 * file path in the program folder or refuses it with an empty string.
 */
#include "run/scriptpageview.h"

#include "support/tempprogramfolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(PageParser, ReadsScriptsInputsAndOnload)
{
    // The commented-out script and input must be skipped; tag and attribute names differ in case;
    // values come double-quoted, single-quoted and bare.
    const QString html = QStringLiteral(
        "<html> <head> <script type=\"text/javascript\">var a = \"<b>\";\n</script>\n"
        "<!-- <script>never()</script> <input id=\"Hidden\"> -->\n"
        "<script type=\"text/javascript\" src=\"lib\\x.js\"></script>\n"
        "<SCRIPT>b();</SCRIPT >\n"
        "<input type=\"hidden\" name=\"LINE\" ID=\"LINE\">\n"
        "<input type=hidden name='Exception' id=Exception VALUE=\"0\">\n"
        "<input type=\"hidden\" name=\"ByName\">\n"
        "<input type=\"hidden\" id=\"Empty\" value=\"\">\n"
        "<input type=\"hidden\" id=\"Quoted\" value=\"a &amp; &quot;b&quot;\">\n"
        "</head>\n<body onload=\"main()\">\n</body>\n</html>");
    const PageDocument doc = PageParser::Parse(html);

    // Three scripts: the first, the src one and the upper-case SCRIPT whose end tag has a space
    // before its bracket.
    ASSERT_EQ(doc.scripts.size(), 3);
    EXPECT_EQ(doc.scripts[0].text, "var a = \"<b>\";\n");
    EXPECT_FALSE(doc.scripts[0].hasSrc);
    EXPECT_EQ(doc.scripts[0].line, 1);
    EXPECT_TRUE(doc.scripts[1].hasSrc);
    EXPECT_EQ(doc.scripts[1].src, "lib\\x.js");
    EXPECT_EQ(doc.scripts[2].text, "b();");
    // Lines count from 1 at the line the element opens on: the SCRIPT element sits on the fifth
    // line of the text.
    EXPECT_EQ(doc.scripts[2].line, 5);

    // ByName has no id, so its name stands in as the id; hasValue tells an absent value (LINE)
    // from an empty one (Empty).
    ASSERT_EQ(doc.inputs.size(), 5);
    EXPECT_EQ(doc.inputs[0].id, "LINE");
    EXPECT_FALSE(doc.inputs[0].hasValue);
    EXPECT_EQ(doc.inputs[1].id, "Exception");
    EXPECT_EQ(doc.inputs[1].value, "0");
    EXPECT_EQ(doc.inputs[2].id, "ByName");
    EXPECT_TRUE(doc.inputs[3].hasValue);
    EXPECT_EQ(doc.inputs[3].value, "");
    // Entities in values are decoded: &amp; and &quot; become & and a quote.
    EXPECT_EQ(doc.inputs[4].value, "a & \"b\"");
    EXPECT_EQ(doc.onload, "main()");
}

TEST(PageParser, UnterminatedScriptRunsToTheEnd)
{
    // With no closing tag, the script text runs to the end of the page.
    const PageDocument doc = PageParser::Parse(QStringLiteral("<script>a();\nb();"));
    ASSERT_EQ(doc.scripts.size(), 1);
    EXPECT_EQ(doc.scripts[0].text, "a();\nb();");
}

TEST(PageParser, ScriptSourcesAreLocalFilesOnly)
{
    TempProgramFolder home;
    home.write(QStringLiteral("UserFunction/Lib.js"), "x");
    const QString folder = home.path();
    // Refused forms include URL schemes, network paths in both slash styles, quotes, angle
    // brackets and an empty src.
    const struct {
        const char* src;
        bool accepted;
    } cases[] = {
        {"http://example.com/a.js", false},
        {"https:x.js", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"//host/share/a.js", false},
        {"\\\\host\\share\\a.js", false},
        {"a\"b.js", false},
        {"a<b>.js", false},
        {"", false},
        {"UserFunction\\Lib.js", true},
        {"userfunction\\lib.JS", true},
    };
    for (const auto& c : cases) {
        const QString resolved = PageParser::ResolveScriptSource(QString::fromUtf8(c.src), folder);
        EXPECT_EQ(!resolved.isEmpty(), c.accepted) << c.src;
    }
    // A relative backslash path is matched to the file without regard to case, and the file's real
    // name is returned.
    EXPECT_EQ(PageParser::ResolveScriptSource(QStringLiteral("userfunction\\lib.JS"), folder),
              QDir(folder).filePath(QStringLiteral("UserFunction/Lib.js")));
    const QString absolute = home.file(QStringLiteral("UserFunction/Lib.js"));
    // An absolute path to an existing file comes back as it is, whatever folder is given.
    EXPECT_EQ(PageParser::ResolveScriptSource(absolute, QStringLiteral("/elsewhere")), absolute);
}

} // namespace
