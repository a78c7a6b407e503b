#include "run/jsparserdlg.h"

#include <gtest/gtest.h>

namespace {

struct BodyCase {
    const char* name;
    QStringList lines;
    QString body;
};

class BodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyTest, ScriptTextBecomesPageBody)
{
    EXPECT_EQ(ScriptPage::BuildBody(GetParam().lines).toStdString(), GetParam().body.toStdString());
}

const QString kQuit = QStringLiteral("\nToolQuit();\n}\n");

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyTest,
    ::testing::Values(
        BodyCase{"three_line_main", {"function main() {", "    M.Touch(1,2,3);", "}"},
                 "function main() {\nLineCommand(2);    M.Touch(1,2,3);" + kQuit},
        BodyCase{"trailing_comment_no_report", {"function main() {", "x(); // tap", "}"},
                 "function main() {\nx(); // tap" + kQuit},
        BodyCase{"alert_replaced_keeps_report", {"function main() {", "alert(1); alert (2);", "}"},
                 "function main() {\nLineCommand(2);AlertCommand(1); AlertCommand (2);" + kQuit},
        BodyCase{"alertTitle_keeps_alert", {"function main() {", "alert(alertTitle);", "}"},
                 "function main() {\nLineCommand(2);alert(alertTitle);" + kQuit},
        BodyCase{"alert_whole_word_only", {"function main() {", "myalert(1); alerts(2); SendToLog(\"alert me\", \"RED\");", "}"},
                 "function main() {\nLineCommand(2);myalert(1); alerts(2); SendToLog(\"alert me\", \"RED\");" + kQuit},
        BodyCase{"control_words_by_substring", {"function main() {", "M.IsWifiStateConnected();", "x = Information;", "}"},
                 "function main() {\nM.IsWifiStateConnected();\nx = Information;" + kQuit},
        BodyCase{"blank_only_line_reported", {"function main() {", "   ", "}"},
                 "function main() {\nLineCommand(2);" + kQuit},
        BodyCase{"empty_lines_dropped_numbers_kept", {"function main() {", "", "", "a();", "}"},
                 "function main() {\nLineCommand(4);a();" + kQuit},
        BodyCase{"no_brace_at_all", {"a();", "b();"}, kQuit},
        BodyCase{"brace_only_at_start", {"}"}, kQuit},
        BodyCase{"braces_inside_statement_no_report", {"function main() {", "if (x) { y(); }", "z(); }"},
                 "function main() {\nif (x) { y(); }\nz();" + kQuit},
        // The character before the last brace is kept unless it is blank.
        BodyCase{"cut_keeps_significant_character", {"function main() { a(1)}"},
                 "function main() { a(1)" + kQuit},
        BodyCase{"function_after_main_gets_the_quit", {"function main() {", "a();", "}", "function helper() {", "b();", "}"},
                 "function main() {\nLineCommand(2);a();\n}\nfunction helper() {\nLineCommand(5);b();" + kQuit}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(ScriptPage, GoldenFullPage)
{
    const QString prefix = QStringLiteral("LIB();\n</script>\n<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");
    const QString page = ScriptPage::Compose(prefix, ScriptPage::BuildBody({"function main() {", "  M.Touch(1,2,3);", "}"}));

    QString expected = QStringLiteral(
        "<html> <head> <meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no\"/> "
        "<script type=\"text/javascript\">");
    expected += prefix;
    expected += QStringLiteral("function main() {\nLineCommand(2);  M.Touch(1,2,3);\nToolQuit();\n}\n</script>\n");
    const QStringList ids = ScriptPage::TailInputIds();
    ASSERT_EQ(ids.size(), 70);
    EXPECT_EQ(ids.first(), "LINE");
    EXPECT_EQ(ids.last(), "retDevGetATCmd");
    for (const QString& id : ids) {
        expected += id == QLatin1String("Exception")
                        ? QStringLiteral("<input type=\"hidden\" name=\"Exception\" ID=\"Exception\" VALUE=\"0\">\n")
                        : QStringLiteral("<input type=\"hidden\" name=\"%1\" ID=\"%1\">\n").arg(id);
    }
    expected += QStringLiteral("</head>\n<body onload=\"main()\">\n</body>\n</html>");
    EXPECT_EQ(page.toStdString(), expected.toStdString());
}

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
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptPage::ReplaceAlert(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}

} // namespace
