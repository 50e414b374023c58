#pragma once

#include "vault/VaultEditing.h"

#include <QAbstractListModel>

#include <vector>

namespace rv {

// The search hits as a list model: "item  (group)" per hit, made when a row is shown, so that a search with
// thousands of hits costs no more than the search itself.
class SearchHitModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void set(std::vector<SearchHit> hits);
    const std::vector<SearchHit> &hits() const { return m_hits; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<SearchHit> m_hits;
};

} // namespace rv
