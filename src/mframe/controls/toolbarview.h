#pragma once
#include <QDockWidget>
#include <QString>
#include <functional>
#include <vector>

class CSkinButton;
class QAction;
struct ToolbarFace;

// The main window's toolbar: a pane without a title bar holding a row of
// skinned image buttons on the "sa_toolbar_bg.png" face, one for each
// command row with a toolbar face, in the faces' order. A button shows its
// command's action: enabled with it, captioned by its icon text (the face's
// text until the command's rule gives another), and a click triggers it.
class CToolbarView : public QDockWidget {
    Q_OBJECT
public:
    // `actionOf` gives the action of a command.
    explicit CToolbarView(const std::function<QAction*(int command)>& actionOf, QWidget* parent = nullptr);
    ~CToolbarView() override;

    // Places the buttons in a row on a face of this size.
    void Layout(int width, int height);

    // The button of a command, or null.
    CSkinButton* Button(int command) const;
    // The widget the buttons sit on.
    QWidget* Face() const { return m_face; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Appends a button; its disabled look is the image's "_.png" variant.
    void AddButton(int command, QAction* action, const ToolbarFace& face);
    void PaintFace();

    struct Entry {
        int command = 0;
        CSkinButton* button = nullptr; // null: a separator
    };
    std::vector<Entry> m_arrButtons;
    QString m_strFolder;
    QWidget* m_face = nullptr;
};
