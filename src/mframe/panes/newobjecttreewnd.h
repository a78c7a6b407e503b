#pragma once
#include "mframe/panes/objecttreebuilder.h"

#include <QDockWidget>
#include <functional>

class CHSTreeCtrl;

// What the object tree pane needs of the main window.
struct ObjectPaneHost {
    // Puts a script line into the editor at the caret.
    std::function<void(const QString& line)> insertScriptLine;
    // A double click on a view: list it in the property pane and show that.
    std::function<void(const ViewNode& node)> showProperties;
    // A click on any item empties the property pane.
    std::function<void()> clearProperties;
};

// The "Object Tree" pane: the views of the master handset's screen as "Get
// Object" captured them, from which checked views are stored in the object
// repository ("Save Object") and script lines are written.
class CNewObjectTreeWnd : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kPaneId = 1010;

    explicit CNewObjectTreeWnd(ObjectPaneHost host, QWidget* parent = nullptr);
    ~CNewObjectTreeWnd() override;

    // Replaces the nodes and the tree (window's thread).
    void ApplyObjectTree(ObjectTree tree);
    bool HasObjects() const { return !m_tree.nodes.isEmpty(); }
    const ObjectTree& Objects() const { return m_tree; }

    // "Save Object": the checked on-screen views into the repository chosen
    // by "Select Save DB". The repository's result: 1 saved, 0 nothing to
    // save or failed.
    int SaveObjectsToDb();

    CHSTreeCtrl& Tree() { return *m_treeCtrl; }
    quintptr RootItem() const { return m_hRoot; }
    quintptr PackageItem() const { return m_hPackage; }
    quintptr ActivityItem() const { return m_hActivity; }
    // The node shown by a tree item, or null.
    const ViewNode* NodeOfItem(quintptr item) const;

    // The user's road, as the tree's signals and the menu take it.
    void OnClickItem(quintptr item);
    void OnDoubleClickItem(quintptr item);
    void RememberItem(quintptr item);
    void OnAppLaunch();
    void OnIsActivityPackage();

private:
    void ShowMenu(const QPoint& pos);
    int LevelOf(quintptr item) const;
    void SendLine(const QString& line);

    ObjectPaneHost m_host;
    CHSTreeCtrl* m_treeCtrl;
    bool m_imagesMade = false;
    ObjectTree m_tree;
    quintptr m_hRoot = 0;
    quintptr m_hPackage = 0;
    quintptr m_hActivity = 0;
};
