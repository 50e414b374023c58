/*
 * Keeps the names in the order they were given in m_names and shows them through m_order, which
 * maps each row to an index there; sorting only rearranges m_order, so switching it off restores
 * the given order. append and rename keep a sorted m_order sorted by inserting at the upper bound,
 * so a name equal to others when case is ignored goes after them, as stable_sort would place it. A
 * drag carries the name of the first dragged row as UTF-8 under a private MIME type.
 */
#include "gui/vault/NameListModel.h"

#include <QMimeData>

#include <algorithm>
#include <numeric>

namespace rv {

namespace {

const QString NameMimeType = QStringLiteral("application/x-rudavadu-name");

QString q(const std::string &s) {
    return QString::fromStdString(s);
}

} // namespace

NameListModel::NameListModel(bool draggable, QObject *parent) : QAbstractListModel(parent), m_draggable(draggable) {}

// Rebuilds the identity map 0..n-1 first, which is the row order when unsorted. When sorted, the
// keys are converted once rather than inside every comparison, and stable_sort keeps equal names
// such as "abc" and "ABC" in their given order.
void NameListModel::order() {
    m_order.resize(m_names.size());
    std::iota(m_order.begin(), m_order.end(), size_t(0));
    if (!m_sorted) return;
    std::vector<QString> keys;
    keys.reserve(m_names.size());
    for (const auto &n : m_names)
        keys.push_back(q(n));
    std::stable_sort(m_order.begin(), m_order.end(), [&keys](size_t a, size_t b) {
        return QString::compare(keys[a], keys[b], Qt::CaseInsensitive) < 0;
    });
}

void NameListModel::setNames(std::vector<std::string> names) {
    // A reset instead of row signals, so views drop their selection and current index.
    beginResetModel();
    m_names = std::move(names);
    order();
    endResetModel();
}

void NameListModel::setSorted(bool sorted) {
    if (sorted == m_sorted) return;
    beginResetModel();
    m_sorted = sorted;
    order();
    endResetModel();
}

int NameListModel::append(const std::string &name) {
    const auto index = m_names.size();
    const QString key = q(name);
    size_t row = m_order.size();
    // For example, with rows "apple" and "Banana" and the key "banana", neither row compares
    // greater, so the row is 2: after the equal name.
    if (m_sorted)
        row =
            static_cast<size_t>(std::upper_bound(m_order.begin(), m_order.end(), key,
                                                 [this](const QString &k, size_t i) {
                                                     return QString::compare(k, q(m_names[i]), Qt::CaseInsensitive) < 0;
                                                 }) -
                                m_order.begin());
    // The new index in m_names is the old size, taken before push_back. The insert signals bracket
    // the change, as Qt requires.
    beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
    m_names.push_back(name);
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(row), index);
    endInsertRows();
    return static_cast<int>(row);
}

int NameListModel::rename(int row, const std::string &name) {
    // The row must be an existing row; it is not checked.
    const size_t index = m_order[static_cast<size_t>(row)];
    m_names[index] = name;
    // Unsorted, the row keeps its place and only its text is repainted.
    if (!m_sorted) {
        emit dataChanged(this->index(row), this->index(row));
        return row;
    }
    // The row is taken out first so that upper_bound searches only the other rows, which are still
    // sorted. For example, renaming row 0 of "a", "c", "e" to "d" leaves "c", "e", and the upper
    // bound 1 puts it between them.
    beginRemoveRows({}, row, row);
    m_order.erase(m_order.begin() + row);
    endRemoveRows();
    const QString key = q(name);
    const auto to =
        static_cast<int>(std::upper_bound(m_order.begin(), m_order.end(), key,
                                          [this](const QString &k, size_t i) {
                                              return QString::compare(k, q(m_names[i]), Qt::CaseInsensitive) < 0;
                                          }) -
                         m_order.begin());
    beginInsertRows({}, to, to);
    m_order.insert(m_order.begin() + to, index);
    endInsertRows();
    return to;
}

int NameListModel::rowOf(const std::string &name) const {
    // This is a linear scan in row order. When a name occurs twice, the first row wins.
    for (size_t row = 0; row < m_order.size(); ++row)
        if (m_names[m_order[row]] == name) return static_cast<int>(row);
    return -1;
}

int NameListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

QVariant NameListModel::data(const QModelIndex &index, int role) const {
    // Only valid top-level indexes are answered, and the display and accessible texts are both the
    // name.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return q(nameAt(index.row()));
    return {};
}

Qt::ItemFlags NameListModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    // Only valid rows of a model built as draggable get the drag flag.
    if (index.isValid() && m_draggable) f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList NameListModel::mimeTypes() const {
    return {NameMimeType};
}

QMimeData *NameListModel::mimeData(const QModelIndexList &indexes) const {
    auto *mime = new QMimeData;
    // Only the first index is encoded. The caller owns the returned object, as Qt's mimeData
    // requires.
    if (!indexes.isEmpty()) mime->setData(NameMimeType, q(nameAt(indexes.front().row())).toUtf8());
    return mime;
}

} // namespace rv
