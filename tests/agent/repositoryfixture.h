#pragma once
// Real repository files (made by the first-start bootstrap) in a temporary
// program folder, a stored check box and the command object on the fake
// worker, for the repository object commands, also as the script host calls them.
#include "agent/scrusercmd.h"
#include "fakeworker.h"

#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "objectdb/objectdb.h"
#include "objectdb/objectdbbootstrap.h"
#include "support/tempprogramfolder.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline const QString kPkg = QStringLiteral("com.example");
inline const QString kAct = QStringLiteral("com.example.Main");
inline const QByteArray kFocus = "com.example/com.example.Main";
inline const QString kCheckBox = QStringLiteral("android.widget.CheckBox");

// The settings screen: Wi-Fi is off, Bluetooth on; a CheckBoxPreference
// line also begins with the stored class name.
inline const QByteArray kScreen
    = "com.android.internal.policy.PhoneWindow$DecorView@1,text=,id=,left=0,top=0,right=720,bottom=1280,isShown=true,\n"
      " android.widget.CheckBoxPreference@5,text=Wi-Fi,id=com.example:id/wifi,left=10,top=300,right=710,bottom=400,"
      "isShown=true,isChecked=true,\n"
      " android.widget.CheckBox@2,text=Wi-Fi,id=com.example:id/wifi,description=,left=10,top=300,right=710,bottom=400,"
      "isShown=true,isChecked=false,\n"
      " android.widget.CheckBox@3,text=Bluetooth,id=com.example:id/bt,description=BT,left=10,top=400,right=710,"
      "bottom=500,isShown=true,isChecked=true,\n"
      " android.widget.CheckBox@4,text=NFC,id=com.example:id/nfc,description=Near,left=100,top=500,right=710,"
      "bottom=600,isShown=true,isChecked=false,\n";

inline ViewNode Stored(const QString& title, const QString& className, const QString& fullId, const QString& text,
    int left, int top, int right, int bottom)
{
    ViewNode node;
    node.TitleName = title;
    node.ClassName = className;
    node.FullId = fullId;
    node.ShortId = fullId.mid(fullId.indexOf(QLatin1Char('/')) + 1);
    node.Text = text;
    node.ParentGuid = QStringLiteral("0");
    node.MyGuid = QStringLiteral("{%1}").arg(title);
    node.Left = left;
    node.Top = top;
    node.Right = right;
    node.Bottom = bottom;
    node.CenterX = left + (right - left) / 2;
    node.CenterY = top + (bottom - top) / 2;
    node.isShown = 1;
    node.isFocusable = 1;
    return node;
}

inline ViewNode WifiBox()
{
    return Stored(QStringLiteral("Wifi"), kCheckBox, QStringLiteral("com.example:id/wifi"), QStringLiteral("Wi-Fi"), 10,
        300, 710, 400);
}

// A program folder with the three repository files of a first start, the
// command object on the fake worker, and the message boxes shown.
class RepositoryCmdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_MFrameOption.LoadOptions();
        ASSERT_TRUE(CreateObjectDbFiles());
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            messages << text;
            return int(ID_OK_ANSWER);
        });
        fake.Attach(cmd);
        fake.Stand(AGENT_CMD, AgentOk());
        fake.Stand(34, { 1, kScreen, kFocus });
    }
    void TearDown() override { SetMessageBoxHandler(nullptr); }

    void Store(const QList<ViewNode>& nodes, int selector = OBJECTDB_MASTER, const QString& package = kPkg,
        const QString& activity = kAct)
    {
        CObjectDb db;
        ASSERT_EQ(db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
                      g_MFrameOption.Get(OPT_SLAVE_DB_PATH)),
            1);
        ASSERT_EQ(db.Save(nodes, package, activity, selector), 1);
        db.CloseAll();
    }
    // The agent texts sent, in order.
    QStringList Presses() const
    {
        QStringList out;
        for (const QString& e : fake.Requests())
            if (e.contains(QLatin1String(" 41 p=")))
                out << e.mid(e.indexOf(QLatin1String("p=")) + 2);
        return out;
    }
    QStringList ViewRequests() const
    {
        QStringList out;
        for (const QString& e : fake.Requests())
            if (!e.contains(QLatin1String(" 41 p=")))
                out << e;
        return out;
    }

    TempProgramFolder home;
    CScrUserCmd cmd;
    FakeWorker fake;
    QStringList messages;
};
