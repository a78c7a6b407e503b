// The repository object search, press, state and property commands: which
// window and view each asks for, which dump line it picks and what it answers.
#include "iface/dumpline.h"
#include "repositoryfixture.h"

#include <QFile>
#include <QPoint>

#include <functional>

// ---- Field matching ----

TEST(HasFieldValueTest, MatchesWholeFieldsOnly)
{
    const QByteArray line = "android.widget.X@1,mleft=1,left=10,top=0,right=1,\r";
    struct Case {
        const char* name;
        int value;
        int answer;
    } cases[] = {
        { "left", 10, 1 }, { "left", 1, 0 }, { "top", 0, 1 }, { "right", 1, 1 }, { "bottom", 0, 0 }, { "left", -10, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DumpLine::HasFieldValue(line, c.name, c.value), c.answer) << c.name << "=" << c.value;
    EXPECT_EQ(DumpLine::HasFieldValue("left=7", "left", 7), 1); // the end of the text ends the value
}

// ---- The stored-object dump fetch ----

TEST_F(RepositoryCmdTest, FetchAsksForTheStoredWindowAndChecksTheFocus)
{
    ViewNode popup = WifiBox();
    popup.TitleName = QStringLiteral("Popup");
    popup.Text = QStringLiteral("Wi-Fi pop-up"); // a copy with the same text would not be stored again
    popup.isPopUp = 1;
    popup.PopUpName = QStringLiteral("PopupWindow:42");
    Store({ WifiBox(), popup });
    Store({ WifiBox() }, OBJECTDB_MASTER, QStringLiteral("com.x.PopupWindow"), QStringLiteral("com.x.Act"));
    Store({ WifiBox() }, OBJECTDB_MASTER, QStringLiteral("Same"), QStringLiteral("Same"));
    const QByteArray shown = " android.widget.CheckBox@2,id=com.example:id/wifi,isShown=true,\n";

    struct Case {
        QString package, activity, name, key;
        QByteArray reply, focus;
        QString request; // empty: none was sent
        bool delivered;
    } cases[] = {
        { kPkg, kAct, "Wifi_1", "com.example:id/wifi", shown, kFocus,
            "h 1 35 w=com.example/com.example.Main v=com.example:id/wifi", true },
        // Pop-up: its own name is the window, and the focus may be just that.
        { kPkg, kAct, "Popup_1", "com.example:id/wifi", shown, "PopupWindow:42",
            "h 1 35 w=PopupWindow:42 v=com.example:id/wifi", true },
        { "com.x.PopupWindow", "com.x.Act", "Wifi_1", "", kScreen, "com.x.PopupWindow", "h 1 34", true },
        { "Same", "Same", "Wifi_1", "v", "v,isShown=true", "Same", "h 1 35 w=Same v=v", true },
        // Not shown, key absent, another focused window, not stored.
        { kPkg, kAct, "Wifi_1", "com.example:id/wifi", "id=com.example:id/wifi,isShown=false", kFocus,
            "h 1 35 w=com.example/com.example.Main v=com.example:id/wifi", false },
        { kPkg, kAct, "Wifi_1", "com.example:id/bt", shown, kFocus,
            "h 1 35 w=com.example/com.example.Main v=com.example:id/bt", false },
        { kPkg, kAct, "Wifi_1", "", kScreen, "com.other/com.other.Main", "h 1 34", false },
        { kPkg, kAct, "Wifi_9", "", kScreen, kFocus, "", false },
    };
    for (const Case& c : cases) {
        fake.events.clear();
        fake.Stand(34, { 1, c.reply, c.focus });
        fake.Stand(35, { 1, c.reply, c.focus });
        QString className, fullId, text;
        int length = -1, left = 0, top = 0, right = 0, bottom = 0;
        const QByteArray dump = cmd.GetStoredObjectDump(
            0, c.package, c.activity, c.name, c.key, className, length, left, top, right, bottom, fullId, text);
        EXPECT_EQ(fake.Requests(), c.request.isEmpty() ? QStringList() : QStringList { c.request })
            << c.name.toStdString();
        EXPECT_EQ(dump, c.delivered ? c.reply : QByteArray()) << c.name.toStdString();
        if (c.delivered) {
            EXPECT_EQ(length, c.reply.size());
            EXPECT_EQ(className, kCheckBox);
            EXPECT_EQ(fullId, QStringLiteral("com.example:id/wifi"));
            EXPECT_TRUE(text.startsWith(QStringLiteral("Wi-Fi")));
            EXPECT_EQ((QList<int> { left, top, right, bottom }), (QList<int> { 10, 300, 710, 400 }));
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RepositoryCmdTest, ObjectOnlyInTheGlobalDatabaseServesBothHandsets)
{
    Store({ WifiBox() }, OBJECTDB_GLOBAL);
    EXPECT_EQ(cmd.IsObject(0, kPkg, kAct, "Wifi_1", ""), 1);
    EXPECT_EQ(cmd.IsObject(1, kPkg, kAct, "Wifi_1", ""), 1);
    EXPECT_EQ(cmd.IsObject(1, kPkg, kAct, " Wifi_1 ", ""), 1); // names are trimmed as when stored
    EXPECT_EQ(fake.Requests(), (QStringList { "h 1 34", "h 5 34", "h 5 34" }));
}

TEST_F(RepositoryCmdTest, OwnViewDumpTakesTheStoredFullIdAndNeedNotBeShown)
{
    ViewNode noId = WifiBox();
    noId.TitleName = QStringLiteral("NoId");
    noId.FullId.clear();
    Store({ WifiBox(), noId }, OBJECTDB_SLAVE);
    const QByteArray hidden = "android.widget.CheckBox@2,id=com.example:id/wifi,isShown=false,";
    fake.Stand(35, { 1, hidden, kFocus });
    QString className, fullId, text;
    int length = 0, left = 0, top = 0, right = 0, bottom = 0;
    EXPECT_EQ(cmd.GetStoredViewDump(
                  1, kPkg, kAct, "Wifi_1", className, length, left, top, right, bottom, fullId, text),
        hidden);
    EXPECT_EQ(cmd.GetStoredViewDump(1, kPkg, kAct, "NoId_1", className, length, left, top, right, bottom, fullId, text),
        kScreen);
    EXPECT_EQ(fake.Requests(),
        (QStringList { "h 5 35 w=com.example/com.example.Main v=com.example:id/wifi", "h 5 34" }));
}

TEST_F(RepositoryCmdTest, MissingRepositoryFileShowsOneMessageAndFindsNothing)
{
    ASSERT_TRUE(QFile::remove(g_MFrameOption.Get(OPT_MASTER_DB_PATH)));
    EXPECT_EQ(cmd.IsObject(0, kPkg, kAct, "Wifi_1", ""), 0);
    EXPECT_EQ(cmd.SetFocus(0, kPkg, kAct, "Wifi_1"), 0);
    EXPECT_TRUE(fake.Requests().isEmpty());
    ASSERT_EQ(messages.size(), 2); // one per command
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("DevMsg = 파일경로 확인, ErrorMsg = ")));
}

// ---- Stored-value matches ----

TEST_F(RepositoryCmdTest, StoredValueMatchesPickTheLine)
{
    ViewNode noText = WifiBox();
    noText.TitleName = QStringLiteral("NoText");
    noText.Text.clear();
    ViewNode wrongText = WifiBox();
    wrongText.TitleName = QStringLiteral("Renamed");
    wrongText.Text = QStringLiteral("WLAN");
    ViewNode nfc = Stored(QStringLiteral("Nfc"), kCheckBox, QStringLiteral("com.example:id/nfc"), QStringLiteral("NFC"),
        1, 500, 710, 600); // left 1 appears in the line only as part of 100 and 710
    Store({ WifiBox(), noText, wrongText, nfc });

    struct Case {
        const char* name;
        const char* option;
        QString center;
    } cases[] = {
        { "Wifi_1", "", "360,350" },
        { "Wifi_1", "undefined", "360,350" },
        { "Renamed_1", "", "" },              // all values: the stored text is tested
        { "Renamed_1", "fullid-Left", "360,350" }, // the chosen values only, any case
        { "Renamed_1", "LEFTTOP", "360,350" },
        { "Renamed_1", "Undefined", "" },      // no token: nothing tested
        { "Renamed_1", "TEXT,undefined", "" },  // "undefined" anywhere: all values
        { "NoText_1", "", "360,350" },         // an empty stored text is not tested
        { "Nfc_1", "", "405,550" },            // bare numbers match inside others
        { "Missing_1", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.option);
        EXPECT_EQ(cmd.GetCenter(0, kPkg, kAct, c.name, c.option), c.center);
        EXPECT_EQ(cmd.IsObject(0, kPkg, kAct, c.name, c.option), c.center.isEmpty() ? 0 : 1);
    }
}

TEST_F(RepositoryCmdTest, PlainFormsActOnTheFirstPassingLine)
{
    Store({ WifiBox() });
    EXPECT_EQ(cmd.GetCenterMatchAll(0, kPkg, kAct, "Wifi_1"), QStringLiteral("360,350"));
    // The preference line comes first and passes: its class name holds the stored one.
    EXPECT_EQ(cmd.GetStateMatchAll(0, kPkg, kAct, "Wifi_1"), 1);
    EXPECT_EQ(cmd.GetState(0, kPkg, kAct, "Wifi_1", "FULLID"), 1);
    // Properties go past a passing line whose value is empty.
    EXPECT_EQ(cmd.GetProperty(0, kPkg, kAct, "Wifi_1", "description", ""), QString());
    EXPECT_EQ(cmd.GetText(0, kPkg, kAct, "Wifi_1"), QStringLiteral("Wi-Fi"));
    EXPECT_EQ(cmd.Push(0, kPkg, kAct, "Wifi_1", 70, ""), 1);
    EXPECT_EQ(cmd.Push(0, kPkg, kAct, "Wifi_1", 500, "undefined"), 1);
    EXPECT_EQ(Presses(), (QStringList { "touch click 360 350 0", "touch down 360 350", "touch up 360 350" }));
    fake.Stand(AGENT_CMD, { 1, "FAIL\n", {} });
    EXPECT_EQ(cmd.PushMatchSelected(0, kPkg, kAct, "Wifi_1", 70, "TEXT"), 0); // the press's own result
}

// ---- Script values, full id, text and position ----

TEST_F(RepositoryCmdTest, ByOptionTestsTheScriptsValuesOnly)
{
    Store({ WifiBox() });
    // Nothing given: the all-values match, with the form's own duration.
    EXPECT_EQ(cmd.GetStateByOption(0, kPkg, kAct, "Wifi_1", "", "", 0, 0, 0, 0), 1);
    EXPECT_EQ(cmd.PushByOption(0, kPkg, kAct, "Wifi_1", 300, "", "undefined", 0, 0, 0, 0), 1);
    EXPECT_EQ(cmd.GetCenterByOption(0, kPkg, kAct, "Wifi_1", "", "Bluetooth", 0, 0, 0, 0), QStringLiteral("360,450"));
    EXPECT_EQ(cmd.GetPropertyByOption(0, kPkg, kAct, "Wifi_1", "description", "", "", 0, 0, 0, 600),
        QStringLiteral("Near"));
    // A negative number takes the match path but tests nothing.
    EXPECT_EQ(cmd.IsObjectByOption(0, kPkg, kAct, "Wifi_1", "", "", -5, 0, 0, 0), 0);
    EXPECT_EQ(fake.Requests().count(QStringLiteral("h 1 34")), 5);
    EXPECT_EQ(Presses(), (QStringList { "touch down 360 350", "touch up 360 350" }));

    // A full id, "undefined" too, is the view key as given.
    fake.events.clear();
    fake.Stand(35, { 1, kScreen, kFocus });
    EXPECT_EQ(cmd.IsObjectByOption(0, kPkg, kAct, "Wifi_1", "undefined", "NFC", 0, 0, 0, 0), 0);
    EXPECT_EQ(cmd.IsObjectByOption(0, kPkg, kAct, "Wifi_1", "com.example:id/nfc", "NFC", 0, 0, 0, 0), 1);
    EXPECT_EQ(fake.Requests(),
        (QStringList { "h 1 35 w=com.example/com.example.Main v=undefined",
            "h 1 35 w=com.example/com.example.Main v=com.example:id/nfc" }));
}

TEST_F(RepositoryCmdTest, ByFullIdReadsTheWholeFilteredReply)
{
    Store({ WifiBox() });
    const QByteArray panel = "android.widget.LinearLayout@9,id=com.example:id/panel,left=0,top=0,right=100,bottom=50,"
                             "isShown=true,\n android.widget.CheckBox@2,id=com.example:id/inner,isChecked=true,\n";
    fake.Stand(35, { 1, panel, kFocus });
    EXPECT_EQ(cmd.GetStateByFullId(0, kPkg, kAct, "Wifi_1", "com.example:id/panel"), 1); // the inner view's
    EXPECT_EQ(cmd.GetCenterByFullId(0, kPkg, kAct, "Wifi_1", "com.example:id/panel"), QStringLiteral("50,25"));
    EXPECT_EQ(cmd.GetPropertyByFullId(0, kPkg, kAct, "Wifi_1", "id", "com.example:id/panel"),
        QStringLiteral("com.example:id/panel"));
    EXPECT_EQ(cmd.PushByFullId(0, kPkg, kAct, "Wifi_1", 70, "com.example:id/panel"), 1);
    EXPECT_EQ(cmd.IsObjectByFullId(0, kPkg, kAct, "Wifi_1", "com.example:id/gone"), 0); // the reply lacks it
    EXPECT_EQ(Presses(), QStringList { "touch click 50 25 0" });
    const qsizetype before = fake.Requests().size();
    EXPECT_EQ(cmd.IsObjectByFullId(0, kPkg, kAct, "Wifi_1", ""), 0);
    EXPECT_EQ(cmd.GetCenterByFullId(0, kPkg, kAct, "Wifi_1", ""), QString());
    EXPECT_EQ(fake.Requests().size(), before); // an empty id sends nothing
}

TEST_F(RepositoryCmdTest, ByTextAndByLeftTopTakeTheFirstMatchingCandidate)
{
    Store({ WifiBox() });
    // The state stops at the first match, also when it is 0 ...
    EXPECT_EQ(cmd.GetStateByText(0, kPkg, kAct, "Wifi_1", "description="), 0);
    // ... a property goes on past empty values.
    EXPECT_EQ(cmd.GetPropertyByText(0, kPkg, kAct, "Wifi_1", "description", "com.example:id/"), QStringLiteral("BT"));
    EXPECT_EQ(cmd.GetCenterByText(0, kPkg, kAct, "Wifi_1", "NFC"), QStringLiteral("405,550"));
    EXPECT_EQ(cmd.PushByText(0, kPkg, kAct, "Wifi_1", 70, "Bluetooth"), 1);
    EXPECT_EQ(Presses(), QStringList { "touch click 360 450 0" });

    // Left 1 is not left=100.
    EXPECT_EQ(cmd.IsObjectByLeftTop(0, kPkg, kAct, "Wifi_1", 1, 500), 0);
    EXPECT_EQ(cmd.IsObjectByLeftTop(0, kPkg, kAct, "Wifi_1", 100, 500), 1);
    EXPECT_EQ(cmd.GetStateByLeftTop(0, kPkg, kAct, "Wifi_1", 10, 400), 1);
    EXPECT_EQ(cmd.GetPropertyByLeftTop(0, kPkg, kAct, "Wifi_1", "text", 10, 400), QStringLiteral("Bluetooth"));
    EXPECT_EQ(cmd.GetCenterByLeftTop(0, kPkg, kAct, "Wifi_1", 0, 0), QString()); // 0 is a position, not on a box

    fake.events.clear();
    EXPECT_EQ(cmd.IsObjectByLeftTop(0, kPkg, kAct, "Wifi_1", -1, 0), 0);
    EXPECT_EQ(cmd.IsObjectByText(0, kPkg, kAct, "Wifi_1", ""), 0);
    EXPECT_TRUE(fake.Requests().isEmpty());

    // A stored class that occurs nowhere, or an empty dump: nothing.
    fake.Stand(34, { 1, "android.widget.Button@1,text=NFC,\n", kFocus });
    EXPECT_EQ(cmd.GetStateByText(0, kPkg, kAct, "Wifi_1", "NFC"), 0);
    fake.Stand(34, { 1, "", kFocus });
    EXPECT_EQ(cmd.IsObjectByText(0, kPkg, kAct, "Wifi_1", "NFC"), 0);
}

// ---- Setting a state ----

TEST_F(RepositoryCmdTest, SetStatePressesTheStoredCentreOnlyWhenTheLineShowsAnotherState)
{
    ViewNode moved = WifiBox();
    moved.TitleName = QStringLiteral("Moved");
    moved.Text = QStringLiteral("Moved");
    moved.CenterX = 11;
    moved.CenterY = 22;
    Store({ WifiBox(), moved });
    struct Case {
        const char* label;
        std::function<int()> run;
        int answer;
        QStringList presses;
    } cases[] = {
        { "already on", [&] { return cmd.SetStateByText(0, kPkg, kAct, "Wifi_1", 1, "Bluetooth"); }, 1, {} },
        { "off, wanted on", [&] { return cmd.SetStateByText(0, kPkg, kAct, "Moved_1", 1, "NFC"); }, 1,
            { "touch click 11 22 0" } },
        { "on, wanted off", [&] { return cmd.SetStateByLeftTop(0, kPkg, kAct, "Wifi_1", 0, 10, 400); }, 1,
            { "touch click 360 350 0" } },
        { "plain", [&] { return cmd.SetState(0, kPkg, kAct, "Wifi_1", 1, "FullId"); }, 1, {} },
        { "by option", [&] { return cmd.SetStateByOption(0, kPkg, kAct, "Wifi_1", 0, "NFC", "", 0, 0, 0, 0); }, 1, {} },
        { "by full id", [&] { return cmd.SetStateByFullId(0, kPkg, kAct, "Wifi_1", 1, ""); }, 0, {} },
        // Not stored, not on the screen: nothing pressed, and the answer says so.
        { "not stored", [&] { return cmd.SetStateByText(0, kPkg, kAct, "Missing_1", 1, "NFC"); }, 0, {} },
        { "no such line", [&] { return cmd.SetStateByText(0, kPkg, kAct, "Wifi_1", 1, "Zigbee"); }, 0, {} },
    };
    for (const Case& c : cases) {
        fake.events.clear();
        EXPECT_EQ(c.run(), c.answer) << c.label;
        EXPECT_EQ(Presses(), c.presses) << c.label;
    }

    fake.events.clear();
    fake.Stand(34, { 1, kScreen, "com.other/com.other.Main" });
    EXPECT_EQ(cmd.SetState(0, kPkg, kAct, "Wifi_1", 1, ""), 0); // another window has the focus
    fake.Stand(34, { 1, kScreen, kFocus });
    fake.Stand(AGENT_CMD, { 1, "FAIL\n", {} });
    EXPECT_EQ(cmd.SetStateByText(0, kPkg, kAct, "Wifi_1", 1, "NFC"), 0); // the press failed
    EXPECT_EQ(Presses(), QStringList { "touch click 360 350 0" });
}

TEST_F(RepositoryCmdTest, StoredCentreAndIdComeFromTheRepositoryWithoutARequest)
{
    Store({ WifiBox() }, OBJECTDB_SLAVE);
    int x = -1, y = -1;
    QString fullId;
    EXPECT_EQ(cmd.GetStoredIdAndCenter(1, kPkg, kAct, "Wifi_1", fullId, x, y), 1);
    EXPECT_EQ(fullId, QStringLiteral("com.example:id/wifi"));
    EXPECT_EQ(QPoint(x, y), QPoint(360, 350));
    x = y = -1;
    EXPECT_EQ(cmd.GetStoredCenter(0, kPkg, kAct, "Wifi_1", x, y), 0); // the master's database lacks it
    EXPECT_EQ(QPoint(x, y), QPoint(-1, -1));
    EXPECT_TRUE(fake.events.isEmpty());
}
