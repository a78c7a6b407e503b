/*
 * Tests ScriptPage, which turns editor lines into the body of a page's script. It puts a
 * LineCommand call with the editor line number before each statement, renames bare alert
 * references to AlertCommand and wraps brace-less loop and branch bodies in a block. It also
 * places ToolQuit before the closing brace of main's body and escapes "</script" as "<\/script".
 * Build also returns, for each body line as the engine counts lines, the editor line it came from,
 * and Compose wraps a prefix and a body into the full page with its hidden inputs. Text the
 * builder cannot follow, such as unbalanced braces or nesting past the engine's limit, is kept as
 * written.
 */
#include "run/jsparserdlg.h"

#include <gtest/gtest.h>

namespace {

// One case: a name for the generated test, the editor lines, and the exact body BuildBody must
// return for them.
struct BodyCase {
    const char* name;
    QStringList lines;
    QString body;
};

// Parameterised fixture; each BodyCase runs as its own test, named after its name field.
class BodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyTest, ScriptTextBecomesPageBody)
{
    // The expected bodies also show the page rules. "</script" becomes "<\/script" in strings,
    // comments, templates and regexes. In code, where no backslash can go, a space is put after
    // the "<" instead, as in "a < /script/". ToolQuit goes only into a body bound to main by a
    // function declaration, var, let, const, an assignment or a property of window, and never into
    // a function called in place.
    EXPECT_EQ(ScriptPage::BuildBody(GetParam().lines).toStdString(), GetParam().body.toStdString());
}

// Text on which every case with a body of main ends: the quit call on its own line, the closing
// brace and a final line feed. Cases without such a body, or whose braces do not balance, end in
// just a line feed. Unbalanced ones also get no LineCommand at all, so the engine reports the
// error on the lines as written.
const QString kQuit = QStringLiteral("\nToolQuit();\n}\n");

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyTest,
    ::testing::Values(
        BodyCase{"three_line_main", {"function main() {", "    M.Touch(1,2,3);", "}"},
                 "function main() {\n    LineCommand(2);M.Touch(1,2,3);" + kQuit},
        BodyCase{"statement_before_a_comment", {"function main() {", "x(); // tap {", "}"},
                 "function main() {\nLineCommand(2);x(); // tap {" + kQuit},
        BodyCase{"every_statement_of_a_line", {"function main() {", "alert(1); alert (2);", "}"},
                 "function main() {\nLineCommand(2);AlertCommand(1); LineCommand(2);AlertCommand (2);" + kQuit},
        BodyCase{"alertTitle_keeps_alert", {"function main() {", "alert(alertTitle);", "}"},
                 "function main() {\nLineCommand(2);alert(alertTitle);" + kQuit},
        BodyCase{"control_words_inside_words", {"function main() {", "M.IsWifiStateConnected();", "x = Information;", "}"},
                 "function main() {\nLineCommand(2);M.IsWifiStateConnected();\nLineCommand(3);x = Information;" + kQuit},
        BodyCase{"control_words_and_declarations",
                 {"var g = 1;", "function main() {", "    if (g) {", "        for (var i = 0; i < 2; i++) {", "            g++;",
                  "        }", "    } else {", "        return;", "    }", "}"},
                 "LineCommand(1);var g = 1;\nfunction main() {\n    LineCommand(3);if (g) {\n"
                 "        LineCommand(4);for (var i = 0; i < 2; i++) {\n            LineCommand(5);g++;\n        }\n"
                 "    } else {\n        LineCommand(8);return;\n    }" + kQuit},
        BodyCase{"blank_lines_kept_and_not_reported", {"function main() {", "", "   ", "a();", "}"},
                 "function main() {\n\n   \nLineCommand(4);a();" + kQuit},
        BodyCase{"call_over_three_lines", {"function main() {", "    SendToLog(", "        \"fine\",", "        \"BLUE\");", "}"},
                 "function main() {\n    LineCommand(2);SendToLog(\n        \"fine\",\n        \"BLUE\");" + kQuit},
        BodyCase{"chain_and_object_over_lines",
                 {"function main() {", "    var s = [3,1,2]", "        .sort()", "        .join({", "            a: 1", "        }.a);", "}"},
                 "function main() {\n    LineCommand(2);var s = [3,1,2]\n        .sort()\n        .join({\n            a: 1\n"
                 "        }.a);" + kQuit},
        BodyCase{"switch_labels_on_their_own_lines",
                 {"function main() {", "    switch (k) {", "    case \"a\":", "        a();", "        break;", "    default:",
                  "        b();", "    }", "}"},
                 "function main() {\n    LineCommand(2);switch (k) {\n    case \"a\":\n        LineCommand(4);a();\n"
                 "        LineCommand(5);break;\n    default:\n        LineCommand(7);b();\n    }" + kQuit},
        BodyCase{"brace_less_bodies_get_a_block",
                 {"function main() {", "    for (var i = 0; i < 3; i++)", "        a(i)", "    if (x) b(); else", "        c();", "}"},
                 "function main() {\n    LineCommand(2);for (var i = 0; i < 3; i++)\n        {LineCommand(3);a(i)}\n"
                 "    LineCommand(4);if (x) b(); else\n        {LineCommand(5);c();}" + kQuit},
        BodyCase{"labels_keep_their_statement",
                 {"function main() {", "    outer:", "    for (;;)", "        break outer;", "}"},
                 "function main() {\n    LineCommand(3);outer:\n    for (;;)\n        {LineCommand(4);break outer;}" + kQuit},
        BodyCase{"return_before_a_line_end", {"function main() {", "    return", "        1;", "}"},
                 "function main() {\n    LineCommand(2);return\n        LineCommand(3);1;" + kQuit},
        BodyCase{"lines_that_carry_the_statement_on",
                 {"function main() {", "    a = b", "    (c)", "    d = e", "    [0]", "    f = g", "    ++h", "}"},
                 "function main() {\n    LineCommand(2);a = b\n    (c)\n    LineCommand(4);d = e\n    [0]\n"
                 "    LineCommand(6);f = g\n    LineCommand(7);++h" + kQuit},
        BodyCase{"strings_regexes_and_templates",
                 {"function main() {", "    a(\"}\", '{', /}/g, x / 2 / y);", "    b(`${ {c: 1}.c } }`);", "}"},
                 "function main() {\n    LineCommand(2);a(\"}\", '{', /}/g, x / 2 / y);\n    LineCommand(3);b(`${ {c: 1}.c } }`);" + kQuit},
        BodyCase{"nested_function_bodies",
                 {"function main() {", "    run(function () {", "        a();", "    }, () => {", "        b();", "    });", "}"},
                 "function main() {\n    LineCommand(2);run(function () {\n        LineCommand(3);a();\n    }, () => {\n"
                 "        LineCommand(5);b();\n    });" + kQuit},
        BodyCase{"directive_stays_first", {"function main() {", "    \"use strict\";", "    a();", "}"},
                 "function main() {\n    \"use strict\";\n    LineCommand(3);a();" + kQuit},
        // Braces that do not close, or none at all: as written, for the
        // engine to say where.
        BodyCase{"missing_closing_brace", {"function main() {", "    a(1;", "}"}, "function main() {\n    a(1;\n}\n"},
        BodyCase{"no_brace_at_all", {"a();", "b();"}, "LineCommand(1);a();\nLineCommand(2);b();\n"},
        BodyCase{"brace_only", {"}"}, "}\n"},
        BodyCase{"cut_keeps_significant_character", {"function main() { a(1)}"},
                 "function main() { LineCommand(1);a(1)" + kQuit},
        // The quit ends main's body; what comes after main stays as written.
        BodyCase{"function_after_main_keeps_its_code",
                 {"function main() {", "a();", "}", "function helper() {", "b();", "}"},
                 "function main() {\nLineCommand(2);a();\nToolQuit();\n}\nfunction helper() {\nLineCommand(5);b();\n}\n"},
        BodyCase{"globals_and_literals_after_main",
                 {"function main() { a(); }", "var LIMIT = 5;", "var o = {", "  k: 1", "};", "(function () { b(); })();"},
                 "function main() { LineCommand(1);a();\nToolQuit();\n}\nLineCommand(2);var LIMIT = 5;\nLineCommand(3);var o = {\n"
                 "  k: 1\n};\nLineCommand(6);(function () { LineCommand(6);b(); })();\n"},
        // Without a body of main no brace gets the quit: the host ends the
        // run when main returns.
        BodyCase{"no_main_no_quit", {"function f() {", "a();", "}", "f();"},
                 "function f() {\nLineCommand(2);a();\n}\nLineCommand(4);f();\n"},
        BodyCase{"main_without_a_body_no_quit", {"var main = () => f();", "function f() {", "a();", "}"},
                 "LineCommand(1);var main = () => f();\nfunction f() {\nLineCommand(3);a();\n}\n"},
        // main as a function or arrow that a declaration or assignment gives
        // it: the quit ends that body, not the code after it.
        BodyCase{"var_main_function", {"var main = function () {", "a();", "};", "function g() {", "b();", "}"},
                 "LineCommand(1);var main = function () {\nLineCommand(2);a();\nToolQuit();\n};\nfunction g() {\n"
                 "LineCommand(5);b();\n}\n"},
        BodyCase{"const_main_arrow_then_a_class", {"const main = () => {", "a();", "};", "class K {", "  m() {}", "}"},
                 "LineCommand(1);const main = () => {\nLineCommand(2);a();\nToolQuit();\n};\nLineCommand(4);class K {\n"
                 "  m() {}\n}\n"},
        BodyCase{"let_among_bindings_and_in_parentheses",
                 {"let a = 1, main = (function () {", "b();", "});", "var o = {k: 1};"},
                 "LineCommand(1);let a = 1, main = (function () {\nLineCommand(2);b();\nToolQuit();\n});\n"
                 "LineCommand(4);var o = {k: 1};\n"},
        BodyCase{"assignment_over_a_declaration", {"function main() { a(); }", "main = x => {", "b();", "}"},
                 "function main() { LineCommand(1);a(); }\nLineCommand(2);main = x => {\nLineCommand(3);b();"
                 "\nToolQuit();\n}\n"},
        BodyCase{"main_on_the_global_object", {"window.main = function () {", "a();", "};", "this.x = 1;"},
                 "LineCommand(1);window.main = function () {\nLineCommand(2);a();\nToolQuit();\n};\nLineCommand(4);this.x = 1;\n"},
        BodyCase{"a_call_of_a_function_is_no_body_of_main", {"var main = function () {", "a();", "}();"},
                 "LineCommand(1);var main = function () {\nLineCommand(2);a();\n}();\n"},
        // A let alone on its line: its bindings follow on the next lines.
        BodyCase{"let_alone_on_its_line", {"function main() {", "let", "  a = 1,", "  b = 2;", "}"},
                 "function main() {\nLineCommand(2);let\n  a = 1,\n  b = 2;" + kQuit},
        // A return's value after a comment holding a line break, as the
        // engine reads it, stays the return's.
        BodyCase{"line_break_in_a_comment_after_return", {"function main() {", "return /* one", " two */ 1;", "}"},
                 "function main() {\nLineCommand(2);return /* one\n two */ 1;" + kQuit},
        BodyCase{"division_after_postfix_in_a_template", {"function main() {", "x(`${a++ / 2}`);", "}"},
                 "function main() {\nLineCommand(2);x(`${a++ / 2}`);" + kQuit},
        // "</script" would end the page's script element.
        BodyCase{"end_tags_in_strings_comments_and_code",
                 {"function main() {", "x(\"</script>\", '</SCRIPT>', `</script>`, /[</script]+/); // </script>",
                  "y = a </script/.source.length; /* </script> */", "}"},
                 "function main() {\nLineCommand(2);x(\"<\\/script>\", '<\\/SCRIPT>', `<\\/script>`, /[<\\/script]+/); // <\\/script>\n"
                 "LineCommand(3);y = a < /script/.source.length; /* <\\/script> */" + kQuit},
        // alert as a key, a method or a shorthand is no call of alert.
        BodyCase{"alert_as_a_member_name",
                 {"function main() {", "var o = {alert: 1, alert() {}, get alert() {}, b: c ? alert : d, alert};",
                  "class K { alert() {} static alert() {} }", "}"},
                 "function main() {\nLineCommand(2);var o = {alert: 1, alert() {}, get alert() {}, b: c ? AlertCommand : d, "
                 "alert: AlertCommand};\nLineCommand(3);class K { alert() {} static alert() {} }" + kQuit},
        // A strict script's directive comes first in a script element of its own.
        BodyCase{"use_strict_at_the_top", {"\"use strict\";", "function main() {", "a();", "}"},
                 "</script><script>\"use strict\";\nfunction main() {\nLineCommand(3);a();" + kQuit}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// The script line of each line of the body as the engine counts lines: a
// lone line feed or carriage return inside an editor line ends a line for
// the engine only, and the line after the body is where a missing brace is
// found.
TEST(ScriptPage, BodyLinesFollowTheEditorsLines)
{
    // Each case lists, for each line of the built body as the engine counts lines, the editor line
    // it maps to, plus one entry for the line after the body. For "plain" the body's lines are
    // main's header, the a() line, ToolQuit and the closing brace, so the list is 1, 2, 3, 3 and
    // then 3 for the line after. With a missing brace that last entry is 2, the last line holding
    // code.
    const struct {
        const char* name;
        QStringList lines;
        QList<int> bodyLines;
    } cases[] = {
        {"plain", {"function main() {", "    a();", "}"}, {1, 2, 3, 3, 3}},
        {"stray line feed", {"function main() {", "    a();\n    b();", "    c();", "}"}, {1, 2, 2, 3, 4, 4, 4}},
        {"stray carriage return", {"function main() {", "    a();\r", "    b();\rc();", "}"}, {1, 2, 3, 3, 4, 4, 4}},
        {"line separator", {"function main() {", QStringLiteral("    a();\u2028b();"), "}"}, {1, 2, 2, 3, 3, 3}},
        {"missing brace", {"function main() {", "    a();", "", ""}, {1, 2, 3, 4, 2}},
        // A tagged template's object keeps the lines of its raw text.
        {"raw template over lines", {"function main() {", "    x = String.raw`a", "</script>${1}", "b`;", "}"},
         {1, 2, 3, 4, 5, 5, 5}},
        // A condition's line and its body's on one line of the script: the
        // page breaks the line between them.
        {"body on a condition's last line", {"function main() {", "    if (a &&", "        b) c();", "}"},
         {1, 2, 3, 3, 4, 4, 4}},
    };
    // Only the line map is checked here; the body text itself is covered by the cases above.
    for (const auto& c : cases)
        EXPECT_EQ(ScriptPage::Build(c.lines).lines, c.bodyLines) << c.name;
}

// Nesting the engine takes is followed; deeper nesting, which the engine
// refuses, is not: the script stays as it is written, with its quit call,
// and no report is placed.
TEST(ScriptPage, DeepNestingIsFollowedAsFarAsTheEngineGoes)
{
    QString blocks = QStringLiteral("a();");
    for (int i = 0; i < 1900; ++i)
        blocks = QStringLiteral("if (x) {") + blocks + u'}';
    // Each of the 1900 if statements and the innermost a() gets its report: 1900 + 1 = 1901 copies
    // of LineCommand(2).
    EXPECT_EQ(ScriptPage::BuildBody({"function main() {", blocks, "}"}).count(QStringLiteral("LineCommand(2);")), 1901);
    // 6000 nested array brackets go past that depth, so the expected body is the lines joined by
    // line feeds, with no LineCommand and no ToolQuit.
    const QString deep = QStringLiteral("    var a = ") + QString(6000, u'[') + QString(6000, u']') + u';';
    EXPECT_EQ(ScriptPage::BuildBody({"function main() {", deep, "}"}).toStdString(),
              ("function main() {\n" + deep + "\n}\n").toStdString());
}

// Template substitutions nested without end are no reason to fail: the
// script stays as written for the engine to refuse.
TEST(ScriptPage, TemplatesNestedWithoutEndStayAsWritten)
{
    // 40000 template literals, each holding the next in a substitution; building must still return
    // a body.
    const QString deep = QStringLiteral("`${").repeated(40000) + u'1' + QStringLiteral("}`").repeated(40000);
    const QString body = ScriptPage::BuildBody({"function main() {", "    var t = " + deep + ";", "}"});
    // No statement is reported once the nesting cannot be followed.
    EXPECT_FALSE(body.contains(QStringLiteral("LineCommand")));
}

// Full page from Compose. The head opens a script element holding the prefix and the built body,
// then closes it. It lists 70 hidden inputs and ends with a body whose onload runs main.
TEST(ScriptPage, GoldenFullPage)
{
    // The prefix may close and reopen script elements itself; Compose copies it unchanged.
    const QString prefix = QStringLiteral("LIB();\n</script>\n<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");
    const QString page = ScriptPage::Compose(prefix, ScriptPage::BuildBody({"function main() {", "  M.Touch(1,2,3);", "}"}));

    QString expected = QStringLiteral(
        "<html> <head> <meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no\"/> "
        "<script type=\"text/javascript\">");
    expected += prefix;
    expected += QStringLiteral("function main() {\n  LineCommand(2);M.Touch(1,2,3);\nToolQuit();\n}\n</script>\n");
    // The inputs come in a fixed order: LINE first, retDevGetATCmd last.
    const QStringList ids = ScriptPage::TailInputIds();
    ASSERT_EQ(ids.size(), 70);
    EXPECT_EQ(ids.first(), "LINE");
    EXPECT_EQ(ids.last(), "retDevGetATCmd");
    for (const QString& id : ids) {
        // Only the Exception input starts with a value, 0; every other input is empty, and its
        // name and ID are the same.
        expected += id == QLatin1String("Exception")
                        ? QStringLiteral("<input type=\"hidden\" name=\"Exception\" ID=\"Exception\" VALUE=\"0\">\n")
                        : QStringLiteral("<input type=\"hidden\" name=\"%1\" ID=\"%1\">\n").arg(id);
    }
    expected += QStringLiteral("</head>\n<body onload=\"main()\">\n</body>\n</html>");
    EXPECT_EQ(page.toStdString(), expected.toStdString());
}

// These single-line inputs have no main. Only a bare alert reference is renamed; alert inside a
// string, template text, regex or comment, after a member dot, or as part of a longer name stays
// as it is.
TEST(ScriptPage, AlertReplacementSkipsStringsAndMembers)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"alert(x)", "AlertCommand(x)"},
        {"alert('it\\'s alert')", "AlertCommand('it\\'s alert')"},
        {"window.alert(x)", "window.alert(x)"},
        {"x = alert_count; alert2()", "x = alert_count; alert2()"},
        {"`alert` + alert", "`alert` + AlertCommand"},
        {"f(/alert/, \"alert\") // alert", "f(/alert/, \"alert\") // alert"},
    };
    for (const auto& c : cases) {
        // With no main there is no quit, so removing the line-1 report leaves just the line and
        // its line feed.
        const QString body = ScriptPage::BuildBody({QString::fromUtf8(c.in)}).remove(QStringLiteral("LineCommand(1);"));
        EXPECT_EQ(body.toStdString(), c.out + std::string("\n")) << c.in;
    }
}

} // namespace
