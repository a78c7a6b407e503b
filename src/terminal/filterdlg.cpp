/*
 * A tool window listing filter texts, each with a tick, that ends in an "<Add filter>" row;
 * editing that row's text adds a filter. SetFilters fills the rows from a text list and a bit
 * flag, and each row keeps its text, tick and list index in item data roles. Filters reads them
 * back without the last row. OnItemChanged compares each change with the stored previous text and
 * tick and emits filtersChanged only when one of them differs; the two check boxes emit it on
 * every click. Closing the window or pressing Escape hides it and records it as not shown.
 */
#include "terminal/filterdlg.h"
#include "terminal/filterfile.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <utility>

const QString CFilterDlg::AddFilterText = QStringLiteral("<Add filter>");

namespace {
// Item roles: the row's last seen text and tick, used to tell what an itemChanged changed, and the
// row's index in the list SetFilters was given.
constexpr int PreviousTextRole = Qt::UserRole + 1;
constexpr int PreviousTickRole = Qt::UserRole + 2;
constexpr int FileLineRole = Qt::UserRole + 3;
} // namespace

CFilterDlg::CFilterDlg(QWidget* owner) : QDialog(owner, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Filters"));
    m_matchCase = new QCheckBox(QStringLiteral("Match case"));
    m_wholeWord = new QCheckBox(QStringLiteral("Match whole word"));
    m_list = new QListWidget;
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts only from the double-click, F2 and Backspace handlers, and each of them edits
    // the topmost selected row.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The dialog sees the list's key presses first (eventFilter), for the edit, delete and
    // select-all keys.
    m_list->installEventFilter(this);
    auto* options = new QHBoxLayout;
    options->addWidget(m_matchCase);
    options->addWidget(m_wholeWord);
    options->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(options);
    layout->addWidget(m_list, 1);
    m_list->addItem(NewRow(AddFilterText, false));

    connect(m_matchCase, &QCheckBox::clicked, this, &CFilterDlg::filtersChanged);
    connect(m_wholeWord, &QCheckBox::clicked, this, &CFilterDlg::filtersChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { EditFirstSelected(); });
    connect(m_list, &QListWidget::itemChanged, this, &CFilterDlg::OnItemChanged);
    // After the list's own handling of the closed editor.
    connect(m_list->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // std::exchange clears the flag as it reads it, so the add row is chosen once per pending
        // edit.
        if (std::exchange(m_chooseAddRowAfterEdit, false))
            ChooseAddRow();
    });
}

QListWidgetItem* CFilterDlg::NewRow(const QString& text, bool ticked, int line)
{
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(PreviousTextRole, text);
    item->setData(PreviousTickRole, ticked);
    item->setData(FileLineRole, line);
    return item;
}

void CFilterDlg::SetFilters(const QStringList& texts, uint32_t filterFlag, bool matchCase, bool wholeWord)
{
    // m_filling stops OnItemChanged from reacting to the rows being added and ticked here.
    m_filling = true;
    m_list->clear();
    // ticks[i] is read for every text, so TicksFromFlag must give at least texts.size() entries.
    const std::vector<bool> ticks = TicksFromFlag(filterFlag, static_cast<int>(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        m_list->addItem(NewRow(texts[i], ticks[i], i));
    m_list->addItem(NewRow(AddFilterText, false));
    m_matchCase->setChecked(matchCase);
    m_wholeWord->setChecked(wholeWord);
    m_filling = false;
}

FilterSet CFilterDlg::Filters() const
{
    FilterSet set;
    // The condition i + 1 < count leaves out the last row, which holds "<Add filter>".
    for (int i = 0; i + 1 < m_list->count(); ++i)
        set.rows.push_back({m_list->item(i)->text(), m_list->item(i)->checkState() == Qt::Checked,
                            m_list->item(i)->data(FileLineRole).toInt()});
    set.matchCase = m_matchCase->isChecked();
    set.wholeWord = m_wholeWord->isChecked();
    return set;
}

bool CFilterDlg::AddRowTicked() const
{
    return m_list->item(m_list->count() - 1)->checkState() == Qt::Checked;
}

void CFilterDlg::SetShown(bool shown)
{
    m_shown = shown;
    setVisible(shown);
}

void CFilterDlg::OnItemChanged(QListWidgetItem* item)
{
    if (m_filling)
        return;
    const bool ticked = item->checkState() == Qt::Checked;
    const QString previousText = item->data(PreviousTextRole).toString();
    const bool previousTick = item->data(PreviousTickRole).toBool();
    // setData and setCheckState on the item emit itemChanged again; m_filling turns those
    // re-entrant calls into no-ops.
    m_filling = true;
    item->setData(PreviousTextRole, item->text());
    item->setData(PreviousTickRole, ticked);
    if (item->text() != previousText) {
        // A new text ticks the row; editing "<Add filter>" adds a filter.
        item->setCheckState(Qt::Checked);
        item->setData(PreviousTickRole, true);
        // The list stops ending in "<Add filter>" only when that last row itself was edited, so
        // exactly one new add row is appended; editing any other row appends nothing.
        if (m_list->item(m_list->count() - 1)->text() != AddFilterText) {
            m_list->addItem(NewRow(AddFilterText, false));
            // While the row's editor is still open (the text is taken before
            // the editor closes), moving the current row would close it a
            // second time and leave the edited row selected: the new row is
            // chosen once the editor has closed.
            if (m_list->indexWidget(m_list->model()->index(m_list->row(item), 0)))
                m_chooseAddRowAfterEdit = true;
            else
                ChooseAddRow();
        }
    }
    m_filling = false;
    // A tick toggled without a text change counts too, while an itemChanged that changed neither
    // emits nothing.
    if (item->text() != previousText || ticked != previousTick)
        emit filtersChanged();
}

void CFilterDlg::ChooseAddRow()
{
    // ClearAndSelect drops the earlier selection, so only the add row ends up current and
    // selected.
    m_list->setCurrentItem(m_list->item(m_list->count() - 1), QItemSelectionModel::ClearAndSelect);
}

void CFilterDlg::EditFirstSelected()
{
    const auto selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* first = selected.first();
    // selectedItems need not come in row order, so the lowest row is searched for.
    for (QListWidgetItem* item : selected)
        if (m_list->row(item) < m_list->row(first))
            first = item;
    m_list->editItem(first);
}

void CFilterDlg::DeleteSelected()
{
    m_list->item(m_list->count() - 1)->setSelected(false); // "<Add filter>" always stays
    const auto selected = m_list->selectedItems();
    // Each row is looked up again before it is taken, because every removal shifts the rows after
    // it.
    for (QListWidgetItem* item : selected)
        delete m_list->takeItem(m_list->row(item));
    // This is emitted even when nothing was selected.
    emit filtersChanged();
}

bool CFilterDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_Backspace) {
            EditFirstSelected();
            // Returning true consumes the key, so the list's own handling of it does not run.
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            DeleteSelected();
            return true;
        }
        // This matches Control alone; Control with Shift does not select all.
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            m_list->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CFilterDlg::closeEvent(QCloseEvent* event)
{
    m_shown = false;
    QDialog::closeEvent(event);
}

// Because the base reject is not called, Escape only hides the window through SetShown and sets no
// dialog result.
void CFilterDlg::reject()
{
    SetShown(false);
}
