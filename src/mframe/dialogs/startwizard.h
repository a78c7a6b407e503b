#pragma once
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The modal "Start Wizard": a new project in a few steps. An empty project
// gets the plan template as "PLAN.Plan" in its folder; a collect-data
// project gets a copy of a plan file (at its place below the plan root) and
// of a folder's scripts. The finished project's plan is handed to
// `openPlan` (the main window's plan opening). Failures are reported in a
// message box; a plan that was not written is not opened.
class CStartWizard : public QDialog {
    Q_OBJECT
public:
    enum Step {
        kChoice = 0,
        kNewFolder = 1,
        kNewConfirm = 2,
        kMakeEmpty = 3,
        kProjectFolder = 4,
        kPlanFile = 5,
        kScriptFolder = 6,
        kCollectConfirm = 7,
        kMakeCollected = 8,
    };

    explicit CStartWizard(std::function<void(const QString& planPath)> openPlan, QWidget* parent = nullptr);

    int CurrentStep() const { return m_step; }

private:
    void OnNext();
    void OnPrev();
    void OnChooseFolder();
    void OnChoosePlanFile();
    bool TakeFolder(QString& folder);
    void ShowStep();
    void MakeProject();
    void MakeEmptyProject(QStringList& failures, QString& plan);
    void MakeCollectedProject(QStringList& failures, QString& plan);

    std::function<void(const QString&)> m_openPlan;
    int m_step = kChoice;
    bool m_made = false;
    QString m_newProjectFolder;
    QString m_projectFolder;
    QString m_planFile;
    QString m_scriptFolder;

    QRadioButton* m_empty;
    QRadioButton* m_collect;
    QPushButton* m_prev;
    QPushButton* m_next;
    QLabel* m_instruction;
    QProgressBar* m_busy;
    QLineEdit* m_path;
    QPushButton* m_chooseFolder;
    QPushButton* m_choosePlan;
};
