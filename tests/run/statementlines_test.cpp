// Where the reported statements of a script lie: each with the last line of
// its own text, so a break point on any of those lines holds at it.
#include "run/statementlines.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* name;
    const char* script; // lines end with \n
    std::vector<std::pair<int, int>> spans; // first and last line, from 1
};

std::vector<std::pair<int, int>> SpansOf(const char* script)
{
    QStringList lines = QString::fromUtf8(script).split(QLatin1Char('\n'));
    std::vector<std::pair<int, int>> out;
    for (const StatementSpan& s : StatementLines::Of(lines))
        out.emplace_back(s.first, s.last);
    return out;
}

TEST(StatementLines, EachStatementWithTheLinesOfItsOwnText)
{
    const Row rows[] = {
        {"a call over two lines",
         "function main() {\n    SendToLog(\"a\",\n              \"b\");\n    SetWait(1);\n}\n",
         {{2, 3}, {4, 4}}},
        {"a condition over two lines and the branches' statements",
         "function main() {\n    if (a &&\n        b) {\n        c();\n    } else {\n        d(1,\n          2);\n    }\n}\n",
         {{2, 3}, {4, 4}, {6, 7}}},
        {"a semicolon inserted before a declaration",
         "function main() {\n    x = f(1,\n          2)\n}\nfunction g() {\n    y()\n}\n",
         {{2, 3}, {6, 6}}},
        {"a loop head and its brace-less body, each over two lines",
         "function main() {\n    for (var i = 0;\n         i < 2; i++)\n        SetVal(\"i\",\n               i);\n}\n",
         {{2, 3}, {4, 5}}},
        {"two statements that start on one line",
         "function main() {\n    a(); b(1,\n    2);\n    c();\n}\n",
         {{2, 3}, {4, 4}}},
        {"an object literal",
         "function main() {\n    var o = {\n        a: 1,\n        b: [2,\n            3]\n    };\n}\n",
         {{2, 6}}},
        {"comments and blank lines after a statement are not its own",
         "function main() {\n    a(1, // one\n      2);\n\n    // a note\n    b();\n}\n",
         {{2, 3}, {6, 6}}},
        {"a template literal over lines",
         "function main() {\n    SendToLog(`a\nb`, \"BLUE\");\n    c();\n}\n",
         {{2, 3}, {4, 4}}},
        {"a function's body reports its own lines",
         "function main() {\n    foo(function () {\n        bar();\n    });\n}\n",
         {{2, 2}, {3, 3}}},
        {"a regular expression that holds a quote and a brace",
         "function main() {\n    var r = /[\"}]/g.test(\n        s);\n    d();\n}\n",
         {{2, 3}, {4, 4}}},
        {"a switch's cases",
         "function main() {\n    switch (v) {\n    case 1:\n        a(1,\n          2)\n    case 2:\n        b();\n    }\n}\n",
         {{2, 2}, {4, 5}, {7, 7}}},
        {"a script that cannot be followed", "function main() {\n    a(;\n}\n", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SpansOf(row.script), row.spans) << row.name;
}

} // namespace
