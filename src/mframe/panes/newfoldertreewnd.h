#pragma once
#include "editor/diskquestion.h"
#include "mframe/panes/planstatus.h"
#include "plan/planfile.h"
#include "plan/srcexecutemgr.h"

#include <QDockWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CHSTreeCtrl;
class CImportPlanFileDlg;
class PlanStatusPanel;

// What the plan pane needs of the main window.
struct PlanPaneHost {
    // Opens a case's script in the editor (the window refuses during a run).
    std::function<void(const QString& path)> openScript;
    // After the plan's root check state may have changed.
    std::function<void()> updateToolbarButtons;
    // The loop-count question: the new count, or nothing when cancelled.
    // Empty: a plain number input.
    std::function<std::optional<int>(int count)> askLoopCount;
    // The plan editor dialog run modally: true on OK. Empty: exec().
    std::function<bool(CImportPlanFileDlg& dialog)> runImportDialog;
    // The save-as file question: the chosen path or empty. Empty: a file
    // dialog.
    std::function<QString(const QString& current)> chooseSavePath;
};

// The "Test Plan" pane: the plan as a tri-state check tree with its status
// panel. Every edit goes to the plan file at once and changes only the
// edited element there; the tree takes an edit once the file has it, and an
// edit the file does not take is said in a box.
class CNewFolderTreeWnd : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kPaneId = 104;
    static constexpr int kStatusHeight = 170;

    explicit CNewFolderTreeWnd(PlanPaneHost host, QWidget* parent = nullptr);
    ~CNewFolderTreeWnd() override;

    // Loads "<program folder>/<plan root>/<plan file>" in place of the open
    // plan; on success the two names are written to the options. A plan
    // that cannot be loaded changes nothing; when its file is there the
    // reason is in `why` (no box).
    bool LoadPlan(const QString& programFolder, const QString& planRoot, const QString& planFile,
                  QString* why = nullptr);
    // The file LoadPlan reads for these names.
    static QString PlanFileFor(const QString& programFolder, const QString& planRoot, const QString& planFile);

    // Status and progress may be set from any thread: from another thread
    // they are queued to the window's thread and keep their order.
    void SetStatus(int code, const QString& text);
    void SetProgress(int type, int count, int index);
    void ExpandAll();
    // Marks the cases of that name as the running one.
    void HighlightCase(const QString& name);
    bool IsHighlighted(CCheckTree::Item item) const;
    // The program ends: the plan's items and case paths are left to the
    // process rather than freed (ProgramEnd::LeaveToExit).
    void LeavePlanToExit();

    // Copies the plan file to a chosen file, asking before overwriting one.
    void SavePlanAs();
    bool CopyPlanFile(const QString& target);

    // Reads the plan again when another program changed its file since it
    // was loaded or written here (the output pane says so, and says once
    // when the file went).
    void ReloadWhenChanged();

    // The root's check state as last read (0 also when no plan is loaded):
    // the window enables Plan Run only while it is not 0.
    int RootCheckState() const { return m_nRootState; }

    // The schedule of the checked part of the plan as it is now; window's
    // thread only (taken when Plan Run is chosen).
    std::vector<sExecuteFileType> ScheduleSnapshot() const;
    const CCheckTree& PlanTree() const;
    const CPlanFile& PlanFile() const { return m_planFile; }
    CHSTreeCtrl& Tree() { return *m_tree; }
    const QStringList& StatusLines() const { return m_status.Lines(); }

    // The context menu's commands on the remembered item.
    void OnLoopCount();
    void OnDelete();
    void OnImport();
    // The item the context menu acts on (a right click remembers it).
    void RememberItem(CCheckTree::Item item);
    // A double click on a case opens its script.
    void OpenCase(CCheckTree::Item item);

private:
    void ApplyStatus(int code, const QString& text);
    void ApplyProgress(int type, int count, int index);
    void OnCheckToggled(CCheckTree::Item item);
    void ShowMenu(const QPoint& pos);
    void StoreRootState();
    // The check marks as the plan file holds them, noted after every load
    // and write, and put back when a write of changed marks fails: the tree
    // shows only what the file holds.
    void NoteFileStates();
    void RestoreFileStates();
    // What another program did to the plan file (DiskQuestion); before an
    // edit is written (BeforeWrite): true to go ahead. When the file changed
    // the user chooses: reload (the edit is dropped), overwrite (the file
    // goes back to what the pane shows and takes the edit) or cancel. A file
    // that went or is write-protected takes no edit.
    bool SettlePlanOnDisk(DiskQuestion::Moment moment);
    // Shows a reading of the plan file in place of what the tree held.
    void ShowPlan(const CPlanFile::Reading& reading);
    // Reads the plan file again; false (and said) when it cannot be loaded.
    bool ReloadPlan();
    void UpdateToolbar();
    QString PlanRootFolder() const;
    template <typename F>
    void OnUiThread(F&& apply);

    PlanPaneHost m_host;
    CHSTreeCtrl* m_tree;
    PlanStatusPanel* m_panel;
    CPlanFile m_planFile;
    PlanStatus m_status;
    int m_nRootState = 0;
    std::vector<std::pair<CCheckTree::Item, int>> m_fileStates;
    DiskQuestion m_diskQuestion;
};
