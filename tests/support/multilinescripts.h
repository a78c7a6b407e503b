/*
 * Holds a table of named JavaScript programs and a helper that runs one of them in a fresh
 * QJSEngine and returns what each SendToLog call received, in call order. Each table entry pairs a
 * label with the full script text. The helper first defines a recording SendToLog, then evaluates
 * the text so its declarations are made and its top-level statements run, and only then calls
 * main(). Each call builds and discards its own engine, so scripts share no state and can run in
 * any order. An error at either step replaces the whole result with a single "ERROR: " entry.
 */
#pragma once
// Valid scripts in the shapes that go over several lines or hide braces and
// control words (calls, literals and chains over lines, case labels on
// lines of their own, brace-less bodies, nested functions, comments,
// strings, regular expressions and template literals holding braces and
// keywords), and what SendToLog gets when the engine runs them as written.
#include <QJSEngine>
#include <QJSValue>
#include <QString>
#include <QStringList>

namespace multilinescripts {

// One test case: a label and the source to run, both raw pointers to string literals in kScripts,
// so entries last for the whole program and need no freeing. The struct holds no length; each text
// runs up to its literal's terminating zero.
struct Script {
    // A CamelCase label for the shape the script exercises, such as DanglingElse; it is not part
    // of the script text.
    const char* name;
    const char* text; // lines end with "\n"
};

// Every entry defines a function main, and the expected logs follow from standard JavaScript rules
// for line breaks. In ReturnBeforeALineEnd a return followed by a line break returns undefined, so
// main logs "undefined | BLUE". In NoSemicolons the lone ++ attaches to b on the next line, giving
// "1 2" and then "1 3". In LinesThatContinueTheStatementAbove no semicolon is inserted before ( or
// [, so r is "id called", v is [10, 20][1], which is 20, and w is 1 + 2 - 12 = -9. DanglingElse
// logs "a not b" because else binds to the nearer if.
inline const Script kScripts[] = {
    {"CallOverThreeLines", "function main() {\n"
                           "    SendToLog(\n"
                           "        \"fine\",\n"
                           "        \"BLUE\");\n"
                           "    SendToLog(\"after\", \"BLUE\");\n"
                           "}\n"},
    {"ObjectLiteralOverLines", "function main() {\n"
                               "    var o = {\n"
                               "        a: 1,\n"
                               "        b: \"two\",\n"
                               "        c: { d: [3,\n"
                               "                 4] }\n"
                               "    };\n"
                               "    SendToLog(o.a + o.b + o.c.d.join(\",\"), \"BLUE\");\n"
                               "}\n"},
    {"MethodChain", "function main() {\n"
                    "    var s = [3, 1, 2]\n"
                    "        .sort()\n"
                    "        .join(\"-\");\n"
                    "    SendToLog(s, \"BLUE\");\n"
                    "}\n"},
    {"SwitchLabelsOnTheirOwnLines", "function main() {\n"
                                    "    var keys = [\"a\", \"b\", \"z\"];\n"
                                    "    for (var i = 0; i < keys.length; i++) {\n"
                                    "        switch (keys[i]) {\n"
                                    "        case \"a\":\n"
                                    "            SendToLog(\"was a\", \"BLUE\");\n"
                                    "            break;\n"
                                    "        case \"b\":\n"
                                    "        case \"c\":\n"
                                    "            SendToLog(\"was b or c\", \"BLUE\");\n"
                                    "            break;\n"
                                    "        default:\n"
                                    "            SendToLog(\"other\", \"BLUE\");\n"
                                    "        }\n"
                                    "    }\n"
                                    "}\n"},
    {"ForBodyOnTheNextLine", "function main() {\n"
                             "    for (var i = 0; i < 3; i++)\n"
                             "        SendToLog(i, \"BLUE\");\n"
                             "    SendToLog(\"done\", \"BLUE\");\n"
                             "}\n"},
    {"IfElseBodiesOnTheNextLines", "function main() {\n"
                                   "    for (var i = 0; i < 2; i++)\n"
                                   "        if (i === 0)\n"
                                   "            SendToLog(\"zero\", \"BLUE\");\n"
                                   "        else\n"
                                   "            SendToLog(\"not zero\", \"BLUE\");\n"
                                   "    if (false)\n"
                                   "        SendToLog(\"never\", \"RED\");\n"
                                   "    SendToLog(\"end\", \"BLUE\");\n"
                                   "}\n"},
    {"DanglingElse", "function main() {\n"
                     "    var a = true, b = false;\n"
                     "    if (a)\n"
                     "        if (b)\n"
                     "            SendToLog(\"a and b\", \"BLUE\");\n"
                     "        else\n"
                     "            SendToLog(\"a not b\", \"BLUE\");\n"
                     "}\n"},
    {"ElseIfChain", "function main() {\n"
                    "    for (var n = 0; n < 4; n++) {\n"
                    "        if (n === 0) {\n"
                    "            SendToLog(\"first\", \"BLUE\");\n"
                    "        } else if (n === 1)\n"
                    "            SendToLog(\"second\", \"BLUE\");\n"
                    "        else if (n === 2) SendToLog(\"third\", \"BLUE\");\n"
                    "        else {\n"
                    "            SendToLog(\"rest\", \"BLUE\");\n"
                    "        }\n"
                    "    }\n"
                    "}\n"},
    {"WhileAndDoBodies", "function main() {\n"
                         "    var i = 0;\n"
                         "    while (i < 2)\n"
                         "        SendToLog(\"while \" + i++, \"BLUE\");\n"
                         "    do\n"
                         "        SendToLog(\"do \" + i--, \"BLUE\");\n"
                         "    while (i > 0)\n"
                         "    SendToLog(\"i=\" + i, \"BLUE\");\n"
                         "}\n"},
    {"NestedFunctionsAndHoisting", "function later() {\n"
                                   "    return \"declared apart\";\n"
                                   "}\n"
                                   "function main() {\n"
                                   "    SendToLog(inner(2), \"BLUE\");\n"
                                   "    var twice = function (x) {\n"
                                   "        var y = x * 2;\n"
                                   "        return y;\n"
                                   "    };\n"
                                   "    SendToLog(twice(5), \"BLUE\");\n"
                                   "    SendToLog(later(), \"BLUE\");\n"
                                   "    function inner(n) {\n"
                                   "        return \"inner \" + n;\n"
                                   "    }\n"
                                   "}\n"},
    {"CallbacksOverLines", "function main() {\n"
                           "    [1, 2, 3].forEach(function (x) {\n"
                           "        if (x !== 2)\n"
                           "            SendToLog(\"item \" + x, \"BLUE\");\n"
                           "    });\n"
                           "    var sum = [4, 5].reduce(function (a, b) {\n"
                           "        return a + b;\n"
                           "    }, 0);\n"
                           "    SendToLog(sum, \"BLUE\");\n"
                           "}\n"},
    {"ArrowFunctions", "function main() {\n"
                       "    const sq = x =>\n"
                       "        x * x;\n"
                       "    const show = (a, b) => {\n"
                       "        SendToLog(a + \":\" + b, \"BLUE\");\n"
                       "    };\n"
                       "    show(sq(3), [1, 2].map(v => ({ v: v }))\n"
                       "        .map(o => o.v).join(\"\"));\n"
                       "}\n"},
    {"CommentsHoldingBracesAndKeywords", "function main() {\n"
                                         "    // } else { for (;;) if\n"
                                         "    SendToLog(\"one\", \"BLUE\"); // }\n"
                                         "    /* { var x = 1;\n"
                                         "       for (;;) } */\n"
                                         "    SendToLog(/* } */ \"two\", \"BLUE\");\n"
                                         "}\n"
                                         "// the end }\n"},
    {"StringsHoldingBracesAndKeywords", "function main() {\n"
                                        "    SendToLog(\"} else {\", \"BLUE\");\n"
                                        "    SendToLog('for (var i; if) {', \"BLUE\");\n"
                                        "    var q = \"\\\"}\\\"\" + '\\'{\\'';\n"
                                        "    SendToLog(q, \"BLUE\");\n"
                                        "}\n"},
    {"RegularExpressions", "function main() {\n"
                           "    var s = \"a{b}c/d\";\n"
                           "    SendToLog(s.replace(/[{}]/g, \"_\"), \"BLUE\");\n"
                           "    SendToLog(s.split(/\\//).length, \"BLUE\");\n"
                           "    var half = 10 / 2 / 5;\n"
                           "    if (/}/.test(s)) SendToLog(\"brace \" + half, \"BLUE\");\n"
                           "    var r = /[/]{1}/;\n"
                           "    SendToLog(r.test(s), \"BLUE\");\n"
                           "}\n"},
    {"TemplateLiterals", "function main() {\n"
                         "    var n = 2;\n"
                         "    SendToLog(`sum ${n + 1} } {`, \"BLUE\");\n"
                         "    SendToLog(`first\n"
                         "if { second`.length, \"BLUE\");\n"
                         "    SendToLog(`outer ${`inner ${n}`} ${ {a: 1}.a }`, \"BLUE\");\n"
                         "}\n"},
    {"LabelledLoops", "function main() {\n"
                      "    outer:\n"
                      "    for (var i = 0; i < 3; i++) {\n"
                      "        for (var j = 0; j < 3; j++) {\n"
                      "            if (j === 1)\n"
                      "                continue outer;\n"
                      "            SendToLog(i + \",\" + j, \"BLUE\");\n"
                      "        }\n"
                      "    }\n"
                      "}\n"},
    {"ReturnBeforeALineEnd", "function nothing() {\n"
                             "    return\n"
                             "        \"lost\";\n"
                             "}\n"
                             "function main() {\n"
                             "    SendToLog(typeof nothing(), \"BLUE\");\n"
                             "}\n"},
    {"NoSemicolons", "function main() {\n"
                     "    var a = 1\n"
                     "    var b = a\n"
                     "    b++\n"
                     "    SendToLog(a + \" \" + b, \"BLUE\")\n"
                     "    a\n"
                     "    ++b\n"
                     "    SendToLog(a + \" \" + b, \"BLUE\")\n"
                     "}\n"},
    {"LinesThatContinueTheStatementAbove", "function id(x) { return \"id \" + x; }\n"
                                           "function main() {\n"
                                           "    var r = id\n"
                                           "    (\"called\")\n"
                                           "    SendToLog(r, \"BLUE\")\n"
                                           "    var v = [10, 20]\n"
                                           "    [1]\n"
                                           "    SendToLog(v, \"BLUE\")\n"
                                           "    var w = 1\n"
                                           "        + 2\n"
                                           "        - 3 * 4\n"
                                           "    SendToLog(w, \"BLUE\")\n"
                                           "}\n"},
    {"TryCatchFinally", "function main() {\n"
                        "    try {\n"
                        "        SendToLog(\"try\", \"BLUE\");\n"
                        "        throw new Error(\n"
                        "            \"thrown\");\n"
                        "    } catch (e) {\n"
                        "        SendToLog(\"caught \" + e.message, \"BLUE\");\n"
                        "    } finally {\n"
                        "        SendToLog(\"finally\", \"BLUE\");\n"
                        "    }\n"
                        "}\n"},
    {"ConditionalOverLines", "function main() {\n"
                             "    var t = 3 > 2\n"
                             "        ? \"yes\"\n"
                             "        : \"no\";\n"
                             "    SendToLog(t, \"BLUE\");\n"
                             "}\n"},
    {"KeywordLettersInsideWords", "function main() {\n"
                                  "    var formatted = JSON.stringify({ Wifi: \"on\", format: 1 });\n"
                                  "    SendToLog(formatted, \"BLUE\");\n"
                                  "    var Information = \"varied\"; SendToLog(Information, \"BLUE\");\n"
                                  "    SendToLog(\"elsewhere\", \"BLUE\");\n"
                                  "}\n"},
    {"DeclarationsOverLines", "function main() {\n"
                              "    var a = 1,\n"
                              "        b = 2,\n"
                              "        c = a +\n"
                              "            b;\n"
                              "    let d = [a,\n"
                              "             b, c];\n"
                              "    SendToLog(d.join(\" \"), \"BLUE\");\n"
                              "}\n"},
    {"ObjectMethodsAndAccessors", "function main() {\n"
                                  "    var o = {\n"
                                  "        get five() { return 5; },\n"
                                  "        twice(x) {\n"
                                  "            var r = x * 2;\n"
                                  "            return r;\n"
                                  "        },\n"
                                  "        \"quoted key\": function () {\n"
                                  "            return \"quoted\";\n"
                                  "        }\n"
                                  "    };\n"
                                  "    SendToLog(o.twice(o.five) + o[\"quoted key\"](), \"BLUE\");\n"
                                  "}\n"},
    {"ImmediatelyCalledFunction", "function main() {\n"
                                  "    var r = (function () {\n"
                                  "        SendToLog(\"inside\", \"BLUE\");\n"
                                  "        return \"returned\";\n"
                                  "    })();\n"
                                  "    ;(function () { SendToLog(r, \"BLUE\"); })()\n"
                                  "}\n"},
    {"SwitchWithBlocksAndFallThrough", "function main() {\n"
                                       "    for (var k = 0; k < 3; k++)\n"
                                       "        switch (k) {\n"
                                       "        case 0: {\n"
                                       "            SendToLog(\"zero\", \"BLUE\");\n"
                                       "        }\n"
                                       "        case 1: SendToLog(\"zero or one\", \"BLUE\"); break;\n"
                                       "        default:\n"
                                       "        case 5:\n"
                                       "            SendToLog(\"default \" + (k > 1 ? \"two\" :\n"
                                       "                \"less\"), \"BLUE\");\n"
                                       "        }\n"
                                       "}\n"},
    {"TopLevelStatementsBeforeMain", "var calls = 0;\n"
                                     "var greeting = [\"hello\",\n"
                                     "    \"world\"].join(\" \");\n"
                                     "if (greeting)\n"
                                     "    calls++;\n"
                                     "function main() {\n"
                                     "    SendToLog(greeting + \" \" + calls, \"BLUE\");\n"
                                     "}\n"},
    {"StrictDirectiveKept", "function strictOne() {\n"
                            "    \"use strict\";\n"
                            "    try {\n"
                            "        undeclaredName = 1;\n"
                            "        return \"sloppy\";\n"
                            "    } catch (e) {\n"
                            "        return \"strict\";\n"
                            "    }\n"
                            "}\n"
                            "function main() {\n"
                            "    SendToLog(strictOne(), \"BLUE\");\n"
                            "}\n"},
    {"DoWhileWithoutSemicolon", "function main() {\n"
                                "    var i = 0;\n"
                                "    do { i++ } while (i < 3) SendToLog(\"after do \" + i, \"BLUE\")\n"
                                "}\n"},
    {"ForInAndForOfBodies", "function main() {\n"
                            "    var o = { x: 1, y: 2 };\n"
                            "    for (var k in o)\n"
                            "        SendToLog(k + \"=\" + o[k], \"BLUE\");\n"
                            "    for (const v of [7, 8])\n"
                            "        SendToLog(\"of \" + v, \"BLUE\");\n"
                            "}\n"},
    {"ClassOverLines", "class Counter {\n"
                       "    constructor(start) {\n"
                       "        this.n = start;\n"
                       "    }\n"
                       "    next() {\n"
                       "        this.n++;\n"
                       "        return this.n;\n"
                       "    }\n"
                       "}\n"
                       "function main() {\n"
                       "    const c = new Counter(\n"
                       "        10);\n"
                       "    c.next();\n"
                       "    SendToLog(\"count \" + c.next(), \"BLUE\");\n"
                       "}\n"},
    {"BodyAfterACommentLine", "function main() {\n"
                              "    if (true)\n"
                              "        // the body follows\n"
                              "        SendToLog(\"body\", \"BLUE\");\n"
                              "    for (var i = 0; i < 2; i++) /* one */ SendToLog(\"loop \" + i, \"BLUE\");\n"
                              "}\n"},
    {"ReturnedObjectOverLines", "function make() {\n"
                                "    return {\n"
                                "        a: \"made\",\n"
                                "        f: function () { return this.a; }\n"
                                "    };\n"
                                "}\n"
                                "function main() {\n"
                                "    SendToLog(make().f(), \"BLUE\");\n"
                                "}\n"},
    {"ClosuresOverLines", "function counter() {\n"
                          "    var n = 0;\n"
                          "    return function () {\n"
                          "        n += 1;\n"
                          "        return n;\n"
                          "    };\n"
                          "}\n"
                          "function main() {\n"
                          "    var next = counter();\n"
                          "    next();\n"
                          "    SendToLog(\"closure \" + next(), \"BLUE\");\n"
                          "}\n"},
    {"LastBraceAfterTrailingComment", "function main() {\n"
                                      "    SendToLog(\"only\", \"BLUE\");\n"
                                      "} // main ends here { not a brace\n"},
};

// What SendToLog got ("text | colour", as the run log writes its
// parameters) when a plain engine runs the script and then main(); an
// error as "ERROR: ...".
inline QStringList DirectSendToLog(const QString& script)
{
    // A new engine for each call, destroyed on return, so qbLogged, main and any top-level
    // variables from one script never reach the next. Nothing is installed into the engine here
    // beyond what the next evaluate defines.
    QJSEngine engine;
    // The log is defined before the script text runs, so top-level statements in the script can
    // already call SendToLog. Each call appends String(text) + " | " + String(colour) to the
    // global array qbLogged. String turns numbers and booleans into text, so SendToLog(i, "BLUE")
    // with i equal to 0 records "0 | BLUE", and a missing colour would be recorded as "undefined".
    // The value this evaluate returns is not checked.
    engine.evaluate(QStringLiteral("var qbLogged = [];\n"
                                   "function SendToLog(text, colour) { qbLogged.push(String(text) + \" | \" + String(colour)); }"));
    QJSValue result = engine.evaluate(script, QStringLiteral("script"), 1);
    // main() is called only when the script itself evaluated without an uncaught exception, so a
    // syntax error is reported as it is and not hidden behind a ReferenceError for a main that was
    // never defined. A script that runs but defines no main gets that ReferenceError from this
    // call instead.
    if (!result.isError())
        result = engine.evaluate(QStringLiteral("main()"));
    // An error from either step wins over anything already logged. The list then holds only
    // "ERROR: " followed by the error's text, which for a standard error object is its name, a
    // colon and its message. Entries pushed before the throw are dropped. Errors a script catches
    // itself, as in TryCatchFinally, never reach this branch.
    if (result.isError())
        return {QStringLiteral("ERROR: ") + result.toString()};
    // Reads the array back through the engine and converts it to a QStringList. Each element is
    // already a string because SendToLog stored String(...) results. Entries keep call order, so
    // WhileAndDoBodies yields "while 0", "while 1", "do 2", "do 1" and then "i=0", each with " |
    // BLUE". A main that never calls SendToLog yields an empty list, which differs from the
    // one-entry error list.
    return engine.evaluate(QStringLiteral("qbLogged")).toVariant().toStringList();
}

} // namespace multilinescripts
