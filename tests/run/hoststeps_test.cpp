// What the host does around the device calls: its repository checks, the
// presence and launch polls on a driven clock, the image-name guard and the
// check that a saved image exists, and results that depend on the page.
#include "commandfixture.h"

#include "common/mframeoption.h"
#include "objectdb/objectdb.h"
#include "objectdb/objectdbbootstrap.h"
#include "run/storedobjects.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Fixture for the host-side steps: a stored object "pkg/act/name" is always in the repository, and
// both poll pairs start with a 700 ms pause and a 5000 ms maximum wait, so each test starts from
// the same timing unless it calls Settings again.
class HostSteps : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // Only this key is stored; the tests below use "missing" to reach the case where the
        // lookup finds nothing.
        repository.objects[QStringLiteral("pkg/act/name")] = {3, 300, 800};
        Settings("700", "5000");
    }

    // Sets the object poll and the activity poll to the same pause and maximum, so one call covers
    // IsObject-style and IsActivity-style commands alike. The values are passed as text, so "" and
    // "-1" reach the command's own parsing of the options.
    static void Settings(const char* check, const char* maxWait)
    {
        g_MFrameOption.Assign(OPT_OBJECT_CHECK_TIME, QLatin1String(check));
        g_MFrameOption.Assign(OPT_OBJECT_MAX_WAIT, QLatin1String(maxWait));
        g_MFrameOption.Assign(OPT_ACTIVITY_CHECK_TIME, QLatin1String(check));
        g_MFrameOption.Assign(OPT_ACTIVITY_MAX_WAIT, QLatin1String(maxWait));
    }

    // Every device call but SetWait takes `ms` of the driven clock.
    void CallsTake(quint32 ms)
    {
        // Moves the fixture's clock on every recorded call. Pauses are not counted here, so a
        // cycle of one attempt and one pause costs ms + 700 with the default settings.
        cmd.onCall = [this, ms](const QString&) { now += ms; };
    }

    // Counts recorded calls by prefix. Passing the opening parenthesis ("IsObject(") keeps
    // "IsObjectByTextRO(" from also matching "IsObject".
    int Count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& call : cmd.calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

// ---- Presence polls -------------------------------------------------------

TEST_F(HostSteps, PresencePollsUntilTheMaximumWait)
{
    // Not shown: an attempt every 100 + 700 ms; the eighth ends at 5700 ms,
    // the first one past 5000, and no pause follows it.
    const struct {
        const char* id;
        const char* value;
        const char* op;
        const char* reply;
    } commands[] = {
        {"IsObject", "M|pkg|act|name|", "IsObject(", "retObject"},
        {"IsObjectByTextRO", "M|key|OK|0", "IsObjectByTextRO(", "retIsObjectByTextRO"},
        {"StatusBarIsObjectByFullIdRO", "S|key|id|0", "StatusBarIsObjectByFullIdRO(", "retStatusBarIsObjectByFullIdRO"},
        {"IsActivity", "M|pkg|.Main", "IsActivity(", "retActivity"},
    };
    for (const auto& c : commands) {
        cmd.calls.clear();
        output.records.clear();
        now = 0;
        cmd.intAnswer.clear();
        // The answer table is keyed by the bare operation name, so the trailing "(" of the prefix
        // is chopped off. Answering 0 on every attempt forces the poll to run to its maximum wait.
        cmd.intAnswer[QString::fromLatin1(c.op).chopped(1)] = 0;
        CallsTake(100);
        Run(QLatin1String(c.id), QLatin1String(c.value));
        EXPECT_EQ(Count(QLatin1String(c.op)), 8) << c.id;
        EXPECT_EQ(Count(QStringLiteral("SetWait(700)")), 7) << c.id;
        // Attempt k ends at 800k - 700 ms. The seventh ends at 4900, still under 5000, so one more
        // pause and attempt run; the eighth ends at 5700 and is the last.
        EXPECT_EQ(now, 5700u) << c.id;
        EXPECT_EQ(Value(QLatin1String(c.reply)), "0") << c.id;
        ASSERT_EQ(output.records.size(), 1u);
        EXPECT_EQ(output.records[0].result, "FALSE");
    }
}

TEST_F(HostSteps, PresencePollStopsAtTheFind)
{
    // The third answer is a find, so the fourth queued value is never consumed. The expected trace
    // therefore ends on the third attempt, with no pause after it.
    cmd.intQueue[QStringLiteral("IsObjectByText")] = {0, 0, 1, 0};
    CallsTake(50);
    Run(QStringLiteral("IsObjectByText"), QStringLiteral("M|pkg|act|name|OK"));
    EXPECT_EQ(cmd.calls.join(QLatin1Char(';')),
              "IsObjectByText(0,pkg,act,name,OK);SetWait(700);IsObjectByText(0,pkg,act,name,OK);SetWait(700);"
              "IsObjectByText(0,pkg,act,name,OK)");
    EXPECT_EQ(Value(QStringLiteral("retObjectByText")), "1");
    EXPECT_EQ(output.records.at(0).result, "TRUE");
}

TEST_F(HostSteps, PollSettingsEdges)
{
    const struct {
        const char* check;
        const char* maxWait;
        int attempts;
        int pauses;
    } cases[] = {
        {"700", "0", 1, 0},     // one attempt whatever it answers
        {"0", "1000", 10, 0},   // attempts back to back (100 ms each) until 1000 ms, no pause
        {"-1", "1500", 3, 2},   // negative pause: the default 700
        {"700", "-5", 8, 7},    // negative maximum: the default 5000, not an endless wait
        {"", "", 1, 0},         // unset settings read as 0
    };
    // The poll stops once the elapsed time reaches the maximum, not only once it passes it. In the
    // 0/1000 case the tenth back-to-back attempt ends exactly at 1000 and stops. In the -1/1500
    // case attempts end at 100, 900 and 1700, so two pauses lie between three attempts.
    for (const auto& c : cases) {
        // Settings stays in force for the rest of the loop, and the clock and call log are reset
        // by hand each round.
        Settings(c.check, c.maxWait);
        cmd.calls.clear();
        now = 0;
        cmd.intAnswer[QStringLiteral("IsObjectByFullIdRO")] = 0;
        CallsTake(100);
        Run(QStringLiteral("IsObjectByFullIdRO"), QStringLiteral("M|key|id|0"));
        EXPECT_EQ(Count(QStringLiteral("IsObjectByFullIdRO(")), c.attempts) << c.check << "/" << c.maxWait;
        EXPECT_EQ(Count(QStringLiteral("SetWait(")), c.pauses) << c.check << "/" << c.maxWait;
    }
}

TEST_F(HostSteps, TickCountWrapDoesNotChangeThePoll)
{
    cmd.intAnswer[QStringLiteral("IsObjectByTextRO")] = 0;
    CallsTake(100);
    // The start is 2000 ms short of the 32-bit limit. After three attempts and two pauses the
    // clock stands at start + 1700, and the third pause carries it past the limit. The count must
    // still be the 8 seen from a start of 0.
    now = 0xFFFFFFFFu - 2000u; // wraps during the third pause
    Run(QStringLiteral("IsObjectByTextRO"), QStringLiteral("M|key|OK|0"));
    EXPECT_EQ(Count(QStringLiteral("IsObjectByTextRO(")), 8);
}

TEST_F(HostSteps, ObjectNotInTheRepositoryAnswersFalseWithoutDeviceTraffic)
{
    for (const char* id : {"Push", "IsObject", "LongPushByText"}) {
        const CommandRow* row = CommandTable::Find(QLatin1String(id));
        // Each page holds the command and its reply element. The reply starts as "kept" so that
        // the test can see it overwritten with "0" even though no device call is made.
        MakePage({QLatin1String(id), QLatin1String(row->reply)},
                 {{QLatin1String(id), QStringLiteral("S|p|a|missing|x|y")}, {QLatin1String(row->reply), "kept"}});
        Click(QLatin1String(id));
        EXPECT_EQ(Value(QLatin1String(row->reply)), "0") << id;
    }
    EXPECT_TRUE(cmd.calls.isEmpty());
    ASSERT_EQ(output.records.size(), 3u);
    EXPECT_EQ(output.records.at(0).result, "FALSE");
    // The "S" prefix selects device 1, and the lookup key is "device:package/activity/name". The
    // last lookup recorded is for the slave's database.
    EXPECT_EQ(repository.lookups.last(), "1:p/a/missing"); // the slave's database first

    // The centre query answers for itself.
    Run(QStringLiteral("GetCenter"), QStringLiteral("M|p|a|missing|"));
    // GetCenter on an unstored object still reaches the device once, unlike the three commands
    // above.
    EXPECT_EQ(cmd.calls.size(), 1);
}

TEST_F(HostSteps, StoredCentrePressNeedsAStoredObject)
{
    // Not stored, or the repository does not open: nothing is pressed.
    Run(QStringLiteral("PushTo"), QStringLiteral("M|pkg|act|missing"));
    // With opened set to 0, even the stored "name" of the second command is not found, so neither
    // form reaches the device.
    repository.opened = 0;
    Run(QStringLiteral("LongPushTo"), QStringLiteral("M|pkg|act|name|2000"));
    EXPECT_TRUE(cmd.calls.isEmpty());
    EXPECT_EQ(Value(QStringLiteral("retLongPushTo")), "0");
    ASSERT_EQ(output.records.size(), 2u);
    EXPECT_EQ(output.records[0].result, "FALSE");
    EXPECT_EQ(output.records[1].result, "FALSE");
}

// ---- The launch poll ------------------------------------------------------

TEST_F(HostSteps, AppLaunchRetriesTheLaunchSixTimes)
{
    cmd.intAnswer[QStringLiteral("AppLaunch")] = 0;
    Run(QStringLiteral("AppLaunch"), QStringLiteral("M|pkg/.Main"));
    // With every launch answering 0, the launch is tried six times with five 700 ms pauses between
    // them. The focus check is never reached because no launch succeeded.
    EXPECT_EQ(Count(QStringLiteral("AppLaunch(0,pkg/.Main)")), 6);
    EXPECT_EQ(Count(QStringLiteral("SetWait(700)")), 5);
    EXPECT_EQ(Count(QStringLiteral("IsAppLaunched")), 0);
    EXPECT_EQ(Value(QStringLiteral("retAppLaunch")), "0");
    ASSERT_EQ(output.records.size(), 1u);
    EXPECT_EQ(output.records[0].code, 37);
    EXPECT_EQ(output.records[0].level, 2);
    EXPECT_EQ(output.records[0].params, "pkg/.Main");
    EXPECT_EQ(output.records[0].result, "FALSE");
}

TEST_F(HostSteps, AppLaunchChecksTheFocusAfterEachPause)
{
    // Two failed launches, then focus checks until the window is in front.
    cmd.intQueue[QStringLiteral("AppLaunch")] = {0, 0, 1};
    // The focus checks begin only after a launch succeeds. Each one is preceded by a pause, and
    // the second answers 1 and ends the poll.
    cmd.intQueue[QStringLiteral("IsAppLaunched")] = {0, 1};
    Run(QStringLiteral("AppLaunch"), QStringLiteral("S|pkg/.Main"));
    EXPECT_EQ(cmd.calls.join(QLatin1Char(';')),
              "AppLaunch(1,pkg/.Main);SetWait(700);AppLaunch(1,pkg/.Main);SetWait(700);AppLaunch(1,pkg/.Main);"
              "SetWait(700);IsAppLaunched(1,pkg/.Main);SetWait(700);IsAppLaunched(1,pkg/.Main)");
    EXPECT_EQ(Value(QStringLiteral("retAppLaunch")), "1");

    // With no maximum wait: one pause and one check after the launch.
    Settings("700", "0");
    cmd.calls.clear();
    cmd.intAnswer[QStringLiteral("IsAppLaunched")] = 0;
    Run(QStringLiteral("AppLaunch"), QStringLiteral("M|pkg/.Main"));
    // With a maximum wait of 0, one focus check still follows the pause after the successful
    // launch. The default answer for AppLaunch is a success here, since only IsAppLaunched is set
    // to 0.
    EXPECT_EQ(cmd.calls.join(QLatin1Char(';')), "AppLaunch(0,pkg/.Main);SetWait(700);IsAppLaunched(0,pkg/.Main)");
    EXPECT_EQ(Value(QStringLiteral("retAppLaunch")), "0");
}

TEST_F(HostSteps, UsbConnectFailureDisconnectsAgain)
{
    cmd.intAnswer[QStringLiteral("UsbConnect")] = 0;
    Run(QStringLiteral("UsbConnect"), QString());
    // A disconnect comes before the connect attempt, and the failed connect is followed by a
    // second disconnect.
    EXPECT_EQ(cmd.calls.join(QLatin1Char(';')), "UsbDisconnect();UsbConnect();UsbDisconnect()");
    EXPECT_EQ(Value(QStringLiteral("retUsbConnect")), "0");
    // Linking no handset is a failure with its cause, in the event form's
    // name column as in the result.
    const ReportRecord& record = output.records.at(0);
    EXPECT_EQ(record.code, 17);
    EXPECT_EQ(record.success, 0);
    EXPECT_EQ(record.result, "FALSE (no handset linked)");
    // The failure cause is carried in the result text and repeated in the record's name column.
    EXPECT_EQ(record.name, record.result);
}

// ---- Results that depend on the page ---------------------------------------

TEST_F(HostSteps, RecordResultWithoutTheReplyElement)
{
    cmd.textAnswer[QStringLiteral("GetCenter")] = QStringLiteral("200,225");
    cmd.intAnswer[QStringLiteral("IsWifiStateConnected")] = 2;
    cmd.intAnswer[QStringLiteral("GetPixel")] = 0xFFFFFF;
    cmd.intAnswer[QStringLiteral("LoraMic")] = int(0xDEADBEEFu);
    const struct {
        const char* id;
        const char* value;
        const char* withReply;
        const char* withoutReply;
    } cases[] = {
        {"GetCenter", "M|pkg|act|name|", "200,225", ""},
        {"GetCenterByTextRO", "M|key|OK|0", "txt", ""},
        {"GetItemCount", "M|p|a|n", "1", ""},
        {"GetIndexByTextRO", "M|key|OK", "1", ""},
        {"LoraPopQueueCount", "", "1", ""},
        {"LoraMic", "0", "DEADBEEF", ""},
        {"IsWifiStateConnected", "M", "2", "2"},
        {"GetPixel", "M|10|20", "0x00ffffff", "0x00ffffff"},
        {"AdbShell", "M|id", "txt", "txt"},
        {"GetPropertyByTextRO", "M|key|OK|text|0", "txt", "txt"},
    };
    // Each case runs twice: first through Run, where the page has a reply element, then on a page
    // made with only the command element. The second run shows which commands still record a
    // result without a reply element.
    for (const auto& c : cases) {
        output.records.clear();
        Run(QLatin1String(c.id), QLatin1String(c.value));
        ASSERT_EQ(output.records.size(), 1u) << c.id;
        EXPECT_EQ(output.records[0].result.toStdString(), c.withReply) << c.id;
        output.records.clear();
        MakePage({QLatin1String(c.id)}, {{QLatin1String(c.id), QLatin1String(c.value)}});
        Click(QLatin1String(c.id));
        ASSERT_EQ(output.records.size(), 1u) << c.id;
        // The first six commands record an empty result when the page has no reply element. The
        // last four record the same value in both runs.
        EXPECT_EQ(output.records[0].result.toStdString(), c.withoutReply) << c.id;
    }
}

TEST_F(HostSteps, FailedOperationsAnswerTheirFailureValue)
{
    cmd.intAnswer[QStringLiteral("BatteryInfo")] = -1;
    cmd.intAnswer[QStringLiteral("LoraMic")] = 0;
    cmd.textAnswer[QStringLiteral("LoraRxJoin")] = QStringLiteral("Error");
    cmd.intAnswer[QStringLiteral("GetPixel")] = 0;
    const struct {
        const char* id;
        const char* value;
        const char* reply;
        const char* result;
    } cases[] = {
        {"BatteryInfo", "M", "-1", "-1"},
        {"LoraMic", "9", "00000000", "00000000"},
        {"LoraRxJoin", "9", "Error", "Error"},
        {"GetPixel", "M|1|1", "0x00000000", "0x00000000"},
    };
    for (const auto& c : cases) {
        output.records.clear();
        Run(QLatin1String(c.id), QLatin1String(c.value));
        // The reply element receives the failure value itself (-1, zeros, "Error"), and the
        // recorded result matches it rather than being turned into "FALSE".
        EXPECT_EQ(Value(QLatin1String(CommandTable::Find(QLatin1String(c.id))->reply)).toStdString(), c.reply);
        EXPECT_EQ(output.records.at(0).result.toStdString(), c.result) << c.id;
    }
}

// ---- Screen images ---------------------------------------------------------

TEST_F(HostSteps, SaveImageCountsOnlyAWrittenFile)
{
    QTemporaryDir runFolder;
    output.folder = runFolder.path();
    bool write = true;
    // The handler writes the image file as the device call happens, as a real capture would. The
    // `write` flag lets the second part skip the write without replacing the handler.
    cmd.onCall = [&](const QString& name) {
        if (name == QLatin1String("SaveImage") && write) {
            QFile file(runFolder.filePath(QStringLiteral("shot1.png")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("png");
        }
    };
    Run(QStringLiteral("SaveImage"), QStringLiteral("M|0|0|200|100|shot1.png"));
    EXPECT_EQ(output.records.back().result, "TRUE");

    // The capture succeeded but nothing was written this time: the old file does not count.
    write = false;
    QFile old(runFolder.filePath(QStringLiteral("shot1.png")));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // Setting the file time an hour back makes the leftover file older than the run. The FALSE
    // that follows shows that an old file of the same name is not counted as this capture's
    // output.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();
    Run(QStringLiteral("SaveImage"), QStringLiteral("M|0|0|200|100|shot1.png"));
    EXPECT_EQ(output.records.back().result, "FALSE");
    Run(QStringLiteral("SaveImage"), QStringLiteral("M|0|0|200|100|none.png"));
    EXPECT_EQ(output.records.back().result, "FALSE");

    // A name longer than the request's field is refused before any capture.
    cmd.calls.clear();
    // 260 characters exceed the request's name field. The expected result is a refusal with no
    // device call at all.
    Run(QStringLiteral("SaveImage"), QStringLiteral("M|0|0|1|1|") + QString(260, QLatin1Char('a')));
    EXPECT_TRUE(cmd.calls.isEmpty());
    EXPECT_EQ(output.records.back().result, "FALSE");

    // A name written on Windows: the check finds the file where the save put
    // it, in the existing sub-folder of another letter case.
    ASSERT_TRUE(QDir(runFolder.path()).mkpath(QStringLiteral("shots")));
    cmd.onCall = [&](const QString& name) {
        if (name == QLatin1String("SaveImage")) {
            QFile file(runFolder.filePath(QStringLiteral("shots/Shot2.png")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("png");
        }
    };
    // The name uses a backslash and "Shots", while the folder on disk is "shots". The TRUE result
    // shows the existence check resolves both to the file the handler wrote in "shots".
    Run(QStringLiteral("SaveImage"), QStringLiteral("M|0|0|200|100|Shots\\Shot2.png"));
    EXPECT_EQ(output.records.back().result, "TRUE");
}

// ---- The repository lookup on real files -----------------------------------

TEST(StoredObjects, LookupOnRepositoryFiles)
{
    TempProgramFolder home;
    const QString global = home.file(QStringLiteral("Database/global.db"));
    const QString master = home.file(QStringLiteral("Database/master.db"));
    const QString slave = home.file(QStringLiteral("Database/slave.db"));
    // Three empty repository files are created and registered as the global, master and slave
    // paths before any lookup.
    for (const QString& path : {global, master, slave})
        ASSERT_TRUE(CreateObjectDbFile(path));
    g_MFrameOption.Assign(OPT_GLOBAL_DB_PATH, global);
    g_MFrameOption.Assign(OPT_MASTER_DB_PATH, master);
    g_MFrameOption.Assign(OPT_SLAVE_DB_PATH, slave);

    ViewNode ok;
    ok.TitleName = QStringLiteral("OK");
    ok.ClassName = QStringLiteral("android.widget.Button");
    ok.Text = QStringLiteral("OK");
    ok.isShown = 1;
    ok.CenterX = 540;
    ok.CenterY = 960;
    {
        CObjectDb db;
        ASSERT_EQ(db.Open(global, master, slave), 1);
        // The button is saved for "pkg"/"act" in the master database only. The expected lookups
        // show the saved title "OK" is found under the name "OK_1".
        ASSERT_EQ(db.Save({ok}, QStringLiteral("pkg"), QStringLiteral("act"), OBJECTDB_MASTER), 1);
        db.CloseAll();
    }

    CObjectDbStoredObjects repository;
    const StoredObjectLookup found = repository.Lookup(0, QStringLiteral("pkg"), QStringLiteral("act"),
                                                       QStringLiteral("OK_1"));
    EXPECT_EQ(found.opened, 1);
    EXPECT_GE(found.id, 1);
    EXPECT_EQ(found.centerX, 540);
    EXPECT_EQ(found.centerY, 960);
    // The slave's lookup does not see the master's object (nor does the global file hold it).
    EXPECT_EQ(repository.Lookup(1, QStringLiteral("pkg"), QStringLiteral("act"), QStringLiteral("OK_1")).id, 0);
    EXPECT_EQ(repository.Lookup(0, QStringLiteral("pkg"), QStringLiteral("act"), QStringLiteral("Nope_1")).id, 0);

    // A repository file that does not exist: not opened, nothing found.
    g_MFrameOption.Assign(OPT_GLOBAL_DB_PATH, home.file(QStringLiteral("Database/none.db")));
    const StoredObjectLookup missing = repository.Lookup(0, QStringLiteral("pkg"), QStringLiteral("act"),
                                                         QStringLiteral("OK_1"));
    EXPECT_EQ(missing.opened, 0);
    EXPECT_EQ(missing.id, 0);
}

} // namespace
