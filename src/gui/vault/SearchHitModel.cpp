#include "gui/vault/SearchHitModel.h"

namespace rv {

void TTrefferModel::zet(std::vector<TTreffer> treffers) {
    beginResetModel();
    m_treffers = std::move(treffers);
    endResetModel();
}

int TTrefferModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_treffers.size());
}

QVariant TTrefferModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    const TTreffer &t = m_treffers[static_cast<size_t>(index.row())];
    return QString::fromStdString(t.item) + QStringLiteral("  (") + QString::fromStdString(t.groep) +
           QStringLiteral(")");
}

} // namespace rv
