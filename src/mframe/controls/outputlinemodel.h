#pragma once
#include <QAbstractListModel>
#include <QString>
#include <deque>
#include <vector>

// The lines of one output list: text and colour word (0x00BBGGRR, 0 = none).
// A plain deque behind a list model: hundreds of thousands of lines cost two
// fields each, a burst is inserted in one step, and growing never moves the
// lines already held (a vector's reallocation stalls the UI on long runs).
// A list keeps its latest kMaxLines lines: the oldest make room for new ones
// (the run log on disk keeps every line), kDropLines at a time, since the
// view's work for a removal grows with the lines it holds.
class OutputLineModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int ColorRole = Qt::UserRole + 1;
    static constexpr int kMaxLines = 50000;
    static constexpr int kDropLines = kMaxLines / 10;

    struct Line {
        QString text;
        quint32 color = 0;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Index of the new line; an index outside the list appends. Lines dropped
    // to make room move it up.
    int Insert(int index, QString text, quint32 color);
    void Append(std::vector<Line>&& lines);
    void SetColor(int index, quint32 color);
    void Clear();

    const Line& At(int index) const { return m_lines[size_t(index)]; }
    int Count() const { return int(m_lines.size()); }

private:
    // Makes room for `incoming` more lines; answers how many were dropped.
    int MakeRoom(int incoming);

    std::deque<Line> m_lines;
};
