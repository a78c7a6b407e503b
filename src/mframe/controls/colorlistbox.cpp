/*
 * Implements the colour list box as a thin layer over OutputLineModel. The string and colour calls
 * forward to the model, and the table view shows the model's one column through ColorItemDelegate.
 * Row height is fixed and recomputed whenever the font or style changes, and the horizontal extent
 * is kept as the column's minimum width.
 */
#include "mframe/controls/colorlistbox.h"

#include "mframe/controls/coloritemdelegate.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

CColorListBox::CColorListBox(QWidget* parent) : CColorListBox(new OutputLineModel, parent)
{
    // With the list as its parent, the model is deleted together with the list.
    m_model->setParent(this);
}

CColorListBox::CColorListBox(OutputLineModel* model, QWidget* parent)
    : QTableView(parent), m_model(model), m_delegate(new ColorItemDelegate(this))
{
    // The headers are hidden before the model comes: sizing a shown header
    // loads its bold font.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setModel(m_model);
    setItemDelegate(m_delegate);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Per pixel, so a line scrolled to is shown whole.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The one column fills the list and is at least as wide as the extent.
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(1);
    // Runs last, after the vertical header has been hidden and set up.
    UpdateItemHeight();
}

void CColorListBox::UpdateItemHeight()
{
    // A 13-pixel indicator and a 16-pixel font line give rows 16 pixels high.
    const int height = qMax(style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this), fontMetrics().height());
    QHeaderView* rows = verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(height);
}

void CColorListBox::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // The base handler runs first, so fontMetrics and the style already reflect the change.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateItemHeight();
}

CColorListBox::~CColorListBox() = default;

int CColorListBox::AddString(const QString& text, quint32 color)
{
    return m_model->Insert(-1, text, color);
}

int CColorListBox::InsertString(int index, const QString& text, quint32 color)
{
    return m_model->Insert(index, text, color);
}

void CColorListBox::SetItemColor(int index, quint32 color)
{
    m_model->SetColor(index, color);
    // Repaints at once instead of waiting for the next paint event.
    viewport()->repaint();
}

void CColorListBox::ResetContent() { m_model->Clear(); }


int CColorListBox::GetCount() const { return m_model->Count(); }

QString CColorListBox::GetText(int index) const
{
    // Indexes out of range give an empty string, as GetItemColor gives 0 for them.
    return index >= 0 && index < m_model->Count() ? m_model->At(index).text : QString();
}

quint32 CColorListBox::GetItemColor(int index) const
{
    return index >= 0 && index < m_model->Count() ? m_model->At(index).color : 0;
}

void CColorListBox::SetHorizontalExtent(int pixels)
{
    // An unchanged extent returns early and leaves the header alone.
    if (pixels == m_extent)
        return;
    m_extent = pixels;
    // Because the last section stretches, the column fills the view but never gets narrower than
    // the extent, so a horizontal scroll bar appears once the view is narrower. An extent of 0 or
    // less becomes 1.
    horizontalHeader()->setMinimumSectionSize(qMax(1, pixels));
}

int CColorListBox::GetHorizontalExtent() const { return m_extent; }

void CColorListBox::ScrollToLine(int index)
{
    const int count = m_model->Count();
    if (count == 0)
        return;
    // The scroll range must know of the lines just added.
    executeDelayedItemsLayout();
    scrollTo(m_model->index(qBound(0, index, count - 1)));
}

void CColorListBox::keyPressEvent(QKeyEvent* event)
{
    // The key still reaches the table view after the list has been emptied.
    if (event->key() == Qt::Key_Delete)
        ResetContent();
    QTableView::keyPressEvent(event);
}
