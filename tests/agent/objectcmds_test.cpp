// The focused-window and system-bar object commands on the dump fixtures:
// which line each picks, what it answers and which requests it sends.
#include "agent/scrusercmd.h"
#include "fakeworker.h"
#include "iface/devicestate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Class name of the buttons in the dump fixtures.
const char* const kButton = "android.widget.Button";

// A command object on a fake whose focused window shows the dump.
struct Focused {
    CScrUserCmd cmd;
    FakeWorker fake;
    // Command 34 answers with ok, the dump and the focus text; ok = 0 makes the dump request
    // report failure while carrying the same dump. Presses through AGENT_CMD all succeed.
    explicit Focused(const QByteArray& dump, int ok = 1)
    {
        fake.Attach(cmd);
        fake.Stand(34, { ok, dump, "com.example/.Main\n" });
        fake.Stand(AGENT_CMD, AgentOk());
    }
    // The agent texts sent, in order.
    QStringList Presses() const
    {
        // Keeps only command 41 requests and strips everything up to p=, so "h 3 41 p=touch click
        // 50 25 0" becomes "touch click 50 25 0".
        QStringList out;
        for (const QString& e : fake.Requests())
            if (e.contains(QLatin1String(" 41 p=")))
                out << e.mid(e.indexOf(QLatin1String("p=")) + 2);
        return out;
    }
};

} // namespace

// The box 0,0,100,50 has centre 50,25, and the left and right forms press 100 to either side, at x
// -50 and 150. Durations -3, 0 and 70 give a click, while 71 gives a touch down, a 71 wait and a
// touch up.
TEST(PushLineTest, PressesTheCentreOrBeside)
{
    const QByteArray line = "left=0,top=0,right=100,bottom=50,";
    Focused f("");
    EXPECT_EQ(f.cmd.PushLine(0, line, 0), 1);
    EXPECT_EQ(f.cmd.PushLineLeft(0, line, -3), 1);
    EXPECT_EQ(f.cmd.PushLineRight(0, line, 70), 1);
    // Without the trailing comma bottom reads as 0, so the centre y is (10 + 0) / 2 = 5.
    EXPECT_EQ(f.cmd.PushLine(0, "left=0,top=10,right=100,bottom=30", 71), 1); // bottom ends the line: 0
    EXPECT_EQ(f.Presses(),
        (QStringList { "touch click 50 25 0", "touch click -50 25 0", "touch click 150 25 0", "touch down 50 5",
            "touch up 50 5" }));
    EXPECT_TRUE(f.fake.events.contains("wait 71"));
    // GetLineCenterText answers the centre as x,y text without pressing anything.
    EXPECT_EQ(f.cmd.GetLineCenterText(1, line), QStringLiteral("50,25"));
}

TEST(FocusedObjectTest, OccurrenceCountsOnlyShownMatches)
{
    const QByteArray dump = ReadFixture("two_ok_buttons.txt");
    ASSERT_FALSE(dump.isEmpty());
    QByteArray crlf = dump;
    crlf.replace("\n", "\r\n");
    // Both runs must give the same picks, so CRLF line ends must not shift any field value.
    for (const QByteArray& d : { dump, crlf }) {
        Focused f(d);
        // The hidden OK is skipped; "OKAY" also holds "text=OK".
        EXPECT_EQ(f.cmd.PushByTextRO(0, 70, kButton, "OK", 0), 1);
        // Occurrence 1 presses the second shown match, at 450,1040. Occurrences 2 and -1 find
        // nothing.
        EXPECT_EQ(f.cmd.PushByTextRO(0, 70, kButton, "OK", 1), 1);
        EXPECT_EQ(f.cmd.PushByTextRO(0, 70, kButton, "OK", 2), 0);
        EXPECT_EQ(f.cmd.PushByTextRO(0, 70, kButton, "OK", -1), 0);
        EXPECT_EQ(f.cmd.PushByTextRO(0, 70, kButton, "Cancel", 0), 0);
        // The class must match too: the same text under another class finds nothing.
        EXPECT_EQ(f.cmd.PushByTextRO(0, 70, "android.widget.Switch", "OK", 0), 0);
        EXPECT_EQ(f.Presses(), (QStringList { "touch click 250 1050 0", "touch click 450 1040 0" }));
        EXPECT_EQ(f.fake.Requests().count(QStringLiteral("h 1 34")), 6); // one dump per command
    }
}

TEST(FocusedObjectTest, MembersAndTheirAnswers)
{
    const QByteArray dump = ReadFixture("two_ok_buttons.txt");
    struct Case {
        const char* name;
        // Each command's answer as text, so int and string answers share one column.
        std::function<QString(CScrUserCmd&)> run;
        QString answer;
        // Agent texts the case must send, in order; empty when it must press nothing.
        QStringList presses;
    } cases[] = {
        { "LongPushByTextRO",
            [](CScrUserCmd& c) { return QString::number(c.LongPushByTextRO(1, kButton, "OK", 1500, 0)); }, "1",
            { "touch down 250 1050", "touch up 250 1050" } },
        { "PushByFullIdRO prefix",
            [](CScrUserCmd& c) { return QString::number(c.PushByFullIdRO(0, 70, kButton, "android:id/button1", 1)); },
            "1", { "touch click 450 1040 0" } },
        { "PushByFullIdRO empty id: n-th shown line",
            [](CScrUserCmd& c) { return QString::number(c.PushByFullIdRO(0, 70, kButton, "", 0)); }, "1",
            { "touch click 250 1050 0" } },
        { "LongPushByFullIdRO",
            [](CScrUserCmd& c) {
                // A duration of 0 gives a single click rather than a touch down and up.
                return QString::number(c.LongPushByFullIdRO(0, kButton, "android:id/button1_more", 0, 0));
            },
            "1", { "touch click 450 1040 0" } },
        { "PushByDescriptionRO",
            [](CScrUserCmd& c) { return QString::number(c.PushByDescriptionRO(0, 70, kButton, "Accept", 0)); }, "1",
            { "touch click 450 1040 0" } },
        { "PushByTextRO empty text",
            [](CScrUserCmd& c) { return QString::number(c.PushByTextRO(0, 70, kButton, "", 0)); }, "0", {} },
        { "IsObjectByTextRO", [](CScrUserCmd& c) { return QString::number(c.IsObjectByTextRO(0, kButton, "OKAY", 0)); },
            "1", {} },
        { "IsObjectByTextRO hidden only",
            [](CScrUserCmd& c) { return QString::number(c.IsObjectByTextRO(0, kButton, "OK", 2)); }, "0", {} },
        { "IsObjectByFullIdRO",
            [](CScrUserCmd& c) {
                // Part of a class name, CheckBox, is enough to find the line.
                return QString::number(c.IsObjectByFullIdRO(0, "CheckBox", "com.example:id/wifi", 0));
            },
            "1", {} },
        { "IsObjectByDescriptionRO",
            [](CScrUserCmd& c) { return QString::number(c.IsObjectByDescriptionRO(0, kButton, "Confirm", 1)); }, "0",
            {} },
        { "IsObjectByDescriptionRO empty",
            [](CScrUserCmd& c) { return QString::number(c.IsObjectByDescriptionRO(0, kButton, "", 0)); }, "0", {} },
        { "GetPropertyByTextRO", [](CScrUserCmd& c) { return c.GetPropertyByTextRO(0, kButton, "OK", "Width", 1); },
            "100", {} },
        { "GetPropertyByFullIdRO skips empty values",
            [](CScrUserCmd& c) { return c.GetPropertyByFullIdRO(0, "android.widget.", "", "description", 0); },
            "Confirm", {} },
        { "GetPropertyByFullIdRO empty in every line",
            [](CScrUserCmd& c) { return c.GetPropertyByFullIdRO(0, "DecorView", "", "text", 0); }, "", {} },
        { "GetTextByFullIdRO",
            [](CScrUserCmd& c) { return c.GetTextByFullIdRO(0, kButton, "android:id/button1_more", 0); }, "OKAY", {} },
        { "GetCenterByTextRO", [](CScrUserCmd& c) { return c.GetCenterByTextRO(0, kButton, "OK", 0); }, "250,1050",
            {} },
        { "GetCenterByTextRO empty text", [](CScrUserCmd& c) { return c.GetCenterByTextRO(0, "CheckBox", "", 0); },
            "360,350", {} },
        { "GetCenterByFullIdRO",
            [](CScrUserCmd& c) { return c.GetCenterByFullIdRO(0, kButton, "android:id/button1", 5); }, "", {} },
        { "GetIndexByTextRO counts every shown match",
            [](CScrUserCmd& c) { return QString::number(c.GetIndexByTextRO(0, kButton, "OK")); }, "2", {} },
        { "GetIndexByFullIdRO empty id",
            [](CScrUserCmd& c) { return QString::number(c.GetIndexByFullIdRO(0, "android.widget.", "")); }, "5", {} },
        { "GetIndexByTextRO empty text",
            [](CScrUserCmd& c) { return QString::number(c.GetIndexByTextRO(0, kButton, "")); }, "0", {} },
        { "GetItemCountRO",
            [](CScrUserCmd& c) { return QString::number(c.GetItemCountRO(0, "ListView", "com.example:id/list", 0)); },
            "12", {} },
        { "GetItemCountRO no match",
            [](CScrUserCmd& c) { return QString::number(c.GetItemCountRO(0, "ListView", "id/none", 0)); }, "-1", {} },
        { "GetStateByFullIdRO",
            [](CScrUserCmd& c) {
                // The line of button1_more reads as state 1.
                return QString::number(c.GetStateByFullIdRO(0, kButton, "android:id/button1_more", 0));
            },
            "1", {} },
        { "GetStateByFullIdRO no match",
            [](CScrUserCmd& c) { return QString::number(c.GetStateByFullIdRO(0, kButton, "id/none", 0)); }, "0", {} },
        { "SetStateByFullIdRO presses to change",
            [](CScrUserCmd& c) {
                // Wanting state 1 on a line that shows another state presses its centre, 360,350.
                return QString::number(c.SetStateByFullIdRO(0, "CheckBox", "com.example:id/wifi", 1, 0));
            },
            "1", { "touch click 360 350 0" } },
        { "SetStateByFullIdRO already set",
            [](CScrUserCmd& c) {
                // Wanting the state the line already has answers 1 without a press.
                return QString::number(c.SetStateByFullIdRO(0, "CheckBox", "com.example:id/wifi", 0, 0));
            },
            "1", {} },
        { "SetStateByFullIdRO nothing matched",
            [](CScrUserCmd& c) { return QString::number(c.SetStateByFullIdRO(0, "CheckBox", "id/none", 1, 0)); }, "0",
            {} },
        { "IsPopupWindow", [](CScrUserCmd& c) { return QString::number(c.IsPopupWindow(0)); }, "0", {} },
    };
    // A new command object and fake per case, so Presses holds only this case's agent texts.
    for (const auto& c : cases) {
        Focused f(dump);
        EXPECT_EQ(c.run(f.cmd), c.answer) << c.name;
        EXPECT_EQ(f.Presses(), c.presses) << c.name;
    }
}

// For both a good and a failed empty reply, every command gives its empty answer: 0, -1 or an
// empty text.
TEST(FocusedObjectTest, EarlyAnswersOnNoDump)
{
    for (int ok : { 1, 0 }) {
        Focused f("", ok);
        EXPECT_EQ(f.cmd.PushByTextRO(0, 70, kButton, "OK", 0), 0);
        EXPECT_EQ(f.cmd.GetItemCountRO(0, "ListView", "id/list", 0), -1);
        EXPECT_EQ(f.cmd.GetPropertyByTextRO(0, kButton, "OK", "text", 0), QString());
        EXPECT_EQ(f.cmd.GetCenterByFullIdRO(0, kButton, "", 0), QString());
        EXPECT_EQ(f.cmd.SetStateByFullIdRO(0, kButton, "x", 1, 0), 0); // no dump: nothing was set
        EXPECT_EQ(f.cmd.IsPopupWindow(0), 0);
        // Six commands and six requests: each one still asks for the dump once.
        EXPECT_EQ(f.fake.Requests().size(), 6);
    }
    Focused f(ReadFixture("two_ok_buttons.txt"));
    EXPECT_EQ(f.cmd.GetItemCountRO(0, "ListView", "", 0), 0); // before any request
    EXPECT_EQ(f.cmd.SetStateByFullIdRO(0, "", "x", 1, 0), 0); // no key: nothing was set
    // The two calls together send a single request.
    EXPECT_TRUE(f.fake.Requests().size() == 1);
}

TEST(FocusedObjectTest, PopupAndKoreanDumps)
{
    // On handset 1, IsPopupWindow sends one command 34 request as h 5 and answers 1 on the pop-up
    // fixture. The push then picks its OK at 510,840.
    Focused popup(ReadFixture("popup.txt"));
    EXPECT_EQ(popup.cmd.IsPopupWindow(1), 1);
    EXPECT_EQ(popup.fake.Requests(), QStringList { "h 5 34" });
    EXPECT_EQ(popup.cmd.PushByTextRO(1, 70, kButton, "OK", 0), 1);
    EXPECT_EQ(popup.Presses(), QStringList { "touch click 510 840 0" });

    Focused korean(ReadFixture("korean.txt"));
    // Hangul text is matched as given, and the message text comes back whole.
    EXPECT_EQ(korean.cmd.PushByTextRO(0, 70, kButton, QStringLiteral("확인"), 0), 1);
    EXPECT_EQ(
        korean.cmd.GetTextByFullIdRO(0, "TextView", "android:id/message", 0), QStringLiteral("설정을 저장할까요?"));
    // Occurrence 1 of the cancel text finds nothing, so no second press is added.
    EXPECT_EQ(korean.cmd.IsObjectByTextRO(0, kButton, QStringLiteral("취소"), 1), 0);
    EXPECT_EQ(korean.Presses(), QStringList { "touch click 790 850 0" });
}

TEST(BarObjectTest, FindsTheBarWindowAndDumpsIt)
{
    const QByteArray list = ReadFixture("window_list.txt");
    const QByteArray nav = ReadFixture("navbar.txt");
    const QByteArray status = ReadFixture("statusbar.txt");
    // g_DeviceState is global, so slot 1 is cleared both first and last to keep the stored window
    // id from reaching other tests.
    g_DeviceState[1].Clear();
    CScrUserCmd cmd;
    FakeWorker fake;
    fake.Attach(cmd);
    // Command 25 answers the window list. Command 27 answers the bar dump for the window id stored
    // in the state slot chosen by nSocId / 4.
    fake.responder = [&](const HandsetRequest& r) -> FakeAnswer {
        if (r.nCmd == 25)
            return { 1, list, {} };
        if (r.nCmd == 27) {
            const QByteArray id = g_DeviceState[r.nSocId / 4].szWindowId;
            // The navigation bar fixture for one id, the status bar fixture for the other, and an
            // empty dump for any other id.
            return { 1, id == "4a1b2c3d" ? nav : id == "5e6f7a8b" ? status : QByteArray(), {} };
        }
        if (r.nCmd == 41)
            return AgentOk();
        return { 0, {}, {} };
    };
    // One window list, one bar dump, then a press of 1000 as a touch down and up at 360,1232. The
    // id found is left in g_DeviceState[1].
    EXPECT_EQ(cmd.NaviBarPushByFullIdRO(1, 1000, "ImageView", "com.android.systemui:id/home", 0), 1);
    EXPECT_EQ(fake.Requests(),
        (QStringList { "h 5 25", "h 5 27", "h 7 41 p=touch down 360 1232", "h 7 41 p=touch up 360 1232" }));
    EXPECT_STREQ(g_DeviceState[1].szWindowId, "4a1b2c3d");

    // A status bar command finds the other window and replaces the stored id.
    EXPECT_EQ(cmd.StatusBarIsObjectByFullIdRO(1, "TextView", "com.android.systemui:id/clock", 1), 1);
    EXPECT_STREQ(g_DeviceState[1].szWindowId, "5e6f7a8b");
    // The first clock line has an empty text: the next one is tried as the n-th.
    EXPECT_EQ(
        cmd.StatusBarGetTextByFullIdRO(1, "TextView", "com.android.systemui:id/clock", 0), QStringLiteral("12:45"));
    // With an empty id, occurrence 0 of the TextView lines gives centerx 660 as text.
    EXPECT_EQ(cmd.StatusBarGetPropertyByFullIdRO(1, "TextView", "", "centerx", 0), QStringLiteral("660"));
    EXPECT_EQ(cmd.StatusBarIsObjectByFullIdRO(1, "TextView", "id/none", 0), 0);
    // Occurrence 5 finds no line, and the answer is 0.
    EXPECT_EQ(cmd.NaviBarPushByFullIdRO(1, 70, "ImageView", "", 5), 0);

    // A failed window list leaves the window id alone.
    fake.responder = [](const HandsetRequest&) { return FakeAnswer { 0, {}, {} }; };
    // Every request fails, so no window list is read.
    EXPECT_EQ(cmd.NaviBarPushByFullIdRO(1, 70, "ImageView", "", 0), 0);
    EXPECT_STREQ(g_DeviceState[1].szWindowId, "4a1b2c3d");

    // A window id longer than the field is refused, not cut.
    fake.responder = [](const HandsetRequest& r) {
        // The list's only window id is 300 characters long.
        return r.nCmd == 25 ? FakeAnswer { 1, QByteArray(300, 'f') + " StatusBar\n", {} } : FakeAnswer { 1, "x", {} };
    };
    // The text command answers empty, and the stored id from before stays.
    EXPECT_EQ(cmd.StatusBarGetTextByFullIdRO(1, "TextView", "", 0), QString());
    EXPECT_STREQ(g_DeviceState[1].szWindowId, "4a1b2c3d");
    // Cleared again so the slot starts empty for any later test.
    g_DeviceState[1].Clear();
}
