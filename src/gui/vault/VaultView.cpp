/*
 * Shows the vault's groups and the items of the chosen group in two lists side by side, with a
 * search field whose hits replace the item list in a stacked widget while it holds text. The group
 * list's selection drives the item list: each change refills the items from the vault and emits
 * selectionChanged. Every command that edits the vault first emits commitRequested and then reads
 * the selection, asks through the prompter, changes the vault with the editing functions,
 * refreshes the models and emits modified. Keys, the search's arrow and Escape keys, and items
 * dropped onto groups all arrive through one event filter.
 */
#include "gui/vault/VaultView.h"

#include "app/Application.h"
#include "app/Messages.h"
#include "app/TextTable.h"
#include "gui/UiText.h"
#include "gui/vault/NameListModel.h"
#include "gui/vault/SearchHitModel.h"
#include "vault/VaultEditing.h"

#include <QAction>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {

namespace {

// Single selection means the front of selectedRows is the only chosen entry. With no edit
// triggers, renaming goes only through the prompter. Uniform sizes spare the view from measuring
// every row.
QListView *makeList(QWidget *parent, const char *name, QAbstractItemModel *model) {
    auto *list = new QListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setModel(model);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    return list;
}

} // namespace

VaultView::VaultView(Application &app, QWidget *parent) : QWidget(parent), m_app(app) {
    setObjectName(QStringLiteral("vaultView"));
    auto *splitter = m_listSplitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("listSplitter"));
    splitter->setChildrenCollapsible(false);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(splitter);

    m_groupsBox = new QGroupBox(splitter);
    m_groupsBox->setObjectName(QStringLiteral("groupsBox"));
    m_groupsBox->setMinimumWidth(50);
    m_groups = new NameListModel(false, this);
    m_groupList = makeList(m_groupsBox, "groupList", m_groups);
    m_groupList->setAcceptDrops(true);
    // Drag and drop events reach the viewport, so the filter sits there; key presses reach the
    // list itself, hence the second filter.
    m_groupList->viewport()->installEventFilter(this);
    m_groupList->installEventFilter(this);
    (new QVBoxLayout(m_groupsBox))->addWidget(m_groupList);
    // Selection, not the current row: the current row can sit on an entry that is not selected (after the list
    // got the focus), and a click on it must still choose it.
    connect(m_groupList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { groupSelected(); });

    m_itemsBox = new QGroupBox(splitter);
    m_itemsBox->setObjectName(QStringLiteral("itemsBox"));
    m_itemsBox->setMinimumWidth(50);
    m_searchField = new QLineEdit(m_itemsBox);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setClearButtonEnabled(true);
    // The filter gives the search field its Down and Escape keys.
    m_searchField->installEventFilter(this);
    m_itemStack = new QStackedWidget(m_itemsBox);
    m_itemStack->setObjectName(QStringLiteral("itemStack"));
    m_items = new NameListModel(true, this);
    m_itemList = makeList(m_itemStack, "itemList", m_items);
    m_itemList->setDragEnabled(true);
    // DragOnly means the item list never takes drops; dropping onto a group is handled in the
    // group viewport's filter.
    m_itemList->setDragDropMode(QAbstractItemView::DragOnly);
    m_itemList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_itemList->installEventFilter(this);
    m_hits = new SearchHitModel(this);
    m_searchHitList = makeList(m_itemStack, "searchHitList", m_hits);
    m_itemStack->addWidget(m_itemList);
    m_itemStack->addWidget(m_searchHitList);
    auto *column = new QVBoxLayout(m_itemsBox);
    column->addWidget(m_searchField);
    column->addWidget(m_itemStack);
    connect(m_itemList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { itemSelected(); });
    connect(m_itemList, &QListView::doubleClicked, this, [this] {
        // A double-click logs in only when a login handler is set and an item is selected.
        if (m_login && !selectedItem().empty()) m_login(LoginTrigger::DoubleClick);
    });
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &t) { search(t); });
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] {
        // Return chooses the current hit, or the first hit when none is current (row -1 becomes
        // 0).
        if (m_hits->rowCount() > 0) hitChosen(std::max(m_searchHitList->currentIndex().row(), 0));
    });
    connect(m_searchHitList, &QListView::activated, this, [this](const QModelIndex &i) { hitChosen(i.row()); });
    // If one click fires both activated and clicked, the second call finds the hits already
    // emptied by the first and stops at the range check.
    connect(m_searchHitList, &QListView::clicked, this, [this](const QModelIndex &i) { hitChosen(i.row()); });

    m_itemContextMenu = new QMenu(this);
    m_itemContextMenu->setObjectName(QStringLiteral("itemContextMenu"));
    m_loginAction = m_itemContextMenu->addAction(QString(), this, [this] {
        if (m_login) m_login(LoginTrigger::Command);
    });
    m_loginAction->setObjectName(QStringLiteral("loginAction"));
    connect(m_itemList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The login entry is enabled anew each time the menu opens, and only with a handler and a
        // selected item.
        m_loginAction->setEnabled(static_cast<bool>(m_login) && !selectedItem().empty());
        m_itemContextMenu->popup(m_itemList->viewport()->mapToGlobal(pos));
    });

    // Ctrl+F anywhere in the window goes to the search.
    auto *find = new QAction(this);
    find->setObjectName(QStringLiteral("findAction"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // A window shortcut fires wherever the focus is in the window.
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] {
        m_searchField->setFocus(Qt::ShortcutFocusReason);
        m_searchField->selectAll();
    });
    addAction(find);

    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
}

std::string VaultView::text(Text id) const {
    return std::string(rv::text(m_app.settings.language, id));
}

void VaultView::tell(const std::string &text) {
    m_app.prompter().tell(text);
}

bool VaultView::confirm(const std::string &question) {
    return m_app.prompter().confirm(text(Text::ConfirmationCaption), question);
}

std::optional<std::string> VaultView::nameWithoutLineBreak(const std::optional<std::string> &name) {
    // A cancelled dialog passes through as no name. When singleLine gives no line, the user is
    // told about the line break and nothing comes back, so callers stop as they would on a cancel.
    if (!name) return name;
    auto line = singleLine(*name);
    if (!line) tell(lineBreakInNameText(m_app.settings.language));
    return line;
}

std::string VaultView::selectedGroup() const {
    const auto rows = m_groupList->selectionModel()->selectedRows();
    // The empty string stands for no selection, and callers test for it with empty().
    return rows.isEmpty() ? std::string() : m_groups->nameAt(rows.front().row());
}

std::string VaultView::selectedItem() const {
    const auto rows = m_itemList->selectionModel()->selectedRows();
    return rows.isEmpty() ? std::string() : m_items->nameAt(rows.front().row());
}

void VaultView::selectRow(QListView *list, int row) {
    // In single selection, setting the current index also selects the row. That fires
    // selectionChanged and so groupSelected or itemSelected.
    list->setCurrentIndex(list->model()->index(row, 0));
}

void VaultView::reload() {
    // Clearing the search first brings the item list back to the front and empties the hits,
    // before the lists are refilled.
    m_searchField->clear();
    fillGroupList();
    emit selectionChanged();
}

void VaultView::fillGroupList() {
    // Refilling is no choice of the user: a reset clears the selection without a signal.
    std::vector<std::string> names;
    names.reserve(m_app.vault.groups.size());
    for (const auto &g : m_app.vault.groups)
        names.push_back(g.groupName);
    // The sort mode follows the settings. The items are emptied because after the reset no group
    // is selected.
    m_groups->setSorted(m_app.settings.groupsSorted);
    m_groups->setNames(std::move(names));
    m_items->setNames({});
}

void VaultView::fillItemList(const std::string &group) {
    m_items->setSorted(m_app.settings.itemsSorted);
    m_items->setNames(itemNames(m_app.vault, group));
}

void VaultView::groupSelected() {
    fillItemList(selectedGroup());
    emit selectionChanged();
}

void VaultView::groupsChanged() {
    // The refill leaves no group selected, so groupSelected empties the item list and reports the
    // empty selection.
    fillGroupList();
    groupSelected();
    emit modified();
}

void VaultView::itemSelected() {
    emit selectionChanged();
}

void VaultView::applySorting() {
    // Switching the sort mode keeps the selection; switching it off brings back the order of the vault.
    const std::string group = selectedGroup(), item = selectedItem();
    fillGroupList();
    const int groupRow = m_groups->rowOf(group);
    // When no group was chosen or it has gone, both lists stay unselected.
    if (group.empty() || groupRow < 0) return;
    // Blocked signals keep the restored selection from refilling the items through groupSelected
    // or reporting a change. The views' own repaint also hangs on these signals, hence the
    // explicit viewport updates at the end.
    const QSignalBlocker quietGroups(m_groupList->selectionModel()), quietItems(m_itemList->selectionModel());
    selectRow(m_groupList, groupRow);
    fillItemList(group);
    const int itemRow = m_items->rowOf(item);
    if (!item.empty() && itemRow >= 0) selectRow(m_itemList, itemRow);
    m_groupList->viewport()->update();
    m_itemList->viewport()->update();
}

void VaultView::setGroupsSorted(bool sorted) {
    emit commitRequested();
    // The setting is stored before applySorting, which reads it when refilling.
    m_app.settings.groupsSorted = sorted;
    applySorting();
}

void VaultView::setItemsSorted(bool sorted) {
    emit commitRequested();
    m_app.settings.itemsSorted = sorted;
    applySorting();
}

void VaultView::addGroup() {
    emit commitRequested();
    const auto name =
        nameWithoutLineBreak(m_app.prompter().askText(text(Text::NewGroupCaption), text(Text::NewGroupPrompt), {}));
    if (!name) return;
    // Any other result ends without a message.
    switch (insertGroup(m_app.vault, *name)) {
    case EditResult::Exists:
        tell(text(Text::GroupExists));
        return;
    case EditResult::Done: {
        // append inserts one row at its sorted place and returns it. Selecting it then fires
        // groupSelected, which fills the item list.
        const int row = m_groups->append(*name);
        emit modified();
        m_app.diagnostics.logEntry("GroepenToevoegen", "Group added.");
        // The new group is the chosen one, with the cursor on it.
        selectRow(m_groupList, row);
        m_groupList->scrollTo(m_groups->index(row));
        m_groupList->setFocus(Qt::OtherFocusReason);
        return;
    }
    default:
        return;
    }
}

void VaultView::deleteGroup() {
    emit commitRequested();
    const std::string group = selectedGroup();
    if (group.empty()) return;
    if (!confirm(text(Text::DeleteGroupQuestion) + group + text(Text::DeleteGroupQuestionEnd))) return;
    // Any result other than Done ends silently.
    if (removeGroup(m_app.vault, group) != EditResult::Done) return;
    // Refills both lists, leaves nothing selected and emits modified.
    groupsChanged();
    m_app.diagnostics.logEntry("GroepenVerwijderen", "Group deleted.");
}

void VaultView::renameGroup() {
    emit commitRequested();
    const std::string group = selectedGroup();
    if (group.empty()) return;
    const auto name = nameWithoutLineBreak(
        m_app.prompter().askText(text(Text::RenameGroupCaption), text(Text::RenameGroupPrompt), group));
    if (!name) return;
    switch (changeGroupName(m_app.vault, group, *name)) {
    case EditResult::Exists:
        tell(text(Text::GroupExists));
        return;
    case EditResult::Done:
        break;
    default:
        return;
    }
    // The renamed group stays the chosen one, also where the new name puts it elsewhere in a sorted list.
    fillGroupList();
    emit modified();
    // When the exact name is found, selecting it refills the items through groupSelected.
    // Otherwise groupSelected reports the empty selection.
    const int row = m_groups->rowOf(*name);
    if (row >= 0) {
        selectRow(m_groupList, row);
        m_groupList->scrollTo(m_groups->index(row));
    } else {
        groupSelected();
    }
}

void VaultView::addItem() {
    emit commitRequested();
    const std::string group = selectedGroup();
    if (group.empty()) return;
    // Names are vault content: the debug file gets the mask, like every other deciphered text.
    const std::string mask(Secret::Mask);
    auto &diag = m_app.diagnostics;
    diag.debugEntry("MenuItemToevoegen", "g=" + mask);
    const auto name = nameWithoutLineBreak(
        m_app.prompter().askText(text(Text::NewItemCaption), text(Text::NewItemPrompt) + group + ": ", {}));
    // An empty name counts as a cancel. The debug entry holds only its length, 0 also when no name
    // came back.
    if (!name || name->empty()) {
        diag.debugEntry("MenuItemToevoegen", "Length(s)=" + std::to_string(name ? name->size() : 0));
        return;
    }
    diag.debugEntry("MenuItemToevoegen", "s=" + mask);
    diag.debugEntry("MenuItemToevoegen", "Start Add Item");
    diag.debugEntry("MenuItemToevoegen", "Length(Items)=" + std::to_string(m_app.vault.items.size()));
    switch (insertItem(m_app.vault, group, *name)) {
    case EditResult::Exists:
        diag.debugEntry("MenuItemToevoegen", "ZitInGroep");
        tell(text(Text::ItemExists));
        return;
    case EditResult::Done: {
        // This is the last index of the vault's item list after the insert.
        diag.debugEntry("MenuItemToevoegen", "High(Items)=" + std::to_string(m_app.vault.items.size() - 1));
        const int row = m_items->append(*name);
        emit modified();
        diag.logEntry("MenuItemToevoegen", "Item added.");
        diag.debugEntry("MenuItemToevoegen", "Item added");
        // The new item is the chosen one; its first field waits for its contents.
        selectRow(m_itemList, row);
        m_itemList->scrollTo(m_items->index(row));
        // Emitted after the selection, so receivers find the new item chosen.
        emit itemAdded();
        return;
    }
    default:
        return;
    }
}

void VaultView::deleteItem() {
    emit commitRequested();
    const std::string group = selectedGroup(), item = selectedItem();
    if (group.empty() || item.empty()) return;
    if (!confirm(text(Text::ItemQuestion) + item + text(Text::FromGroup) + group + text(Text::DeleteQuestionEnd)))
        return;
    if (removeItem(m_app.vault, group, item) != EditResult::Done) return;
    // The refill leaves no item selected and resets emit no selection signal, hence the explicit
    // selectionChanged.
    fillItemList(group);
    emit selectionChanged();
    emit modified();
    m_app.diagnostics.logEntry("MenuItemVerwijderen", "Item deleted.");
}

void VaultView::renameItem() {
    emit commitRequested();
    const std::string group = selectedGroup(), item = selectedItem();
    if (group.empty() || item.empty()) return;
    const auto name = nameWithoutLineBreak(
        m_app.prompter().askText(text(Text::RenameItemCaption), text(Text::RenameItemPrompt), item));
    if (!name) return;
    switch (changeItemName(m_app.vault, group, item, *name)) {
    case EditResult::Exists:
        tell(text(Text::ItemExists));
        return;
    case EditResult::Done:
        break;
    default:
        return;
    }
    // The entry keeps being the chosen one, at its new place in a sorted list.
    const QSignalBlocker quiet(m_itemList->selectionModel());
    // rename removes and reinserts the row while the selection model is quiet, so itemSelected
    // does not fire; the viewport is repainted by hand for the same reason.
    const int row = m_items->rename(m_itemList->currentIndex().row(), *name);
    selectRow(m_itemList, row);
    m_itemList->scrollTo(m_items->index(row));
    m_itemList->viewport()->update();
    emit modified();
}

void VaultView::moveSelectedItemTo(const std::string &target) {
    emit commitRequested();
    const std::string item = selectedItem(), group = selectedGroup();
    if (item.empty() || group.empty() || target.empty()) return;
    // Moving to the group the item is already in is refused with a message.
    if (target == group) {
        tell(text(Text::MoveToSameGroup));
        return;
    }
    if (!confirm(text(Text::ItemQuestion) + item + text(Text::FromGroup) + group + text(Text::MoveToGroupQuestionEnd) +
                 target + "?"))
        return;
    // Only Exists gets a message; any other result still refills the source group's items and
    // emits modified.
    if (moveItem(m_app.vault, item, group, target) == EditResult::Exists) {
        tell(text(Text::TheItem) + item + text(Text::AlreadyInGroup) + target + ".");
        return;
    }
    groupSelected();
    emit modified();
}

void VaultView::search(const QString &t) {
    // Empty text shows the item list again; any other text searches the whole vault on each
    // change.
    if (t.isEmpty()) {
        m_hits->set({});
        m_itemStack->setCurrentWidget(m_itemList);
        return;
    }
    m_hits->set(searchItems(m_app.vault, t.toStdString()));
    m_itemStack->setCurrentWidget(m_searchHitList);
}

void VaultView::hitChosen(int row) {
    const auto &hits = m_hits->hits();
    if (row < 0 || static_cast<size_t>(row) >= hits.size()) return;
    // Copied, because clearing the search field empties the model holding the hits, which would
    // leave a reference dangling.
    const SearchHit hit = hits[static_cast<size_t>(row)];
    m_searchField->clear();
    selectGroupAndItem(hit.group, hit.item);
}

void VaultView::selectGroupAndItem(const std::string &group, const std::string &item) {
    emit commitRequested();
    // Selecting the group refills the items at once through groupSelected, so rowOf then searches
    // that group's items. A missing group or item stops the method with the selection left as it
    // is.
    const int groupRow = m_groups->rowOf(group);
    if (groupRow < 0) return;
    selectRow(m_groupList, groupRow);
    const int itemRow = m_items->rowOf(item);
    if (itemRow < 0) return;
    selectRow(m_itemList, itemRow);
    m_itemList->scrollTo(m_items->index(itemRow));
    m_itemList->setFocus(Qt::OtherFocusReason);
}

bool VaultView::eventFilter(QObject *object, QEvent *event) {
    if (object == m_groupList->viewport()) {
        // The group list takes an item dragged from the item list; a drop moves it to the group under the pointer.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDropEvent *>(event);
            // Only drags from the item list are accepted. Returning true keeps the list's own drag
            // handling out in both cases.
            if (e->source() == m_itemList) {
                e->setDropAction(Qt::MoveAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->source() == m_itemList) {
                const QModelIndex target = m_groupList->indexAt(e->position().toPoint());
                // IgnoreAction stops the item list from removing the dragged row itself, as it
                // would after a move.
                e->setDropAction(Qt::IgnoreAction); // the item list keeps its entry; the lists are refilled
                e->accept();
                if (target.isValid())
                    QTimer::singleShot(0, this,
                                       [this, name = m_groups->nameAt(target.row())] { moveSelectedItemTo(name); });
            }
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(object, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad modifier is ignored, so keypad arrows and Enter count as plain keys.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (object == m_searchField && plain) {
        // Down moves the focus into the hits and makes the first hit current.
        if (key->key() == Qt::Key_Down && m_hits->rowCount() > 0) {
            m_searchHitList->setFocus();
            m_searchHitList->setCurrentIndex(m_hits->index(0));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Escape leaves the search: emptied, and back to the item list.
            m_searchField->clear();
            m_itemList->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    if ((object == m_groupList || object == m_itemList) && plain) {
        const bool groups = object == m_groupList;
        switch (key->key()) {
        // Delete, F2 and Insert run the group or item command, depending on which list got the
        // key.
        case Qt::Key_Delete:
            groups ? deleteGroup() : deleteItem();
            return true;
        case Qt::Key_F2:
            groups ? renameGroup() : renameItem();
            return true;
        case Qt::Key_Insert:
            groups ? addGroup() : addItem();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter on an item logs in, as a double-click does.
            if (groups || !m_login || selectedItem().empty()) return false;
            m_login(LoginTrigger::DoubleClick);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(object, event);
}

void VaultView::retranslate(int language) {
    m_groupsBox->setTitle(uiText(language, Text::GroupListCaption));
    m_itemsBox->setTitle(uiText(language, Text::ItemListCaption));
    m_loginAction->setText(uiText(language, Text::Login));
    m_searchField->setPlaceholderText(uiText(language, Text::SearchAllGroups));
    // The names a screen reader announces, and by which the lists and the search are found: their captions.
    m_groupList->setAccessibleName(m_groupsBox->title().remove(QLatin1Char('&')));
    m_itemList->setAccessibleName(m_itemsBox->title().remove(QLatin1Char('&')));
    m_searchField->setAccessibleName(m_searchField->placeholderText());
    // The field's one button clears it.
    for (QToolButton *clear : m_searchField->findChildren<QToolButton *>()) {
        clear->setAccessibleName(uiText(language, Text::ClearSearchText));
        // The tooltip repeats the accessible name.
        clear->setToolTip(clear->accessibleName());
    }
    m_searchHitList->setAccessibleName(uiText(language, Text::SearchHits));
}

} // namespace rv
