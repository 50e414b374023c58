#include "gui/passwords/ExcludedCharactersDialog.h"

#include "gui/dialogs/DialogFrame.h"

#include "gui/UiText.h"
#include "passwords/PasswordGenerator.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

namespace {

QListWidget *characterList(QWidget *owner, const char *name) {
    auto *list = new QListWidget(owner);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Three columns of characters.
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setGridSize(QSize(32, 22));
    list->setFixedWidth(3 * 32 + 2 * list->frameWidth() + 24);
    return list;
}

QPushButton *moveButton(QWidget *owner, const char *name, const char *caption) {
    auto *b = new QPushButton(QString::fromLatin1(caption), owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ExcludedCharactersDialog::ExcludedCharactersDialog(int language, const QString &excluded, QWidget *parent)
    : QDialog(parent) {
    frameDialog(this);
    setObjectName(QStringLiteral("excludedCharactersDialog"));
    setWindowTitle(uiText(language, Text::ExcludeCharactersCaption));
    m_allowedList = characterList(this, "allowedList");
    m_excludedList = characterList(this, "excludedList");
    m_moveRightButton = moveButton(this, "moveRightButton", ">");
    m_moveAllRightButton = moveButton(this, "moveAllRightButton", ">>");
    m_moveLeftButton = moveButton(this, "moveLeftButton", "<");
    m_moveAllLeftButton = moveButton(this, "moveAllLeftButton", "<<");
    for (const char c : SpecialCharacters) {
        const QString character(QLatin1Char{c});
        (excluded.contains(character) ? m_excludedList : m_allowedList)->addItem(character);
    }

    // The names a screen reader announces: the lists by what they hold, the arrows by what they do.
    m_allowedList->setAccessibleName(uiText(language, Text::AllowedCharacters));
    m_excludedList->setAccessibleName(uiText(language, Text::ExcludedCharacters));
    for (auto [b, name] : {std::pair{m_moveRightButton, Text::ExcludeCharacter},
                           {m_moveAllRightButton, Text::ExcludeAllCharacters},
                           {m_moveLeftButton, Text::AllowCharacter},
                           {m_moveAllLeftButton, Text::AllowAllCharacters}}) {
        b->setAccessibleName(uiText(language, name));
        b->setToolTip(b->accessibleName());
    }

    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_moveRightButton, m_moveAllRightButton, m_moveLeftButton, m_moveAllLeftButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_allowedList);
    lists->addLayout(buttons);
    lists->addWidget(m_excludedList);
    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(uiText(language, Text::Ok), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = box->addButton(uiText(language, Text::Cancel), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(box);

    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_moveRightButton, &QPushButton::clicked, this, [this] { move(m_allowedList, m_excludedList, false); });
    connect(m_moveAllRightButton, &QPushButton::clicked, this, [this] { move(m_allowedList, m_excludedList, true); });
    connect(m_moveLeftButton, &QPushButton::clicked, this, [this] { move(m_excludedList, m_allowedList, false); });
    connect(m_moveAllLeftButton, &QPushButton::clicked, this, [this] { move(m_excludedList, m_allowedList, true); });
}

void ExcludedCharactersDialog::move(QListWidget *from, QListWidget *to, bool all) {
    for (int row = from->count() - 1; row >= 0; --row) {
        if (!all && !from->item(row)->isSelected()) continue;
        QListWidgetItem *item = from->takeItem(row);
        item->setSelected(false);
        to->addItem(item);
    }
}

QString ExcludedCharactersDialog::excluded() const {
    QString result;
    for (int row = 0; row < m_excludedList->count(); ++row)
        result += m_excludedList->item(row)->text();
    return result;
}

QString chooseExcludedCharacters(QWidget *parent, int language, const QString &excluded) {
    ExcludedCharactersDialog dialog(language, excluded, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.excluded() : excluded;
}

} // namespace rv
