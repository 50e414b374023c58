/*
 * Builds the main window around one Application: a stack showing the vault splitter (the vault
 * view and the item editor) or the lock panel, plus menus, a tool bar and status panels. The
 * constructor wires the parts by callbacks. ScreenLock switches the stack through showLocked(),
 * file events set the title and format panel, and settings events run applySettings() and
 * settingsCommittedSteps(). The view's selection feeds the item editor, and most commands first
 * call its commitPendingEdit() so an open edit reaches the vault before it is saved, replaced,
 * locked or retranslated. retranslate() sets every text and then calls each registered listener;
 * restorePlace() and keepPlace() move the window's place and splitter sizes through
 * settings.window.
 */
#include "gui/main/MainWindow.h"

#include "app/Messages.h"
#include "app/ScreenLock.h"
#include "app/TextTable.h"
#include "app/Title.h"
#include "gui/Icons.h"
#include "gui/QtTexts.h"
#include "gui/UiText.h"
#include "gui/dialogs/NewPasswordDialog.h"
#include "gui/dialogs/QtPrompter.h"
#include "gui/login/GuiSleeper.h"
#include "gui/passwords/OnScreenKeyboard.h"
#include "gui/protection/LockPanel.h"
#include "gui/settings/SettingsDialog.h"
#include "gui/vault/ItemEditor.h"
#include "gui/vault/VaultView.h"
#include "protection/BruteForce.h"
#include "vault/VaultEditing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace rv {

namespace {

// Tool tips use the menu texts with their ampersands removed.
QString hint(int language, Text id) {
    return QString::fromStdString(removeAmpersands(text(language, id)));
}

} // namespace

MainWindow::MainWindow(AppPorts ports, QWidget *parent) : QMainWindow(parent) {
    // The new-password dialog and the Qt prompter are made before the Application, which uses
    // ports.prompter when given and this prompter otherwise.
    m_qtTexts = std::make_unique<QtTexts>();
    m_newPasswordDialog = new NewPasswordDialog(this);
    m_qtPrompter = std::make_unique<QtPrompter>(this, *m_newPasswordDialog);
    m_app = std::make_unique<Application>(ports, ports.prompter ? *ports.prompter : *m_qtPrompter);
    // The prompter gets the language and diagnostics only once the Application exists.
    m_qtPrompter->attach(m_app->settings.language, m_app->diagnostics);
    registerRetranslation([this](int language) { m_newPasswordDialog->retranslate(language); });

    setMinimumSize(835, 496);
    setWindowTitle(QString::fromStdString(std::string(NewFileTitle)));

    // The vault, or while locked the lock panel in its place.
    m_centralStack = new QStackedWidget(this);
    m_centralStack->setObjectName(QStringLiteral("centralStack"));
    // Page 0 of the stack is the splitter and page 1 the lock panel; showLocked() switches between
    // them.
    auto *splitter = m_vaultSplitter = new QSplitter(Qt::Horizontal, m_centralStack);
    splitter->setObjectName(QStringLiteral("vaultSplitter"));
    // Neither side can collapse, and the equal stretch factors share extra width between them.
    splitter->setChildrenCollapsible(false);
    m_vaultView = new VaultView(*m_app, splitter);
    m_itemEditor = new ItemEditor(*m_app, splitter);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 2);
    m_lockPanel = new LockPanel(m_app->settings, m_centralStack);
    m_centralStack->addWidget(splitter);
    m_centralStack->addWidget(m_lockPanel);
    setCentralWidget(m_centralStack);
    m_centralStack->setContentsMargins(6, 0, 6, 0); // the lists and fields keep off the window's edges

    m_screenLock = std::make_unique<ScreenLock>(*m_app);
    m_screenLock->onLockChanged = [this](bool locked) { showLocked(locked); };
    m_screenLock->onNewsChanged = [this] {
        // An empty news value leaves the panel as it is.
        if (m_screenLock->news())
            m_lockPanel->showNews(m_app->settings.language, QString::fromStdString(*m_screenLock->news()),
                                  QString::fromStdString(m_screenLock->siteAddress()));
    };
    // A PIN typed on the panel goes to the lock, and the lock's answer goes back to the panel.
    m_lockPanel->setUnlock([this](const std::string &pin) { return m_screenLock->unlock(pin); });
    m_screenLock->watchApplicationInput();
    m_itemEditor->setItemLookup([this]() -> Item * {
        const std::string group = m_vaultView->selectedGroup(), item = m_vaultView->selectedItem();
        // An empty group or item name gives no item.
        return group.empty() || item.empty() ? nullptr : findItem(m_app->vault, group, item);
    });
    connect(m_vaultView, &VaultView::commitRequested, m_itemEditor, &ItemEditor::commitPendingEdit);
    connect(m_vaultView, &VaultView::selectionChanged, this, [this] {
        const std::string item = m_vaultView->selectedItem();
        // With no item selected the editor gets null; the menu states then follow the new
        // selection.
        m_itemEditor->showItem(item.empty() ? nullptr : findItem(m_app->vault, m_vaultView->selectedGroup(), item));
        updateActionState();
    });
    connect(m_vaultView, &VaultView::modified, this, [this] { setModified(true); });
    connect(m_vaultView, &VaultView::itemAdded, m_itemEditor, &ItemEditor::focusFirstField);
    connect(m_itemEditor, &ItemEditor::modified, this, [this] { setModified(true); });

    // Login: the item editor's texts, asked for by a double-click, the item's context menu or the editor's button.
    // The window takes no input while a run plays.
    m_runInputBlock = new RunInputBlock(this);
    m_app->login.setForm(m_itemEditor);
    // Input to the window is blocked for as long as the login reports a run.
    m_app->login.onRunning = [this](bool running) { m_runInputBlock->setBlocked(running); };
    // The view passes its own trigger (double-click or context menu); the editor's button always
    // uses Command.
    m_vaultView->setLogin([this](LoginTrigger trigger) { m_app->login.login(trigger); });
    connect(m_itemEditor, &ItemEditor::loginRequested, this, [this] { m_app->login.login(LoginTrigger::Command); });

    // Every open, save and new vault sets the title: the format shown follows it.
    m_app->files.onTitleChanged = [this] {
        setWindowTitle(QString::fromStdString(m_app->session.title));
        showFormatStatus();
    };
    m_app->files.onContentReplaced = [this] { m_vaultView->reload(); };
    m_app->onSettingsApplied = [this] { applySettings(); };
    m_app->onSettingsCommitted = [this] { settingsCommittedSteps(); };

    // Stealth mode: the on-screen keyboard for the fields of the item editor and of the password dialogs.
    InputHooks hooks;
    // The hooks read the settings on each call, so a change of stealth mode applies without
    // setting them again.
    hooks.stealthMode = [this] { return m_app->settings.stealthMode; };
    hooks.Keyboard = [this](const QString &caption, QString &text, bool masked) {
        // The keyboard opens over the active modal window when there is one, else over the main
        // window; text is edited in place.
        QWidget *over = QApplication::activeModalWidget();
        return showKeyboard(over ? over : this, m_app->settings, caption, text, masked);
    };
    // The editor, the new-password dialog and the prompter all get the same hooks.
    m_itemEditor->setInputHooks(hooks);
    m_newPasswordDialog->setHooks(hooks);
    m_qtPrompter->setInputHooks(hooks);

    // Menus come before the tool bar, whose buttons trigger menu actions and lend them icons. Both
    // exist before updateActionState() and retranslate() use them; restorePlace() comes last, once
    // the splitters exist.
    createMenus();
    createToolBar();
    createStatusBar();
    updateActionState();
    retranslate();
    restorePlace();
}

void MainWindow::restorePlace() {
    // The place read is kept in settings.window, so keepPlace() later starts from it.
    const WindowPlace place = readWindowPlace(m_app->settingsPath());
    m_app->settings.window = place;
    const QRect rect(place.left, place.top, place.width, place.height);
    // The place fits when a good part of the window (its title bar included) lies on one of the screens.
    const auto fits = [&] {
        // A place not kept, or smaller than the minimum size, is refused.
        if (!place.kept() || place.width < minimumWidth() || place.height < minimumHeight()) return false;
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QRect seen = screen->availableGeometry().intersected(rect);
            // At least 100 by 50 pixels must be visible, and the visible part may start at most 50
            // pixels below the window's top. Example: a window at top -200 shows from 0, and 0 >
            // -150 fails, so a title bar above the screen is refused.
            if (seen.width() >= 100 && seen.height() >= 50 && seen.top() <= rect.top() + 50) return true;
        }
        return false;
    };
    if (fits()) {
        // The place is that of the frame, the size that of the window inside it (as pos() and size() give them).
        resize(rect.size());
        move(rect.topLeft());
    } else {
        // Otherwise the window is 960 by 640, centred on the primary screen's free area.
        resize(960, 640);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect centred(QPoint(), size());
            centred.moveCenter(screen->availableGeometry().center());
            move(centred.topLeft());
        }
    }
    // Maximising comes after the normal place is set, which is the place the window returns to
    // when no longer maximised.
    if (place.maximised) setWindowState(windowState() | Qt::WindowMaximized);
    const auto split = [](QSplitter *splitter, const std::array<int, 2> &sizes) {
        // A split with a side of 0 keeps the default sizes; keepPlace() writes {0, 0} when it has
        // no valid pair.
        if (sizes[0] > 0 && sizes[1] > 0) splitter->setSizes({sizes[0], sizes[1]});
    };
    split(m_vaultSplitter, place.vaultSplit);
    split(m_vaultView->listSplitter(), place.listSplit);
}

void MainWindow::keepPlace() {
    WindowPlace &place = m_app->settings.window;
    // The frame's place and the inner size, as move() and resize() take them back; of a maximised window those of
    // its normal place.
    const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    const QRect inner = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    // An invalid geometry keeps the values stored before.
    if (inner.isValid()) {
        place.left = inner.left() - frameOffset.x();
        place.top = inner.top() - frameOffset.y();
        place.width = inner.width();
        place.height = inner.height();
    }
    place.maximised = isMaximized();
    const auto sizes = [](const QSplitter *splitter) {
        const QList<int> s = splitter->sizes();
        // Anything but two positive sizes is stored as {0, 0}, which restorePlace() ignores.
        return s.size() == 2 && s[0] > 0 && s[1] > 0 ? std::array<int, 2>{s[0], s[1]} : std::array<int, 2>{};
    };
    place.vaultSplit = sizes(m_vaultSplitter);
    place.listSplit = sizes(m_vaultView->listSplitter());
}

MainWindow::~MainWindow() = default;

void MainWindow::setRecorderPorts(const RecorderPorts &ports) {
    m_itemEditor->setRecorderPorts(ports);
}

// The open edit is committed first, so the file command acts on a vault that includes it.
void MainWindow::fileCommand(const std::function<void()> &command) {
    m_itemEditor->commitPendingEdit();
    command();
}

void MainWindow::createMenus() {
    // Adds an untitled action with an object name and connects its trigger; retranslate() sets the
    // text.
    const auto action = [this](QMenu *menu, const char *name, auto &&slot) {
        QAction *a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::forward<decltype(slot)>(slot));
        return a;
    };
    // The lambdas hold a reference to the Application, which m_app keeps alive as long as the
    // window.
    Application &app = *m_app;
    m_fileMenu = menuBar()->addMenu(QString());
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_newAction = action(m_fileMenu, "newAction", [this, &app] { fileCommand([&app] { app.files.newVault(); }); });
    m_openAction = action(m_fileMenu, "openAction", [this, &app] { fileCommand([&app] { app.files.open(); }); });
    m_openOldVersionAction = action(m_fileMenu, "openOldVersionAction",
                                    [this, &app] { fileCommand([&app] { app.files.openOldVersion(); }); });
    // Shown only in the application's old-version mode.
    m_openOldVersionAction->setVisible(app.oldVersionMode());
    m_saveAction = action(m_fileMenu, "saveAction", [this, &app] { fileCommand([&app] { app.files.save(); }); });
    m_fileMenu->addSeparator();
    // The check mark is ours to set: a click on an unchecked item may only take the setting's value.
    m_bruteForceAction = action(m_fileMenu, "bruteForceAction", [this] { bruteForceClicked(); });
    m_bruteForceAction->setText(uiText(C_NL, Text::BruteForceMenuItem));
    m_bruteForceAction->setCheckable(true);
    m_fileMenu->addSeparator();
    // Closing runs the close sequence: the save question, then the settings are written.
    m_exitAction = action(m_fileMenu, "exitAction", [this] { close(); });
    m_newAction->setShortcut(QKeySequence::New);
    m_openAction->setShortcut(QKeySequence::Open);
    m_saveAction->setShortcut(QKeySequence::Save);

    m_groupsMenu = menuBar()->addMenu(QString());
    m_groupsMenu->setObjectName(QStringLiteral("groupsMenu"));
    m_addGroupAction = action(m_groupsMenu, "addGroupAction", [this] { m_vaultView->addGroup(); });
    m_deleteGroupAction = action(m_groupsMenu, "deleteGroupAction", [this] { m_vaultView->deleteGroup(); });
    m_renameGroupAction = action(m_groupsMenu, "renameGroupAction", [this] { m_vaultView->renameGroup(); });
    m_groupsMenu->addSeparator();
    m_sortGroupsAction = action(m_groupsMenu, "sortGroupsAction", [this] {
        // A checkable action is already toggled when triggered, so its new mark is the wanted
        // sort; updateActionState() then brings the tool button in line.
        m_vaultView->setGroupsSorted(m_sortGroupsAction->isChecked());
        updateActionState();
    });
    m_sortGroupsAction->setCheckable(true);
    // Each menu refreshes enabled and checked states as it opens, and so does the Items menu
    // below.
    connect(m_groupsMenu, &QMenu::aboutToShow, this, [this] { updateActionState(); });

    m_itemsMenu = menuBar()->addMenu(QString());
    m_itemsMenu->setObjectName(QStringLiteral("itemsMenu"));
    m_addItemAction = action(m_itemsMenu, "addItemAction", [this] { m_vaultView->addItem(); });
    m_deleteItemAction = action(m_itemsMenu, "deleteItemAction", [this] { m_vaultView->deleteItem(); });
    m_renameItemAction = action(m_itemsMenu, "renameItemAction", [this] { m_vaultView->renameItem(); });
    m_itemsMenu->addSeparator();
    m_sortItemsAction = action(m_itemsMenu, "sortItemsAction", [this] {
        m_vaultView->setItemsSorted(m_sortItemsAction->isChecked());
        updateActionState();
    });
    m_sortItemsAction->setCheckable(true);
    connect(m_itemsMenu, &QMenu::aboutToShow, this, [this] { updateActionState(); });

    m_settingsMenu = menuBar()->addMenu(QString());
    m_settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
    m_languageMenu = m_settingsMenu->addMenu(QString());
    m_languageMenu->setObjectName(QStringLiteral("languageMenu"));
    m_dutchAction = action(m_languageMenu, "dutchAction", [this] { setLanguage(C_NL); });
    m_englishAction = action(m_languageMenu, "englishAction", [this] { setLanguage(C_UK); });
    m_dutchAction->setCheckable(true);
    m_englishAction->setCheckable(true);
    m_settingsAction = action(m_settingsMenu, "settingsAction", [this] { openSettings(); });
    m_settingsMenu->addSeparator();
    m_lockAction = action(m_settingsMenu, "lockAction", [this] {
        // The open edit is committed before the lock hides the editor.
        m_itemEditor->commitPendingEdit();
        m_screenLock->lock();
    });
    m_lockAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    m_lockPinAction = action(m_settingsMenu, "lockPinAction", [this] { m_screenLock->changePin(); });
}

void MainWindow::createToolBar() {
    m_mainToolBar = addToolBar(QStringLiteral("ToolBar1"));
    m_mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_mainToolBar->setMovable(false);
    // A tool button runs its command itself, also while its menu item is disabled.
    const auto button = [this](const QIcon &icon, const char *name, std::function<void()> command) {
        QAction *a = m_mainToolBar->addAction(icon, QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::move(command));
        return a;
    };
    // New, Open and Save run their menu action's slot, so they pass through fileCommand() like the
    // menu items.
    const auto via = [](QAction *menu) { return [menu] { menu->trigger(); }; };
    m_newToolAction = button(commandIcon(QStringLiteral("document-new")), "newToolAction", via(m_newAction));
    m_openToolAction = button(commandIcon(QStringLiteral("document-open")), "openToolAction", via(m_openAction));
    m_saveToolAction = button(commandIcon(QStringLiteral("document-save")), "saveToolAction", via(m_saveAction));
    m_mainToolBar->addSeparator();
    m_addGroupToolAction =
        button(commandIcon(QStringLiteral("folder-new")), "addGroupToolAction", [this] { m_vaultView->addGroup(); });
    m_deleteGroupToolAction = button(commandIcon(QStringLiteral("edit-delete")), "deleteGroupToolAction",
                                     [this] { m_vaultView->deleteGroup(); });
    m_renameGroupToolAction = button(commandIcon(QStringLiteral("edit-rename")), "renameGroupToolAction",
                                     [this] { m_vaultView->renameGroup(); });
    // The sort buttons flip the setting instead of reading their own mark; updateActionState()
    // sets the mark afterwards.
    m_sortGroupsToolAction = button(commandIcon(QStringLiteral("view-sort-ascending")), "sortGroupsToolAction", [this] {
        m_vaultView->setGroupsSorted(!m_app->settings.groupsSorted);
        updateActionState();
    });
    m_mainToolBar->addSeparator();
    m_addItemToolAction =
        button(commandIcon(QStringLiteral("list-add")), "addItemToolAction", [this] { m_vaultView->addItem(); });
    m_deleteItemToolAction = button(commandIcon(QStringLiteral("list-remove")), "deleteItemToolAction",
                                    [this] { m_vaultView->deleteItem(); });
    m_renameItemToolAction = button(commandIcon(QStringLiteral("edit-rename")), "renameItemToolAction",
                                    [this] { m_vaultView->renameItem(); });
    m_sortItemsToolAction = button(commandIcon(QStringLiteral("view-sort-ascending")), "sortItemsToolAction", [this] {
        m_vaultView->setItemsSorted(!m_app->settings.itemsSorted);
        updateActionState();
    });
    m_mainToolBar->addSeparator();
    m_dutchToolAction = button(flagIcon(true, true), "dutchToolAction", [this] { setLanguage(C_NL); });
    m_englishToolAction = button(flagIcon(false, false), "englishToolAction", [this] { setLanguage(C_UK); });
    m_mainToolBar->addSeparator();
    m_exitToolAction = button(commandIcon(QStringLiteral("application-exit")), "exitToolAction", [this] { close(); });
    m_sortGroupsToolAction->setCheckable(true);
    m_sortItemsToolAction->setCheckable(true);
    // The menu items of the same commands show the same icons (the sort items keep their check mark alone).
    for (auto [menu, tool] :
         std::initializer_list<std::pair<QAction *, QAction *>>{{m_newAction, m_newToolAction},
                                                                {m_openAction, m_openToolAction},
                                                                {m_saveAction, m_saveToolAction},
                                                                {m_addGroupAction, m_addGroupToolAction},
                                                                {m_deleteGroupAction, m_deleteGroupToolAction},
                                                                {m_renameGroupAction, m_renameGroupToolAction},
                                                                {m_addItemAction, m_addItemToolAction},
                                                                {m_deleteItemAction, m_deleteItemToolAction},
                                                                {m_renameItemAction, m_renameItemToolAction},
                                                                {m_exitAction, m_exitToolAction}})
        menu->setIcon(tool->icon());
}

void MainWindow::createStatusBar() {
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_stealthStatus = label("stealthStatus");
    m_bruteForceStatus = label("bruteForceStatus");
    m_dateStatus = label("dateStatus");
    m_formatStatus = label("formatStatus");
    for (QLabel *panel : {m_stealthStatus, m_bruteForceStatus, m_formatStatus})
        panel->setIndent(6); // the texts keep off the window's edge and each other
    m_stealthStatus->setFixedWidth(150);
    m_bruteForceStatus->setFixedWidth(250);
    m_dateStatus->setMinimumWidth(150);
    m_dateStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Right-click, mouse entry and double-click on these three panels are handled in
    // eventFilter().
    for (QLabel *panel : {m_stealthStatus, m_bruteForceStatus, m_dateStatus})
        panel->installEventFilter(this);
    statusBar()->addWidget(m_stealthStatus);
    statusBar()->addWidget(m_bruteForceStatus);
    // The format panel takes the spare width; the clipboard notice and the date stay at the right
    // as permanent widgets.
    statusBar()->addWidget(m_formatStatus, 1);
    statusBar()->addPermanentWidget(m_itemEditor->clipboardNotice());
    statusBar()->addPermanentWidget(m_dateStatus);
    // The date is set once here as dd-MM-yyyy, with trailing spaces as a gap; the time appears
    // only as a tool tip.
    m_dateStatus->setText(m_app->clock().now().date().toString(QStringLiteral("dd-MM-yyyy")) +
                          QStringLiteral("      "));
}

void MainWindow::updateActionState() {
    if (m_screenLock->isLocked()) return; // everything stays disabled until the unlock
    const bool group = !m_vaultView->selectedGroup().empty();
    // An item counts only inside a selected group.
    const bool item = group && !m_vaultView->selectedItem().empty();
    for (QAction *a : {m_deleteGroupAction, m_deleteGroupToolAction, m_renameGroupAction, m_renameGroupToolAction,
                       m_addItemAction, m_addItemToolAction})
        a->setEnabled(group);
    for (QAction *a : {m_deleteItemAction, m_deleteItemToolAction, m_renameItemAction, m_renameItemToolAction})
        a->setEnabled(item);
    // Check marks follow the settings, so the menu item and the tool button always agree.
    for (QAction *a : {m_sortGroupsAction, m_sortGroupsToolAction})
        a->setChecked(m_app->settings.groupsSorted);
    for (QAction *a : {m_sortItemsAction, m_sortItemsToolAction})
        a->setChecked(m_app->settings.itemsSorted);
}

void MainWindow::showLocked(bool locked) {
    for (QMenu *menu : {m_fileMenu, m_groupsMenu, m_itemsMenu, m_settingsMenu}) {
        // A disabled menu does not disable the shortcuts of its actions: each action is disabled.
        menu->menuAction()->setEnabled(!locked);
        // Recurses into submenus such as the language menu.
        const std::function<void(QMenu *)> setAll = [&](QMenu *m) {
            for (QAction *a : m->actions()) {
                a->setEnabled(!locked);
                if (a->menu()) setAll(a->menu());
            }
        };
        setAll(menu);
    }
    m_mainToolBar->setEnabled(!locked);
    if (locked) {
        m_centralStack->setCurrentWidget(m_lockPanel);
        m_lockPanel->showLocked(m_app->settings.language, QString::fromStdString(m_screenLock->siteAddress()));
    } else {
        m_centralStack->setCurrentWidget(m_vaultSplitter);
        // setAll enabled every action, so the states are worked out again from the selection.
        updateActionState();
        m_vaultView->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // Each minimise of the window is reported to the lock.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) m_screenLock->windowMinimised();
}

void MainWindow::applySettings() {
    m_screenLock->settingsChanged();
    // The item is enabled again and its mark shows the session switch.
    m_bruteForceAction->setEnabled(true);
    m_bruteForceAction->setChecked(m_app->session.bruteForceSwitch);
    retranslate(); // also the status panels of the stealth mode and the protection
    m_vaultView->applySorting();
    updateActionState();
}

void MainWindow::setModified(bool value) {
    m_app->files.setModified(value);
}

void MainWindow::activate() {
    // Restores a minimised window before raising it and giving it focus.
    if (isMinimized()) showNormal();
    QMainWindow::show();
    raise();
    activateWindow();
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // The start-up sequence runs once, when the window is first on screen, so that its prompts stand above it.
    if (!m_activationPending) {
        // The flag ensures one start-up; the zero timer runs startUp() after the show event has
        // finished.
        m_activationPending = true;
        QTimer::singleShot(0, this, [this] { m_app->startUp(); });
    }
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // The window closes unless the user chose to save and the vault was not saved: then it stays open with the
    // vault as it was.
    // A locked window with unsaved changes stays as it is: the save question would hand the vault, under a password
    // of their choosing, to whoever sits at the screen. Without changes there is nothing to ask, and it closes.
    if (m_screenLock->isLocked() && isModified(m_app->session.title)) {
        event->ignore();
        return;
    }
    // The edit is committed and the place kept before m_app->close(), so both are in place for the
    // save question and the settings written on close.
    m_itemEditor->commitPendingEdit();
    keepPlace();
    if (!m_app->close()) {
        event->ignore();
        return;
    }
    // Clipboard timers stop only once closing is certain.
    m_itemEditor->stopClipboardTimers();
    event->accept();
}

bool MainWindow::eventFilter(QObject *object, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        if (object == m_stealthStatus) {
            // Right-click cycles the stealth mode 0, 1, 2, then back to 0.
            m_app->settings.stealthMode = (m_app->settings.stealthMode + 1) % 3;
            showStealthStatus();
            return true;
        }
        if (object == m_bruteForceStatus) {
            // Acts as a click on the File menu item, toggle of its mark included.
            m_bruteForceAction->trigger();
            return true;
        }
    } else if (event->type() == QEvent::Enter && object == m_dateStatus) {
        // The time is read each time the mouse enters the date panel.
        m_dateStatus->setToolTip(m_app->clock().now().toString(QStringLiteral("hh:mm")));
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The settings window on the panel's page.
        if (object == m_stealthStatus || object == m_bruteForceStatus) {
            const SettingsPage page = object == m_stealthStatus ? SettingsPage::Stealth : SettingsPage::BruteForce;
            // The zero timer opens the modal settings dialog after the double-click has been
            // handled, not inside it.
            QTimer::singleShot(0, this, [this, page] { openSettings(page); });
            return true;
        }
    }
    return QMainWindow::eventFilter(object, event);
}

void MainWindow::openSettings(std::optional<SettingsPage> page) {
    m_itemEditor->commitPendingEdit();
    // The dialog is made once, on first use, and joins the language listeners.
    if (!m_settingsDialog) {
        m_settingsDialog = new SettingsDialog(m_app->prompter(), m_app->settings.language, this);
        registerRetranslation([this](int language) { m_settingsDialog->retranslate(language); });
    }
    if (page) m_settingsDialog->showPage(*page);
    if (m_settingsDialog->edit(m_app->settings, m_app->configFolder())) {
        // An accepted edit stores the current window place before the pending settings are
        // committed.
        keepPlace();
        m_app->commitSettings(m_settingsDialog->pending());
    }
}

void MainWindow::settingsCommittedSteps() {
    // Settings events pass through here: the lock first, then the stealth panel, then the signal.
    m_screenLock->settingsChanged(); // the lock timers restart from the new protect time
    showStealthStatus();
    emit settingsCommitted();
    // Every window is re-captioned, also when the language stayed; the status panels follow.
    setLanguage(m_app->settings.language);
    showBruteForceStatus();
}

void MainWindow::setLanguage(int language) {
    // The open edit is committed first, since retranslate() also retranslates the item editor.
    m_itemEditor->commitPendingEdit();
    m_app->settings.language = language;
    retranslate();
}

void MainWindow::registerRetranslation(std::function<void(int)> window) {
    // Listeners stay for the window's life and are called at the end of each retranslate() with
    // the language.
    m_languageListeners.push_back(std::move(window));
}

void MainWindow::retranslate() {
    const int language = m_app->settings.language;
    // Qt's own texts follow the user's language, not the start-up default: an English start loads no Dutch.
    if (m_app->settingsRead()) m_qtTexts->follow(language);
    const auto set = [language](QAction *a, Text id) { a->setText(uiText(language, id)); };
    // Any language other than C_NL counts as English for the check marks and flag icons.
    const bool dutch = language == C_NL;
    m_dutchAction->setChecked(dutch);
    m_englishAction->setChecked(!dutch);
    for (QAction *a : {m_dutchAction, m_dutchToolAction})
        a->setIcon(flagIcon(true, dutch));
    for (QAction *a : {m_englishAction, m_englishToolAction})
        a->setIcon(flagIcon(false, !dutch));

    m_fileMenu->setTitle(uiText(language, Text::FileMenu));
    set(m_newAction, Text::NewFile);
    set(m_openAction, Text::OpenFile);
    set(m_openOldVersionAction, Text::OpenOldVersion);
    set(m_saveAction, Text::SaveFile);
    set(m_exitAction, Text::Exit);
    m_groupsMenu->setTitle(uiText(language, Text::GroupsMenu));
    set(m_addGroupAction, Text::AddGroup);
    set(m_deleteGroupAction, Text::DeleteGroup);
    set(m_renameGroupAction, Text::RenameGroup);
    set(m_sortGroupsAction, Text::SortGroups);
    m_itemsMenu->setTitle(uiText(language, Text::ItemsMenu));
    set(m_addItemAction, Text::AddItem);
    set(m_deleteItemAction, Text::DeleteItem);
    set(m_renameItemAction, Text::RenameItem);
    set(m_sortItemsAction, Text::SortItems);
    m_settingsMenu->setTitle(uiText(language, Text::OptionsMenu));
    m_languageMenu->setTitle(uiText(language, Text::LanguageMenu));
    set(m_dutchAction, Text::Dutch);
    set(m_englishAction, Text::English);
    set(m_lockAction, Text::LockMenuItem);
    set(m_lockPinAction, Text::LockPinMenuItem);
    m_lockPanel->retranslate(language);
    set(m_settingsAction, Text::SettingsCaption);
    for (auto [a, N] :
         std::initializer_list<std::pair<QAction *, Text>>{{m_newToolAction, Text::NewFile},
                                                           {m_openToolAction, Text::OpenFile},
                                                           {m_saveToolAction, Text::SaveFile},
                                                           {m_addGroupToolAction, Text::AddGroupHint},
                                                           {m_deleteGroupToolAction, Text::DeleteGroupHint},
                                                           {m_renameGroupToolAction, Text::RenameGroupHint},
                                                           {m_sortGroupsToolAction, Text::SortGroupsHint},
                                                           {m_addItemToolAction, Text::AddItemHint},
                                                           {m_deleteItemToolAction, Text::DeleteItemHint},
                                                           {m_renameItemToolAction, Text::RenameItemHint},
                                                           {m_sortItemsToolAction, Text::SortItemsHint},
                                                           {m_dutchToolAction, Text::Dutch},
                                                           {m_englishToolAction, Text::English},
                                                           {m_exitToolAction, Text::Exit}}) {
        // The tool buttons show only an icon: their hint is also the name a screen reader announces.
        a->setToolTip(hint(language, N));
        // Set from the tool tip just assigned, so the accessible name always equals the hint.
        m_mainToolBar->widgetForAction(a)->setAccessibleName(a->toolTip());
    }

    m_vaultView->retranslate(language);
    m_itemEditor->retranslate(language);
    showStealthStatus();
    showBruteForceStatus();
    showFormatStatus();
    m_stealthStatus->setToolTip(uiText(language, Text::ProtectionStrictHint));
    m_bruteForceStatus->setToolTip(uiText(language, Text::ProtectionHint));
    for (const auto &window : m_languageListeners)
        window(language);
}

void MainWindow::showBruteForceStatus() {
    // A save protects the vault only while both the setting and the File menu switch are on.
    const bool inForce = m_app->session.bruteForceSwitch && m_app->settings.bruteForceProtection;
    // The mail setting is passed to the status text as well.
    m_bruteForceStatus->setText(
        QString::fromStdString(bruteForceStatusText(m_app->settings.language, inForce, m_app->settings.mailEnabled)));
}

void MainWindow::showFormatStatus() {
    // Any format other than Sealed reads as the compatible one.
    m_formatStatus->setText(uiText(m_app->settings.language, m_app->vault.format == VaultFormat::Sealed
                                                                 ? Text::SealedFormatStatus
                                                                 : Text::CompatibleFormatStatus));
}

void MainWindow::showStealthStatus() {
    const int mode = m_app->settings.stealthMode;
    QString state = uiText(m_app->settings.language, Text::StealthStrict);
    // Modes 0 and 1 show three characters from the fifth on of the Off or On text; any other mode
    // keeps the strict text.
    if (mode == 0 || mode == 1)
        state = uiText(m_app->settings.language, mode == 0 ? Text::OptionOff : Text::OptionOn).mid(4, 3);
    m_stealthStatus->setText(uiText(m_app->settings.language, Text::StealthModeStatus).arg(state));
}

void MainWindow::bruteForceClicked() {
    // QAction toggled the mark already; decide from the state before the click.
    const bool wasChecked = !m_bruteForceAction->isChecked();
    // bruteForceSwitchAfterClick decides from the old mark and the protection setting; setting the
    // mark from its answer can undo the toggle Qt made.
    m_app->session.bruteForceSwitch = bruteForceSwitchAfterClick(wasChecked, m_app->settings.bruteForceProtection);
    m_bruteForceAction->setChecked(m_app->session.bruteForceSwitch);
    showBruteForceStatus();
}

} // namespace rv
