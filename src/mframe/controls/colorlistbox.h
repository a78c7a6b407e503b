#pragma once
#include "mframe/controls/outputlinemodel.h"

#include <QTableView>
#include <vector>

class ColorItemDelegate;

// A list of text lines, each with its own colour word (0x00BBGGRR; 0 draws in
// the list's default colours). The Delete key empties the list.
//
// Built on a one-column table view with rows of one fixed height (the taller
// of a check mark and the font's line): appending lines then costs the view
// next to nothing, where a list view lays out every row again after each
// insert (too slow for the hundreds of thousands of lines of a long run).
class CColorListBox : public QTableView {
    Q_OBJECT
public:
    explicit CColorListBox(QWidget* parent = nullptr);
    // Shows the lines of a model that someone else owns and fills.
    CColorListBox(OutputLineModel* model, QWidget* parent);
    ~CColorListBox() override;

    // Index of the new line.
    int AddString(const QString& text, quint32 color = 0);
    // An index of -1 (or past the end) appends.
    int InsertString(int index, const QString& text, quint32 color = 0);
    void SetItemColor(int index, quint32 color);
    void ResetContent();

    int GetCount() const;
    QString GetText(int index) const;
    quint32 GetItemColor(int index) const;

    // The width the lines can be scrolled across, in pixels.
    void SetHorizontalExtent(int pixels);
    int GetHorizontalExtent() const;
    // Scrolls so that the line is visible (the last line when past the end).
    void ScrollToLine(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateItemHeight();

    OutputLineModel* m_model;
    ColorItemDelegate* m_delegate;
    int m_extent = 0;
};
