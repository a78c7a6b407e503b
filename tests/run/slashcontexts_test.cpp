// Where a '/' starts a regular expression and where it divides, as the page
// build's walk reads it (JsOperand, the one rule of the tokenizer), against
// the engine: each script's value shows the engine's reading of the marked
// '/' (the other reading gives another value or a syntax error), and the
// page body built from it gives the same value.
#include "run/joinedscript.h"
#include "run/linereports.h"
#include "run/scriptpagebody.h"

#include <QJSEngine>
#include <gtest/gtest.h>

namespace {

// Each case is checked three ways: the engine's value, whether the walk's plan lists the marked
// slash among its regular expressions, and the value of the page body built from the script; name
// only labels failures through SCOPED_TRACE.
struct SlashCase {
    const char* name;
    const char* script; // '@' marks the '/' in question
    bool regex;         // the engine reads it as the start of a regular expression
    const char* value;  // what the script gives
};

// Most cases put one word in both roles. A keyword used as a member or a name ends an operand, so
// the slash divides: o.return @/ 2 gives 10 / 2 = 5. The same word as an operator or statement
// word starts an operand, so the slash opens a pattern: return @/w/.source gives w. Values are
// compared as the engine's toString, so (1) @/ 2 must give 0.5 and {} @/ 1 gives NaN.
const SlashCase kSlashCases[] = {
    {"keyword member divided in a substitution", "var o = {default: 4000};\n`${o.default @/ 1000}`", false, "4"},
    {"in as a member divided in a substitution", "var traffic = {in: 2048};\n`${traffic.in @/ 1024}`", false, "2"},
    {"return as a member", "var o = {return: 10};\no.return @/ 2", false, "5"},
    {"new as a member in a substitution", "var o = {new: 6};\n`${o.new @/ 3}`", false, "2"},
    {"typeof as a member in a substitution", "var o = {typeof: 9};\n`${o.typeof @/ 3}`", false, "3"},
    {"delete as a member after ?.", "var o = {delete: 8};\no?.delete @/ 2", false, "4"},
    {"keyword member in a nested substitution", "`${`${ {default: 6}.default @/ 3}`}`", false, "2"},
    {"of as a member", "var o = {of: 6};\no.of @/ 2", false, "3"},
    {"yield in a generator", "function* g() { yield @/[}]/; }\ng().next().value.source", true, "[}]"},
    {"yield in a generator method", "var o = {*g() { yield @/m`/; }};\no.g().next().value.source", true, "m`"},
    {"yield as a name", "var yield = 8;\nyield @/ 2 / 1", false, "4"},
    {"of as a name", "var of = 8;\nof @/ 2", false, "4"},
    {"of in a for-of head", "var s = \"\";\nfor (var c of @/ab/.source) s += c;\ns", true, "ab"},
    {"postfix increment", "var a = 6, g = 2;\na++ @/ g", false, "3"},
    {"after the parenthesis of an if", "if (true) @/a/.test(\"a\")", true, "true"},
    {"after a parenthesised expression", "var r = (1) @/ 2;\nr", false, "0.5"},
    {"after a parenthesis on the next line", "var n = (8)\n@/ 2;\nn", false, "4"},
    {"after a bracket", "var a = [4] @/ 2;\na", false, "2"},
    {"after typeof", "typeof @/x/", true, "object"},
    {"after void", "String(void @/x/)", true, "undefined"},
    {"after the in operator", "\"source\" in @/x/", true, "true"},
    {"after !", "!@/x/.test(\"y\")", true, "true"},
    {"after an object literal", "var z = {} @/ 1;\nString(z)", false, "NaN"},
    {"after a block", "{}\n@/b/.test(\"b\")", true, "true"},
    {"after a function declaration", "function f() {}\n@/d/.source", true, "d"},
    {"after a function expression", "var h = function () {} @/ 1;\nString(h)", false, "NaN"},
    {"after a template", "`4` @/ 2", false, "2"},
    {"at the start of a substitution", "`${ @/}/.source }`", true, "}"},
    {"inside a substitution", "`${ 10 @/ 2 }`", false, "5"},
    {"after an arrow", "var f = () => @/q/;\nf().source", true, "q"},
    {"after return", "function r() { return @/w/.source; }\nr()", true, "w"},
    {"after case", "var v = 0;\nswitch (\"c\") { case @/c/.source: v = 1; }\nv", true, "1"},
    {"after a keyword key's member", "({ if: 10 }).if @/ 5", false, "2"},
    {"after a comment", "var a = 9 /* c */ @/ 3;\na", false, "3"},
    {"after this", "(function () { return this @/ 1; }).call(4)", false, "4"},
};

TEST(SlashContexts, TheWalkReadsEachSlashAsTheEngineDoes)
{
    for (const SlashCase& c : kSlashCases) {
        SCOPED_TRACE(c.name);
        QString script = QString::fromUtf8(c.script);
        // Removing the '@' moves the marked '/' into the marker's index, so that index is the
        // slash's offset in the script; in "!@/x/" the marker is at 1, and so is the slash after
        // removal. A row without a marker stops the test here.
        const qsizetype slash = script.indexOf(u'@');
        ASSERT_GE(slash, 0);
        script.remove(slash, 1);

        // A fresh engine for each case keeps globals such as o or a from one script out of the
        // next.
        QJSEngine engine;
        const QJSValue direct = engine.evaluate(script);
        EXPECT_EQ(direct.toString().toStdString(), c.value) << "the engine";

        const JoinedScript joined(script.split(u'\n'));
        const LineReportPlan plan = LineReports::Place(joined);
        // The walk must follow the whole script; without this the membership check below would say
        // nothing.
        ASSERT_TRUE(plan.understood);
        EXPECT_EQ(plan.regexes.contains(slash), c.regex) << "the walk";

        // An empty LineCommand is defined first, so any LineCommand calls in the built body run
        // without effect and the body's value is the script's alone.
        QJSEngine built;
        built.evaluate(QStringLiteral("function LineCommand() {}"));
        const QJSValue onPage = built.evaluate(ScriptPage::BuildBody(script.split(u'\n')));
        EXPECT_EQ(onPage.toString().toStdString(), c.value) << "the page body";
    }
}

} // namespace
