#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QGroupBox;
class QLineEdit;
class QListView;
class QMenu;
class QSplitter;
class QStackedWidget;

namespace rv {

class Application;
enum class LoginTrigger;
enum class Text;
class NameListModel;
class SearchHitModel;

// The group list, the item list of the chosen group, and the search over all groups that stands in the item list's
// place while a search text is typed. It runs the group and item commands (add, delete, rename, sort, move by
// dragging an item onto a group) on the application's vault and tells what it changed through its signals.
class VaultView : public QWidget {
    Q_OBJECT
public:
    VaultView(Application &app, QWidget *parent = nullptr);

    // The chosen group and item; empty when none is selected.
    std::string selectedGroup() const;
    std::string selectedItem() const;

    // Shows the vault as it is now (a new or opened vault): the search emptied, the groups listed, none chosen.
    void reload();
    // Lists groups and items in the sort modes of the settings, keeping the choice.
    void applySorting();

    void addGroup();
    void deleteGroup();
    void renameGroup();
    void addItem();
    void deleteItem();
    void renameItem();
    void setGroupsSorted(bool sorted);
    void setItemsSorted(bool sorted);
    // A drop of the selected item on the group named target.
    void moveSelectedItemTo(const std::string &target);
    // Chooses the group and then the item (a search hit).
    void selectGroupAndItem(const std::string &group, const std::string &item);

    // The login of the selected item, told whether a double-click or the context menu asked for it.
    void setLogin(std::function<void(LoginTrigger)> login) { m_login = std::move(login); }

    void retranslate(int language);

    // The splitter between the group list and the item list.
    QSplitter *listSplitter() const { return m_listSplitter; }

signals:
    // A command is about to change the lists or the choice: a field being edited must commit first.
    void commitRequested();
    // The chosen group or item changed.
    void selectionChanged();
    // The vault changed.
    void modified();
    // An item was added and chosen: its first field is to get the cursor.
    void itemAdded();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void fillGroupList();
    void fillItemList(const std::string &group);
    void groupSelected();
    // The groups changed (one deleted or renamed): listed anew, none chosen.
    void groupsChanged();
    void itemSelected();
    void search(const QString &text);
    void hitChosen(int row);
    void selectRow(QListView *list, int row);
    void tell(const std::string &text);
    bool confirm(const std::string &question);
    std::string text(Text id) const;
    // A name typed for a group or item, without trailing line breaks; nothing (and the user told) when one is inside.
    std::optional<std::string> nameWithoutLineBreak(const std::optional<std::string> &name);

    Application &m_app;
    std::function<void(LoginTrigger)> m_login;
    QSplitter *m_listSplitter;
    QGroupBox *m_groupsBox;
    QGroupBox *m_itemsBox;
    QListView *m_groupList;
    NameListModel *m_groups;
    QLineEdit *m_searchField;
    QStackedWidget *m_itemStack;
    QListView *m_itemList;
    NameListModel *m_items;
    QListView *m_searchHitList;
    SearchHitModel *m_hits;
    QMenu *m_itemContextMenu;
    QAction *m_loginAction;
};

} // namespace rv
