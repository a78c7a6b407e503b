// Which reported statement holds each line of a script: the innermost one
// whose text goes over it, so a break point on any of its lines holds there.
#include "run/statementlines.h"

#include <gtest/gtest.h>

namespace {

// holding has one entry per script line, in order, so its size must equal the number of lines
// HoldingOf yields.
struct Row {
    const char* name;
    const char* script; // lines end with \n
    std::vector<int> holding; // for each line from 1: the statement's line, 0 none
};

// Every script ends with a line end, so the split gives one empty part after the last line: two
// lines split into three parts, the last empty, and dropping it leaves one entry per line.
std::vector<int> HoldingOf(const char* script)
{
    QStringList lines = QString::fromUtf8(script).split(QLatin1Char('\n'));
    lines.removeLast(); // after the last line end
    return StatementLines::Of(lines);
}

TEST(StatementLines, EachLineBelongsToTheInnermostStatementOverIt)
{
    const Row rows[] = {
        {"a call over two lines",
         "function main() {\n    SendToLog(\"a\",\n              \"b\");\n    SetWait(1);\n}\n",
         {0, 2, 2, 4, 0}},
        {"a condition over two lines and the branches' statements",
         "function main() {\n    if (a &&\n        b) {\n        c();\n    } else {\n        d(1,\n          2);\n    }\n}\n",
         {0, 2, 2, 4, 2, 6, 6, 2, 0}},
        {"a semicolon inserted before a declaration",
         "function main() {\n    x = f(1,\n          2)\n}\nfunction g() {\n    y()\n}\n",
         {0, 2, 2, 0, 0, 6, 0}},
        {"a loop head and its brace-less body, each over two lines",
         "function main() {\n    for (var i = 0;\n         i < 2; i++)\n        SetVal(\"i\",\n               i);\n}\n",
         {0, 2, 2, 4, 4, 0}},
        {"two statements that start on one line",
         "function main() {\n    a(); b(1,\n    2);\n    c();\n}\n",
         {0, 2, 2, 4, 0}},
        {"an object literal", "function main() {\n    var o = {\n        a: 1,\n        b: [2,\n            3]\n    };\n}\n",
         {0, 2, 2, 2, 2, 2, 0}},
        {"comments and blank lines between statements are none's",
         "function main() {\n    a(1, // one\n      2);\n\n    // a note\n    b();\n}\n",
         {0, 2, 2, 0, 0, 6, 0}},
        {"a template literal over lines", "function main() {\n    SendToLog(`a\nb`, \"BLUE\");\n    c();\n}\n",
         {0, 2, 2, 4, 0}},
        {"a callback's body and the lines after it",
         "function main() {\n    foo(function () {\n        bar();\n\n    });\n}\n",
         {0, 2, 3, 2, 2, 0}},
        {"a key after a method of an object literal",
         "function main() {\n    var o = {\n        m() {\n            a();\n        },\n        k: 2\n    };\n}\n",
         {0, 2, 2, 4, 2, 2, 2, 0}},
        {"a chain after a callback",
         "function main() {\n    var s = [1, 2].map(function (x) {\n        return x;\n    }).join(\",\");\n}\n",
         {0, 2, 3, 2, 0}},
        {"labels on lines of their own belong to their loop's line",
         "function main() {\n    a();\n    outer:\n    inner:\n    while (go()) {\n        b();\n    }\n}\n",
         {0, 2, 5, 5, 5, 6, 5, 0}},
        {"a do-while's condition holds its own lines",
         "function main() {\n    do {\n        k++;\n    } while (k < 3 &&\n             go());\n}\n",
         {0, 2, 3, 4, 4, 0}},
        {"a regular expression that holds a quote and a brace",
         "function main() {\n    var r = /[\"}]/g.test(\n        s);\n    d();\n}\n",
         {0, 2, 2, 4, 0}},
        {"a switch's cases", "function main() {\n    switch (v) {\n    case 1:\n        a(1,\n          2)\n    case 2:\n        b();\n    }\n}\n",
         {0, 2, 2, 4, 4, 2, 7, 2, 0}},
        {"a script that cannot be followed", "function main() {\n    a(;\n}\n", {0, 0, 0}},
        {"a division after a postfix increment",
         "function main() {\n    x = a++ / 2 + b(1,\n        2) / 3;\n    c();\n}\n",
         {0, 2, 2, 4, 0}},
        {"a keyword member divided in a substitution",
         "function main() {\n    SendToLog(`${o.default / 1000}`,\n        \"BLUE\");\n    c();\n}\n",
         {0, 2, 2, 4, 0}},
        {"an end tag in a string inside a statement",
         "function main() {\n    SendToLog(\"</script>\",\n        \"BLUE\");\n    c();\n}\n",
         {0, 2, 2, 4, 0}},
    };
    // Whole vectors are compared, so a row fails on any line's mismatch or on a length that
    // differs from its line count; the row's name labels the failure, and later rows still run.
    for (const Row& row : rows)
        EXPECT_EQ(HoldingOf(row.script), row.holding) << row.name;
}

} // namespace
