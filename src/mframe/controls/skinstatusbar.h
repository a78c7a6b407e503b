#pragma once
#include <QStatusBar>
#include <QString>
#include <array>

// The main window's status bar with a face of its own: a dark top line over
// a light grey face, the "sa_handler.png" grip in the bottom-right corner and
// the texts of panes 1 and 2 near the right edge. Pane 0 (the message pane)
// and pane 3 keep their texts but are not drawn.
class CSkinStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kPaneCount = 4;

    explicit CSkinStatusBar(QWidget* parent = nullptr);

    // False for a pane index outside 0..3.
    bool SetPaneText(int pane, const QString& text);
    QString GetPaneText(int pane) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strFolder;
    std::array<QString, kPaneCount> m_panes;
};
