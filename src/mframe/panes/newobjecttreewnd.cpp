/*
 * Fills the object tree control from an ObjectTree and turns the user's clicks and menu choices
 * into property-pane calls, script lines and a repository save. ApplyObjectTree inserts three
 * fixed items, then one item per placement, and writes each new item handle back into its node, so
 * NodeOfItem and SaveObjectsToDb can later map items to nodes. Clicks and the context menu store
 * an item in the control's m_hCurrentItem, which the menu commands read. Its depth picks the
 * script line sent through the host.
 */
#include "mframe/panes/newobjecttreewnd.h"

#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "mframe/controls/hstreectrl.h"
#include "objectdb/objectdb.h"
#include "mframe/panes/paneicons.h"
#include "mframe/panes/panetree.h"
#include "mframe/panes/scriptlines.h"

#include <QMenu>

namespace {

constexpr int kTopImage = 0;

} // namespace

CNewObjectTreeWnd::CNewObjectTreeWnd(ObjectPaneHost host, QWidget* parent)
    : QDockWidget(QStringLiteral("Object Tree"), parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("Object Tree"));
    // The images are drawn with the first tree shown, not while the window
    // starts (the pane starts hidden).
    m_treeCtrl = MakePaneTree(this, QStringLiteral("objectTree"));
    m_treeCtrl->setUniformRowHeights(true);
    setWidget(m_treeCtrl);

    connect(m_treeCtrl, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { OnClickItem(CHSTreeCtrl::ItemOf(index)); });
    connect(m_treeCtrl, &CHSTreeCtrl::checkToggled, this, [this](quintptr item) { OnClickItem(item); });
    connect(m_treeCtrl, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDoubleClickItem(CHSTreeCtrl::ItemOf(index)); });
    connect(m_treeCtrl, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { ShowMenu(pos); });
}

CNewObjectTreeWnd::~CNewObjectTreeWnd() = default;

void CNewObjectTreeWnd::ApplyObjectTree(ObjectTree tree)
{
    m_tree = std::move(tree);
    // The image list is set on the first tree only; later trees reuse it.
    if (!m_imagesMade) {
        m_treeCtrl->SetImageList(PaneIcons::ObjectImages());
        m_imagesMade = true;
    }
    // Painting is off while the tree is emptied and refilled, and it is turned back on once the
    // last item is in.
    m_treeCtrl->setUpdatesEnabled(false);
    m_treeCtrl->Clear();
    // Clear drops every old handle, so the remembered item is reset to keep a menu command from
    // acting on a stale one.
    m_treeCtrl->m_hCurrentItem = 0;
    m_hRoot = m_treeCtrl->InsertItem(0, m_tree.root, kTopImage, kTopImage, QVariant());
    m_hPackage = m_treeCtrl->InsertItem(m_hRoot, m_tree.package, kTopImage, kTopImage, QVariant());
    m_treeCtrl->Expand(m_hRoot, true);
    m_hActivity = m_treeCtrl->InsertItem(m_hPackage, m_tree.activity, kTopImage, kTopImage, QVariant());
    m_treeCtrl->Expand(m_hPackage, true);
    for (quintptr top : {m_hRoot, m_hPackage, m_hActivity})
        m_treeCtrl->SetCheckState(top, CCheckTree::Checked);

    for (const ObjectTree::Placement& place : m_tree.shown) {
        ViewNode& node = m_tree.nodes[place.node];
        quintptr parent = m_hActivity;
        // TopLevel gives a sibling of the root item, an index gives that node's shown item (for
        // example parent 3 uses nodes[3].ShownItem as it stands when this placement is reached),
        // and any other negative value gives the activity item.
        if (place.parent == ObjectTree::TopLevel)
            parent = 0;
        else if (place.parent >= 0)
            parent = quintptr(m_tree.nodes[place.parent].ShownItem);
        const int icon = ObjectTreeBuilder::IconOf(node.ClassName);
        const quintptr item = m_treeCtrl->InsertItem(parent, node.TitleName, icon, icon, place.node);
        m_treeCtrl->SetCheckState(item, CCheckTree::Checked);
        // Handles are kept as pointers in the node and cast back to quintptr wherever they are
        // looked up.
        node.ShownParentItem = reinterpret_cast<void*>(parent);
        node.ShownItem = reinterpret_cast<void*>(item);
    }
    m_treeCtrl->setUpdatesEnabled(true);
}

const ViewNode* CNewObjectTreeWnd::NodeOfItem(quintptr item) const
{
    // The search runs from the last node back, so the last node holding the handle wins; item 0
    // never matches and gives null.
    for (qsizetype i = m_tree.nodes.size() - 1; i >= 0; --i)
        if (item && quintptr(m_tree.nodes[i].ShownItem) == item)
            return &m_tree.nodes[i];
    return nullptr;
}

int CNewObjectTreeWnd::SaveObjectsToDb()
{
    if (m_tree.nodes.isEmpty())
        return 0;
    const int selector = g_MFrameOption.GetInt(OPT_SELECT_SAVE_DB);
    QList<ViewNode> records;
    for (const ViewNode& node : m_tree.nodes)
        if (node.ShownItem && m_treeCtrl->GetCheckState(quintptr(node.ShownItem)) != CCheckTree::Unchecked)
            records.append(node);
    CObjectDb db;
    db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
            g_MFrameOption.Get(OPT_SLAVE_DB_PATH));
    const int result = db.Save(records, m_tree.package, m_tree.activity, selector);
    // Only result 1 shows a box; a cut tree adds its notice naming where the views stopped.
    if (result == 1) {
        QString text = QStringLiteral("%1 : %2 Save in DB - Success").arg(m_tree.root, m_tree.package);
        if (m_tree.cut)
            text += QStringLiteral("\n%1: the views after them were not saved.")
                        .arg(ObjectTreeBuilder::CutNotice(m_tree));
        ShowMessageBox(text);
    }
    // The repository is closed whatever Save returned.
    db.CloseAll();
    return result;
}

void CNewObjectTreeWnd::RememberItem(quintptr item) { m_treeCtrl->m_hCurrentItem = item; }

void CNewObjectTreeWnd::OnClickItem(quintptr item)
{
    // A click that yields no item changes neither the remembered item nor the property pane.
    if (!item)
        return;
    RememberItem(item);
    if (m_host.clearProperties)
        m_host.clearProperties();
}

void CNewObjectTreeWnd::OnDoubleClickItem(quintptr item)
{
    const ViewNode* node = NodeOfItem(item);
    if (node && m_host.showProperties)
        m_host.showProperties(*node);
}

int CNewObjectTreeWnd::LevelOf(quintptr item) const
{
    int level = 0;
    // The level counts ancestors: the root item is 0, the package 1 and the activity 2 (activity,
    // then package, then root, then 0).
    for (quintptr p = m_treeCtrl->Parent(item); p; p = m_treeCtrl->Parent(p))
        ++level;
    return level;
}

void CNewObjectTreeWnd::SendLine(const QString& line)
{
    if (m_host.insertScriptLine)
        m_host.insertScriptLine(line);
}

void CNewObjectTreeWnd::OnAppLaunch()
{
    const quintptr item = m_treeCtrl->m_hCurrentItem;
    // Only a level 2 item applies; its parent's text is sent as the first argument.
    if (item && LevelOf(item) == 2)
        SendLine(ScriptLines::AppLaunch(m_treeCtrl->ItemText(m_treeCtrl->Parent(item)), m_treeCtrl->ItemText(item)));
}

void CNewObjectTreeWnd::OnIsActivityPackage()
{
    const quintptr item = m_treeCtrl->m_hCurrentItem;
    if (!item)
        return;
    const int level = LevelOf(item);
    // Level 1 sends the item's text alone, level 2 also sends its parent's text, and any other
    // level sends nothing.
    if (level == 1)
        SendLine(ScriptLines::IsPackage(m_treeCtrl->ItemText(item)));
    else if (level == 2)
        SendLine(ScriptLines::IsActivity(m_treeCtrl->ItemText(m_treeCtrl->Parent(item)), m_treeCtrl->ItemText(item)));
}

void CNewObjectTreeWnd::ShowMenu(const QPoint& pos)
{
    const quintptr hit = m_treeCtrl->ItemAt(pos);
    // A right click off every item shows no menu and keeps the remembered item.
    if (!hit)
        return;
    RememberItem(hit);
    QMenu menu(this);
    menu.addAction(QStringLiteral("AppLaunch"), this, [this] { OnAppLaunch(); });
    menu.addAction(QStringLiteral("IsActivity / IsPackage"), this, [this] { OnIsActivityPackage(); });
    menu.exec(m_treeCtrl->viewport()->mapToGlobal(pos));
}
