// The command object as the script host calls it, through the host's
// device interface: the arguments arrive in the script's order.
#include "repositoryfixture.h"

#include "run/runinterfaces.h"

TEST_F(RepositoryCmdTest, TheHostCallsTheCommandObjectThroughItsInterface)
{
    Store({ WifiBox() });
    fake.Stand(38, { 1, "OK", kFocus });
    IScrUserCmd& host = cmd;

    // The host gives the full id before the text; an empty full id means
    // the whole focused window, where the text then picks the line.
    EXPECT_EQ(host.GetCenterByOption(0, kPkg, kAct, "Wifi_1", "", "Bluetooth", 0, 0, 0, 0), QStringLiteral("360,450"));
    EXPECT_EQ(host.IsObjectByOption(0, kPkg, kAct, "Wifi_1", "", "NFC", 0, 0, 0, 0), 1);
    EXPECT_EQ(host.PushByOption(0, kPkg, kAct, "Wifi_1", 70, "", "NFC", 0, 0, 0, 0), 1);
    EXPECT_EQ(host.GetStateByOption(0, kPkg, kAct, "Wifi_1", "Bluetooth", "", 0, 0, 0, 0), 1);
    EXPECT_EQ(host.SetText(0, kPkg, kAct, "Wifi_1", "hello"), 1);
    EXPECT_EQ(host.Touch(1, 5, 6, 70), 1);
    host.SetVal("a", "b");
    EXPECT_EQ(host.GetVal("a"), QStringLiteral("b"));
    EXPECT_EQ(fake.Requests(),
        (QStringList { "h 1 34", "h 1 34", "h 1 34", "h 3 41 p=touch click 405 550 0", "h 1 34",
            "h 1 38 p=com.example:id/wifi,hello", "h 7 41 p=touch click 5 6 0" }));
}
