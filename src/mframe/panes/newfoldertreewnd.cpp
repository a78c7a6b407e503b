/*
 * The "Test Plan" dock: a check tree filled from the plan file and a status panel painted below
 * it. Each edit (check click, loop count, delete, import) first settles the plan against the disk
 * through SettlePlanOnDisk, which may read the tree again or put known bytes back, and then writes
 * the file. The tree keeps a change only when that write succeeded; otherwise the noted check
 * marks go back. m_fileStates holds each item's check state as the file last took it:
 * NoteFileStates renews it after each good write and RestoreFileStates returns the tree to it.
 * Status and progress may be set from any thread and reach the panel through OnUiThread; host
 * callbacks, when set, take the place of the dialogs and the toolbar update.
 */
#include "mframe/panes/newfoldertreewnd.h"

#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "common/diskpath.h"
#include "common/programend.h"
#include "common/savefile.h"
#include "common/scriptreadings.h"
#include "common/storedpath.h"
#include "output/outputwnd.h"
#include "mframe/controls/fontfaces.h"
#include "mframe/controls/hstreectrl.h"
#include "mframe/panes/importplanfiledlg.h"
#include "mframe/panes/paneicons.h"
#include "mframe/panes/panetree.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QPainter>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Steady-clock milliseconds cut to 32 bits, so the value wraps after about 49.7 days. It is taken
// on the calling thread, so it stamps the call rather than the moment the UI thread runs it.
uint32_t TickNow()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The item's data read as PlanItemInfo; data of another type yields a default-constructed record.
PlanItemInfo InfoOf(const CCheckTree& tree, CCheckTree::Item item)
{
    return tree.ItemData(item).value<PlanItemInfo>();
}

} // namespace

// The status lines under the tree, painted on a grey panel.
class PlanStatusPanel : public QWidget {
public:
    // Keeps a reference to the window's status and reads it afresh on each paint, so it must not
    // outlive that status.
    PlanStatusPanel(const PlanStatus& status, QWidget* parent) : QWidget(parent), m_status(status)
    {
        setObjectName(QStringLiteral("statusPanel"));
        setFixedHeight(CNewFolderTreeWnd::kStatusHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(230, 230, 230));
        p.setPen(QColor(150, 150, 150));
        p.drawLine(0, 0, width(), 0);
        QFont heading(FontFaces::Installed(QStringLiteral("Segoe UI")));
        heading.setPixelSize(13);
        heading.setWeight(QFont::Bold);
        QFont body(FontFaces::Installed(QStringLiteral("Arial")));
        body.setPixelSize(11);
        body.setWeight(QFont::Medium);
        const QStringList& lines = m_status.Lines();
        // A line wider than the pane (the loop progress at the default
        // width) goes on over further rows rather than being cut; the lines
        // after it move down.
        int extraRows = 0;
        for (int i = 0; i < lines.size(); ++i) {
            p.setFont(i == 0 ? heading : body);
            // The first line is the heading, in red while a run is going.
            p.setPen(i == 0 && m_status.Running() ? QColor(255, 0, 0) : QColor(50, 50, 50));
            const int y = (i == 0 ? 10 : 15 + 18 * i) + 18 * extraRows;
            const QRect box(10, y, width() - 10, height() - y);
            const QRect used = p.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines[i]);
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines[i]);
            extraRows += std::max(0, (used.height() - 1) / 18);
        }
    }

private:
    const PlanStatus& m_status;
};

CNewFolderTreeWnd::CNewFolderTreeWnd(PlanPaneHost host, QWidget* parent)
    : QDockWidget(QStringLiteral("Test Plan"), parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("Test Plan"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tree = MakePaneTree(body, QStringLiteral("planTree"), PaneIcons::PlanImages());
    m_panel = new PlanStatusPanel(m_status, body);
    // The tree takes all spare height; the panel keeps its fixed height.
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_panel);
    setWidget(body);

    // A check click is let through only when the disk settle allows it.
    m_tree->m_allowToggle = [this] { return SettlePlanOnDisk(DiskQuestion::Moment::BeforeWrite); };
    connect(m_tree, &CHSTreeCtrl::checkToggled, this, [this](quintptr item) { OnCheckToggled(item); });
    connect(m_tree, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenCase(CHSTreeCtrl::ItemOf(index)); });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { ShowMenu(pos); });
    // A suite's image follows its state, 1 when expanded and 0 when collapsed; a case keeps its
    // image.
    const auto folderImage = [this](const QModelIndex& index, bool expanded) {
        const CCheckTree::Item item = CHSTreeCtrl::ItemOf(index);
        if (!InfoOf(*m_tree, item).isCase())
            m_tree->SetItemImage(item, expanded ? 1 : 0);
    };
    connect(m_tree, &QTreeView::expanded, this, [folderImage](const QModelIndex& index) { folderImage(index, true); });
    connect(m_tree, &QTreeView::collapsed, this, [folderImage](const QModelIndex& index) { folderImage(index, false); });
}

CNewFolderTreeWnd::~CNewFolderTreeWnd() = default;

const CCheckTree& CNewFolderTreeWnd::PlanTree() const { return *m_tree; }

template <typename F>
void CNewFolderTreeWnd::OnUiThread(F&& apply)
{
    // Runs at once on the window's thread, otherwise queued to it; the callers' lambdas therefore
    // capture their values by copy.
    if (QThread::currentThread() == thread())
        apply();
    else
        QMetaObject::invokeMethod(this, std::forward<F>(apply), Qt::QueuedConnection);
}

QString CNewFolderTreeWnd::PlanRootFolder() const
{
    return StoredPath::Join(CAppUtils::GetModuleFolder(), g_MFrameOption.Get(OPT_PLAN_ROOT_PATH));
}

QString CNewFolderTreeWnd::PlanFileFor(const QString& programFolder, const QString& planRoot, const QString& planFile)
{
    // Joined with '/' as given, without normalising the parts.
    return programFolder + QLatin1Char('/') + StoredPath::ToNative(planRoot) + QLatin1Char('/')
           + StoredPath::ToNative(planFile);
}

bool CNewFolderTreeWnd::LoadPlan(const QString& programFolder, const QString& planRoot, const QString& planFile,
                                 QString* why)
{
    // Read first: a plan that cannot be loaded leaves the open one, its
    // tree and the options as they were.
    CPlanFile plan;
    plan.SetFile(PlanFileFor(programFolder, planRoot, planFile));
    const std::shared_ptr<const CPlanFile::Reading> reading = plan.Read(why);
    if (!reading)
        return false;
    // Only after a good read are the plan, the tree and the two options replaced.
    m_planFile = std::move(plan);
    ShowPlan(*reading);
    g_MFrameOption.SetOption(QLatin1String(OptionSpecOf(OPT_PLAN_ROOT_PATH).key), OPT_PLAN_ROOT_PATH, planRoot);
    g_MFrameOption.SetOption(QLatin1String(OptionSpecOf(OPT_PLAN_FILE_PATH).key), OPT_PLAN_FILE_PATH, planFile);
    return true;
}

void CNewFolderTreeWnd::ShowPlan(const CPlanFile::Reading& reading)
{
    // The current item is reset along with the tree, so a handle from the old tree is not reused.
    m_tree->Clear();
    m_tree->m_hCurrentItem = 0;
    m_planFile.Fill(*m_tree, reading);
    m_diskQuestion.Forget(); // what was said of the file before is past
    // After filling, the marks are noted as the file holds them, and the root's state is stored.
    NoteFileStates();
    StoreRootState();
    const QList<CCheckTree::Item> top = m_tree->Children(0);
    if (!top.isEmpty())
        m_tree->Expand(top.first(), true);
}

bool CNewFolderTreeWnd::ReloadPlan()
{
    // Read first: a plan that cannot be read again leaves the tree, and
    // the bytes an Overwrite puts back, as they were.
    QString error;
    const std::shared_ptr<const CPlanFile::Reading> reading = m_planFile.Read(&error);
    // On a failed read with no message nothing is logged; the tree stays as it was.
    if (!reading) {
        if (!error.isEmpty()) // a file gone meanwhile is said at the next look
            COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[RED]]") + error);
        return false;
    }
    ShowPlan(*reading);
    UpdateToolbar();
    return true;
}

bool CNewFolderTreeWnd::SettlePlanOnDisk(DiskQuestion::Moment moment)
{
    DiskQuestion::File file;
    file.path = m_planFile.File();
    file.check = [this] { return m_planFile.CheckDisk(); };
    file.read = m_planFile.Version().Identity();
    // Any moment but Look means an edit is about to be written.
    file.edits = moment != DiskQuestion::Moment::Look; // an edit waits to be written
    file.reload = [this] { return ReloadPlan(); };
    // Unchanged lets the caller go on; Overwrite goes on only when the known bytes could be
    // written back; every other answer stops the edit.
    switch (m_diskQuestion.Settle(file, moment)) {
    case DiskQuestion::Answer::Unchanged:
        return true;
    case DiskQuestion::Answer::Overwrite:
        if (m_planFile.RestoreKnownBytes(m_diskQuestion.OverwriteTarget()))
            return true;
        ShowMessageBox(QStringLiteral("Cannot write %1.").arg(file.path));
        return false;
    default:
        return false;
    }
}

void CNewFolderTreeWnd::ReloadWhenChanged()
{
    SettlePlanOnDisk(DiskQuestion::Moment::Look);
}

void CNewFolderTreeWnd::SetStatus(int code, const QString& text)
{
    // The tick is taken on the calling thread before the hop to the UI thread.
    const uint32_t tick = TickNow();
    OnUiThread([this, code, text, tick] {
        m_status.Set(code, text, tick);
        m_panel->update();
    });
}

void CNewFolderTreeWnd::SetProgress(int type, int count, int index)
{
    const uint32_t tick = TickNow();
    OnUiThread([this, type, count, index, tick] {
        // Progress says whether the panel needs a repaint; only then is it updated.
        if (m_status.Progress(type, count, index, tick))
            m_panel->update();
    });
}

void CNewFolderTreeWnd::ExpandAll()
{
    OnUiThread([this] {
        const QList<CCheckTree::Item> top = m_tree->Children(0);
        if (!top.isEmpty())
            m_tree->ExpandAll(true, top.first());
    });
}

void CNewFolderTreeWnd::HighlightCase(const QString& name)
{
    // Each step of a run comes here: the items' records are read in place,
    // not copied.
    const QMetaType info = QMetaType::fromType<PlanItemInfo>();
    // The type is checked before the cast, so items holding other data never match.
    m_tree->MarkItems([&](const QVariant& data) {
        return data.metaType() == info && static_cast<const PlanItemInfo*>(data.constData())->name == name;
    });
}

void CNewFolderTreeWnd::LeavePlanToExit()
{
    m_tree->LeaveItemsToExit();
    // m_planFile is moved away here; nothing should use it afterwards.
    ProgramEnd::LeaveToExit(std::move(m_planFile));
}

bool CNewFolderTreeWnd::IsHighlighted(CCheckTree::Item item) const
{
    return m_tree->IsItemMarked(item);
}

std::vector<sExecuteFileType> CNewFolderTreeWnd::ScheduleSnapshot() const
{
    // Only on the window's thread; the assert checks it in debug builds.
    Q_ASSERT(QThread::currentThread() == thread());
    return CSrcExecuteMgr::BuildSchedule(*m_tree, m_planFile);
}

void CNewFolderTreeWnd::StoreRootState()
{
    const QList<CCheckTree::Item> top = m_tree->Children(0);
    // With an empty tree the stored root state is left as it was.
    if (!top.isEmpty())
        m_nRootState = m_tree->GetCheckState(top.first());
}

void CNewFolderTreeWnd::UpdateToolbar()
{
    if (m_host.updateToolbarButtons)
        m_host.updateToolbarButtons();
}

void CNewFolderTreeWnd::NoteFileStates()
{
    m_fileStates.clear();
    // Depth-first, each parent before its children; the std::function lets the lambda call itself.
    const std::function<void(CCheckTree::Item)> note = [&](CCheckTree::Item parent) {
        for (CCheckTree::Item item : m_tree->Children(parent)) {
            m_fileStates.emplace_back(item, m_tree->GetCheckState(item));
            note(item);
        }
    };
    note(0);
}

void CNewFolderTreeWnd::RestoreFileStates()
{
    for (const auto& [item, state] : m_fileStates)
        m_tree->SetCheckState(item, state);
}

void CNewFolderTreeWnd::OnCheckToggled(CCheckTree::Item item)
{
    // The click has set the marks already: they go back unless the file
    // takes them.
    if (m_planFile.SaveCheckStates(*m_tree)) {
        // The file took the marks, so they become the ones to return to.
        NoteFileStates();
    } else {
        RestoreFileStates();
        ShowMessageBox(QStringLiteral("The check mark of %1 was not written to the plan: %2")
                           .arg(InfoOf(*m_tree, item).name, m_planFile.LastError()));
    }
    // Done after success and failure alike, so the root state and toolbar match the tree as it now
    // stands.
    StoreRootState();
    UpdateToolbar();
}

void CNewFolderTreeWnd::OpenCase(CCheckTree::Item item)
{
    // Only cases open; a case whose path the plan file cannot give is ignored.
    if (!item || !InfoOf(*m_tree, item).isCase())
        return;
    QString relative;
    if (!m_planFile.GetCasePath(CPlanFile::PathOf(*m_tree, item), relative))
        return;
    if (m_host.openScript)
        m_host.openScript(CAppUtils::GetAbsolutePath(PlanRootFolder(), relative));
}

void CNewFolderTreeWnd::RememberItem(CCheckTree::Item item) { m_tree->m_hCurrentItem = item; }

void CNewFolderTreeWnd::ShowMenu(const QPoint& pos)
{
    // The menu shows only over an item, which is stored as the current item; each handler reads it
    // and resets it to 0.
    const CCheckTree::Item hit = m_tree->ItemAt(pos);
    if (!hit)
        return;
    RememberItem(hit);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Delete"), this, [this] { OnDelete(); });
    menu.addAction(QStringLiteral("Loop  Count"), this, [this] { OnLoopCount(); });
    menu.addAction(QStringLiteral("Import"), this, [this] { OnImport(); });
    menu.exec(m_tree->viewport()->mapToGlobal(pos));
}

void CNewFolderTreeWnd::OnLoopCount()
{
    const CCheckTree::Item item = m_tree->m_hCurrentItem;
    if (!item)
        return;
    PlanItemInfo info = InfoOf(*m_tree, item);
    // The current count comes from the item's loop text.
    int count = AtoiRule(info.loop);
    std::optional<int> chosen;
    if (m_host.askLoopCount) {
        chosen = m_host.askLoopCount(count);
    } else {
        bool ok = false;
        // Any whole number from 0 to 1000000, in steps of 1.
        const int value = QInputDialog::getInt(this, QStringLiteral("Loop Count"), QStringLiteral("Loop Count"), count,
                                               0, 1000000, 1, &ok);
        if (ok)
            chosen = value;
    }
    // A cancelled question skips the write but still rewrites the item's data and text from its
    // own record.
    if (chosen) {
        if (!SettlePlanOnDisk(DiskQuestion::Moment::BeforeWrite))
            return; // the tree may have been read again: the item is gone
        // The item shows the new count only once the file holds it.
        const QString loop = QString::number(*chosen);
        if (!m_planFile.WriteAttribute(CPlanFile::PathOf(*m_tree, item), QStringLiteral("loop"), loop)) {
            // On a failed write the item keeps its old count and the current item is cleared.
            m_tree->m_hCurrentItem = 0;
            ShowMessageBox(QStringLiteral("The loop count of %1 was not written to the plan: %2")
                               .arg(info.name, m_planFile.LastError()));
            return;
        }
        count = *chosen;
        info.loop = loop;
    }
    m_tree->SetItemData(item, QVariant::fromValue(info));
    m_tree->SetItemText(item, CPlanFile::ItemText(info.name, QString::number(count)));
    m_tree->m_hCurrentItem = 0;
}

void CNewFolderTreeWnd::OnDelete()
{
    const CCheckTree::Item item = m_tree->m_hCurrentItem;
    if (!item)
        return;
    // Any answer but Yes clears the current item and stops.
    if (ShowMessageBox(QStringLiteral("삭제하시겠습니까?"), QString(), MB_YESNO_KIND) != ID_YES_ANSWER) {
        m_tree->m_hCurrentItem = 0;
        return;
    }
    // The element named like the plan is the root and is refused.
    if (InfoOf(*m_tree, item).name == m_planFile.PlanName()) {
        ShowMessageBox(QStringLiteral("Root는 삭제할수 없습니다."));
        return;
    }
    if (!SettlePlanOnDisk(DiskQuestion::Moment::BeforeWrite))
        return;
    // Under a partly checked suite the item's mark is toggled first, which
    // settles the suite's mark for the items that stay; the file takes the
    // marks and the deletion in one write, or neither.
    const CCheckTree::Item parent = m_tree->Parent(item);
    const bool settleParent = parent && m_tree->GetCheckState(parent) == CCheckTree::Partial;
    if (settleParent)
        m_tree->ToggleCheck(item);
    m_tree->m_hCurrentItem = 0;
    // The tree is passed only when the marks were changed above, so the file writes them together
    // with the deletion.
    if (!m_planFile.DeleteItem(CPlanFile::PathOf(*m_tree, item), settleParent ? m_tree : nullptr)) {
        // A failed write puts back the mark toggled above.
        RestoreFileStates();
        ShowMessageBox(QStringLiteral("%1 was not deleted from the plan: %2")
                           .arg(InfoOf(*m_tree, item).name, m_planFile.LastError()));
        return;
    }
    // The item leaves the tree only after the file dropped it; the marks are then noted afresh.
    m_tree->RemoveItem(item);
    NoteFileStates();
    StoreRootState();
    UpdateToolbar();
}

void CNewFolderTreeWnd::OnImport()
{
    CCheckTree::Item target = m_tree->m_hCurrentItem;
    if (!target)
        return;
    if (InfoOf(*m_tree, target).isCase())
        target = m_tree->Parent(target); // new items always go into a suite or the plan
    const PlanPath targetPath = CPlanFile::PathOf(*m_tree, target);
    QStringList siblings;
    // The receiving element's child names, for the dialog's duplicate check.
    m_planFile.GetChildNames(targetPath, siblings);

    CImportPlanFileDlg dialog(siblings, this);
    const bool ok = m_host.runImportDialog ? m_host.runImportDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return;
    // Settled after the dialog, so whatever changed on disk while it was open is dealt with before
    // the write.
    if (!SettlePlanOnDisk(DiskQuestion::Moment::BeforeWrite))
        return;
    const bool folder = dialog.FolderFlag() != 0;
    // A suite has no path; a case's path is stored relative to the plan root.
    const QString relative = folder ? QString() : CAppUtils::GetRelativePath(PlanRootFolder(), dialog.Path());
    if (!m_planFile.AddItem(targetPath, relative, dialog.Name(), 1, 1, folder)) {
        ShowMessageBox(QStringLiteral("%1 was not added to the plan: %2").arg(dialog.Name(), m_planFile.LastError()));
        return;
    }

    // Shown with a loop count of 1; each "__" in the shown text becomes "_", while the stored name
    // stays as typed. Example: "a__b" shows as "a_b (1)".
    QString text = dialog.Name() + QStringLiteral(" (1)");
    text.replace(QStringLiteral("__"), QStringLiteral("_"));
    // Suites get index -1; a case gets the index of its path appended to the plan's list.
    const int index = folder ? -1 : m_planFile.AppendCasePath(relative);
    // Images 0 and 1 for suites, 2 and 3 for cases; the item starts checked, with loop "1".
    const CCheckTree::Item added = m_tree->InsertItem(target, text, folder ? 0 : 2, folder ? 1 : 3,
                                                      QVariant::fromValue(PlanItemInfo{dialog.Name(), QStringLiteral("1"), index}));
    m_tree->SetCheckState(added, CCheckTree::Checked);
    m_tree->Expand(target, true);
    NoteFileStates();
    StoreRootState();
    UpdateToolbar();
}

void CNewFolderTreeWnd::SavePlanAs()
{
    const QString current = m_planFile.File();
    // The save dialog does not ask about overwriting, because CopyPlanFile asks itself.
    const QString target = m_host.chooseSavePath
                               ? m_host.chooseSavePath(current)
                               : QFileDialog::getSaveFileName(this, QString(), current,
                                                              QStringLiteral("Plan File (*.plan);;All Files(*.*)"), nullptr,
                                                              QFileDialog::DontConfirmOverwrite);
    if (!target.isEmpty())
        CopyPlanFile(target);
}

bool CNewFolderTreeWnd::CopyPlanFile(const QString& target)
{
    const QString source = m_planFile.File();
    const bool exists = DiskPath::Exists(target);
    // Compared by canonical path, and only when the target exists.
    if (exists && DiskPath::Canonical(target) == DiskPath::Canonical(source))
        return true; // the plan onto itself: nothing to copy
    if (DiskQuestion::IsWriteProtected(target)) {
        // A rename would replace it, whatever its mode says.
        ShowMessageBox(DiskQuestion::WriteProtectedText(target));
        return false;
    }
    // Anything but Yes leaves the existing file untouched.
    if (exists
        && ShowMessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(target).fileName()),
                          QStringLiteral("Save As"), MB_YESNO_KIND)
               != ID_YES_ANSWER)
        return false;
    // The box names the file and the system's reason under its caption.
    const auto fail = [](const QString& path, const QString& why) {
        ShowMessageBox(QStringLiteral("File Open Fail\n%1: %2").arg(StoredPath::ToNative(path), why));
        return false;
    };
    QFile in;
    QString why;
    if (!DiskPath::Open(in, source, QIODevice::ReadOnly, &why))
        return fail(source, why);
    const QByteArray bytes = in.readAll();
    // A read error is reported against the source.
    if (in.error() != QFileDevice::NoError)
        return fail(source, in.errorString());
    // The target is written whole in one step; a failure names the target.
    if (!SaveFileAtomically(target, bytes, &why))
        return fail(target, why);
    // The copy is read in the reading the program holds for the plan.
    if (const std::optional<StoredEncoding> held = ScriptReadings::ChosenFor(source, bytes))
        ScriptReadings::Keep(target, BytesStamp::Of(bytes), *held);
    return true;
}
