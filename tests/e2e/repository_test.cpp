// The repository commands on an object saved into repository files made as
// a first start makes them, against the simulated handset's focused window.
#include "e2efixture.h"

using namespace e2etest;

namespace {

using Requests = QList<QByteArray>;

class RepositoryCommandsTest : public DeviceE2ETest {
protected:
    void SetUp() override
    {
        DeviceE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        m_name = SaveNotesOkButton();
        ASSERT_FALSE(m_name.isEmpty());
        Sim().ClearLog();
    }

    QString m_name;
};

} // namespace

TEST_F(RepositoryCommandsTest, StoredObjectIsFoundPressedAndReadInTheFocusedWindow)
{
    EXPECT_EQ(m_cmd.IsObject(0, kPackage, kActivity, m_name, QString()), 1);
    EXPECT_EQ(m_cmd.GetProperty(0, kPackage, kActivity, m_name, "text", QString()), QStringLiteral("OK"));
    EXPECT_EQ(m_cmd.GetCenter(0, kPackage, kActivity, m_name, QString()), QStringLiteral("90,162"));
    EXPECT_TRUE(MasterTouches().isEmpty());
    EXPECT_EQ(m_cmd.Push(0, kPackage, kActivity, m_name, 70, QString()), 1);
    EXPECT_EQ(MasterTouches(), Requests{AgentLine("touch click 90 162 0")});
    // Every dump was of the stored object's window.
    const Requests vsr = Log("master", "vsr");
    EXPECT_FALSE(Containing(vsr, "QOR_DUMP 4204c0e8").isEmpty()) << vsr.join('|').toStdString();
    EXPECT_EQ(Containing(vsr, "QOR_DUMP 4204c0e8").size(), Containing(vsr, "QOR_").size());
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

TEST_F(RepositoryCommandsTest, StoredObjectOutsideTheFocusedWindowIsNeitherFoundNorPressed)
{
    FocusMaster(kLauncherWindow);
    EXPECT_EQ(m_cmd.IsObject(0, kPackage, kActivity, m_name, QString()), 0);
    EXPECT_EQ(m_cmd.Push(0, kPackage, kActivity, m_name, 70, QString()), 0);
    EXPECT_EQ(m_cmd.GetProperty(0, kPackage, kActivity, m_name, "text", QString()), QString());
    // A name that was never stored.
    FocusMaster(kNotesWindow);
    EXPECT_EQ(m_cmd.IsObject(0, kPackage, kActivity, m_name + "9", QString()), 0);
    EXPECT_TRUE(MasterTouches().isEmpty());
}
