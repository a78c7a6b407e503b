#pragma once
#include <QListWidget>

// A plain list whose Delete key empties it.
class COutputList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
