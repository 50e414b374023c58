#pragma once

#include "app/Application.h"
#include "app/SettingsEditor.h"
#include "gui/login/SequenceRecorderDialog.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolBar;

namespace rv {

class ItemEditor;
class LockPanel;
class NewPasswordDialog;
class QtTexts;
class RunInputBlock;
class ScreenLock;
class QtPrompter;
class SettingsDialog;
class VaultView;

// The main window: the vault view (groups and items) beside the item editor, with the menus, the tool bar and the
// status bar. It wires the parts to the application: the file commands, the language, start-up and close.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppPorts ports, QWidget *parent = nullptr);
    ~MainWindow() override;

    Application &app() { return *m_app; }

    // Restore, raise and activate the window (a second start asked for it).
    void activate();

    // Sets or clears the modified marker in the title.
    void setModified(bool value);

    // Re-captions the window, its parts and every window registered with registerRetranslation.
    void retranslate();
    void registerRetranslation(std::function<void(int language)> window);

    // What the sequence recorder records with (the desktop's input, windows and browser).
    void setRecorderPorts(const RecorderPorts &ports);

    // Whether the start-up sequence of the first activation has run.
    bool isStarted() const { return m_app->isStarted(); }

    // The screen lock; its settingsChanged() restarts the lock timers after the lock settings changed.
    ScreenLock &screenLock() { return *m_screenLock; }
    // Opens the settings window modally, on page when given, else on the page it showed last. On OK its values are
    // taken, shown and written to the settings file.
    void openSettings(std::optional<SettingsPage> page = std::nullopt);

signals:
    // The settings window was confirmed: its values are in force (the lock timers restart from them). Emitted after
    // the status panels were set and before the language is applied and the file written.
    void settingsCommitted();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Minimising may lock the window.
    void changeEvent(QEvent *event) override;
    // The status panels: a right click on the stealth panel steps the stealth mode (off, on, strict, off), on the
    // protection panel it switches the brute-force protection; the date panel's hint is the time.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void createMenus();
    void createToolBar();
    void createStatusBar();
    // Enables the group and item commands for the choice in the vault view.
    void updateActionState();
    // The settings changed as a whole: language, sort modes, protection switch.
    void applySettings();
    void setLanguage(int language);
    void bruteForceClicked();
    void showBruteForceStatus();
    // The format of the open vault (the one a save proposes).
    void showFormatStatus();
    void showStealthStatus();
    // The settings window's OK, after its values were taken: the panels, the lock timers, the language.
    void settingsCommittedSteps();
    // Runs a file command after the field being edited has committed.
    void fileCommand(const std::function<void()> &command);
    // The lock panel takes the place of the vault (hidden, out of the focus chain), the menus but Help and the tool
    // bar are disabled; or the other way round.
    void showLocked(bool locked);
    // The window's place from the settings file, before it first shows: a place that no longer fits a screen, or
    // none, gives the default size, centred on the screen.
    void restorePlace();
    // The window's place as it is now, into the settings (before they are written).
    void keepPlace();

    NewPasswordDialog *m_newPasswordDialog;
    std::unique_ptr<QtPrompter> m_qtPrompter;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<ScreenLock> m_screenLock;
    std::vector<std::function<void(int)>> m_languageListeners;
    bool m_activationPending = false;

    QStackedWidget *m_centralStack;
    QSplitter *m_vaultSplitter;
    LockPanel *m_lockPanel;
    VaultView *m_vaultView;
    ItemEditor *m_itemEditor;
    RunInputBlock *m_runInputBlock;

    QMenu *m_fileMenu;
    QAction *m_newAction;
    QAction *m_openAction;
    QAction *m_openOldVersionAction;
    QAction *m_saveAction;
    QAction *m_bruteForceAction;
    QAction *m_exitAction;
    QMenu *m_groupsMenu;
    QAction *m_addGroupAction;
    QAction *m_deleteGroupAction;
    QAction *m_renameGroupAction;
    QAction *m_sortGroupsAction;
    QMenu *m_itemsMenu;
    QAction *m_addItemAction;
    QAction *m_deleteItemAction;
    QAction *m_renameItemAction;
    QAction *m_sortItemsAction;
    QMenu *m_settingsMenu;
    QAction *m_settingsAction;
    SettingsDialog *m_settingsDialog = nullptr; // made at its first opening, then kept with its page
    QMenu *m_languageMenu;
    QAction *m_dutchAction;
    QAction *m_englishAction;
    QAction *m_lockAction;
    QAction *m_lockPinAction;
    QToolBar *m_mainToolBar;
    QAction *m_newToolAction;
    QAction *m_openToolAction;
    QAction *m_saveToolAction;
    QAction *m_addGroupToolAction;
    QAction *m_deleteGroupToolAction;
    QAction *m_renameGroupToolAction;
    QAction *m_sortGroupsToolAction;
    QAction *m_addItemToolAction;
    QAction *m_deleteItemToolAction;
    QAction *m_renameItemToolAction;
    QAction *m_sortItemsToolAction;
    QAction *m_dutchToolAction;
    QAction *m_englishToolAction;
    QAction *m_exitToolAction;
    QLabel *m_stealthStatus;
    QLabel *m_bruteForceStatus;
    QLabel *m_dateStatus;
    QLabel *m_formatStatus;
    std::unique_ptr<QtTexts> m_qtTexts; // Qt's own texts in the program's language
};

} // namespace rv
