#pragma once

#include <QAbstractListModel>

#include <string>
#include <vector>

namespace rv {

// The names of one list of the vault view: the groups, or the items of the chosen group. They stand in the order
// given, or, sorted, by name ignoring letter case (equal names keep their order). Items can be dragged out of the
// list (onto a group); the drop itself is the group list's business.
class NameListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit NameListModel(bool draggable, QObject *parent = nullptr);

    // Replaces every name (a reset: the view's selection goes).
    void setNames(std::vector<std::string> names);
    // Switches sorting; switching it off brings back the order the names were given in.
    void setSorted(bool sorted);
    bool isSorted() const { return m_sorted; }

    // Adds a name at its place; renames the name of a row, which may move it. Both return the row it stands in.
    int append(const std::string &name);
    int rename(int row, const std::string &name);

    const std::string &nameAt(int row) const { return m_names[m_order[static_cast<size_t>(row)]]; }
    // The row of a name (exact, letter case counts); -1 when it is not in the list.
    int rowOf(const std::string &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    void order();

    bool m_draggable;
    bool m_sorted = false;
    std::vector<std::string> m_names; // in the order given
    std::vector<size_t> m_order;      // row -> index in m_names
};

} // namespace rv
