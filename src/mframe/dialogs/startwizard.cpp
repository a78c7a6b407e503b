/*
 * Runs the start wizard as a step machine over CStartWizard::Step, where m_step indexes kPages to
 * choose each page's instruction, path edit and browse buttons. Next checks the current page's
 * input and advances. Prev steps back and puts the stored value back into the edit. Reaching
 * kMakeEmpty or kMakeCollected shows the busy page, and MakeProject then does the disk work
 * through projectfiles, once. The result opens the plan through the callback and closes the dialog
 * as accepted or rejected.
 */
#include "mframe/dialogs/startwizard.h"

#include "common/apputils.h"
#include "common/messagebox.h"
#include "mframe/controls/openfiledlg.h"
#include "mframe/dialogs/dialogbutton.h"
#include "mframe/dialogs/projectfiles.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr const char* kNotSuitable = "It is not suitable set";

struct StepPage {
    const char* instruction; // null: no instruction line
    bool path;               // the path edit is shown
    bool folderButton;
    bool planButton;
};

// Holds one entry per Step value in enum order, so kPages[m_step] must stay aligned with the enum.
// Steps 0, 3 and 8 show no instruction.
const StepPage kPages[] = {
    {nullptr, false, false, false},
    {"Please set up the path of the new project.", true, true, false},
    {"Next button is pressed , the setting is complete.", false, false, false},
    {nullptr, false, false, false},
    {"Please set the path of the project to gather information.", true, true, false},
    {"Please set the path to import Plan Files.", true, false, true},
    {"Please set the path to import Script Files.", true, true, false},
    {"Final button is pressed, the setting is complete.", false, false, false},
    {nullptr, false, false, false},
};

} // namespace

CStartWizard::CStartWizard(std::function<void(const QString&)> openPlan, QWidget* parent)
    : QDialog(parent)
    , m_openPlan(std::move(openPlan))
    , m_empty(new QRadioButton(QStringLiteral("New Project (Empty)")))
    , m_collect(new QRadioButton(QStringLiteral("New Project ( Collect Data)")))
    , m_prev(NewButton(QStringLiteral("<< Prev"), QStringLiteral("prev")))
    , m_next(NewButton(QStringLiteral("Next >>"), QStringLiteral("next")))
    , m_instruction(new QLabel)
    , m_busy(new QProgressBar)
    , m_path(new QLineEdit)
    , m_chooseFolder(NewButton(QStringLiteral("..."), QStringLiteral("chooseFolder")))
    , m_choosePlan(NewButton(QStringLiteral("..."), QStringLiteral("choosePlan")))
{
    setWindowTitle(QStringLiteral("Start Wizard"));
    setMinimumWidth(460); // the pages differ in height only
    m_empty->setObjectName(QStringLiteral("emptyProject"));
    m_collect->setObjectName(QStringLiteral("collectProject"));
    m_instruction->setObjectName(QStringLiteral("instruction"));
    m_instruction->setAlignment(Qt::AlignCenter);
    m_path->setObjectName(QStringLiteral("path"));
    m_busy->setRange(0, 0); // stands for the animation while the project is made
    m_empty->setChecked(true);
    QPushButton* cancel = NewButton(QStringLiteral("Cancel"), QStringLiteral("cancel"));

    auto* choice = new QVBoxLayout;
    choice->addWidget(m_empty);
    choice->addWidget(m_collect);
    auto* pathLine = new QHBoxLayout;
    pathLine->addWidget(m_path, 1);
    pathLine->addWidget(m_chooseFolder);
    pathLine->addWidget(m_choosePlan);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_prev);
    buttons->addWidget(m_next);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(m_instruction);
    layout->addWidget(m_busy);
    layout->addLayout(pathLine);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_next, &QPushButton::clicked, this, &CStartWizard::OnNext);
    connect(m_prev, &QPushButton::clicked, this, &CStartWizard::OnPrev);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_chooseFolder, &QPushButton::clicked, this, &CStartWizard::OnChooseFolder);
    connect(m_choosePlan, &QPushButton::clicked, this, &CStartWizard::OnChoosePlanFile);
    ShowStep();
}

// Takes the edit's folder for the step (creating it one level deep when
// needed); an unusable one is refused and forgotten.
bool CStartWizard::TakeFolder(QString& folder)
{
    // The edit is cleared either way; OnPrev puts the stored folder back when the user returns to
    // this step.
    folder = projectfiles::PrepareFolder(m_path->text());
    m_path->clear();
    if (!folder.isNull())
        return true;
    ShowMessageBox(QLatin1String(kNotSuitable));
    return false;
}

void CStartWizard::OnNext()
{
    bool ok = true;
    // Each input step checks its value first. A refused value keeps m_step, and ShowStep below
    // still runs to redraw the page.
    switch (m_step) {
    case kNewFolder:
        ok = TakeFolder(m_newProjectFolder);
        break;
    case kProjectFolder:
        ok = TakeFolder(m_projectFolder);
        break;
    case kPlanFile:
        m_path->clear();
        // This step relies on m_planFile, which only the plan browse button sets; a path typed
        // into the edit is discarded.
        if (m_planFile.isEmpty()) {
            ShowMessageBox(QLatin1String(kNotSuitable));
            ok = false;
        }
        break;
    case kScriptFolder:
        ok = TakeFolder(m_scriptFolder);
        break;
    default:
        break;
    }
    if (ok) {
        // From kChoice the radio button picks the branch. Otherwise the step advances by one,
        // except at kMakeEmpty and kMakeCollected, so kNewConfirm leads to kMakeEmpty and
        // kCollectConfirm leads to kMakeCollected.
        if (m_step == kChoice)
            m_step = m_empty->isChecked() ? kNewFolder : kProjectFolder;
        else if (m_step < kMakeCollected && m_step != kMakeEmpty)
            ++m_step;
    }
    ShowStep();
    if (m_step == kMakeEmpty || m_step == kMakeCollected)
        QTimer::singleShot(0, this, &CStartWizard::MakeProject); // after the page shows
}

void CStartWizard::OnPrev()
{
    if (m_step == kMakeEmpty || m_step == kMakeCollected)
        return;
    // kProjectFolder is the first collect step, so Prev returns to kChoice rather than to
    // kMakeEmpty. On the empty branch, kNewFolder reaches kChoice by the plain decrement.
    if (m_step == kProjectFolder)
        m_step = kChoice;
    else if (m_step > kChoice)
        --m_step;
    // Indexed by step, like kPages: each input step shows again the value it took, and the other
    // steps clear the edit.
    const QString stored[] = {QString(), m_newProjectFolder, QString(), QString(), m_projectFolder,
                              m_planFile, m_scriptFolder, QString(), QString()};
    m_path->setText(stored[m_step]);
    ShowStep();
}

void CStartWizard::OnChooseFolder()
{
    // Starts in the program folder. A cancelled dialog returns an empty text, and the edit is left
    // unchanged.
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"), CAppUtils::GetModuleFolder());
    if (!folder.isEmpty())
        m_path->setText(folder);
}

void CStartWizard::OnChoosePlanFile()
{
    const QString plan = COpenFileDlg::GetOpenFileName(this, QString(), CAppUtils::GetModuleFolder(),
                                                       QStringLiteral("Plan File (*.plan *.Plan *.PLAN);;All Files (*)"));
    if (plan.isEmpty())
        return;
    // The file is stored at once, so the kPlanFile check in OnNext passes even though OnNext
    // clears the edit.
    m_planFile = plan;
    m_path->setText(plan);
}

void CStartWizard::ShowStep()
{
    const StepPage& page = kPages[m_step];
    const bool making = m_step == kMakeEmpty || m_step == kMakeCollected;
    m_empty->setVisible(m_step == kChoice);
    m_collect->setVisible(m_step == kChoice);
    m_instruction->setVisible(page.instruction != nullptr);
    m_instruction->setText(page.instruction ? QLatin1String(page.instruction) : QLatin1String(""));
    m_busy->setVisible(making);
    m_path->setVisible(page.path);
    m_chooseFolder->setVisible(page.folderButton);
    m_choosePlan->setVisible(page.planButton);
    // While the project is being made neither button acts, and Prev is off on the first page.
    m_prev->setEnabled(m_step != kChoice && !making);
    m_next->setEnabled(!making);
    m_next->setText(m_step == kCollectConfirm ? QStringLiteral("Final") : QStringLiteral("Next >>"));
}

void CStartWizard::MakeProject()
{
    // m_made keeps a second queued call from making the project twice. isVisible is false when the
    // dialog was closed before the timer fired.
    if (m_made || !isVisible()) // made already, or cancelled before the page came up
        return;
    m_made = true;
    QStringList failures;
    QString plan;
    if (m_step == kMakeEmpty)
        MakeEmptyProject(failures, plan);
    else
        MakeCollectedProject(failures, plan);
    if (!failures.isEmpty())
        ShowMessageBox(failures.join(QLatin1Char('\n')));
    if (!plan.isNull() && m_openPlan)
        m_openPlan(plan);
    // The dialog accepts only when a plan path came back. Script copy failures alone still accept,
    // after their message box.
    done(plan.isNull() ? QDialog::Rejected : QDialog::Accepted);
}

void CStartWizard::MakeEmptyProject(QStringList& failures, QString& plan)
{
    QString error;
    plan = projectfiles::WriteEmptyPlan(m_newProjectFolder, &error);
    if (plan.isNull())
        failures << error;
}

void CStartWizard::MakeCollectedProject(QStringList& failures, QString& plan)
{
    QString error;
    plan = projectfiles::ImportPlan(m_planFile, CAppUtils::GetPlanRootFolder(), m_projectFolder, &error);
    if (plan.isNull())
        failures << error;
    // Scripts are copied even when the plan copy failed, and each failure adds its own line to the
    // message.
    failures << projectfiles::ImportScripts(m_scriptFolder, m_projectFolder);
}
