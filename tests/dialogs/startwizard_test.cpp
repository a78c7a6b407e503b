// The start wizard through its buttons: the empty project (the 62-byte
// template), the collect-data project (plan at its place, scripts into
// "Script", a plan from outside the plan root confined to the project),
// unusable inputs, Prev, and failures that are reported instead of opening
// a missing plan.
#include "dialogfixture.h"

#include "common/mframeoption.h"
#include "mframe/dialogs/projectfiles.h"
#include "mframe/dialogs/startwizard.h"
#include "support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

// The empty project's plan, expected byte for byte with CRLF line ends; the empty-project test
// also pins its size at 62 bytes.
const QByteArray kTemplate = "<TestPlan name=\"PlanTest\" loop=\"1\" checked=\"1\">\r\n</TestPlan>\r\n";
// The message box text the wizard raises for every refused input; the tests compare m_boxes
// against it.
const QString kNotSuitable = QStringLiteral("It is not suitable set");

// Each test gets a fresh wizard already shown at its first step, with its open callback recording
// plan paths in m_opened instead of opening them.
class StartWizardTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The collect-data tests rely on this root: a plan below TestSuite keeps its sub-path
        // inside the project, so TestSuite/Sub/Deep/main.plan becomes Project/Sub/Deep/main.plan.
        g_MFrameOption.Assign(OPT_PLAN_ROOT_PATH, QStringLiteral("TestSuite"));
        m_wizard = std::make_unique<CStartWizard>([this](const QString& plan) { m_opened << plan; });
        m_wizard->show();
    }

    void Next() { Child<QPushButton>(*m_wizard, "next")->click(); }
    void Prev() { Child<QPushButton>(*m_wizard, "prev")->click(); }
    QLineEdit* Path() { return Child<QLineEdit>(*m_wizard, "path"); }
    // Clearing and then typing with key clicks sends the text through the edit's own input
    // handling, as a user's typing would.
    void Type(const QString& text)
    {
        Path()->clear();
        QTest::keyClicks(Path(), text);
    }
    // The wizard makes the project once its last page is up.
    bool WaitUntilDone()
    {
        // Waits up to 5 s for the wizard to hide and returns false on timeout, so callers can
        // assert before reading a half-made project.
        return QTest::qWaitFor([&] { return !m_wizard->isVisible(); }, 5000);
    }
    // Goes through the collect-data pages with the given inputs.
    void CollectData(const QString& project, const QString& plan, const QString& scripts)
    {
        // Every step is asserted on the way, so a wrong turn fails at the page where it happened
        // rather than at the end.
        ClickIndicator(Child<QRadioButton>(*m_wizard, "collectProject"));
        ASSERT_TRUE(Child<QRadioButton>(*m_wizard, "collectProject")->isChecked());
        Next();
        Type(project);
        Next();
        ASSERT_EQ(m_wizard->CurrentStep(), CStartWizard::kPlanFile);
        // The queued answer is what the next file chooser returns, so clicking choosePlan sets the
        // plan without a real dialog; a typed plan path alone is refused.
        AnswerNextFileDialog(plan);
        Child<QPushButton>(*m_wizard, "choosePlan")->click();
        Next();
        ASSERT_EQ(m_wizard->CurrentStep(), CStartWizard::kScriptFolder);
        Type(scripts);
        Next();
        ASSERT_EQ(m_wizard->CurrentStep(), CStartWizard::kCollectConfirm);
        // The confirm page renames Next to "Final"; the Next after it starts the work, which
        // callers then wait for with WaitUntilDone.
        EXPECT_EQ(Child<QPushButton>(*m_wizard, "next")->text(), QStringLiteral("Final"));
        Next();
    }

    std::unique_ptr<CStartWizard> m_wizard;
    QStringList m_opened;
};

} // namespace

TEST_F(StartWizardTest, EmptyProjectWritesTheTemplateAndOpensIt)
{
    EXPECT_FALSE(Child<QPushButton>(*m_wizard, "prev")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(*m_wizard, "emptyProject")->isChecked());
    Next();
    EXPECT_EQ(Child<QLabel>(*m_wizard, "instruction")->text(), QStringLiteral("Please set up the path of the new project."));
    // TestSuite does not exist yet, so Alpha's parent is missing: the wizard refuses the path,
    // stays at kNewFolder, shows kNotSuitable once and creates no folder.
    Type(m_folder.file("TestSuite/Alpha"));
    Next(); // only one level is created
    EXPECT_EQ(m_wizard->CurrentStep(), CStartWizard::kNewFolder);
    EXPECT_EQ(m_boxes, QStringList{kNotSuitable});
    EXPECT_FALSE(QFile::exists(m_folder.file("TestSuite")));
    // Once the parent exists, the same path is accepted.
    QDir(m_folder.path()).mkdir("TestSuite");
    Type(m_folder.file("TestSuite/Alpha"));
    Next();
    EXPECT_EQ(Child<QLabel>(*m_wizard, "instruction")->text(),
              QStringLiteral("Next button is pressed , the setting is complete."));
    Next();
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_EQ(m_wizard->result(), QDialog::Accepted);
    EXPECT_EQ(m_folder.read("TestSuite/Alpha/PLAN.Plan"), kTemplate);
    EXPECT_EQ(kTemplate.size(), 62);
    EXPECT_EQ(m_opened, QStringList{m_folder.file("TestSuite/Alpha/PLAN.Plan")});
    // m_boxes still holds only the earlier refusal, so the successful run adds no message of its
    // own.
    EXPECT_EQ(m_boxes, QStringList{kNotSuitable});
}

// For each bad input, whether a path with a missing two-level parent, an empty edit or an existing
// regular file, the wizard stays at kNewFolder, empties the edit and raises exactly one
// kNotSuitable.
TEST_F(StartWizardTest, UnusableInputsKeepTheStepAndEmptyTheEdit)
{
    Next();
    for (const QString& bad : {m_folder.file("missing/parent/folder"), QString(), m_folder.file("a-file")}) {
        // The file is written in every round, so the third input always names an existing regular
        // file.
        m_folder.write("a-file", "x");
        m_boxes.clear();
        Type(bad);
        Next();
        EXPECT_EQ(m_wizard->CurrentStep(), CStartWizard::kNewFolder) << bad.toStdString();
        EXPECT_TRUE(Path()->text().isEmpty());
        EXPECT_EQ(m_boxes, QStringList{kNotSuitable});
    }
    // A typed plan path does not count: only the chooser sets the plan.
    Prev();
    ClickIndicator(Child<QRadioButton>(*m_wizard, "collectProject"));
    Next();
    // The program folder itself exists, so the project step passes and the wizard reaches
    // kPlanFile.
    Type(m_folder.path());
    Next();
    m_boxes.clear();
    // The plan file exists, so the refusal can only come from its being typed instead of chosen.
    m_folder.write("TestSuite/x.plan", kTemplate);
    Type(m_folder.file("TestSuite/x.plan"));
    Next();
    EXPECT_EQ(m_wizard->CurrentStep(), CStartWizard::kPlanFile);
    EXPECT_EQ(m_boxes, QStringList{kNotSuitable});
    EXPECT_TRUE(Path()->text().isEmpty());
}

// Prev walks back from the confirm page, and each page must show the value it held when it was
// left.
TEST_F(StartWizardTest, PrevRestoresEachStepsInput)
{
    m_folder.write("TestSuite/Plans/main.plan", kTemplate);
    QDir(m_folder.path()).mkpath("Scripts");
    ClickIndicator(Child<QRadioButton>(*m_wizard, "collectProject"));
    Next();
    EXPECT_EQ(m_wizard->CurrentStep(), CStartWizard::kProjectFolder);
    // The chooser fills the edit with Scripts, and the Type that follows overwrites it; going back
    // later must show the typed Project, the last value entered.
    AnswerNextFileDialog(m_folder.file("Scripts"));
    Child<QPushButton>(*m_wizard, "chooseFolder")->click();
    EXPECT_EQ(Path()->text(), m_folder.file("Scripts"));
    Type(m_folder.file("Project"));
    Next();
    AnswerNextFileDialog(m_folder.file("TestSuite/Plans/main.plan"));
    Child<QPushButton>(*m_wizard, "choosePlan")->click();
    Next();
    Type(m_folder.file("Scripts"));
    Next();
    EXPECT_EQ(m_wizard->CurrentStep(), CStartWizard::kCollectConfirm);

    const struct {
        int step;
        QString shown;
    } back[] = {
        {CStartWizard::kScriptFolder, m_folder.file("Scripts")},
        {CStartWizard::kPlanFile, m_folder.file("TestSuite/Plans/main.plan")},
        {CStartWizard::kProjectFolder, m_folder.file("Project")},
        {CStartWizard::kChoice, QString()},
    };
    for (const auto& b : back) {
        Prev();
        EXPECT_EQ(m_wizard->CurrentStep(), b.step);
        EXPECT_EQ(Path()->text(), b.shown);
    }
    // Back at the first page, Prev is disabled again, and since Final was never pressed nothing
    // was opened.
    EXPECT_FALSE(Child<QPushButton>(*m_wizard, "prev")->isEnabled());
    EXPECT_TRUE(m_opened.isEmpty());
}

// Only a.KX and b.kx are expected to be copied, so the script extension matches in any case, while
// notes.txt and the folder named folder.KX are left out; the older a.KX already in Project/Script
// is overwritten.
TEST_F(StartWizardTest, CollectDataCopiesThePlanToItsPlaceAndTheScripts)
{
    m_folder.write("TestSuite/Sub/Deep/main.plan", kTemplate);
    m_folder.write("Scripts/a.KX", "M.Touch(1, 2);\n");
    m_folder.write("Scripts/b.kx", "S.Touch(3, 4);\n");
    m_folder.write("Scripts/notes.txt", "not a script");
    QDir(m_folder.path()).mkpath("Scripts/folder.KX");
    m_folder.write("Project/Script/a.KX", "old copy");
    CollectData(m_folder.file("Project"), m_folder.file("TestSuite/Sub/Deep/main.plan"), m_folder.file("Scripts"));
    ASSERT_TRUE(WaitUntilDone());

    EXPECT_EQ(m_wizard->result(), QDialog::Accepted);
    EXPECT_EQ(m_folder.read("Project/Sub/Deep/main.plan"), kTemplate);
    EXPECT_EQ(m_opened, QStringList{m_folder.file("Project/Sub/Deep/main.plan")});
    EXPECT_EQ(m_folder.read("Project/Script/a.KX"), QByteArray("M.Touch(1, 2);\n"));
    EXPECT_EQ(m_folder.read("Project/Script/b.kx"), QByteArray("S.Touch(3, 4);\n"));
    // The Script folder ends up holding exactly the two scripts, with no other entries.
    EXPECT_EQ(QDir(m_folder.file("Project/Script")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"a.KX", "b.kx"}));
    EXPECT_TRUE(m_boxes.isEmpty());
}

// A plan that is not below the plan root has no sub-path to keep, so it goes straight into the
// project folder.
TEST_F(StartWizardTest, APlanFromOutsideThePlanRootLandsInTheProjectRoot)
{
    m_folder.write("Elsewhere/outside.plan", kTemplate);
    QDir(m_folder.path()).mkpath("Scripts");
    QDir(m_folder.path()).mkpath("TestSuite");
    CollectData(m_folder.file("Project"), m_folder.file("Elsewhere/outside.plan"), m_folder.file("Scripts"));
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_EQ(m_folder.read("Project/outside.plan"), kTemplate);
    // The source is still there afterwards, so the plan is copied, not moved.
    EXPECT_TRUE(QFile::exists(m_folder.file("Elsewhere/outside.plan")));
    EXPECT_EQ(m_opened, QStringList{m_folder.file("Project/outside.plan")});
    // Script is created even though the Scripts folder has no files to import.
    EXPECT_TRUE(QDir(m_folder.file("Project/Script")).exists());
}

TEST_F(StartWizardTest, FailuresAreReportedAndAMissingPlanIsNotOpened)
{
    m_folder.write("TestSuite/main.plan", kTemplate);
    m_folder.write("Scripts/a.KX", "x");
    // A folder stands where the plan copy would go, so copying the plan fails.
    QDir(m_folder.path()).mkpath("Project/main.plan/inside"); // a folder where the plan goes
    CollectData(m_folder.file("Project"), m_folder.file("TestSuite/main.plan"), m_folder.file("Scripts"));
    ASSERT_TRUE(WaitUntilDone());
    // The wizard rejects and opens nothing; the single message names the source plan after the
    // "Can not copy the file : " prefix.
    EXPECT_EQ(m_wizard->result(), QDialog::Rejected);
    EXPECT_TRUE(m_opened.isEmpty());
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].startsWith(QStringLiteral("Can not copy the file : ") + m_folder.file("TestSuite/main.plan")))
        << m_boxes[0].toStdString();
    // The script still reached Project/Script, so a failed plan copy does not undo the script
    // import.
    EXPECT_EQ(m_folder.read("Project/Script/a.KX"), QByteArray("x"));
}

// Root writing a project's files over another user's (a new project's
// plan, an imported plan, imported scripts) leaves them that user's, with
// their group and mode.
TEST(ProjectFiles, FilesWrittenOverStayTheirOwnersWithTheirMode)
{
    // Handing a file to another owner and group needs root, so the test is skipped otherwise.
    SKIP_UNLESS_ROOT();
    using namespace otheruser;
    // Each case puts another user's file at the destination with a given mode, runs one
    // projectfiles write as root, and then checks that the content changed while owner, group and
    // mode did not.
    const struct {
        const char* name;
        const char* written; // below the program folder
        mode_t mode;
        std::function<bool(const TempProgramFolder&)> write;
    } cases[] = {
        {"a new project's plan", "Project/PLAN.Plan", 0640,
         [](const TempProgramFolder& f) {
             QString error;
             // WriteEmptyPlan and ImportPlan count as success when they return a non-empty path;
             // ImportScripts counts as success when what it returns is empty.
             return !projectfiles::WriteEmptyPlan(f.file("Project"), &error).isEmpty();
         }},
        {"an imported plan", "Project/a.plan", 0600,
         [](const TempProgramFolder& f) {
             QString error;
             return !projectfiles::ImportPlan(f.file("TestSuite/a.plan"), f.file("TestSuite"), f.file("Project"), &error)
                         .isEmpty();
         }},
        {"an imported script", "Project/Script/a.KX", 0640,
         [](const TempProgramFolder& f) { return projectfiles::ImportScripts(f.file("Scripts"), f.file("Project")).isEmpty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        folder.write("TestSuite/a.plan", "new plan");
        folder.write("Scripts/a.KX", "new script");
        folder.write(QLatin1String(c.written), "theirs");
        const QString written = folder.file(QLatin1String(c.written));
        Give(written, kOwner, kGroup, c.mode);
        ASSERT_TRUE(c.write(folder));
        EXPECT_NE(folder.read(QLatin1String(c.written)), QByteArray("theirs"));
        const struct stat info = StatOf(written);
        EXPECT_EQ(info.st_uid, kOwner);
        EXPECT_EQ(info.st_gid, kGroup);
        // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits, so only the mode is compared.
        EXPECT_EQ(info.st_mode & 07777, c.mode);
    }
}

TEST(ProjectFiles, ThePlanDestinationStaysInsideTheProject)
{
    TempProgramFolder folder;
    const QString root = folder.file("TestSuite");
    const QString project = folder.file("Project");
    QDir(folder.path()).mkpath("Project");
    QDir(folder.path()).mkpath("Outside");
    // Project/Linked is a symbolic link to Outside, so a plan whose sub-path begins with Linked
    // would be written outside the project if that link were followed.
    ASSERT_TRUE(QFile::link(folder.file("Outside"), folder.file("Project/Linked")));
    const struct {
        const char* plan;
        const char* destination; // below the program folder
    } cases[] = {
        {"TestSuite/a.plan", "Project/a.plan"},
        {"TestSuite/One/Two/b.plan", "Project/One/Two/b.plan"},
        {"Other/c.plan", "Project/c.plan"},               // ..\Other\c.plan
        {"d.plan", "Project/d.plan"},                     // ..\d.plan
        {"TestSuite/Linked/e.plan", "Project/e.plan"},    // the project's link leads out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        folder.write(QLatin1String(c.plan), c.plan);
        QString error;
        EXPECT_EQ(projectfiles::ImportPlan(folder.file(QLatin1String(c.plan)), root, project, &error),
                  folder.file(QLatin1String(c.destination)));
        EXPECT_EQ(folder.read(QLatin1String(c.destination)), QByteArray(c.plan));
        EXPECT_TRUE(error.isEmpty());
    }
    // Outside still being empty shows that no case wrote through the link.
    EXPECT_TRUE(QDir(folder.file("Outside")).isEmpty());

    // A plan already in its place is kept, not removed before the copy.
    folder.write("Project/f.plan", "in place");
    QString error;
    // Here the plan root and the project are the same folder, so the source path and the
    // destination path are the same file.
    EXPECT_EQ(projectfiles::ImportPlan(folder.file("Project/f.plan"), project, project, &error), folder.file("Project/f.plan"));
    EXPECT_EQ(folder.read("Project/f.plan"), QByteArray("in place"));
}
