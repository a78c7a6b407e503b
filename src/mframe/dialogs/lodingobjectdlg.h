#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

// The modeless "Object Loding..." window that "Get Object" shows while the
// object tree is read: a line of text and a progress bar from 0 to 5. It has
// no close button; its owner shows and hides it.
class CLodingObjectDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLodingObjectDlg(QWidget* parent = nullptr);

    void SetProgress(const QString& text, int position);

    QProgressBar* m_Progress;

private:
    QLabel* m_text;
};
