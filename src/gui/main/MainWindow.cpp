#include "gui/main/MainWindow.h"

#include "app/CommandLine.h"
#include "app/Messages.h"
#include "app/TextTable.h"
#include "app/Title.h"
#include "base/Dates.h"
#include "gui/UiText.h"
#include "gui/dialogs/NewPasswordDialog.h"
#include "gui/dialogs/QtPrompter.h"
#include "gui/vault/ItemEditor.h"
#include "gui/vault/SearchHitModel.h"
#include "protection/Pin.h"
#include "vault/RecordText.h"
#include "vault/VaultEditing.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {

namespace {

QString hint(int language, int N) {
    return QString::fromStdString(removeAmpersands(uiTextUtf8(language, N)));
}

QString q(const std::string &s) {
    return QString::fromStdString(s);
}

// An entry of the two lists: in sorted mode the lists order by name, ignoring letter case.
class GroupListItem : public QListWidgetItem {
public:
    explicit GroupListItem(const QString &text) : QListWidgetItem(text) {}
    bool operator<(const QListWidgetItem &other) const override {
        return QString::compare(text(), other.text(), Qt::CaseInsensitive) < 0;
    }
};

// The flag of a language command: in colour for the language in use, greyed for the other.
QIcon flagIcon(bool dutch, bool active) {
    QPixmap image(24, 16);
    QPainter p(&image);
    if (dutch) {
        p.fillRect(0, 0, 24, 6, QColor(174, 28, 40));
        p.fillRect(0, 5, 24, 6, Qt::white);
        p.fillRect(0, 11, 24, 5, QColor(33, 70, 139));
    } else {
        p.fillRect(0, 0, 24, 16, QColor(1, 33, 105));
        p.setPen(QPen(Qt::white, 4));
        p.drawLine(0, 0, 24, 16);
        p.drawLine(0, 16, 24, 0);
        p.setPen(QPen(QColor(200, 16, 46), 1.5));
        p.drawLine(0, 0, 24, 16);
        p.drawLine(0, 16, 24, 0);
        p.fillRect(9, 0, 6, 16, Qt::white);
        p.fillRect(0, 5, 24, 6, Qt::white);
        p.fillRect(10, 0, 4, 16, QColor(200, 16, 46));
        p.fillRect(0, 6, 24, 4, QColor(200, 16, 46));
    }
    p.end();
    if (active) return QIcon(image);
    QIcon grey;
    grey.addPixmap(QIcon(image).pixmap(24, 16, QIcon::Disabled));
    return grey;
}

// The lines of the notes: a line ends at CR, LF or CR LF, as in the record text that stores them.
QStringList splitNoteLines(const QString &text) {
    if (text.isEmpty()) return {};
    static const QRegularExpression lineBreakRe(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreakRe);
    if (lines.size() > 1 && lines.back().isEmpty()) lines.pop_back();
    return lines;
}

// The date label of an item without an expiry date.
const QString NoDate = QString::fromStdString(dateText(0));

} // namespace

MainWindow::MainWindow(AppPorts ports, QWidget *parent)
    : QMainWindow(parent), m_ports(std::move(ports)), m_diag(m_ports.configFolder),
      m_wiper(m_ports.clipboard, m_ports.clock) {
    m_diag.onWriteError = [this](const std::string &error) { tell(error); };
    m_newPasswordDialog = new NewPasswordDialog(this);
    m_qtPrompter = std::make_unique<QtPrompter>(this, m_settings.language, *m_newPasswordDialog, m_diag);
    m_prompter = m_ports.prompter ? m_ports.prompter : m_qtPrompter.get();
    m_cmd = std::make_unique<FileCommands>(m_vault, m_settings, m_status, *m_prompter, m_diag, m_ports.clock,
                                           m_ports.configFolder);
    m_cmd->onTitleChanged = [this] { setWindowTitle(q(m_status.title)); };
    m_cmd->onContentReplaced = [this] { init(); };
    m_cmd->onReadSettings = [this] { readSettings(); };
    registerRetranslation([this](int language) { m_newPasswordDialog->retranslate(language); });

    setMinimumSize(835, 496);
    resize(960, 640);
    setWindowTitle(q(std::string(NewFileTitle)));
    clipboardTimer = new QTimer(this);
    clipboardTimer->setSingleShot(true);
    connect(clipboardTimer, &QTimer::timeout, this, [this] { clipboardTimerFired(); });
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(1000);
    connect(m_countdownTimer, &QTimer::timeout, this, [this] { showClipboardState(); });
    createMenus();
    createToolBar();
    createPanels();
    connectItemEditor();
    buildWindow();
    retranslate();
}

MainWindow::~MainWindow() = default;

std::string MainWindow::settingsPath() const {
    return m_ports.configFolder + "/Rudavadu.cfg";
}

std::string MainWindow::text(int N) const {
    return std::string(uiTextUtf8(m_settings.language, N));
}

void MainWindow::tell(const std::string &t) {
    m_prompter->tell(t);
}

bool MainWindow::confirmQuestion(const std::string &question) {
    return m_prompter->confirm(text(920), question);
}

void MainWindow::removeSfFile() {
    QFile::remove(q(m_ports.configFolder + "/sf"));
}

std::string MainWindow::selectedGroup() const {
    const auto *i = groupList->currentItem();
    return i && i->isSelected() ? i->text().toStdString() : std::string();
}

std::string MainWindow::selectedItem() const {
    const auto *i = itemList->currentItem();
    return i && i->isSelected() ? i->text().toStdString() : std::string();
}

void MainWindow::createMenus() {
    const auto action = [this](QMenu *menu, const char *name, auto &&slot) {
        QAction *a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::forward<decltype(slot)>(slot));
        return a;
    };
    fileMenu = menuBar()->addMenu(QString());
    newAction = action(fileMenu, "newAction", [this] {
        commitPendingEdit();
        m_cmd->newVault();
    });
    openAction = action(fileMenu, "openAction", [this] {
        commitPendingEdit();
        m_cmd->open();
    });
    openOldVersionAction = action(fileMenu, "openOldVersionAction", [this] {
        commitPendingEdit();
        m_cmd->openOldVersion();
    });
    openOldVersionAction->setVisible(false);
    saveAction = action(fileMenu, "saveAction", [this] {
        commitPendingEdit();
        m_cmd->save();
    });
    fileMenu->addSeparator();
    // The check mark is ours to set: a click on an unchecked item may only take the setting's value.
    bruteForceAction = action(fileMenu, "bruteForceAction", [this] { bruteForceClicked(); });
    bruteForceAction->setText(QStringLiteral("BFP"));
    bruteForceAction->setCheckable(true);
    fileMenu->addSeparator();
    exitAction = action(fileMenu, "exitAction", [this] { exitProgram(); });
    newAction->setShortcut(QKeySequence::New);
    openAction->setShortcut(QKeySequence::Open);
    saveAction->setShortcut(QKeySequence::Save);

    groupsMenu = menuBar()->addMenu(QString());
    addGroupAction = action(groupsMenu, "addGroupAction", [this] { addGroup(); });
    deleteGroupAction = action(groupsMenu, "deleteGroupAction", [this] { deleteGroup(); });
    renameGroupAction = action(groupsMenu, "renameGroupAction", [this] { renameGroup(); });
    groupsMenu->addSeparator();
    sortGroupsAction = action(groupsMenu, "sortGroupsAction", [this] { toggleGroupSorting(); });
    sortGroupsAction->setCheckable(true);
    connect(groupsMenu, &QMenu::aboutToShow, this, [this] { deleteGroupAction->setEnabled(!selectedGroup().empty()); });

    itemsMenu = menuBar()->addMenu(QString());
    addItemAction = action(itemsMenu, "addItemAction", [this] { addItem(); });
    deleteItemAction = action(itemsMenu, "deleteItemAction", [this] { deleteItem(); });
    renameItemAction = action(itemsMenu, "renameItemAction", [this] { renameItem(); });
    itemsMenu->addSeparator();
    sortItemsAction = action(itemsMenu, "sortItemsAction", [this] { toggleItemSorting(); });
    sortItemsAction->setCheckable(true);
    connect(itemsMenu, &QMenu::aboutToShow, this, [this] {
        addItemAction->setEnabled(!selectedGroup().empty());
        deleteItemAction->setEnabled(!selectedItem().empty());
    });

    settingsMenu = menuBar()->addMenu(QString());
    languageMenu = settingsMenu->addMenu(QString());
    dutchAction = action(languageMenu, "dutchAction", [this] { switchToDutch(); });
    englishAction = action(languageMenu, "englishAction", [this] { switchToEnglish(); });
    dutchAction->setCheckable(true);
    englishAction->setCheckable(true);
}

void MainWindow::createToolBar() {
    mainToolBar = addToolBar(QStringLiteral("ToolBar1"));
    mainToolBar->setObjectName(QStringLiteral("ToolBar1"));
    mainToolBar->setMovable(false);
    // A tool button runs its command itself: the menu items are enabled only while their menu is open.
    const auto button = [this](QStyle::StandardPixmap image, const char *name, std::function<void()> command) {
        QAction *a = mainToolBar->addAction(style()->standardIcon(image), QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::move(command));
        return a;
    };
    const auto via = [](QAction *menu) { return [menu] { menu->trigger(); }; };
    newToolAction = button(QStyle::SP_FileIcon, "newToolAction", via(newAction));
    openToolAction = button(QStyle::SP_DialogOpenButton, "openToolAction", via(openAction));
    saveToolAction = button(QStyle::SP_DialogSaveButton, "saveToolAction", via(saveAction));
    mainToolBar->addSeparator();
    addGroupToolAction = button(QStyle::SP_FileDialogNewFolder, "addGroupToolAction", [this] { addGroup(); });
    deleteGroupToolAction = button(QStyle::SP_TrashIcon, "deleteGroupToolAction", [this] { deleteGroup(); });
    renameGroupToolAction =
        button(QStyle::SP_FileDialogDetailedView, "renameGroupToolAction", [this] { renameGroup(); });
    sortGroupsToolAction = button(QStyle::SP_FileDialogListView, "sortGroupsToolAction", [this] {
        sortGroupsAction->setChecked(!m_settings.groupsSorted);
        toggleGroupSorting();
    });
    mainToolBar->addSeparator();
    addItemToolAction = button(QStyle::SP_FileDialogNewFolder, "addItemToolAction", [this] { addItem(); });
    deleteItemToolAction = button(QStyle::SP_TrashIcon, "deleteItemToolAction", [this] { deleteItem(); });
    renameItemToolAction = button(QStyle::SP_FileDialogDetailedView, "renameItemToolAction", [this] { renameItem(); });
    sortItemsToolAction = button(QStyle::SP_FileDialogListView, "sortItemsToolAction", [this] {
        sortItemsAction->setChecked(!m_settings.itemsSorted);
        toggleItemSorting();
    });
    mainToolBar->addSeparator();
    dutchToolAction = button(QStyle::SP_CustomBase, "dutchToolAction", [this] { switchToDutch(); });
    englishToolAction = button(QStyle::SP_CustomBase, "englishToolAction", [this] { switchToEnglish(); });
    mainToolBar->addSeparator();
    exitToolAction = button(QStyle::SP_DialogCloseButton, "exitToolAction", [this] { exitProgram(); });
    sortGroupsToolAction->setCheckable(true);
    sortItemsToolAction->setCheckable(true);
}

void MainWindow::createPanels() {
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);

    groupsBox = new QGroupBox(splitter);
    groupsBox->setMinimumWidth(50);
    groupList = new QListWidget(groupsBox);
    groupList->setObjectName(QStringLiteral("groupList"));
    groupList->setAcceptDrops(true);
    groupList->viewport()->installEventFilter(this);
    (new QVBoxLayout(groupsBox))->addWidget(groupList);
    // Selection, not the current row: the current row can sit on an entry that is not selected (after the list
    // got the focus), and a click on it must still choose it.
    connect(groupList, &QListWidget::itemSelectionChanged, this, [this] { groupSelected(); });

    itemsBox = new QGroupBox(splitter);
    itemsBox->setMinimumWidth(50);
    searchField = new QLineEdit(itemsBox);
    searchField->setObjectName(QStringLiteral("searchField"));
    searchField->setClearButtonEnabled(true);
    searchField->installEventFilter(this);
    itemStack = new QStackedWidget(itemsBox);
    itemList = new QListWidget(itemStack);
    itemList->setObjectName(QStringLiteral("itemList"));
    itemList->setDragEnabled(true);
    itemList->setDragDropMode(QAbstractItemView::DragOnly);
    itemList->setContextMenuPolicy(Qt::CustomContextMenu);
    searchHitList = new QListView(itemStack);
    searchHitList->setObjectName(QStringLiteral("searchHitList"));
    searchHitList->setUniformItemSizes(true);
    searchHitList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_hitModel = new SearchHitModel(this);
    searchHitList->setModel(m_hitModel);
    itemStack->addWidget(itemList);
    itemStack->addWidget(searchHitList);
    auto *column = new QVBoxLayout(itemsBox);
    column->addWidget(searchField);
    column->addWidget(itemStack);
    connect(itemList, &QListWidget::itemSelectionChanged, this, [this] { itemSelected(); });
    connect(itemList, &QListWidget::itemDoubleClicked, this, [this] { itemListDoubleClicked(); });
    connect(searchField, &QLineEdit::textChanged, this, [this](const QString &t) { search(t); });
    connect(searchField, &QLineEdit::returnPressed, this, [this] {
        if (m_hitModel->rowCount() > 0) hitChosen(std::max(searchHitList->currentIndex().row(), 0));
    });
    connect(searchHitList, &QListView::activated, this, [this](const QModelIndex &i) { hitChosen(i.row()); });
    connect(searchHitList, &QListView::clicked, this, [this](const QModelIndex &i) { hitChosen(i.row()); });

    itemContextMenu = new QMenu(this);
    loginAction = itemContextMenu->addAction(QString(), this, [this] {
        if (login) login();
    });
    loginAction->setObjectName(QStringLiteral("loginAction"));
    connect(itemList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        loginAction->setEnabled(static_cast<bool>(login) && !selectedItem().empty());
        itemContextMenu->popup(itemList->viewport()->mapToGlobal(pos));
    });

    itemEditor = new ItemEditor(splitter);
    itemEditor->setMinimumWidth(150);
    urlField = itemEditor->urlField;
    userNameField = itemEditor->userNameField;
    passwordField = itemEditor->passwordField;
    excludedCharactersField = itemEditor->excludedCharactersField;
    extraField = itemEditor->extraField;
    loginSequenceEdit = itemEditor->loginSequenceEdit;
    expiryDateLabel = itemEditor->expiryDateLabel;
    notesEdit = itemEditor->notesEdit;
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 2);
    setCentralWidget(splitter);

    stealthStatus = new QLabel(this);
    bruteForceStatus = new QLabel(this);
    dateStatus = new QLabel(this);
    stealthStatus->setObjectName(QStringLiteral("stealthStatus"));
    bruteForceStatus->setObjectName(QStringLiteral("bruteForceStatus"));
    dateStatus->setObjectName(QStringLiteral("dateStatus"));
    // The clipboard notices stand here, where they never take the focus from what the user is typing.
    clipboardNotice = new QLabel(this);
    clipboardNotice->setObjectName(QStringLiteral("clipboardNotice"));
    statusBar()->addWidget(stealthStatus, 1);
    statusBar()->addWidget(bruteForceStatus, 2);
    statusBar()->addPermanentWidget(clipboardNotice);
    statusBar()->addPermanentWidget(dateStatus);
}

void MainWindow::connectItemEditor() {
    for (QWidget *field : std::initializer_list<QWidget *>{urlField, userNameField, passwordField,
                                                           excludedCharactersField, extraField, notesEdit})
        field->installEventFilter(this);

    connect(itemEditor->copyUrlButton, &QToolButton::clicked, this, [this] { copyField(urlField); });
    connect(itemEditor->copyUserNameButton, &QToolButton::clicked, this, [this] { copyField(userNameField); });
    connect(itemEditor->copyPasswordButton, &QToolButton::clicked, this, [this] { copyField(passwordField); });
    connect(itemEditor->copyExtraButton, &QToolButton::clicked, this, [this] { copyField(extraField); });
    connect(itemEditor->showPasswordButton, &QToolButton::toggled, this, [this] { togglePasswordShown(); });
    connect(itemEditor->chooseDateButton, &QToolButton::clicked, this, [this] { chooseExpiryDate(); });
    connect(itemEditor->deleteDateButton, &QToolButton::clicked, this, [this] { deleteExpiryDate(); });
    // The excluded-characters dialog comes with the password generator.
    itemEditor->excludedCharactersButton->setEnabled(false);

    fieldContextMenu = new QMenu(this);
    copyAction = fieldContextMenu->addAction(QString());
    pasteAction = fieldContextMenu->addAction(QString());
    fieldContextMenu->addSeparator();
    selectAllAction = fieldContextMenu->addAction(QString());
    copyAction->setObjectName(QStringLiteral("copyAction"));
    pasteAction->setObjectName(QStringLiteral("pasteAction"));
    selectAllAction->setObjectName(QStringLiteral("selectAllAction"));
    const auto editedField = [this]() -> QLineEdit * {
        auto *field = qobject_cast<QLineEdit *>(m_popupField);
        if (field) field->setFocus(Qt::OtherFocusReason);
        return field;
    };
    connect(copyAction, &QAction::triggered, this, [this, editedField] {
        QLineEdit *field = editedField();
        if (!field) return;
        const std::string selection = field->selectedText().toStdString();
        // Copying from the other fields through the menu leaves a pending removal running: it will find other
        // content and leave it.
        if (field == passwordField)
            copyPassword(selection);
        else
            m_ports.clipboard.setText(selection, false);
    });
    connect(pasteAction, &QAction::triggered, this, [this, editedField] {
        if (QLineEdit *field = editedField()) field->insert(q(m_ports.clipboard.text()));
    });
    connect(selectAllAction, &QAction::triggered, this, [editedField] {
        if (QLineEdit *field = editedField()) field->selectAll();
    });
    for (QWidget *field :
         std::initializer_list<QWidget *>{urlField, userNameField, passwordField, extraField, loginSequenceEdit}) {
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(field, &QWidget::customContextMenuRequested, this,
                [this, field](const QPoint &pos) { showContextMenu(field, pos); });
    }
}

void MainWindow::showContextMenu(QWidget *field, const QPoint &pos) {
    m_popupField = field;
    const bool editable = field != loginSequenceEdit;
    for (QAction *a : {copyAction, pasteAction, selectAllAction})
        a->setEnabled(editable);
    fieldContextMenu->popup(field->mapToGlobal(pos));
}

void MainWindow::buildWindow() {
    QDir().mkpath(q(m_ports.configFolder));
    removeSfFile();
    m_oldVersionMode = hasSwitch(m_ports.arguments, "voor23");
    openOldVersionAction->setVisible(m_oldVersionMode);
    dateStatus->setText(m_ports.clock.now().date().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("      "));
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // The start-up sequence runs once, when the window is first on screen, so that its prompts stand above it.
    if (!m_activationPending) {
        m_activationPending = true;
        QTimer::singleShot(0, this, [this] { runStartUp(); });
    }
}

void MainWindow::runStartUp() {
    const auto &args = m_ports.arguments;
    m_diag.logging = hasSwitch(args, "log");
    m_diag.debugging = hasSwitch(args, "debug");
    if (hasSwitch(args, "clear")) {
        m_diag.debugEntry("clear", "");
        m_diag.logEntry("clear", "");
    }
    m_diag.debugEntry("FormActivate", "Activeren");

    m_settings = defaultSettings(m_ports.clock.now().date());
    switchToDutch();
    m_vault.oldVersionMode = false;
    m_vault.pin = std::string(DefaultPin);
    bruteForceAction->setChecked(false);
    bruteForceAction->setEnabled(true);
    m_settings.makeBackups = true;

    m_cmd->init(false);

    if (m_settings.messageLevel > 0 && m_oldVersionMode) {
        tell("Vanaf versie 2.3 werken de bestanden van voor versie 2.3 niet meer.\n"
             "Open uw oude bestanden met de tijdelijke optie Bestand --> Open versie < 2.3.\n"
             "Hierna moet u meteen het bestand opnieuw bewaren; deze wordt dan naar het nieuwe formaat gezet.");
        tell("Files prior to version 2.3 would not work anymore.\n"
             "Open your old files with the tamporary menu-option Bestand --> Open version < 2.3.\n"
             "After this you have to save the file; the file would be saved in the new format.");
    }
    m_diag.logEntry("Activate", "Activated.");
    m_diag.debugEntry("FormActivate", "Klaar");
    m_started = true;
}

void MainWindow::init() {
    searchField->clear();
    fillGroupList();
    enableControls(false);
    for (QAction *a :
         {deleteGroupToolAction, renameGroupToolAction, renameGroupAction, deleteGroupAction, addItemToolAction,
          addItemAction, deleteItemToolAction, deleteItemAction, renameItemToolAction, renameItemAction})
        a->setEnabled(false);
}

void MainWindow::enableControls(bool enabled) {
    m_focusField = nullptr; // emptying the fields is no edit
    for (QLineEdit *e : {urlField, userNameField, passwordField, excludedCharactersField, extraField})
        e->clear();
    loginSequenceEdit->clear();
    notesEdit->clear();
    if (!enabled) {
        expiryDateLabel->clear();
        expiryDateLabel->setStyleSheet(QString());
    }
    itemEditor->setEnabled(enabled);
}

void MainWindow::fillGroupList() {
    const QSignalBlocker quietGroups(groupList), quietItems(itemList); // refilling is no choice of the user
    groupList->clear();
    groupList->setSortingEnabled(m_settings.groupsSorted);
    for (const auto &g : m_vault.groups)
        groupList->addItem(new GroupListItem(q(g.groupName)));
    groupList->setCurrentRow(-1);
    itemList->clear();
}

void MainWindow::fillItemList(const std::string &G) {
    const QSignalBlocker quiet(itemList);
    itemList->clear();
    itemList->setSortingEnabled(m_settings.itemsSorted);
    for (const auto &name : itemNames(m_vault, G))
        itemList->addItem(new GroupListItem(q(name)));
    itemList->setCurrentRow(-1);
}

void MainWindow::groupSelected() {
    const std::string G = selectedGroup();
    fillItemList(G);
    enableControls(false);
    const bool group = !G.empty();
    for (QAction *a : {deleteGroupToolAction, renameGroupToolAction, renameGroupAction, addItemToolAction})
        a->setEnabled(group);
    for (QAction *a : {deleteItemToolAction, renameItemToolAction, renameItemAction})
        a->setEnabled(false);
}

void MainWindow::itemSelected() {
    const std::string I = selectedItem();
    if (I.empty()) {
        // The panel follows the selection: with no item selected there is nothing to show or to edit. A pending
        // edit was committed when the field lost the focus to the list.
        enableControls(false);
        for (QAction *a : {deleteItemToolAction, renameItemToolAction, renameItemAction})
            a->setEnabled(false);
        return;
    }
    const std::string G = selectedGroup();
    enableControls(true);
    if (const Item *item = findItem(m_vault, G, I)) {
        urlField->setText(q(item->URL));
        userNameField->setText(q(item->userName));
        passwordField->setText(q(item->password));
        excludedCharactersField->setText(q(item->excludedCharacters));
        extraField->setText(q(item->Extra));
        loginSequenceEdit->setPlainText(q(item->loginSequence));
        expiryDateLabel->setText(q(dateText(item->expiryDate)));
        QStringList notes;
        if (item->notes)
            for (const auto &line : *item->notes)
                notes << q(line);
        notesEdit->setPlainText(notes.join(QLatin1Char('\n')));
        checkExpiry();
    }
    for (QAction *a : {deleteItemToolAction, renameItemToolAction, renameItemAction})
        a->setEnabled(true);
}

void MainWindow::commitItemFields() {
    const std::string G = selectedGroup();
    const std::string I = selectedItem();
    if (G.empty() || I.empty()) return;
    Item *item = findItem(m_vault, G, I);
    if (!item) return;
    // A field that still holds a line break (committed by the date buttons while it had the focus) gets the item's
    // value back.
    for (auto [field, value] : std::initializer_list<std::pair<QLineEdit *, const std::string *>>{
             {urlField, &item->URL},
             {userNameField, &item->userName},
             {passwordField, &item->password},
             {excludedCharactersField, &item->excludedCharacters},
             {extraField, &item->Extra}})
        keepSingleLine(field, q(*value));
    item->URL = urlField->text().toStdString();
    item->userName = userNameField->text().toStdString();
    // The breach check of a changed user name (m_userNameExit) comes with the breach check feature.
    item->password = passwordField->text().toStdString();
    item->excludedCharacters = excludedCharactersField->text().toStdString();
    item->Extra = extraField->text().toStdString();
    item->loginSequence = loginSequenceEdit->toPlainText().toStdString();
    item->expiryDate = parseDate(expiryDateLabel->text().toStdString()).value_or(0);
    checkExpiry();
    std::vector<std::string> notes;
    for (const QString &line : splitNoteLines(notesEdit->toPlainText()))
        notes.push_back(line.toStdString());
    item->notes = std::move(notes);
    setModified(true);
}

void MainWindow::commitPendingEdit() {
    QWidget *field = m_focusField;
    if (!field) return;
    if (field == notesEdit) {
        commitItemFields();
    } else if (auto *edit = qobject_cast<QLineEdit *>(field);
               edit && keepSingleLine(edit, m_enteredText) && edit->text() != m_enteredText) {
        m_userNameExit = edit == userNameField;
        commitItemFields();
        m_userNameExit = false;
        m_enteredText = edit->text();
    }
}

bool MainWindow::keepSingleLine(QLineEdit *field, const QString &previous) {
    const QString text = field->text();
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) return true;
    if (const auto line = singleLine(text.toStdString())) {
        field->setText(q(*line));
        return true;
    }
    field->setText(previous);
    tell(lineBreakInFieldText(m_settings.language));
    return false;
}

std::optional<std::string> MainWindow::nameWithoutLineBreak(const std::optional<std::string> &name) {
    if (!name) return name;
    auto line = singleLine(*name);
    if (!line) tell(lineBreakInNameText(m_settings.language));
    return line;
}

bool MainWindow::eventFilter(QObject *object, QEvent *event) {
    if (object == groupList->viewport()) {
        // The group list takes an item dragged from the item list; a drop moves it to the group under the pointer.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->source() == itemList) {
                e->setDropAction(Qt::MoveAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->source() == itemList) {
                const QListWidgetItem *target = groupList->itemAt(e->position().toPoint());
                e->setDropAction(Qt::IgnoreAction); // the item list keeps its entry; the lists are refilled
                e->accept();
                if (target) QTimer::singleShot(0, this, [this, D = target->text()] { itemDroppedOnGroup(D); });
            }
            return true;
        }
        return false;
    }
    if (object == searchField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && m_hitModel->rowCount() > 0) {
        searchHitList->setFocus();
        searchHitList->setCurrentIndex(m_hitModel->index(0));
        return true;
    }
    auto *field = qobject_cast<QWidget *>(object);
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Coming back from another window or a menu is no entering of the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            m_focusField = field;
            if (auto *edit = qobject_cast<QLineEdit *>(field)) m_enteredText = edit->text();
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && field == m_focusField) {
            commitPendingEdit();
            m_focusField = nullptr;
        }
    } else if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
               field == passwordField &&
               (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy) ||
                static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cut))) {
        // Copying or cutting the password (Ctrl+C, Ctrl+X, Shift+Del, ...) goes the way of the copy command, marked
        // as secret and removed in time, and never the field's own way.
        if (event->type() == QEvent::KeyPress) {
            m_popupField = passwordField;
            copyAction->trigger();
            if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cut) && passwordField->hasSelectedText())
                passwordField->del();
        }
        event->accept();
        return true;
    }
    return QMainWindow::eventFilter(object, event);
}

void MainWindow::checkExpiry() {
    const QString label = expiryDateLabel->text();
    const auto colour = [this](const char *css) { expiryDateLabel->setStyleSheet(QString::fromLatin1(css)); };
    if (label == NoDate || label.isEmpty()) {
        colour("");
        return;
    }
    const QDate today = m_ports.clock.now().date();
    const double D = parseDate(label.toStdString()).value_or(0);
    const ExpiryState state = expiryState(D, today);
    if (state == ExpiryState::NoDate || state == ExpiryState::NotDue) {
        colour("");
        return;
    }
    colour(state == ExpiryState::Expired ? "color: #ff0000; font-weight: bold;" : "color: #ff00ff; font-weight: bold;");
    // The label shows the item's own date: both callers have just filled it from the item or written it back.
    if (Item *item = findItem(m_vault, selectedGroup(), selectedItem()))
        if (const int N = rv::checkExpiry(*item, today, m_settings.expiryMessages)) tell(text(N));
}

void MainWindow::copyField(QLineEdit *field) {
    const std::string t = field->text().toStdString();
    if (field == passwordField) {
        copyPassword(t);
    } else {
        clipboardTimer->stop();
        m_wiper.copyText(t);
        showClipboardState();
    }
}

void MainWindow::copyPassword(const std::string &text) {
    clipboardTimer->start(m_wiper.copyPassword(text));
    m_countdownTimer->start();
    showClipboardState();
}

void MainWindow::showClipboardState() {
    if (!m_wiper.passwordOnClipboard()) {
        m_countdownTimer->stop();
        if (clipboardNotice->text() != q(text(6000))) clipboardNotice->clear();
        return;
    }
    const int seconds = (m_wiper.remaining() + 999) / 1000;
    if (m_settings.messageLevel == 2) clipboardNotice->setText(q(clipboardCountdownText(m_settings.language, seconds)));
}

void MainWindow::clipboardTimerFired() {
    bool removed = false;
    const int rest = m_wiper.clipboardTimerFired(removed);
    if (rest > 0) {
        clipboardTimer->start(rest);
        showClipboardState();
        return;
    }
    m_countdownTimer->stop();
    clipboardNotice->clear();
    // A notice in the status bar, never a message box: a box would raise the window and take the keys the user is
    // typing into another program.
    if (removed && m_settings.messageLevel == 2) {
        const QString notice = q(text(6000));
        clipboardNotice->setText(notice);
        QTimer::singleShot(10000, clipboardNotice, [this, notice] {
            if (clipboardNotice->text() == notice) clipboardNotice->clear();
        });
    }
}

void MainWindow::togglePasswordShown() {
    passwordField->setEchoMode(itemEditor->showPasswordButton->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
    passwordField->setFocus(Qt::OtherFocusReason);
}

void MainWindow::chooseExpiryDate() {
    const auto current = parseDate(expiryDateLabel->text().toStdString());
    const QDate start = expiryDateLabel->text() != NoDate && current && *current != 0
                            ? dateOfDayNumber(static_cast<int64_t>(*current))
                            : m_ports.clock.now().date();
    const auto chosen = m_prompter->chooseDate(start);
    if (!chosen) return;
    expiryDateLabel->setText(q(dateText(static_cast<double>(dayNumber(*chosen)))));
    commitItemFields();
}

void MainWindow::deleteExpiryDate() {
    if (expiryDateLabel->text() == NoDate) return;
    if (!confirmQuestion("Weet u zeker dat u de datum wilt weghalen?")) return;
    expiryDateLabel->setText(NoDate);
    commitItemFields();
}

void MainWindow::setModified(bool value) {
    m_cmd->setModified(value);
}

void MainWindow::activate() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void MainWindow::addGroup() {
    commitPendingEdit();
    const auto name = nameWithoutLineBreak(m_prompter->askText(text(940), text(941), {}));
    if (!name) return;
    switch (insertGroup(m_vault, *name)) {
    case EditResult::Exists:
        tell(text(129));
        return;
    case EditResult::Done:
        groupList->addItem(new GroupListItem(q(*name)));
        setModified(true);
        m_diag.logEntry("GroepenToevoegen", "Group added.");
        return;
    default:
        return;
    }
}

void MainWindow::deleteGroup() {
    commitPendingEdit();
    const std::string G = selectedGroup();
    if (G.empty()) return;
    if (!confirmQuestion(text(950) + G + text(951))) return;
    if (removeGroup(m_vault, G) != EditResult::Done) return;
    fillGroupList();
    groupSelected();
    setModified(true);
    m_diag.logEntry("GroepenVerwijderen", "Group deleted.");
}

void MainWindow::renameGroup() {
    commitPendingEdit();
    const std::string G = selectedGroup();
    if (G.empty()) return;
    const auto name = nameWithoutLineBreak(m_prompter->askText(text(126), text(127), G));
    if (!name) return;
    switch (changeGroupName(m_vault, G, *name)) {
    case EditResult::Exists:
        tell(text(129));
        return;
    case EditResult::Done:
        fillGroupList();
        groupSelected();
        setModified(true);
        return;
    default:
        return;
    }
}

void MainWindow::applySorting() {
    for (QAction *a : {sortGroupsAction, sortGroupsToolAction})
        a->setChecked(m_settings.groupsSorted);
    for (QAction *a : {sortItemsAction, sortItemsToolAction})
        a->setChecked(m_settings.itemsSorted);
    // Switching the sort mode keeps the selection; switching it off brings back the order of the arrays.
    const std::string G = selectedGroup(), I = selectedItem();
    fillGroupList();
    const auto group = groupList->findItems(q(G), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (G.empty() || group.isEmpty()) return;
    const QSignalBlocker quietGroups(groupList), quietItems(itemList);
    groupList->setCurrentItem(group.front());
    fillItemList(G);
    const auto item = itemList->findItems(q(I), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!I.empty() && !item.isEmpty()) itemList->setCurrentItem(item.front());
}

void MainWindow::toggleGroupSorting() {
    commitPendingEdit();
    m_settings.groupsSorted = sortGroupsAction->isChecked();
    applySorting();
}

void MainWindow::toggleItemSorting() {
    commitPendingEdit();
    m_settings.itemsSorted = sortItemsAction->isChecked();
    applySorting();
}

void MainWindow::addItem() {
    commitPendingEdit();
    const std::string G = selectedGroup();
    if (G.empty()) return;
    // Names are vault content: the debug file gets the mask, like every other deciphered text.
    const std::string isMasked(Secret::Mask);
    m_diag.debugEntry("MenuItemToevoegen", "g=" + isMasked);
    const auto name = nameWithoutLineBreak(m_prompter->askText(text(960), text(961) + G + ": ", {}));
    if (!name || name->empty()) {
        m_diag.debugEntry("MenuItemToevoegen", "Length(s)=" + std::to_string(name ? name->size() : 0));
        return;
    }
    m_diag.debugEntry("MenuItemToevoegen", "s=" + isMasked);
    m_diag.debugEntry("MenuItemToevoegen", "Start Add Item");
    m_diag.debugEntry("MenuItemToevoegen", "Length(Items)=" + std::to_string(m_vault.items.size()));
    switch (insertItem(m_vault, G, *name)) {
    case EditResult::Exists:
        m_diag.debugEntry("MenuItemToevoegen", "ZitInGroep");
        tell(text(229));
        return;
    case EditResult::Done:
        m_diag.debugEntry("MenuItemToevoegen", "High(Items)=" + std::to_string(m_vault.items.size() - 1));
        itemList->addItem(new GroupListItem(q(*name)));
        setModified(true);
        m_diag.logEntry("MenuItemToevoegen", "Item added.");
        m_diag.debugEntry("MenuItemToevoegen", "Item added");
        return;
    default:
        return;
    }
}

void MainWindow::deleteItem() {
    commitPendingEdit();
    const std::string G = selectedGroup(), I = selectedItem();
    if (G.empty() || I.empty()) return;
    if (!confirmQuestion(text(970) + I + text(971) + G + text(972))) return;
    if (removeItem(m_vault, G, I) != EditResult::Done) return;
    fillItemList(G);
    enableControls(false);
    for (QAction *a : {deleteItemToolAction, renameItemToolAction, renameItemAction})
        a->setEnabled(false);
    setModified(true);
    m_diag.logEntry("MenuItemVerwijderen", "Item deleted.");
}

void MainWindow::renameItem() {
    commitPendingEdit();
    const std::string G = selectedGroup(), I = selectedItem();
    if (G.empty() || I.empty()) return;
    const auto name = nameWithoutLineBreak(m_prompter->askText(text(226), text(227), I));
    if (!name) return;
    switch (changeItemName(m_vault, G, I, *name)) {
    case EditResult::Exists:
        tell(text(229));
        return;
    case EditResult::Done:
        break;
    default:
        return;
    }
    const QSignalBlocker quiet(itemList);
    QListWidgetItem *entry = itemList->currentItem();
    entry->setText(q(*name));
    if (itemList->isSortingEnabled()) itemList->sortItems();
    itemList->setCurrentItem(entry);
    setModified(true);
}

void MainWindow::itemListDoubleClicked() {
    if (login && !selectedItem().empty()) login();
}

void MainWindow::itemDroppedOnGroup(const QString &D) {
    commitPendingEdit();
    const std::string I = selectedItem(), G = selectedGroup(), target = D.toStdString();
    if (I.empty() || G.empty() || target.empty()) return;
    if (target == G) {
        tell(text(977));
        return;
    }
    if (!confirmQuestion(text(970) + I + text(971) + G + text(973) + target + "?")) return;
    if (moveItem(m_vault, I, G, target) == EditResult::Exists) {
        tell(text(978) + I + text(979) + target + ".");
        return;
    }
    groupSelected();
    setModified(true);
}

void MainWindow::search(const QString &t) {
    if (t.isEmpty()) {
        m_hitModel->set({});
        itemStack->setCurrentWidget(itemList);
        return;
    }
    m_hitModel->set(searchItems(m_vault, t.toStdString()));
    itemStack->setCurrentWidget(searchHitList);
}

void MainWindow::hitChosen(int row) {
    const auto &hits = m_hitModel->hits();
    if (row < 0 || static_cast<size_t>(row) >= hits.size()) return;
    const SearchHit tr = hits[static_cast<size_t>(row)];
    searchField->clear();
    selectGroupAndItem(tr.group, tr.item);
}

void MainWindow::selectGroupAndItem(const std::string &G, const std::string &I) {
    commitPendingEdit();
    const auto group = groupList->findItems(q(G), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (group.isEmpty()) return;
    groupList->setCurrentItem(group.front());
    const auto item = itemList->findItems(q(I), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item.isEmpty()) return;
    itemList->setCurrentItem(item.front());
    itemList->scrollToItem(item.front());
    itemList->setFocus(Qt::OtherFocusReason);
}

void MainWindow::registerRetranslation(std::function<void(int)> window) {
    m_languageListeners.push_back(std::move(window));
}

void MainWindow::switchToDutch() {
    commitPendingEdit();
    m_settings.language = C_NL;
    retranslate();
}

void MainWindow::switchToEnglish() {
    commitPendingEdit();
    m_settings.language = C_UK;
    retranslate();
}

void MainWindow::retranslate() {
    const int T = m_settings.language;
    const auto set = [T](QAction *a, int N) { a->setText(uiText(T, N)); };
    const auto tip = [T](QAction *a, int N) { a->setToolTip(hint(T, N)); };
    const bool nl = T == C_NL;
    dutchAction->setChecked(nl);
    englishAction->setChecked(!nl);
    for (QAction *a : {dutchAction, dutchToolAction})
        a->setIcon(flagIcon(true, nl));
    for (QAction *a : {englishAction, englishToolAction})
        a->setIcon(flagIcon(false, !nl));

    fileMenu->setTitle(uiText(T, 0));
    set(newAction, 10);
    set(openAction, 20);
    set(openOldVersionAction, 22);
    set(saveAction, 30);
    set(exitAction, 50);
    groupsMenu->setTitle(uiText(T, 100));
    set(addGroupAction, 110);
    set(deleteGroupAction, 120);
    set(renameGroupAction, 125);
    set(sortGroupsAction, 130);
    itemsMenu->setTitle(uiText(T, 200));
    set(addItemAction, 210);
    set(deleteItemAction, 220);
    set(renameItemAction, 225);
    set(sortItemsAction, 230);
    settingsMenu->setTitle(uiText(T, 300));
    languageMenu->setTitle(uiText(T, 310));
    set(dutchAction, 311);
    set(englishAction, 312);

    set(copyAction, 450);
    set(pasteAction, 460);
    set(selectAllAction, 470);
    set(loginAction, 800);
    itemEditor->pages->setTabText(0, uiText(T, 490));
    itemEditor->pages->setTabText(1, uiText(T, 495));
    groupsBox->setTitle(uiText(T, 100));
    itemsBox->setTitle(uiText(T, 200));
    itemEditor->notesLabel->setText(uiText(T, 530));
    itemEditor->urlLabel->setText(uiText(T, 500));
    itemEditor->userNameLabel->setText(uiText(T, 510));
    itemEditor->passwordLabel->setText(uiText(T, 520));
    itemEditor->excludedCharactersLabel->setText(uiText(T, 525));
    itemEditor->copyUrlButton->setToolTip(uiText(T, 600));
    itemEditor->copyUserNameButton->setToolTip(uiText(T, 610));
    itemEditor->copyPasswordButton->setToolTip(uiText(T, 620));
    itemEditor->copyExtraButton->setToolTip(uiText(T, 600));
    itemEditor->showPasswordButton->setToolTip(uiText(T, 630));
    itemEditor->expiryCaption->setText(uiText(T, 2950));
    itemEditor->chooseDateButton->setText(uiText(T, 2900));
    itemEditor->chooseDateButton->setToolTip(uiText(T, 2905));
    itemEditor->deleteDateButton->setToolTip(uiText(T, 2910));
    searchField->setPlaceholderText(nl ? QStringLiteral("Zoeken in alle groepen")
                                       : QStringLiteral("Search all groups"));

    for (auto [a, N] : std::initializer_list<std::pair<QAction *, int>>{{newToolAction, 10},
                                                                        {openToolAction, 20},
                                                                        {saveToolAction, 30},
                                                                        {addGroupToolAction, 111},
                                                                        {deleteGroupToolAction, 121},
                                                                        {renameGroupToolAction, 128},
                                                                        {sortGroupsToolAction, 131},
                                                                        {addItemToolAction, 211},
                                                                        {deleteItemToolAction, 221},
                                                                        {renameItemToolAction, 228},
                                                                        {sortItemsToolAction, 231},
                                                                        {dutchToolAction, 311},
                                                                        {englishToolAction, 312},
                                                                        {exitToolAction, 50}})
        tip(a, N);

    showStealthStatus();
    showBruteForceStatus(m_status.bruteForceSwitch);
    for (const auto &window : m_languageListeners)
        window(T);
}

void MainWindow::showBruteForceStatus(bool on) {
    bruteForceStatus->setText(q(bruteForceStatusText(m_settings.language, on, m_settings.mailEnabled)));
}

void MainWindow::showStealthStatus() {
    QString state = QStringLiteral("Strict");
    if (m_settings.stealthMode == 0 || m_settings.stealthMode == 1)
        state = uiText(m_settings.language, m_settings.stealthMode == 0 ? 2684 : 2686).mid(4, 3);
    stealthStatus->setText(QStringLiteral("StealthMode = ") + state);
}

void MainWindow::bruteForceClicked() {
    // QAction toggled the mark already; decide from the state before the click.
    const bool wasChecked = !bruteForceAction->isChecked();
    m_status.bruteForceSwitch = bruteForceSwitchAfterClick(wasChecked, m_settings.bruteForceProtection);
    bruteForceAction->setChecked(m_status.bruteForceSwitch);
    showBruteForceStatus(m_status.bruteForceSwitch);
}

void MainWindow::readSettings() {
    const auto out = rv::readSettings(settingsPath(), m_settings, m_ports.store, m_ports.clock.now().date());
    if (out.error) tell(fileErrorText(m_settings.language, *out.error));
    // Until the next save restores them, a vault holds the configured number of attempts.
    m_vault.attemptsLeft = m_settings.attemptLimit;
    m_status.bruteForceSwitch = m_settings.bruteForceProtection;
    bruteForceAction->setEnabled(true);
    bruteForceAction->setChecked(m_status.bruteForceSwitch);
    retranslate(); // also the status panels of the stealth mode and the protection just read
    applySorting();
    if (!m_settings.lastFile.empty()) m_cmd->reopenAtStart(m_settings.lastFile);
}

void MainWindow::writeSettings() {
    // Settings that were never read are not written: they would replace the user's with the defaults.
    if (!m_started) return;
    m_settings.lastFile = m_cmd->fileForSettings();
    const Status st = rv::writeSettings(settingsPath(), m_settings, m_ports.store);
    if (!st) tell(fileErrorText(m_settings.language, st.error()));
}

void MainWindow::exitProgram() {
    writeSettings();
    close();
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // The close sequence: offer to save, write the settings. The window closes unless the user chose to save and
    // the vault was not saved: then it stays open with the vault as it was.
    commitPendingEdit();
    if (!m_cmd->askSaveFirst(false)) {
        event->ignore();
        return;
    }
    // A copied password does not outlive the program on the clipboard (nor in a clipboard manager that takes over
    // the clipboard at exit).
    m_wiper.clearNow();
    clipboardTimer->stop();
    m_countdownTimer->stop();
    writeSettings();
    removeSfFile();
    m_diag.logEntry("CloseQuery", "Closed.");
    event->accept();
}

} // namespace rv
