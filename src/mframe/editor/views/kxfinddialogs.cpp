/*
 * Runs the Find and Replace dialogs of the editor view. Each exec loads the kept members (text,
 * options, direction or scope) into the widgets, and every button or Cancel reads them back, so
 * they carry over to the next run. Searches encode the typed text in the script's encoding and go
 * through the view's FindText or FindTextInBlock, and HighlightText selects what they find. The
 * Replace dialog keeps m_ptFoundAt as the place the next search starts and m_bFound for whether a
 * match is selected. Replacing moves that place, and the block bounds, behind the inserted text,
 * and Replace All makes its edits one undo step.
 */
#include "kxfinddialogs.h"
#include "common/messagebox.h"
#include "common/termsignals.h"
#include "kxeditview.h"
#include "kxfind.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

// Both dialogs report a failed search here, with the text as typed rather than as encoded.
void ReportNotFound(const QString& text)
{
    // A search an end signal stopped found nothing, and nobody is left to
    // read it.
    if (!CTermSignals::Requested())
        ShowMessageBox(QStringLiteral("Cannot find string\"%1\"").arg(text));
}

namespace {

QPushButton* AddButton(QVBoxLayout* column, const QString& text)
{
    // The button gets no parent here; it belongs to the dialog once the layout holding it is
    // installed on the dialog.
    auto* button = new QPushButton(text);
    column->addWidget(button);
    return button;
}

} // namespace

// ---- Find

CFindTextDlg::CFindTextDlg(CKxTextView* view) : QDialog(view), m_view(view)
{
    setWindowTitle(QStringLiteral("Find"));
    m_findWhat = new QLineEdit;
    m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"));
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"));
    auto* direction = new QGroupBox(QStringLiteral("Direction"));
    m_up = new QRadioButton(QStringLiteral("&Up"));
    m_down = new QRadioButton(QStringLiteral("&Down"));
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    auto* buttons = new QVBoxLayout;
    m_findNext = AddButton(buttons, QStringLiteral("&Find Next"));
    m_findNext->setDefault(true);
    QPushButton* cancel = AddButton(buttons, QStringLiteral("Cancel"));
    buttons->addStretch();
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"));
    label->setBuddy(m_findWhat);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_findWhat, 0, 1, 1, 2);
    grid->addWidget(m_wholeWord, 1, 0, 1, 2);
    grid->addWidget(m_matchCase, 2, 0, 1, 2);
    grid->addWidget(direction, 1, 2, 2, 1);
    grid->addLayout(buttons, 0, 3, 3, 1);
    // Find Next is enabled only while there is text to find.
    connect(m_findWhat, &QLineEdit::textChanged, this, [this](const QString& text) { m_findNext->setEnabled(!text.isEmpty()); });
    connect(m_findNext, &QPushButton::clicked, this, &CFindTextDlg::OnFindNext);
    connect(cancel, &QPushButton::clicked, this, &CFindTextDlg::reject);
}

int CFindTextDlg::exec()
{
    // Fills the widgets from the kept members before the modal loop, so each run starts with the
    // last run's values.
    LoadValues();
    return QDialog::exec();
}

void CFindTextDlg::LoadValues()
{
    m_findWhat->setText(m_sText);
    m_findWhat->selectAll(); // what is typed replaces the last text
    m_findWhat->setFocus();
    m_wholeWord->setChecked(m_bWholeWord);
    m_matchCase->setChecked(m_bMatchCase);
    (m_nDirection == 0 ? m_up : m_down)->setChecked(true);
    m_findNext->setEnabled(!m_sText.isEmpty());
}

void CFindTextDlg::TakeValues()
{
    m_sText = m_findWhat->text();
    m_bWholeWord = m_wholeWord->isChecked();
    m_bMatchCase = m_matchCase->isChecked();
    m_nDirection = m_up->isChecked() ? 0 : 1;
}

void CFindTextDlg::OnFindNext()
{
    TakeValues();
    if (m_sText.isEmpty())
        return;
    // The up direction goes into the flags, and it also chooses the start position below.
    const int flags = (m_bMatchCase ? FIND_MATCH_CASE : 0) | (m_bWholeWord ? FIND_WHOLE_WORD : 0)
        | (m_nDirection == 0 ? FIND_DIRECTION_UP : 0);
    const auto what = m_view->EncodeText(m_sText); // none: a text the script cannot hold
    // Upward, the view turns the current position into the place a backward search begins;
    // downward, the search starts at m_ptCurrentPos itself.
    const TextPos start = m_nDirection == 0 ? m_view->UpwardSearchStart(m_ptCurrentPos) : m_ptCurrentPos;
    TextPos found;
    int length = 0;
    // A text the script's encoding cannot hold counts as not found.
    if (what && m_view->FindText(*what, start, flags, true, found, &length)) {
        m_view->HighlightText(found, length);
        // A match closes the dialog and stays selected in the view.
        accept();
        return;
    }
    ReportNotFound(m_sText);
    // After a miss, the next search starts from the beginning of the text.
    m_ptCurrentPos = TextPos{};
}

void CFindTextDlg::reject()
{
    // Cancel still keeps what was typed and chosen for the next run.
    TakeValues();
    QDialog::reject();
}

// ---- Replace

CEditReplaceDlg::CEditReplaceDlg(CKxEditView* view) : QDialog(view), m_view(view)
{
    setWindowTitle(QStringLiteral("Replace"));
    m_findWhat = new QLineEdit;
    m_replaceWith = new QLineEdit;
    m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"));
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"));
    auto* scope = new QGroupBox(QStringLiteral("Replace in"));
    m_selection = new QRadioButton(QStringLiteral("&Selection"));
    m_wholeFile = new QRadioButton(QStringLiteral("Wh&ole file"));
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(m_selection);
    scopeLayout->addWidget(m_wholeFile);
    auto* buttons = new QVBoxLayout;
    m_findNext = AddButton(buttons, QStringLiteral("&Find Next"));
    m_findNext->setDefault(true);
    QPushButton* replace = AddButton(buttons, QStringLiteral("&Replace"));
    QPushButton* replaceAll = AddButton(buttons, QStringLiteral("Replace &All"));
    QPushButton* cancel = AddButton(buttons, QStringLiteral("Cancel"));
    buttons->addStretch();
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"));
    findLabel->setBuddy(m_findWhat);
    auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"));
    replaceLabel->setBuddy(m_replaceWith);
    auto* grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_findWhat, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_replaceWith, 1, 1);
    grid->addWidget(m_wholeWord, 2, 0, 1, 2);
    grid->addWidget(m_matchCase, 3, 0, 1, 2);
    grid->addWidget(scope, 4, 0, 1, 2);
    grid->addLayout(buttons, 0, 2, 5, 1);
    connect(m_findWhat, &QLineEdit::textChanged, this, [this](const QString& text) { m_findNext->setEnabled(!text.isEmpty()); });
    connect(m_findNext, &QPushButton::clicked, this, &CEditReplaceDlg::OnFindNext);
    connect(replace, &QPushButton::clicked, this, &CEditReplaceDlg::OnReplace);
    connect(replaceAll, &QPushButton::clicked, this, &CEditReplaceDlg::OnReplaceAll);
    connect(cancel, &QPushButton::clicked, this, &CEditReplaceDlg::reject);
}

int CEditReplaceDlg::exec()
{
    LoadValues();
    return QDialog::exec();
}

void CEditReplaceDlg::LoadValues()
{
    m_findWhat->setText(m_sText);
    m_findWhat->selectAll(); // what is typed replaces the last text
    m_findWhat->setFocus();
    m_replaceWith->setText(m_sNewText);
    m_wholeWord->setChecked(m_bWholeWord);
    m_matchCase->setChecked(m_bMatchCase);
    // m_bEnableScopeSelection alone enables the Selection choice, while m_nScope (0 selection, 1
    // whole file) still picks which button is checked.
    m_selection->setEnabled(m_bEnableScopeSelection);
    (m_nScope == 0 ? m_selection : m_wholeFile)->setChecked(true);
    m_findNext->setEnabled(!m_sText.isEmpty());
    // No match is selected yet, so the first Find Next or Replace starts at m_ptCurrentPos.
    m_bFound = false;
}

void CEditReplaceDlg::TakeValues()
{
    m_sText = m_findWhat->text();
    m_sNewText = m_replaceWith->text();
    m_bWholeWord = m_wholeWord->isChecked();
    m_bMatchCase = m_matchCase->isChecked();
    m_nScope = m_selection->isChecked() ? 0 : 1;
}

void CEditReplaceDlg::reject()
{
    TakeValues();
    QDialog::reject();
}

int CEditReplaceDlg::SearchFlags() const
{
    // There is no direction flag, so the Replace dialog searches forward only.
    return (m_bMatchCase ? FIND_MATCH_CASE : 0) | (m_bWholeWord ? FIND_WHOLE_WORD : 0);
}

bool CEditReplaceDlg::SelectNextMatch()
{
    const int flags = SearchFlags();
    const auto what = m_view->EncodeText(m_sText); // none: a text the script cannot hold
    TextPos found;
    int length = 0;
    // Selection scope searches only within [m_ptBlockBegin, m_ptBlockEnd); both kinds of search
    // start at m_ptFoundAt.
    const bool ok = what
        && (m_nScope == 0 ? m_view->FindTextInBlock(*what, m_ptFoundAt, m_ptBlockBegin, m_ptBlockEnd, flags, false, found, &length)
                          : m_view->FindText(*what, m_ptFoundAt, flags, false, found, &length));
    if (!ok)
        return false;
    m_ptFoundAt = found;
    m_view->HighlightText(found, length);
    return true;
}

void CEditReplaceDlg::ReportNoMatch()
{
    ReportNotFound(m_sText);
    // The next run starts again from the scope's start: the block begin, or the text's first
    // position.
    m_ptCurrentPos = ScopeStart();
}

TextPos CEditReplaceDlg::ScopeStart() const
{
    return m_nScope == 0 ? m_ptBlockBegin : TextPos{};
}

bool CEditReplaceDlg::FindAndHighlight()
{
    if (SelectNextMatch())
        return true;
    ReportNoMatch();
    return false;
}

void CEditReplaceDlg::OnFindNext()
{
    TakeValues();
    if (m_sText.isEmpty())
        return;
    if (!m_bFound)
        m_ptFoundAt = m_ptCurrentPos;
    else
        m_ptFoundAt.x += 1;
    m_bFound = FindAndHighlight();
}

// Replaces the selected match at the found position: block ends behind it
// move with the new text, and the search goes on behind that text.
bool CEditReplaceDlg::ReplaceMatch(const QByteArray& replacement)
{
    TextPos matchStart, matchEnd;
    // This is read before replacing, because the selection is the match and its one-line width
    // decides how far the bounds behind it shift.
    m_view->GetSelection(matchStart, matchEnd);
    if (!m_view->ReplaceSelectedText(replacement))
        return false;
    const int replacedLength = matchEnd.x - matchStart.x;
    const TextPos match = m_ptFoundAt;
    const TextPos newEnd = m_view->GetCursorPos();
    if (m_bEnableScopeSelection) {
        for (TextPos* bound : {&m_ptBlockBegin, &m_ptBlockEnd}) {
            // A bound past the match start on its line keeps its distance from the match end,
            // counted from the new end, and a bound inside the match goes to the new end. A match
            // at x=4 of 3 bytes replaced by 5 bytes gives a new end x=9; a bound at 10 becomes 12,
            // one at 5 becomes 9. Bounds on later lines move down by the lines the replacement
            // added.
            if (bound->y == match.y && bound->x > match.x)
                *bound = TextPos{newEnd.x + std::max(0, bound->x - (match.x + replacedLength)), newEnd.y};
            else if (bound->y > match.y)
                bound->y += newEnd.y - match.y;
        }
    }
    // The next search begins behind the inserted text, so a replacement that holds the find text
    // is not matched again.
    m_ptFoundAt = newEnd;
    return true;
}

void CEditReplaceDlg::OnReplace()
{
    TakeValues();
    if (m_sText.isEmpty())
        return;
    // Replace acts only on a match that an earlier Find Next or Replace selected; otherwise this
    // press just finds the first match from the current position.
    if (m_bFound) {
        const auto replacement = m_view->EncodeForEdit(m_sNewText);
        // If the encoding cannot hold the replacement, this stops with the match still selected;
        // EncodeForEdit has already said why.
        if (!replacement || !ReplaceMatch(*replacement))
            return;
    } else {
        m_ptFoundAt = m_ptCurrentPos;
    }
    m_bFound = FindAndHighlight();
}

// Every match of the scope once, from its start whatever the caret or the
// last match: each search goes on behind the text put in, so a replacement
// that holds the find text is not found again. A box follows only when
// nothing was found.
void CEditReplaceDlg::OnReplaceAll()
{
    TakeValues();
    if (m_sText.isEmpty())
        return;
    const auto replacement = m_view->EncodeForEdit(m_sNewText);
    if (!replacement)
        return;
    // Replace All starts at the scope's start, whatever the caret or an earlier match.
    m_ptFoundAt = ScopeStart();
    // This first search checks that there is anything to replace and selects the first match,
    // which the slower loop below replaces first.
    m_bFound = SelectNextMatch();
    if (!m_bFound) {
        ReportNoMatch();
        return;
    }
    // One undo step for the whole run.
    CKxTextBuffer* buffer = m_view->GetTextBuffer();
    // An undo group a caller already opened is left to that caller, and only a group opened here
    // is closed here.
    const bool grouped = buffer && !buffer->IsUndoGroupOpen();
    if (grouped)
        buffer->OpenUndoGroup(false);
    // One-line replacements without a NUL byte take ReplaceAllInBlock's one edit per line; others
    // are replaced match by match.
    if (SplitInsertedText(*replacement).size() == 1 && !replacement->contains('\0')) {
        const int last = m_view->GetLineCount() - 1;
        // Whole-file scope ends at the end of the last line.
        const TextPos end = m_nScope == 0 ? m_ptBlockEnd : TextPos{m_view->GetLineLength(last), last};
        std::initializer_list<TextPos*> block = {&m_ptBlockBegin, &m_ptBlockEnd};
        // The find text has a value here, since SelectNextMatch encoded it and succeeded. Block
        // bounds follow the edits only when a selection scope exists.
        m_view->ReplaceAllInBlock(*m_view->EncodeText(m_sText), *replacement, SearchFlags(), ScopeStart(), end,
                                  m_bEnableScopeSelection ? block : std::initializer_list<TextPos*>{});
    } else {
        // ReplaceMatch replaces the selected match and SelectNextMatch selects the next one; the
        // loop stops at the first miss or refused replacement.
        while (m_bFound && ReplaceMatch(*replacement))
            m_bFound = SelectNextMatch();
    }
    if (grouped)
        buffer->CloseUndoGroup(m_view);
    // The next Replace or Find Next starts over from the scope's start, and UpdateActions
    // refreshes the commands' states after the edits.
    m_bFound = false;
    m_ptCurrentPos = ScopeStart();
    m_view->UpdateActions();
}
