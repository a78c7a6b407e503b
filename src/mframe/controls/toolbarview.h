#pragma once
#include <QDockWidget>
#include <QString>
#include <vector>

class CSkinButton;

// Commands of the toolbar buttons, as the main frame dispatches them.
namespace ToolbarCommand {
constexpr int OpenPlan = 32822;
constexpr int OpenScript = 32781;
constexpr int SaveScript = 57603;
constexpr int DebugScript = 32832;
constexpr int PlanRun = 32795;
constexpr int Run = 32783;
constexpr int Stop = 32785;
constexpr int Pause = 32816;
} // namespace ToolbarCommand

// The main window's toolbar: a pane without a title bar holding a row of
// skinned image buttons on the "sa_toolbar_bg.png" face. A click on a button
// is passed on as the button's command (commandIssued); the frame enables,
// disables and relabels the buttons through SetButtonState.
class CToolbarView : public QDockWidget {
    Q_OBJECT
public:
    explicit CToolbarView(QWidget* parent = nullptr);
    ~CToolbarView() override;

    // Appends a button; its disabled look is the image's "_.png" variant.
    // Only Open Plan, Open Script and Save Script start enabled.
    bool AddButton(int command, const QString& imagePath, const QString& text);
    void AddSeparator();
    // Enables or disables the button of `command`; the Pause button reads
    // "Resume" when `flag` is non-zero, else "Pause ". Commands without a
    // button are ignored.
    void SetButtonState(int command, bool enable, int flag);
    // Places the buttons in a row on a face of this size.
    void Layout(int width, int height);

    // The button of a command, or null.
    CSkinButton* Button(int command) const;
    // The widget the buttons sit on.
    QWidget* Face() const { return m_face; }

signals:
    void commandIssued(int command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintFace();

    struct Entry {
        int command = 0;
        CSkinButton* button = nullptr; // null: a separator
    };
    std::vector<Entry> m_arrButtons;
    QString m_strFolder;
    QWidget* m_face = nullptr;
};
