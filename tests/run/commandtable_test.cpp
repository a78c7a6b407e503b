/*
 * Tests the table that maps page element ids to commands. Table-driven cases each click one
 * command and compare the device calls, reply text and report record through
 * CommandFixture::CheckRow. Other tests cover failed device answers, end codes, the end-of-script
 * record, line reports to the editor hook, and splitting values into fields with backslash
 * escapes. The last tests check the table's shape against the record kinds, so that codes of
 * commands and of the program's own records never collide.
 */
#include "commandfixture.h"

#include "output/recordkinds.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>
#include <optional>

namespace {

class CommandRowTest : public CommandFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(CommandRowTest, ValueBecomesCallReplyAndRecord)
{
    // count is set to 5 and the loop count to 7 so that GetVal, ErrorCount and GetLoopCount have
    // values to answer with.
    cmd.vars[QStringLiteral("count")] = QStringLiteral("5");
    frame.loopCount = 7;
    CheckRow(GetParam());
}

// Touch with "M" calls device 0 and records device 1, while "S", "s" or an empty first field call
// device 1 and record device 2. A missing number is passed as 0 and recorded as empty. "abc" is
// passed as 0 but recorded as written. Fields past the third are dropped. SendToReport records
// only two of its three fields.
INSTANTIATE_TEST_SUITE_P(
    Registry, CommandRowTest,
    ::testing::Values(
        RowCase{"Touch", "M|540|960|70", "Touch(0,540,960,70)", "retTouch", "1", 21, 3, 1, "540 | 960 | 70", "TRUE"},
        RowCase{"Touch", "S|540|960|70", "Touch(1,540,960,70)", "retTouch", "1", 21, 3, 2, "540 | 960 | 70", "TRUE"},
        RowCase{"Touch", "s|540|960|70", "Touch(1,540,960,70)", "retTouch", "1", 21, 3, 2, "540 | 960 | 70", "TRUE"},
        RowCase{"Touch", "|540|960|70", "Touch(1,540,960,70)", "retTouch", "1", 21, 3, 2, "540 | 960 | 70", "TRUE"},
        RowCase{"Touch", "M|540", "Touch(0,540,0,0)", "retTouch", "1", 21, 3, 1, "540 |  | ", "TRUE"},
        RowCase{"Touch", "M|abc|960|70|9", "Touch(0,0,960,70)", "retTouch", "1", 21, 3, 1, "abc | 960 | 70", "TRUE"},
        RowCase{"SetWait", "1500", "SetWait(1500)", nullptr, "", 38, 3, 0, "1500", "TRUE"},
        RowCase{"SetWait", "soon", "SetWait(0)", nullptr, "", 38, 3, 0, "soon", "TRUE"},
        RowCase{"SendToLog", "hello|RED", "SendToLog(hello,RED)", nullptr, "", 233, 1, 0, "hello | RED", ""},
        RowCase{"SendSuccessRate", "a|b|c", "", nullptr, "", 235, 1, 0, "a | b | c", ""},
        RowCase{"SendSuccessRate", "a", "", nullptr, "", 235, 1, 0, "a |  | ", ""},
        RowCase{"SendToReport", "x|y|z", "", nullptr, "", 234, 1, 0, "x | y", ""},
        RowCase{"FileWrite", "out.txt|a^b^c", "FileWrite(out.txt,a^b^c)", "retFileWrite", "1", 50, 2, 0,
                "out.txt | a^b^c", "TRUE"},
        RowCase{"TestStop", std::nullopt, "OnStop", "retTestStop", "1", 51, 2, 0, "", "TRUE"},
        RowCase{"GetVal", "count", "GetVal(count)", "retGetVal", "5", 0, 0, 0, "", ""},
        RowCase{"GetVal", "missing", "GetVal(missing)", "retGetVal", "", 0, 0, 0, "", ""},
        RowCase{"SetVal", "count|6|x", "SetVal(count,6)", nullptr, "", 0, 0, 0, "", ""},
        RowCase{"SetVal", "name", "SetVal(name,)", nullptr, "", 0, 0, 0, "", ""},
        RowCase{"ClerVal", "ignored", "ClerVal()", nullptr, "", 0, 0, 0, "", ""},
        RowCase{"GetBugreport", "M", "GetBugreport(0)", nullptr, "", 0, 0, 0, "", ""},
        RowCase{"GetBugreport", "M|", "GetBugreport(1)", nullptr, "", 0, 0, 0, "", ""},
        RowCase{"GetLoopCount", std::nullopt, "", "retGetLoopCount", "7", 0, 0, 0, "", ""},
        RowCase{"ErrorCount", "3", "5:3", nullptr, "", 0, 0, 0, "", ""},
        RowCase{"AlertCommand", "a <b>|c", "Box(a <b>|c)", nullptr, "", 0, 0, 0, "", ""}));

TEST_F(CommandFixture, FailedOperationIsAnAnswerNotAnError)
{
    // The device answers 0 for both commands. The replies read "0" and the records say FALSE, yet
    // success stays 1, so a failed operation is still recorded as a command that ran.
    cmd.intAnswer[QStringLiteral("Touch")] = 0;
    cmd.fileWriteAnswer = 0;
    MakePage({"Touch", "retTouch", "FileWrite", "retFileWrite"},
             {{"Touch", "M|1|2|3"}, {"FileWrite", "/no/such/dir/x|a"}});
    Click(QStringLiteral("Touch"));
    Click(QStringLiteral("FileWrite"));
    EXPECT_EQ(Value(QStringLiteral("retTouch")), "0");
    EXPECT_EQ(Value(QStringLiteral("retFileWrite")), "0");
    ASSERT_EQ(output.records.size(), 2u);
    EXPECT_EQ(output.records[0].result, "FALSE");
    EXPECT_EQ(output.records[1].result, "FALSE");
    EXPECT_EQ(output.records[0].success, 1);
}

TEST_F(CommandFixture, MissingReplyElementOnlyLosesTheReply)
{
    // The page has no retTouch element. The device call and the record still happen.
    MakePage({"Touch"}, {{"Touch", "M|540|960|70"}});
    Click(QStringLiteral("Touch"));
    EXPECT_EQ(cmd.calls, QStringList{"Touch(0,540,960,70)"});
    ASSERT_EQ(output.records.size(), 1u);
    EXPECT_EQ(output.records[0].result, "TRUE");
}

TEST_F(CommandFixture, EndExecuteCodes)
{
    const struct {
        std::optional<QString> value;
        int code;
    } cases[] = {{"1", 1}, {"0", 0}, {"9", 9}, {"12", 0}, {"x", 0}, {"", 0}, {"1|more", 1}, {std::nullopt, 0}};
    for (const auto& c : cases) {
        ends.clear();
        QMap<QString, QString> values;
        if (c.value)
            values[QStringLiteral("End_Execute")] = *c.value;
        MakePage({"End_Execute"}, values);
        Click(QStringLiteral("End_Execute"));
        // Each click must call endScript exactly once.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0], c.code) << c.value.value_or("<unset>").toStdString();
    }
    EXPECT_TRUE(output.records.empty());
}

TEST_F(CommandFixture, LoopCountMsgWritesTheEndRecordOnlyWithAValue)
{
    frame.step = ScriptStepInfo{"case1", "/plans/case1.kx", 2, 5, true};
    MakePage({"LoopCountMsg"});
    Click(QStringLiteral("LoopCountMsg"));
    // With no value on the element, nothing is recorded and the output is not closed.
    EXPECT_TRUE(output.records.empty());
    EXPECT_EQ(output.closes, 0);

    for (const bool plan : {true, false}) {
        output.records.clear();
        frame.step.planRun = plan;
        MakePage({"LoopCountMsg"}, {{"LoopCountMsg", ""}});
        services.curLine = 33;
        Click(QStringLiteral("LoopCountMsg"));
        ASSERT_EQ(output.records.size(), 1u);
        const ReportRecord& r = output.records[0];
        EXPECT_EQ(r.code, plan ? 8 : 4);
        EXPECT_EQ(r.level, 2);
        EXPECT_EQ(r.line, 0);
        EXPECT_EQ(r.command, "SCRIPT END");
        EXPECT_EQ(r.name, "case1");
        EXPECT_EQ(r.path, "/plans/case1.kx");
        EXPECT_EQ(r.loop, 2);
        EXPECT_EQ(r.loopCount, 5);
    }
    EXPECT_EQ(output.closes, 2);
}

TEST_F(CommandFixture, LineReportsDriveTheHook)
{
    MakePage({"LINE", "Exception"}, {{"LINE", "12"}, {"Exception", "0"}});
    Click(QStringLiteral("LINE"));
    EXPECT_EQ(frame.status, QStringList{"3:0012"});
    EXPECT_EQ(editor.reported, std::vector<int>{12});
    EXPECT_EQ(services.curLine, 12);
    EXPECT_EQ(Value(QStringLiteral("Exception")), "0");

    // A device exception during the hook marks the page's Exception element.
    editor.hookAnswer = 0;
    page->SetValue(QStringLiteral("LINE"), QStringLiteral("0"));
    Click(QStringLiteral("LINE"));
    EXPECT_EQ(editor.reported.back(), 0);
    EXPECT_EQ(services.curLine, 0);
    EXPECT_EQ(Value(QStringLiteral("Exception")), "1");
    EXPECT_TRUE(output.records.empty());

    // No value: line 0 and no hook call.
    MakePage({"LINE"});
    services.curLine = 5;
    Click(QStringLiteral("LINE"));
    EXPECT_EQ(editor.reported.size(), 2u);
    EXPECT_EQ(services.curLine, 0);

    // Without an editor view the line is only stored.
    services.editor = nullptr;
    frame.status.clear();
    MakePage({"LINE"}, {{"LINE", "7x"}});
    Click(QStringLiteral("LINE"));
    EXPECT_EQ(services.curLine, 7);
    EXPECT_TRUE(frame.status.isEmpty());
    EXPECT_EQ(editor.reported.size(), 2u);
}

TEST(CommandTable, SplitFieldsByPosition)
{
    const struct {
        const char* value;
        int count;
        QStringList fields;
    } cases[] = {
        {"M|1|2", 3, {"M", "1", "2"}},
        {"M|1|2|3", 3, {"M", "1", "2"}},
        {"M", 3, {"M", "", ""}},
        {"", 2, {"", ""}},
        {"||", 3, {"", "", ""}},
        {"M,a,b", 3, {"M,a,b", "", ""}},
    };
    // SplitFields always returns exactly count fields. Extra fields are cut off and missing ones
    // are filled with empty text. A comma is ordinary text when the separator is '|'.
    for (const auto& c : cases)
        EXPECT_EQ(CommandTable::SplitFields(QString::fromUtf8(c.value), QLatin1Char('|'), c.count), c.fields) << c.value;
    EXPECT_EQ(CommandTable::SplitFields(QStringLiteral("M,C:\\a.txt,sdcard/a.txt"), QLatin1Char(','), 3),
              (QStringList{"M", "C:\\a.txt", "sdcard/a.txt"}));
}

TEST(CommandTable, EscapedSeparatorsStayInsideTheirField)
{
    const struct {
        const char* value;
        char separator;
        QStringList fields;
    } cases[] = {
        {"M|dumpsys battery \\| grep level", '|', {"M", "dumpsys battery | grep level", ""}},
        {"M,C:\\my\\,files\\a.txt,/sdcard/a\\,b", ',', {"M", "C:\\my,files\\a.txt", "/sdcard/a,b"}},
        {"M|C:\\dir\\\\|x", '|', {"M", "C:\\dir\\", "x"}},          // a path ending in "\"
        {"M|a\\\\\\|b|c", '|', {"M", "a\\|b", "c"}},                    // "\" then an escaped "|"
        {"M|\\\\server\\share", '|', {"M", "\\\\server\\share", ""}},   // inner backslashes pass as they are
        {"M|a,b|c", '|', {"M", "a,b", "c"}},                              // the other separator is text
        {"M|a\\,b", '|', {"M", "a,b", ""}},
        {"M|end\\\\", '|', {"M", "end\\", ""}},
    };
    // A backslash directly before either separator character is dropped and keeps that character
    // in its field. A run of backslashes before a separator or at the end is halved, and an odd
    // run also escapes the separator. Backslashes elsewhere pass unchanged. For example,
    // "C:\dir\\|x" gives "C:\dir\" and "x".
    for (const auto& c : cases)
        EXPECT_EQ(CommandTable::SplitFields(QString::fromUtf8(c.value), QLatin1Char(c.separator), 3), c.fields) << c.value;
    // An odd run of backslashes at the very end cannot be split unambiguously.
    for (const char* value : {"M|a\\", "M|x|\\\\\\", "\\"})
        EXPECT_FALSE(CommandTable::SplitFields(QString::fromUtf8(value), QLatin1Char('|'), 3)) << value;
}

TEST_F(CommandFixture, ValueThatCannotBeSplitRunsNothing)
{
    // The trailing backslash makes the value impossible to split. So no device call is made, the
    // reply is set to "0", and one output line naming FileWrite is written instead of a record.
    MakePage({"FileWrite", "retFileWrite"}, {{"FileWrite", "out.txt|half\\"}});
    Click(QStringLiteral("FileWrite"));
    EXPECT_TRUE(cmd.calls.isEmpty());
    EXPECT_EQ(Value(QStringLiteral("retFileWrite")), "0");
    EXPECT_TRUE(output.records.empty());
    ASSERT_EQ(output.lines.size(), 1);
    EXPECT_TRUE(output.lines[0].contains("FileWrite")) << output.lines[0].toStdString();
}

TEST(CommandTable, EventMapShape)
{
    const auto& rows = CommandTable::Rows();
    // The count, first id and last id pin the table's size and order.
    ASSERT_EQ(rows.size(), 173u);
    EXPECT_STREQ(rows.front().id, "LINE");
    EXPECT_STREQ(rows.back().id, "DevGetATCmd");
    QSet<QString> ids;
    QSet<QString> replies;
    for (const CommandRow& row : rows) {
        EXPECT_FALSE(ids.contains(QLatin1String(row.id))) << row.id;
        ids.insert(QLatin1String(row.id));
        // Find must return the row itself, which together with the duplicate check makes each id
        // name one row.
        EXPECT_EQ(CommandTable::Find(QLatin1String(row.id)), &row);
        if (row.reply) {
            EXPECT_FALSE(replies.contains(QLatin1String(row.reply))) << row.reply;
            replies.insert(QLatin1String(row.reply));
            EXPECT_NE(row.replyKind, ReplyKind::None) << row.id;
        }
        EXPECT_TRUE(row.separator == '|' || row.separator == ',') << row.id;
        EXPECT_NE(row.op, nullptr) << row.id; // every command is handled
    }
    EXPECT_EQ(CommandTable::Find(QStringLiteral("NoSuchCommand")), nullptr);
    // Only these three use a comma as separator among the ids checked here, since their fields are
    // file paths.
    for (const char* comma : {"AdbPush", "AdbPull", "AdbInstall"})
        EXPECT_EQ(CommandTable::Find(QLatin1String(comma))->separator, ',');
}

// A reader going by the codes never takes one kind of record for another:
// the program's own kinds are written in the event form under codes no
// command records, and the two commands recorded under an event code are
// the kinds' table's rows, word and level alike.
TEST(CommandTable, RecordKindsAndCommandsNeverShareACode)
{
    // Every record kind uses a code below 20 and is reached back through its own kind. Each code
    // belongs to one kind, except that SUITE RUN and EXCEPTION RUN share one.
    QMap<int, QStringList> kindsByCode;
    for (const RecordKindRow& kind : RecordKinds::Rows()) {
        EXPECT_LT(kind.code, 20) << kind.word;
        EXPECT_EQ(&RecordKinds::Row(kind.kind), &kind) << kind.word;
        kindsByCode[kind.code] << QLatin1String(kind.word);
    }
    for (auto it = kindsByCode.cbegin(); it != kindsByCode.cend(); ++it)
        EXPECT_TRUE(it.value().size() == 1 || it.value() == QStringList({"SUITE RUN", "EXCEPTION RUN"}))
            << it.key() << ": " << it.value().join(u',').toStdString();
    // A command with code 20 or more must have no record kind. A command with a lower code must
    // match its kind's word (its record name, or its id) and its level, and it must not use the
    // shared code.
    for (const CommandRow& row : CommandTable::Rows()) {
        if (row.code <= 0)
            continue;
        const RecordKindRow* kind = RecordKinds::RowOfCode(row.code);
        if (row.code >= 20) {
            EXPECT_EQ(kind, nullptr) << row.id;
            continue;
        }
        ASSERT_NE(kind, nullptr) << row.id;
        EXPECT_STREQ(kind->word, row.recordName ? row.recordName : row.id);
        EXPECT_EQ(kind->level, row.level) << row.id;
        EXPECT_EQ(kindsByCode[row.code].size(), 1) << row.id;
    }
}

} // namespace
