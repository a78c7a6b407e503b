#pragma once
#include "objectdb/viewnode.h"
#include "mframe/panes/scriptlines.h"

#include <QDockWidget>
#include <functional>

class CHSTreeCtrl;

// The "Property Tree" pane: one captured view's properties as "label :
// value" items under its title, and script lines for the selected property
// (full identifier or text) with the view's own class.
class CPropertyTreeWnd : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kPaneId = 1011;

    // `insertScriptLine` puts a line into the editor at the caret.
    explicit CPropertyTreeWnd(std::function<void(const QString& line)> insertScriptLine, QWidget* parent = nullptr);
    ~CPropertyTreeWnd() override;

    // Lists the record (the pane keeps copies of what it shows).
    void ShowNode(const ViewNode& node);
    // Empties the tree; with a title, adds it and the nine category items.
    void ResetTree(const QString& title = QString());

    CHSTreeCtrl& Tree() { return *m_treeCtrl; }
    // The menu command on the tree's selected item.
    void RunCommand(ScriptLines::PropertyCommand command);

private:
    void ShowMenu(const QPoint& pos);

    std::function<void(const QString&)> m_insertScriptLine;
    CHSTreeCtrl* m_treeCtrl;
    QString m_className; // of the listed view
};
