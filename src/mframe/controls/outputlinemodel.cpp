/*
 * Keeps the output lines in a deque behind a flat list model and reports each change through Qt's
 * begin and end notifications, so attached views stay in step. Insert and Append call MakeRoom
 * first, which drops the oldest lines from the front once the cap would be passed. Insert then
 * moves its target index up by the number of lines dropped. Clear resets the whole model instead
 * of removing rows.
 */
#include "mframe/controls/outputlinemodel.h"

#include <algorithm>

int OutputLineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant OutputLineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const Line& line = At(index.row());
    switch (role) {
    case Qt::DisplayRole: return line.text;
    case ColorRole: return line.color;
    default: return {};
    }
}

int OutputLineModel::Insert(int index, QString text, quint32 color)
{
    if (index < 0 || index > Count())
        index = Count();
    // With 50000 lines held, MakeRoom(1) drops 5000, so index 10 becomes 0 and index 49000 becomes
    // 44000.
    index = std::max(0, index - MakeRoom(1));
    beginInsertRows({}, index, index);
    m_lines.insert(m_lines.begin() + index, Line{std::move(text), color});
    endInsertRows();
    return index;
}

void OutputLineModel::Append(std::vector<Line>&& lines)
{
    if (lines.empty())
        return;
    // A burst larger than the cap keeps only its last kMaxLines lines; MakeRoom then drops every
    // line already held, since its count is capped at Count().
    if (lines.size() > size_t(kMaxLines))
        lines.erase(lines.begin(), lines.end() - kMaxLines);
    MakeRoom(int(lines.size()));
    const int first = Count();
    beginInsertRows({}, first, first + int(lines.size()) - 1);
    m_lines.insert(m_lines.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    endInsertRows();
}

void OutputLineModel::SetColor(int index, quint32 color)
{
    if (index < 0 || index >= Count())
        return;
    m_lines[size_t(index)].color = color;
    const QModelIndex at = this->index(index);
    emit dataChanged(at, at, {ColorRole});
}

void OutputLineModel::Clear()
{
    if (m_lines.empty())
        return;
    beginResetModel();
    // Swapping with a fresh deque destroys the old storage together with the lines.
    std::deque<Line>().swap(m_lines);
    endResetModel();
}

int OutputLineModel::MakeRoom(int incoming)
{
    const int over = Count() + incoming - kMaxLines;
    if (over <= 0)
        return 0;
    // For example, 50000 held plus 3 incoming gives over = 3, but 5000 are dropped, so the next
    // 4997 inserts drop nothing.
    const int count = std::min(Count(), std::max(over, kDropLines));
    beginRemoveRows({}, 0, count - 1);
    m_lines.erase(m_lines.begin(), m_lines.begin() + count);
    endRemoveRows();
    return count;
}
