/*
 * Builds the Find tool window and turns button clicks and keys into search requests. Each request
 * copies the field into m_text and the boxes into m_options, sets the direction, then emits
 * findRequested. Query hands out those copies, so it shows the field only as of the last request
 * or ReadOptions call.
 */
#include "terminal/finddlg.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CFindDlg::CFindDlg(QWidget* owner) : QDialog(owner, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Find"));
    m_findWhat = new QLineEdit;
    m_matchCase = new QCheckBox(QStringLiteral("Match case"));
    m_wrapAround = new QCheckBox(QStringLiteral("Wrap around"));
    m_wholeWord = new QCheckBox(QStringLiteral("Match whole word only"));
    m_hideAfterFind = new QCheckBox(QStringLiteral("Hide this dialog after find"));
    auto* previous = new QPushButton(QStringLiteral("<<Previous"));
    auto* next = new QPushButton(QStringLiteral("Next>>"));
    // Without auto-default a focused button does not click itself on Enter, so Enter reaches
    // keyPressEvent and searches in the direction Shift picks.
    for (QPushButton* button : {previous, next})
        button->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Find what:")), 0, 0);
    grid->addWidget(m_findWhat, 0, 1, 1, 2);
    grid->addWidget(m_matchCase, 1, 0);
    grid->addWidget(m_wrapAround, 1, 1);
    grid->addWidget(m_wholeWord, 2, 0);
    grid->addWidget(m_hideAfterFind, 2, 1);
    grid->addWidget(previous, 3, 1);
    grid->addWidget(next, 3, 2);
    connect(next, &QPushButton::clicked, this, [this] { Request(false); });
    connect(previous, &QPushButton::clicked, this, [this] { Request(true); });
    // Puts the default options into the boxes, with wrap around ticked.
    SetOptions(m_options);
}

void CFindDlg::SetOptions(const Options& options)
{
    m_options = options;
    m_matchCase->setChecked(options.matchCase);
    m_wrapAround->setChecked(options.wrapAround);
    m_wholeWord->setChecked(options.wholeWord);
    m_hideAfterFind->setChecked(options.hideAfterFind);
}

void CFindDlg::ReadOptions()
{
    m_text = m_findWhat->text();
    // The brace order follows Options' fields: matchCase, wrapAround, wholeWord, hideAfterFind.
    m_options = {m_matchCase->isChecked(), m_wrapAround->isChecked(), m_wholeWord->isChecked(),
                 m_hideAfterFind->isChecked()};
}

FindQuery CFindDlg::Query() const
{
    // FindQuery takes wholeWord before wrapAround, the reverse of Options.
    return {m_text, m_options.matchCase, m_options.wholeWord, m_options.wrapAround, m_backwards};
}

void CFindDlg::ShowForInput()
{
    show();
    raise();
    activateWindow();
    m_findWhat->setFocus();
}

void CFindDlg::Request(bool backwards)
{
    ReadOptions();
    m_backwards = backwards;
    emit findRequested();
}

void CFindDlg::keyPressEvent(QKeyEvent* event)
{
    // Shift turns Enter and F3 alike into a backwards search.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        // The text stays selected for the next search.
        m_findWhat->selectAll();
        Request(shift);
        return;
    // Esc only hides the dialog; the text and options stay for the next time it is shown.
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
