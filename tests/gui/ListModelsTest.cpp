/*
 * Unit tests for the two list models of the vault view, each watched by QAbstractItemModelTester,
 * which aborts the test on any inconsistency.
 */
#include "gui/vault/NameListModel.h"
#include "gui/vault/SearchHitModel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>

#include <gtest/gtest.h>

namespace rv {
namespace {

// Reads the display text of column 0 for every row.
QStringList names(const QAbstractItemModel &m) {
    QStringList s;
    for (int i = 0; i < m.rowCount(); ++i)
        s << m.index(i, 0).data().toString();
    return s;
}

// The lists of the vault view under Qt's model checker: every change keeps rows, signals and data consistent.
TEST(ListModels, NamesKeepTheirOrderOrSortIgnoringCaseThroughEveryChange) {
    // The constructor flag decides dragging: true allows it, false, as the groups model below
    // shows, does not.
    NameListModel model(true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    model.setNames({"zeta", "Alfa", "beta"});
    EXPECT_EQ(names(model), (QStringList{"zeta", "Alfa", "beta"})) << "unsorted: the order given";
    model.setSorted(true);
    EXPECT_EQ(names(model), (QStringList{"Alfa", "beta", "zeta"}));
    // Sorted order is Alfa, beta, Gamma, zeta, so Gamma lands at row 2; renaming Alfa to omega
    // gives beta, Gamma, omega, zeta, with omega at row 2.
    EXPECT_EQ(model.append("Gamma"), 2);
    EXPECT_EQ(model.rename(0, "omega"), 2) << "a renamed entry moves to its place";
    EXPECT_EQ(names(model), (QStringList{"beta", "Gamma", "omega", "zeta"}));
    EXPECT_EQ(model.rowOf("Gamma"), 1);
    EXPECT_EQ(model.rowOf("gamma"), -1) << "rows are found by the exact name";
    // Unsorted, the renamed entry keeps Alfa's given place and Gamma stays appended.
    model.setSorted(false);
    EXPECT_EQ(names(model), (QStringList{"zeta", "omega", "beta", "Gamma"})) << "back to the order given";
    // Unsorted, a rename returns its own row and an append the last row, giving zeta, alfa, beta,
    // Gamma, delta.
    EXPECT_EQ(model.rename(1, "alfa"), 1);
    EXPECT_EQ(model.append("delta"), 4);

    EXPECT_TRUE(model.flags(model.index(0)) & Qt::ItemIsDragEnabled);
    // Row 2 is beta, so the drag data under the first MIME type is its name.
    std::unique_ptr<QMimeData> mime(model.mimeData({model.index(2)}));
    EXPECT_EQ(mime->data(model.mimeTypes().front()), QByteArray("beta"));
    model.setNames({});
    EXPECT_EQ(model.rowCount(), 0);

    NameListModel groups(false);
    groups.setNames({"Bank"});
    EXPECT_FALSE(groups.flags(groups.index(0)) & Qt::ItemIsDragEnabled) << "groups are not dragged";
}

TEST(ListModels, SearchHitsShowItemAndGroup) {
    SearchHitModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Each hit is a group and item pair; a row's text begins with the item name.
    model.set({{"Bank", "Sparen"}, {"Mail", "Werk"}});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.index(0, 0).data().toString().startsWith("Sparen"));
    model.set({});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace rv
