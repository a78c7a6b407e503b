#pragma once
#include "terminal/searchengine.h"
#include <QDialog>

class QCheckBox;
class QLineEdit;
class CScrollablePage;

// "Find": the text to look for and its options. "Next>>", "<<Previous",
// Enter (Shift+Enter backwards) and F3 (Shift+F3 backwards) take the field
// and the options and ask for a search by findRequested.
class CFindDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFindDlg(QWidget* owner = nullptr);

    struct Options
    {
        bool matchCase = false;
        bool wrapAround = true;
        bool wholeWord = false;
        bool hideAfterFind = false;
    };
    void SetOptions(const Options& options);
    Options GetOptions() const { return m_options; }

    // The text and options last taken from the dialog, with the direction.
    FindQuery Query() const;
    void SetBackwards(bool backwards) { m_backwards = backwards; }
    bool HideAfterFind() const { return m_options.hideAfterFind; }

    CScrollablePage* TargetPage() const { return m_target; }
    void SetTargetPage(CScrollablePage* page) { m_target = page; }

    // Shows the dialog with the focus in "Find what:".
    void ShowForInput();
    QLineEdit* FindWhat() const { return m_findWhat; }
    // Takes the field into the find text and the boxes into the options.
    void ReadOptions();

signals:
    void findRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Request(bool backwards);

    QLineEdit* m_findWhat = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wrapAround = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QCheckBox* m_hideAfterFind = nullptr;
    Options m_options;
    QString m_text;
    bool m_backwards = false;
    CScrollablePage* m_target = nullptr;
};
