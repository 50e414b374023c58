#pragma once

#include "vault/VaultEditing.h"

#include <QAbstractListModel>

#include <vector>

namespace rv {

// The search hits as a list model: "item  (group)" per hit, made when a row is shown, so that a search with
// thousands of hits costs no more than the search itself.
class TTrefferModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void zet(std::vector<TTreffer> treffers);
    const std::vector<TTreffer> &treffers() const { return m_treffers; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<TTreffer> m_treffers;
};

} // namespace rv
