#pragma once
#include "terminal/searchengine.h"
#include <QDialog>
#include <cstdint>

class QCheckBox;
class QListWidget;
class QListWidgetItem;

// "Filters": the filter texts with a tick each, ending in the row
// "<Add filter>" whose editing adds a filter, and the options "Match case"
// and "Match whole word". Every change is announced by filtersChanged.
class CFilterDlg : public QDialog
{
    Q_OBJECT
public:
    static const QString AddFilterText;

    explicit CFilterDlg(QWidget* owner = nullptr);

    // The rows of the filter file's lines, in order, ticked by "Filter Flag".
    void SetFilters(const QStringList& texts, uint32_t filterFlag, bool matchCase, bool wholeWord);
    FilterSet Filters() const;
    bool AddRowTicked() const;
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown);

    QListWidget* List() const { return m_list; }

signals:
    void filtersChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnItemChanged(QListWidgetItem* item);
    // `line`: the line of the filter file the row came from, -1 for none.
    QListWidgetItem* NewRow(const QString& text, bool ticked, int line = -1);
    // "<Add filter>" becomes the one selected row and the current one.
    void ChooseAddRow();
    void EditFirstSelected();
    void DeleteSelected();

    QListWidget* m_list = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    bool m_shown = false;
    bool m_filling = false;
    bool m_chooseAddRowAfterEdit = false;
};
