#pragma once
#include "editor/kxtextpos.h"
#include <QDialog>

class CKxTextView;
class CKxEditView;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Says that the search found no "text", unless an end signal stopped it.
void ReportNotFound(const QString& text);

// The Find dialog: finds the next occurrence and selects it. The caller fills
// the members before exec() and reads them after (also after Cancel).
class CFindTextDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFindTextDlg(CKxTextView* view);
    int exec() override;
    // Puts the members into the controls (exec does it first).
    void LoadValues();

    TextPos m_ptCurrentPos;
    int m_nDirection = 1; // 0 up, 1 down
    bool m_bMatchCase = false;
    QString m_sText;
    bool m_bWholeWord = false;

    void OnFindNext();

    // Cancel: the controls' values stay in the members.
    void reject() override;

private:
    void TakeValues();

    CKxTextView* m_view;
    QLineEdit* m_findWhat;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_findNext;
};

// The Replace dialog: finds in the whole script or inside the selection and
// replaces one match or all of them. Only Cancel closes it.
class CEditReplaceDlg : public QDialog {
    Q_OBJECT
public:
    explicit CEditReplaceDlg(CKxEditView* view);
    int exec() override;
    void LoadValues();

    TextPos m_ptFoundAt;
    bool m_bEnableScopeSelection = true;
    TextPos m_ptCurrentPos;
    TextPos m_ptBlockBegin, m_ptBlockEnd;
    bool m_bMatchCase = false;
    bool m_bWholeWord = false;
    QString m_sText;
    QString m_sNewText;
    int m_nScope = -1; // 0 selection, 1 whole file
    bool m_bFound = false;

    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();

    // Cancel: the controls' values stay in the members.
    void reject() override;

private:
    void TakeValues();
    int SearchFlags() const;
    // Selects the next match from the found position within the scope.
    bool SelectNextMatch();
    // "Cannot find string", and the next search starts at the scope's start.
    void ReportNoMatch();
    TextPos ScopeStart() const;
    // SelectNextMatch, with ReportNoMatch when there is none.
    bool FindAndHighlight();
    bool ReplaceMatch(const QByteArray& replacement);

    CKxEditView* m_view;
    QLineEdit* m_findWhat;
    QLineEdit* m_replaceWith;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QRadioButton* m_selection;
    QRadioButton* m_wholeFile;
    QPushButton* m_findNext;
};
