// The contract between "UserFunction.js" and the host's command table: every
// command and reply element exists on the run page, every method sends its
// arguments in the shape the table splits, and answers come back typed.
#include "run/commandtable.h"
#include "run/jsparserdlg.h"
#include "run/scriptpageview.h"
#include "run/userfunctionlib.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include "editor/scriptcolorizer.h"
#include <gtest/gtest.h>

namespace {

// Each test gets a run page built from the shipped library text, two device objects M and S, and
// an empty main. The click callback plays the host: it records every click as "id=value" and
// answers through the row's reply element, so a library call returns what the host wrote back. Any
// error the page reports fails the test.
class UserFunctionContract : public ::testing::Test {
protected:
    // Filled in the order the page clicks and compared as whole lists, so order counts.
    QStringList clicks; // "id=value"
    std::unique_ptr<CScriptPageView> page;

    void SetUp() override
    {
        // The prefix leaves a script element open that creates M and S, the objects every device
        // call below goes through.
        const QString prefix = UserFunctionLib::ShippedText()
                               + QStringLiteral("<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");
        const QString html = ScriptPage::Compose(prefix, ScriptPage::BuildBody({"function main() {", "}"}));
        CScriptPageView::Callbacks callbacks;
        callbacks.click = [this](const QString& id, const std::function<QList<int>()>&) { OnClick(id); };
        callbacks.error = [](const CScriptPageView::Error& error) { ADD_FAILURE() << error.message.toStdString(); };
        page = std::make_unique<CScriptPageView>(PageParser::Parse(html), QString(), callbacks);
        // A load error stops the test at once, before any case runs.
        page->Run();
        ASSERT_TRUE(page->OnloadError().message.isEmpty()) << page->OnloadError().message.toStdString();
        // Clicks made while the page loads would otherwise count as the test's own.
        clicks.clear();
    }

    // The host's side: note the value and answer by the reply's kind.
    void OnClick(const QString& id)
    {
        QString value;
        // The value is read before any answer is written; an element GetValue cannot read is noted
        // as <unset>.
        clicks << id + QLatin1Char('=') + (page->GetValue(id, &value) ? value : QStringLiteral("<unset>"));
        const CommandRow* row = CommandTable::Find(id);
        // GPIB sends the operation first, so reads are told apart by the value:
        // "ReadGPIB|3|undefined" gets "txt|42", and "SendGPIB|3|*IDN?" gets "42". Other rows
        // answer by their reply kind; rows with no reply element get no answer.
        if (id == QLatin1String("GPIB")) // answers by operation: the read ones with text
            page->SetValue(QStringLiteral("retGPIB"), value.startsWith(QLatin1String("Read")) ? QStringLiteral("txt|42")
                                                                                               : QStringLiteral("42"));
        else if (row && row->reply)
            page->SetValue(QLatin1String(row->reply), row->replyKind == ReplyKind::Number ? QStringLiteral("42")
                                                                                           : QStringLiteral("txt|42"));
    }

    // The text is returned even after an error has been recorded as a failure, so the caller's
    // checks still run.
    QString Eval(const QString& program)
    {
        const ScriptResult v = page->Evaluate(program);
        EXPECT_FALSE(v.IsError()) << program.toStdString() << ": " << v.text.toStdString();
        return v.text;
    }
};

// Args(3, "v") gives "v1","v2","v3" as JavaScript string literals; with 0 it gives an empty
// argument list.
QString Args(int n, const QString& stem)
{
    QStringList args;
    for (int i = 1; i <= n; ++i)
        args << QStringLiteral("\"%1%2\"").arg(stem).arg(i);
    return args.join(QLatin1Char(','));
}

// Values(3, "v", '|') gives v1|v2|v3, the value the library is expected to send for those
// arguments.
QString Values(int n, const QString& stem, QChar separator)
{
    QStringList values;
    for (int i = 1; i <= n; ++i)
        values << stem + QString::number(i);
    return values.join(separator);
}

TEST_F(UserFunctionContract, EveryCommandHasItsElementsAndShape)
{
    // These rows still get the element checks above; only the shape check below skips them, and
    // their clicks are checked case by case in RunControlAndInstrumentFunctions.
    const QStringList special{"LINE", "LoopCountMsg", "End_Execute", "AlertCommand", "GPIB"};
    const QStringList emptyText{"AtCommand"}; // no reply element, yet the script gets a text
    for (const CommandRow& row : CommandTable::Rows()) {
        const QString id = QLatin1String(row.id);
        EXPECT_TRUE(page->HasElement(id)) << row.id;
        if (row.reply) {
            EXPECT_TRUE(page->HasElement(QLatin1String(row.reply))) << row.reply;
        }
        if (special.contains(id))
            continue;

        const QChar sep = QLatin1Char(row.separator);
        QString call;
        QString expected;
        QString bare; // the call without arguments, and what it sends
        QString bareExpected;
        // For a Device row with two fields and separator '|', M.X("v1","v2") must send M|v1|v2,
        // and S.X() must send S|undefined|undefined; a Fields row sends the same without the
        // device. Whole passes one argument through unsplit, and for NotRead rows only the id is
        // checked.
        switch (row.args) {
        case CommandArgs::Device:
            call = QStringLiteral("M.%1(%2)").arg(id, Args(row.fields, "v"));
            // A command that reads field 0 only gets the device alone.
            expected = row.fields ? QStringLiteral("M") + sep + Values(row.fields, "v", sep) : QStringLiteral("M");
            bare = QStringLiteral("S.%1()").arg(id);
            bareExpected = QStringLiteral("S") + QString(sep + QStringLiteral("undefined")).repeated(row.fields);
            break;
        case CommandArgs::DeviceOnly:
            call = QStringLiteral("S.%1()").arg(id);
            expected = QStringLiteral("S");
            break;
        case CommandArgs::Fields:
            call = QStringLiteral("%1(%2)").arg(id, Args(row.fields, "v"));
            expected = Values(row.fields, "v", sep);
            bare = QStringLiteral("%1()").arg(id);
            bareExpected = QStringList(row.fields, QStringLiteral("undefined")).join(sep);
            break;
        case CommandArgs::Whole:
            call = QStringLiteral("%1(\"v1|v2\")").arg(id);
            expected = QStringLiteral("v1|v2");
            break;
        case CommandArgs::NotRead:
            call = QStringLiteral("%1()").arg(id);
            break;
        }
        clicks.clear();
        const ScriptResult answer = page->Evaluate(call);
        ASSERT_FALSE(answer.IsError()) << call.toStdString() << ": " << answer.text.toStdString();
        // Each call must make exactly one click.
        ASSERT_EQ(clicks.size(), 1) << call.toStdString();
        if (row.args != CommandArgs::NotRead)
            EXPECT_EQ(clicks[0].toStdString(), (id + QLatin1Char('=') + expected).toStdString());
        else
            EXPECT_TRUE(clicks[0].startsWith(id + QLatin1Char('=')));
        // The answer's kind is checked as well as its text: a Number reply must come back as a
        // number, not the string "42", and a row with no reply gives undefined, except AtCommand,
        // which gives an empty string.
        switch (row.replyKind) {
        case ReplyKind::Number:
            EXPECT_TRUE(answer.kind == ScriptResult::Kind::Number && answer.text == "42") << call.toStdString();
            break;
        case ReplyKind::Text:
            EXPECT_TRUE(answer.kind == ScriptResult::Kind::String && answer.text == "txt|42") << call.toStdString();
            break;
        case ReplyKind::None:
            if (emptyText.contains(id))
                EXPECT_TRUE(answer.kind == ScriptResult::Kind::String && answer.text.isEmpty()) << call.toStdString();
            else
                EXPECT_TRUE(answer.kind == ScriptResult::Kind::Undefined) << call.toStdString();
            break;
        }
        // Only Device and Fields rows set bare: missing arguments must still fill every field,
        // each with the text undefined.
        if (!bare.isEmpty()) {
            clicks.clear();
            page->Evaluate(bare);
            ASSERT_EQ(clicks.size(), 1);
            EXPECT_EQ(clicks[0].toStdString(), (id + QLatin1Char('=') + bareExpected).toStdString());
        }
    }
}

// The text as a JavaScript string literal.
QString JsLiteral(const QString& text)
{
    // Backslashes are doubled before quotes are escaped; in the other order, the backslash put
    // before each quote would be doubled too.
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

TEST_F(UserFunctionContract, EveryArgumentArrivesWholeWhateverItHolds)
{
    // The texts hold what the sent value uses as structure: commas, bars, backslashes, a trailing
    // backslash, an empty text and non-ASCII letters. Each must come back unchanged from
    // SplitFields.
    const QStringList texts{
        "dumpsys battery | grep level", "C:\\My Files,2024\\a.txt", "/sdcard/a,b|c", "C:\\dir\\", "\\\\server\\share",
        "x\\|y", "x\\\\,y", "\\", "|", ",,||", "", "한글|\\,",
    };
    // first is 1 for the device commands, whose field 0 holds the device, and for SendGPIB, whose
    // field 0 holds the operation name.
    const struct {
        const char* call; // %1 and %2 take the arguments
        const char* id;
        int first; // field of the first argument
    } commands[] = {
        {"M.AdbShell(%1)", "AdbShell", 1},
        {"M.AdbPush(%1, %2)", "AdbPush", 1},
        {"S.AdbPull(%1, %2)", "AdbPull", 1},
        {"FileWrite(%1, %2)", "FileWrite", 0},
        {"SendGPIB(%1, %2)", "GPIB", 1},
        {"SetVal(%1, %2)", "SetVal", 0},
    };
    for (const auto& command : commands) {
        const CommandRow* row = CommandTable::Find(QLatin1String(command.id));
        ASSERT_TRUE(row) << command.id;
        // A Device row's value holds the device before its fields, so it splits into fields + 1
        // parts.
        const int count = row->args == CommandArgs::Device ? row->fields + 1 : row->fields;
        for (const QString& a : texts) {
            // The second argument always ends in a bar, so a separator must survive in it as well
            // as in the first.
            const QString b = a + QStringLiteral("|2");
            clicks.clear();
            Eval(QString::fromLatin1(command.call).replace("%1", JsLiteral(a)).replace("%2", JsLiteral(b)));
            ASSERT_EQ(clicks.size(), 1);
            const QString value = clicks[0].mid(clicks[0].indexOf(QLatin1Char('=')) + 1);
            const auto fields = CommandTable::SplitFields(value, QLatin1Char(row->separator), count);
            ASSERT_TRUE(fields) << command.id << " " << value.toStdString();
            EXPECT_EQ(fields->value(command.first).toStdString(), a.toStdString()) << command.id << " " << value.toStdString();
            // Only calls that take a second argument check the field after the first.
            if (QString::fromLatin1(command.call).contains("%2")) {
                EXPECT_EQ(fields->value(command.first + 1).toStdString(), b.toStdString()) << command.id;
            }
        }
    }
}

TEST_F(UserFunctionContract, RunControlAndInstrumentFunctions)
{
    // Each case lists every click in order and the answer's text. ClearGPIB(3) + DeviceOff(3)
    // gives 84, 42 + 42, so numeric answers come back as numbers; as strings they would join into
    // 4242. Exit throws QUIBEX SCRIPT ENDED after the two end clicks.
    const struct {
        const char* call;
        QStringList clicks;
        const char* answer;
    } cases[] = {
        {"LineCommand(7)", {"LINE=7"}, "undefined"},
        {"ToolQuit()", {"LoopCountMsg=1", "End_Execute=0"}, "undefined"},
        {"AlertCommand('hi')", {"AlertCommand=hi"}, "undefined"},
        {"DeviceOpen(5)", {"GPIB=DeviceOpen|5|undefined"}, "42"},
        {"SendGPIB(3, '*IDN?')", {"GPIB=SendGPIB|3|*IDN?"}, "42"},
        {"ReadGPIB(3)", {"GPIB=ReadGPIB|3|undefined"}, "txt|42"},
        {"ReadGPIB_W(3)", {"GPIB=ReadGPIB_W|3|undefined"}, "txt|42"},
        {"ClearGPIB(3) + DeviceOff(3)", {"GPIB=ClearGPIB|3|undefined", "GPIB=DeviceOff|3|undefined"}, "84"},
        {"M.Keycodetype('KEYCODE_HOME', 0)", {"Keycode=M|KEYCODE_HOME|0"}, "42"},
        {"S.DeviceInformation().width", {"DeviceName=S", "DeviceWidth=S", "DeviceHeight=S", "BatteryInfo=S", "PhoneNumber=S"}, "42"},
        {"try { Exit(); } catch (e) { e }", {"LoopCountMsg=1", "End_Execute=0"}, "QUIBEX SCRIPT ENDED"},
    };
    for (const auto& c : cases) {
        clicks.clear();
        const QString answer = Eval(QString::fromUtf8(c.call));
        EXPECT_EQ(clicks, c.clicks) << c.call;
        EXPECT_EQ(answer.toStdString(), c.answer) << c.call;
    }
}

TEST_F(UserFunctionContract, DeviceExceptionAtALineEndsTheScript)
{
    // With Exception at 1, LineCommand sends its line and then ends the script as Exit does, so
    // 'ran on' is never reached, and Exception reads 0 afterwards.
    page->SetValue(QStringLiteral("Exception"), QStringLiteral("1"));
    const QString thrown = Eval(QStringLiteral("try { LineCommand(3); 'ran on' } catch (e) { e }"));
    EXPECT_EQ(thrown, "QUIBEX SCRIPT ENDED");
    EXPECT_EQ(clicks, (QStringList{"LINE=3", "LoopCountMsg=1", "End_Execute=0"}));
    QString exception;
    ASSERT_TRUE(page->GetValue(QStringLiteral("Exception"), &exception));
    EXPECT_EQ(exception, "0");
}

// The editor's keyword table and the script library name the same commands.
TEST_F(UserFunctionContract, KeywordListNamesAreDefined)
{
    // Every device command in the editor's table must be a function on both device objects, and
    // every global one a global function.
    for (const QString& name : ScriptDeviceCommands())
        EXPECT_EQ(Eval(QStringLiteral("typeof M.%1 + typeof S.%1").arg(name)), "functionfunction") << name.toStdString();
    for (const QString& name : ScriptGlobalCommands() + QStringList{"LineCommand", "AlertCommand"})
        EXPECT_EQ(Eval(QStringLiteral("typeof %1").arg(name)), "function") << name.toStdString();
    // And every command the library adds to the device objects is coloured,
    // except those the editor's fixed table has never named.
    const QStringList notColoured{"GetBugreport"};
    // for-in lists M's enumerable function properties, inherited ones included; the ASSERT keeps
    // the loop below from passing with nothing to check.
    const QStringList methods = Eval(QStringLiteral(
        "var names = []; for (var k in M) if (typeof M[k] === 'function') names.push(k); names.join(' ')"))
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_FALSE(methods.isEmpty());
    for (const QString& name : methods)
        EXPECT_TRUE(ScriptDeviceCommands().contains(name) || notColoured.contains(name)) << name.toStdString();
}

// The first install writes the shipped text; the second finds the user's file, still reports
// success, and leaves the file as it was.
TEST(UserFunctionLibrary, InstalledOnFirstUseAndNeverOverwritten)
{
    TempProgramFolder home;
    ASSERT_TRUE(UserFunctionLib::InstallIfMissing());
    EXPECT_EQ(QString::fromUtf8(home.read(QStringLiteral("UserFunction.js"))), UserFunctionLib::ShippedText());
    EXPECT_TRUE(UserFunctionLib::ShippedText().contains(QLatin1String("function UserFunction(")));

    home.write(QStringLiteral("UserFunction.js"), "// the user's own\n");
    EXPECT_TRUE(UserFunctionLib::InstallIfMissing());
    EXPECT_EQ(home.read(QStringLiteral("UserFunction.js")), "// the user's own\n");
}

} // namespace
