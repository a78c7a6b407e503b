#pragma once
#include <QDialog>

class QLineEdit;

// The modal loop-count dialog of the plan pane. The caller sets
// m_nLoopCount before showing it and reads it afterwards; OK stores the
// edit's number (0 when it holds none), Cancel leaves it as it was.
class CLoopCountDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLoopCountDlg(QWidget* parent = nullptr);

    void accept() override;

    int m_nLoopCount = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit;
};
