/*
 * Lets the user edit m_nLoopCount: each show copies it into a digits-only edit, and accept parses
 * the edit back into it before closing.
 */
#include "mframe/dialogs/loopcountdlg.h"

#include "common/mframeoption.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>

CLoopCountDlg::CLoopCountDlg(QWidget* parent)
    : QDialog(parent)
    , m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Dialog"));
    // Only digits can be typed, and the pattern also accepts an empty edit.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Loop Count"), m_edit);
    layout->addRow(buttons);
}

void CLoopCountDlg::showEvent(QShowEvent* event)
{
    // Shows from the window system, such as a restore from minimized, are skipped so typed text is
    // kept. selectAll lets typing replace the old count.
    if (!event->spontaneous()) {
        m_edit->setText(QString::number(m_nLoopCount));
        m_edit->selectAll();
    }
    QDialog::showEvent(event);
}

void CLoopCountDlg::accept()
{
    m_nLoopCount = AtoiRule(m_edit->text());
    QDialog::accept();
}
