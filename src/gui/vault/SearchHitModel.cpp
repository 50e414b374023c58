/*
 * Holds the hits of the last search, replaced as a whole by set through a model reset. Each row's
 * text, "item  (group)", is built only when a view asks for it.
 */
#include "gui/vault/SearchHitModel.h"

namespace rv {

void SearchHitModel::set(std::vector<SearchHit> hits) {
    beginResetModel();
    m_hits = std::move(hits);
    endResetModel();
}

int SearchHitModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_hits.size());
}

QVariant SearchHitModel::data(const QModelIndex &index, int role) const {
    // Rows past the end and roles other than display give no data.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    const SearchHit &t = m_hits[static_cast<size_t>(index.row())];
    return QString::fromStdString(t.item) + QStringLiteral("  (") + QString::fromStdString(t.group) +
           QStringLiteral(")");
}

} // namespace rv
