/*
 * A dialog with a title bar and no close button (CustomizeWindowHint with WindowTitleHint) shows a
 * text label above a five-step progress bar. SetProgress replaces the text and moves the bar.
 */
#include "mframe/dialogs/lodingobjectdlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CLodingObjectDlg::CLodingObjectDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_Progress(new QProgressBar(this))
    , m_text(new QLabel(QStringLiteral("오브젝트를 불러오는중입니다..."), this))
{
    setWindowTitle(QStringLiteral("Object Loding..."));
    m_Progress->setRange(0, 5);
    m_Progress->setValue(0);
    m_Progress->setTextVisible(false);
    m_Progress->setMinimumWidth(290);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_Progress);
}

// A position outside 0 to 5 leaves the bar where it is.
void CLodingObjectDlg::SetProgress(const QString& text, int position)
{
    m_text->setText(text);
    m_Progress->setValue(position);
}
