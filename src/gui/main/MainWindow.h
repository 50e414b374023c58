#pragma once

#include "app/ClipboardTimer.h"
#include "app/Diagnostics.h"
#include "app/FileCommands.h"
#include "app/Prompter.h"
#include "app/Settings.h"
#include "platform/ClipboardPort.h"
#include "platform/Clock.h"
#include "platform/SecretStore.h"
#include "vault/Vault.h"
#include "vault/VaultEditing.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace rv {

class ItemEditor;
class SearchHitModel;
class NewPasswordDialog;
class QtPrompter;

// What the main window gets from the composition root.
struct AppPorts {
    SecretStore &store;
    Clock &clock;
    ClipboardPort &clipboard;
    std::string configFolder;           // the configuration folder (created at start)
    std::vector<std::string> arguments; // the command line
    Prompter *prompter = nullptr;       // scripted answers in tests; the window's own dialogs otherwise
};

// The main window: groups, items and the selected item's details in three columns. It owns the open vault, the
// settings and the window state; the file commands and the vault editing functions do the work.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppPorts ports, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Restore, raise and activate the window (a second start asked for it).
    void activate();

    // Sets or clears the modified marker in the title.
    void setModified(bool value);

    // Re-captions the window and every window registered with registerRetranslation in the language language.
    void retranslate();
    void registerRetranslation(std::function<void(int language)> window);
    void switchToDutch();
    void switchToEnglish();

    // Whether the start-up sequence of the first activation has run.
    bool isStarted() const { return m_started; }

    // Selection handlers of the two lists (also run by the commands that refill them).
    void groupSelected();
    void itemSelected();
    // A drop of the selected item on group D of the group list.
    void itemDroppedOnGroup(const QString &D);

    // Commits the detail fields into the selected item.
    void commitItemFields();
    // A field being edited commits now if its text changed (before a save, a new vault or closing).
    void commitPendingEdit();

    // clipboardTimer fired: remove a copied password from the clipboard when it is still there.
    void clipboardTimerFired();
    // The status bar's clipboard notice: the seconds left while a copied password waits (every second).
    void showClipboardState();

    // The login of the selected item (double-click, context menu); set by the login feature.
    std::function<void()> login;

    Vault &vault() { return m_vault; }
    Settings &settings() { return m_settings; }
    SessionState &status() { return m_status; }
    FileCommands &fileCommands() { return *m_cmd; }
    Diagnostics &diagnostics() { return m_diag; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void buildWindow();
    void runStartUp();
    void createMenus();
    void createToolBar();
    void createPanels();
    void connectItemEditor();
    void init();
    void enableControls(bool enabled);
    void fillGroupList();
    void fillItemList(const std::string &G);
    void readSettings();
    void writeSettings();
    void showBruteForceStatus(bool on);
    void showStealthStatus();
    void applySorting();
    void bruteForceClicked();
    void exitProgram();
    void addGroup();
    void deleteGroup();
    void renameGroup();
    void toggleGroupSorting();
    void addItem();
    void deleteItem();
    void renameItem();
    void toggleItemSorting();
    void itemListDoubleClicked();
    void chooseExpiryDate();
    void deleteExpiryDate();
    void togglePasswordShown();
    void copyField(QLineEdit *field);
    void copyPassword(const std::string &text);
    // A one-line field holding a line break: trailing ones are dropped; one inside gives the field the text previous
    // back and tells the user (false then).
    bool keepSingleLine(QLineEdit *field, const QString &previous);
    // A name typed for a group or item, without trailing line breaks; nothing (and the user told) when one is inside.
    std::optional<std::string> nameWithoutLineBreak(const std::optional<std::string> &name);
    void showContextMenu(QWidget *field, const QPoint &pos);
    void checkExpiry();
    void search(const QString &text);
    void hitChosen(int row);
    void selectGroupAndItem(const std::string &G, const std::string &I);
    void removeSfFile();
    void tell(const std::string &text);
    bool confirmQuestion(const std::string &question);
    std::string text(int N) const;
    std::string selectedGroup() const;
    std::string selectedItem() const;
    std::string settingsPath() const;

    AppPorts m_ports;
    Vault m_vault;
    Settings m_settings;
    SessionState m_status;
    Diagnostics m_diag;
    ClipboardTimer m_wiper;
    NewPasswordDialog *m_newPasswordDialog = nullptr;
    std::unique_ptr<QtPrompter> m_qtPrompter;
    Prompter *m_prompter = nullptr; // every question and message of the window goes through it
    std::unique_ptr<FileCommands> m_cmd;
    std::vector<std::function<void(int)>> m_languageListeners;
    bool m_activationPending = false;
    bool m_started = false;
    bool m_oldVersionMode = false;
    QWidget *m_focusField = nullptr; // the detail field that has the focus, and its text on entering
    QString m_enteredText;
    bool m_userNameExit = false;
    QWidget *m_popupField = nullptr;      // the field the context menu was opened on
    SearchHitModel *m_hitModel = nullptr; // the search hits, by row of searchHitList
    QTimer *m_countdownTimer = nullptr;   // the clipboard notice's countdown, every second

public:
    // Controls, by the names the rest of the program uses.
    QMenu *fileMenu = nullptr;
    QAction *newAction = nullptr;
    QAction *openAction = nullptr;
    QAction *openOldVersionAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *bruteForceAction = nullptr;
    QAction *exitAction = nullptr;
    QMenu *groupsMenu = nullptr;
    QAction *addGroupAction = nullptr;
    QAction *deleteGroupAction = nullptr;
    QAction *renameGroupAction = nullptr;
    QAction *sortGroupsAction = nullptr;
    QMenu *itemsMenu = nullptr;
    QAction *addItemAction = nullptr;
    QAction *deleteItemAction = nullptr;
    QAction *renameItemAction = nullptr;
    QAction *sortItemsAction = nullptr;
    QMenu *settingsMenu = nullptr;
    QMenu *languageMenu = nullptr;
    QAction *dutchAction = nullptr;
    QAction *englishAction = nullptr;
    QToolBar *mainToolBar = nullptr;
    QAction *newToolAction = nullptr;
    QAction *openToolAction = nullptr;
    QAction *saveToolAction = nullptr;
    QAction *addGroupToolAction = nullptr;
    QAction *deleteGroupToolAction = nullptr;
    QAction *renameGroupToolAction = nullptr;
    QAction *sortGroupsToolAction = nullptr;
    QAction *addItemToolAction = nullptr;
    QAction *deleteItemToolAction = nullptr;
    QAction *renameItemToolAction = nullptr;
    QAction *sortItemsToolAction = nullptr;
    QAction *dutchToolAction = nullptr;
    QAction *englishToolAction = nullptr;
    QAction *exitToolAction = nullptr;
    QLabel *stealthStatus = nullptr;    // stealth mode
    QLabel *bruteForceStatus = nullptr; // brute-force protection
    QLabel *dateStatus = nullptr;       // today's date
    QLabel *clipboardNotice = nullptr;  // clipboard notices
    QGroupBox *groupsBox = nullptr;
    QGroupBox *itemsBox = nullptr;
    QListWidget *groupList = nullptr;
    QLineEdit *searchField = nullptr;
    QStackedWidget *itemStack = nullptr;
    QListWidget *itemList = nullptr;
    QListView *searchHitList = nullptr;
    QMenu *itemContextMenu = nullptr;
    QAction *loginAction = nullptr;
    QMenu *fieldContextMenu = nullptr;
    QAction *copyAction = nullptr;
    QAction *pasteAction = nullptr;
    QAction *selectAllAction = nullptr;
    QTimer *clipboardTimer = nullptr;
    ItemEditor *itemEditor = nullptr;
    QLineEdit *urlField = nullptr;
    QLineEdit *userNameField = nullptr;
    QLineEdit *passwordField = nullptr;
    QLineEdit *excludedCharactersField = nullptr;
    QLineEdit *extraField = nullptr;
    QPlainTextEdit *loginSequenceEdit = nullptr;
    QLabel *expiryDateLabel = nullptr;
    QPlainTextEdit *notesEdit = nullptr;
};

} // namespace rv
