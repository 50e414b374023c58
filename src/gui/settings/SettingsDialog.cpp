/*
 * Builds the modal settings dialog: a tree of nodes on the left, a stack of pages on the right and
 * OK and Cancel below. Tree node k, stacked page k and heading k all stand for SettingsPage value
 * k, so SettingsTree, the enum and the order of addPage calls must agree. edit copies the given
 * settings into m_pending and load fills the widgets from it while m_loading is set. After that,
 * the change handlers write the user's edits into m_pending as they happen. accept reads the
 * fields that have no handler, checks the result with pendingSettingsProblem and closes only when
 * it passes; retranslate sets every visible and accessible text for a language.
 */
#include "gui/settings/SettingsDialog.h"

#include "gui/dialogs/DialogFrame.h"

#include "app/Prompter.h"
#include "gui/UiText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rv {

namespace {

// Passes the length explicitly, so a string_view that is not NUL-terminated converts correctly;
// the bytes are read as UTF-8.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// QString::toStdString yields UTF-8, the encoding q reads back.
std::string utf8(const QString &s) {
    return s.toStdString();
}

// Returns the same pointer with its own type, so creation, naming and assignment fit in one
// expression.
template <typename W> W *named(W *w, const char *name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A label that names the control beside it, for the eye and for a screen reader.
QLabel *labelFor(QWidget *control, QWidget *parent) {
    // The buddy link lets the label's mnemonic move focus to the control; setLabel uses it to name
    // the control for screen readers.
    auto *l = new QLabel(parent);
    l->setBuddy(control);
    return l;
}

// Only labels set through here pass their text on as the buddy's accessible name; labels given
// plain setText leave their control unnamed.
void setLabel(QLabel *label, const QString &text) {
    label->setText(text);
    if (QWidget *buddy = label->buddy()) buddy->setAccessibleName(text);
}

// A combo box's entries replaced by texts, keeping the current entry.
void setEntries(QComboBox *list, const QStringList &texts) {
    // The signal blocker keeps clear and addItems from firing currentIndexChanged, so the pending
    // settings are not touched by a relabel. Example: index 2 of three entries stays 2, and -1
    // (nothing chosen) stays -1 because -1 is below any count.
    const int current = list->currentIndex();
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(texts);
    list->setCurrentIndex(current < list->count() ? current : -1);
}

// Order is kept, so entry i of the combo box matches element i of the parallel choice array it is
// read with.
template <size_t N> QStringList entries(const std::array<std::string_view, N> &texts) {
    QStringList out;
    for (const std::string_view t : texts)
        out << q(t);
    return out;
}

} // namespace

// The fixed-size hint together with the layout's SetFixedSize constraint keeps the dialog from
// being resized.
SettingsDialog::SettingsDialog(Prompter &prompter, int language, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_prompter(prompter), m_language(language) {
    setObjectName(QStringLiteral("settingsDialog"));
    frameDialog(this);
    setModal(true);

    m_tree = named(new QTreeWidget(this), "settingsTree");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setFixedWidth(210);
    // A node's parent is looked up by index in m_nodes, so in SettingsTree every parent must come
    // before its children; m_nodes[k] then belongs to SettingsTree[k].
    for (const SettingsNode &node : SettingsTree) {
        QTreeWidgetItem *item =
            node.parent ? new QTreeWidgetItem(m_nodes[static_cast<size_t>(*node.parent)]) : new QTreeWidgetItem(m_tree);
        m_nodes.push_back(item);
    }
    // Expansion is set in a second pass, after every item exists and sits under its parent.
    for (size_t k = 0; k < SettingsTree.size(); ++k)
        m_nodes[k]->setExpanded(SettingsTree[k].expanded);

    m_pages = named(new QStackedWidget(this), "settingsPages");
    createPages();

    m_okButton = named(new QPushButton(this), "okButton");
    m_cancelButton = named(new QPushButton(this), "cancelButton");
    m_resetButton = named(new QPushButton(this), "resetButton");
    m_resetButton->hide(); // kept for its place; it does nothing
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &SettingsDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addWidget(m_pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_resetButton);
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);

    // Keeps the page in step when the user moves through the tree: node index k selects stacked
    // page k.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // A null or unknown item yields k equal to the size, and the page then stays as it is.
        const auto k = std::find(m_nodes.begin(), m_nodes.end(), item) - m_nodes.begin();
        if (k < static_cast<qsizetype>(m_nodes.size())) m_pages->setCurrentIndex(static_cast<int>(k));
    });
    // Selects the first node and page before any texts are set, so the dialog opens on General.
    showPage(SettingsPage::General);
    retranslate(language);
}

// Each page gets a bold heading at the top of a vertical column; the createPages lambdas rely on
// that layout being a QVBoxLayout. Names follow the enum value, e.g. page3 and heading3 for
// Protection.
QWidget *SettingsDialog::addPage(SettingsPage page) {
    auto *w = new QWidget(m_pages);
    w->setObjectName(QStringLiteral("page%1").arg(static_cast<int>(page)));
    auto *heading = new QLabel(w);
    heading->setObjectName(QStringLiteral("heading%1").arg(static_cast<int>(page)));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // Stored by page value; retranslate later indexes the same array by tree position, which is
    // why the two orders must match.
    m_headings[static_cast<size_t>(page)] = heading;
    auto *column = new QVBoxLayout(w);
    column->addWidget(heading);
    m_pages->addWidget(w);
    return w;
}

QPushButton *SettingsDialog::addLink(QWidget *page, SettingsPage target, const char *name) {
    // A flat button that looks like a link: Tab reaches it and Enter or Space follows it, where a label's link
    // would hold the Tab key.
    auto *link = named(new QPushButton(page), name);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; border: none; "
                                       "text-align: left; padding: 1px; }"));
    link->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(link, &QPushButton::clicked, this, [this, target] { showPage(target); });
    // Kept so retranslate can give each link the name of the page it leads to.
    m_links.emplace_back(link, target);
    page->layout()->addWidget(link);
    return link;
}

// Creates the pages in SettingsPage order, 0 to 18, so each stacked index equals its enum value;
// inserting or moving a page means changing SettingsTree and the enum too.
void SettingsDialog::createPages() {
    using P = SettingsPage;
    // The cast holds because addPage gives every page a QVBoxLayout; form appends a new form below
    // whatever the page already holds.
    const auto form = [](QWidget *page) {
        auto *f = new QFormLayout;
        static_cast<QVBoxLayout *>(page->layout())->addLayout(f);
        return f;
    };
    const auto finish = [](QWidget *page) { static_cast<QVBoxLayout *>(page->layout())->addStretch(1); };
    const auto edit = [](QWidget *page, const char *name) { return named(new QLineEdit(page), name); };

    // 0 General: links to its pages.
    QWidget *p = addPage(P::General);
    addLink(p, P::DefaultPause, "pauseLink");
    addLink(p, P::Sorting, "sortingLink");
    addLink(p, P::Protection, "protectionLink");
    addLink(p, P::Notifications, "notificationsLink");
    addLink(p, P::Language, "languageLink");
    addLink(p, P::Updates, "updatesLink");
    addLink(p, P::Backup, "backupLink");
    addLink(p, P::WorkFolder, "workFolderLink");
    finish(p);

    // 1 Standard pause.
    p = addPage(P::DefaultPause);
    m_pauseList = named(new QComboBox(p), "pauseList");
    // PauseChoiceTexts and PauseChoices are parallel: index i of the list picks PauseChoices[i].
    m_pauseList->addItems(entries(PauseChoiceTexts));
    m_pauseLabel = labelFor(m_pauseList, p);
    form(p)->addRow(m_pauseLabel, m_pauseList);
    finish(p);
    // Every handler returns early while m_loading is set, so filling the widgets in load does not
    // write back into m_pending.
    connect(m_pauseList, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_loading && i >= 0) m_pending.defaultPause = PauseChoices[static_cast<size_t>(i)];
    });

    // 2 Sorting: only stored; the lists take them at the next start.
    p = addPage(P::Sorting);
    m_groupsSortedBox = named(new QCheckBox(p), "groupsSortedBox");
    m_itemsSortedBox = named(new QCheckBox(p), "itemsSortedBox");
    p->layout()->addWidget(m_groupsSortedBox);
    p->layout()->addWidget(m_itemsSortedBox);
    finish(p);
    connect(m_groupsSortedBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) m_pending.groupsSorted = on;
    });
    connect(m_itemsSortedBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) m_pending.itemsSorted = on;
    });

    // 3 Protection: the lock after idle minutes, on minimising, and the PIN of a vault without one.
    p = addPage(P::Protection);
    m_automaticLockBox = named(new QCheckBox(p), "automaticLockBox");
    m_lockMinutesBox = named(new QSpinBox(p), "lockMinutesBox");
    // Lock delay can only be 1 to 120 minutes; a stored value outside that range is clamped by the
    // spin box when loaded.
    m_lockMinutesBox->setRange(1, 120);
    m_lockAfterLabel = labelFor(m_lockMinutesBox, p);
    m_lockAfterLabel->setObjectName(QStringLiteral("lockAfterLabel"));
    m_lockMinutesLabel = named(new QLabel(p), "lockMinutesLabel");
    m_lockOnMinimizeBox = named(new QCheckBox(p), "lockOnMinimizeBox");
    auto *minutes = new QHBoxLayout;
    minutes->addWidget(m_lockAfterLabel);
    minutes->addWidget(m_lockMinutesBox);
    minutes->addWidget(m_lockMinutesLabel);
    minutes->addStretch(1);
    p->layout()->addWidget(m_automaticLockBox);
    static_cast<QVBoxLayout *>(p->layout())->addLayout(minutes);
    p->layout()->addWidget(m_lockOnMinimizeBox);
    m_defaultPinField = edit(p, "defaultPinField");
    m_defaultPinField->setMaxLength(4);
    // Allows zero to four printable ASCII characters, space through tilde; an empty field passes
    // the validator.
    m_defaultPinField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7e]{0,4}")), m_defaultPinField));
    m_defaultPinLabel = labelFor(m_defaultPinField, p);
    form(p)->addRow(m_defaultPinLabel, m_defaultPinField);
    finish(p);
    connect(m_automaticLockBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading) return;
        m_pending.pinProtect = on;
        enableDependents();
    });
    connect(m_lockMinutesBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_loading) m_pending.protectMinutes = v;
    });
    connect(m_lockOnMinimizeBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) m_pending.pinMinimize = on;
    });

    // 4 Notifications.
    p = addPage(P::Notifications);
    m_messageLevelList = named(new QComboBox(p), "messageLevelList");
    // Three placeholders whose texts come from retranslate; this list has no handler, and accept
    // reads its index instead.
    m_messageLevelList->addItems({QString(), QString(), QString()});
    m_messageLevelLabel = labelFor(m_messageLevelList, p);
    form(p)->addRow(m_messageLevelLabel, m_messageLevelList);
    m_expiryMessagesBox = named(new QCheckBox(p), "expiryMessagesBox");
    p->layout()->addWidget(m_expiryMessagesBox);
    finish(p);
    connect(m_expiryMessagesBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) m_pending.expiryMessages = on;
    });

    // 5 Language: applied at OK.
    p = addPage(P::Language);
    m_languageList = named(new QComboBox(p), "languageList");
    m_languageList->addItems(entries(LanguageChoiceTexts));
    p->layout()->addWidget(m_languageList);
    // The heading names the page's single control, since no separate label is made for it.
    m_headings[static_cast<size_t>(P::Language)]->setBuddy(m_languageList); // the page's heading names its one field
    finish(p);
    connect(m_languageList, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index 0 stores 1000 and index 1 stores 2000.
        if (!m_loading && i >= 0) m_pending.language = (i + 1) * 1000;
    });

    // 6 Updates: a chosen interval sets the next check from the last one.
    p = addPage(P::Updates);
    m_autoUpdateBox = named(new QCheckBox(p), "autoUpdateBox");
    p->layout()->addWidget(m_autoUpdateBox);
    m_updateIntervalList = named(new QComboBox(p), "updateIntervalList");
    m_updateIntervalList->addItems(entries(UpdateIntervalTexts));
    m_updateIntervalLabel = labelFor(m_updateIntervalList, p);
    m_updateIntervalLabel->setObjectName(QStringLiteral("updateIntervalLabel"));
    form(p)->addRow(m_updateIntervalLabel, m_updateIntervalList);
    finish(p);
    connect(m_autoUpdateBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading) return;
        m_pending.autoUpdateOn = on;
        enableDependents();
    });
    // Choosing an interval also recomputes the next check from the last one, which is why load
    // must not run this handler.
    connect(m_updateIntervalList, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading || i < 0) return;
        m_pending.updateInterval = i;
        m_pending.nextUpdateCheck = nextUpdateCheckFor(m_pending.lastUpdateCheck, i);
    });

    // 7 Backup.
    p = addPage(P::Backup);
    m_autoBackupBox = named(new QCheckBox(p), "autoBackupBox");
    p->layout()->addWidget(m_autoBackupBox);
    finish(p);

    // 8 Workfolder: typed, or chosen with the folder chooser.
    p = addPage(P::WorkFolder);
    m_workFolderField = edit(p, "workFolderField");
    m_workFolderButton = named(new QPushButton(p), "workFolderButton");
    auto *folder = new QHBoxLayout;
    folder->addWidget(m_workFolderField, 1);
    folder->addWidget(m_workFolderButton);
    static_cast<QVBoxLayout *>(p->layout())->addLayout(folder);
    m_headings[static_cast<size_t>(P::WorkFolder)]->setBuddy(m_workFolderField);
    finish(p);
    connect(m_workFolderField, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_loading) m_pending.workFolder = utf8(t);
    });
    connect(m_workFolderButton, &QPushButton::clicked, this, &SettingsDialog::chooseWorkFolder);

    // 9 Shortcuts, 10 URL box, 11 user name box.
    p = addPage(P::Shortcuts);
    addLink(p, P::UrlBox, "urlKeysLink");
    addLink(p, P::UserNameBox, "userKeysLink");
    finish(p);
    // The true pass runs first, so the URL box page is added before the user name box page,
    // matching values 10 and 11.
    for (const bool url : {true, false}) {
        p = addPage(url ? P::UrlBox : P::UserNameBox);
        QFormLayout *f = form(p);
        auto &fields = url ? m_urlKeyFields : m_userKeyFields;
        const auto &labels = url ? UrlKeyLabels : UserKeyLabels;
        // Six fields per box, named urlKey1 to urlKey6 or userKey1 to userKey6; their labels are
        // fixed texts set once and not retranslated.
        for (size_t i = 0; i < 6; ++i) {
            fields[i] = new QLineEdit(p);
            fields[i]->setObjectName(QStringLiteral("%1Key%2").arg(url ? "url" : "user").arg(i + 1));
            QLabel *label = labelFor(fields[i], p);
            setLabel(label, q(labels[i]));
            f->addRow(label, fields[i]);
            // Written when editing finishes; accept copies all twelve fields again, so a field
            // still being edited at OK is not lost.
            connect(fields[i], &QLineEdit::editingFinished, this, [this, url, i] {
                auto &keys = url ? m_pending.urlKeys : m_pending.userKeys;
                keys[i] = utf8((url ? m_urlKeyFields : m_userKeyFields)[i]->text());
            });
        }
        finish(p);
    }

    // 12 Brute Force Protection: unticking it unticks the mail.
    p = addPage(P::BruteForce);
    m_bruteForceBox = named(new QCheckBox(p), "bruteForceBox");
    p->layout()->addWidget(m_bruteForceBox);
    m_attemptsBox = named(new QSpinBox(p), "attemptsBox");
    m_attemptsBox->setRange(1, 9);
    m_attemptsLabel = labelFor(m_attemptsBox, p);
    m_attemptsLabel->setObjectName(QStringLiteral("attemptsLabel"));
    form(p)->addRow(m_attemptsLabel, m_attemptsBox);
    m_mailBox = named(new QCheckBox(p), "mailBox");
    p->layout()->addWidget(m_mailBox);
    addLink(p, P::Smtp, "smtpLink");
    finish(p);
    // Unticking also unticks the mail box, whose own handler then clears mailEnabled;
    // enableDependents greys the attempt limit and mail box.
    connect(m_bruteForceBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading) return;
        m_pending.bruteForceProtection = on;
        if (!on) m_mailBox->setChecked(false);
        enableDependents();
    });
    connect(m_mailBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) m_pending.mailEnabled = on;
    });

    // 13 SMTP settings, with the two addresses of the mail to the safe.
    p = addPage(P::Smtp);
    QFormLayout *f = form(p);
    // Captures f and p by reference, so after f is reassigned on a later page the rows go into
    // that page's form.
    const auto row = [&](QLabel *&label, QLineEdit *&field, const char *name) {
        field = edit(p, name);
        label = labelFor(field, p);
        f->addRow(label, field);
    };
    row(m_smtpHostLabel, m_smtpHostField, "smtpHostField");
    row(m_smtpPortLabel, m_smtpPortField, "smtpPortField");
    row(m_smtpUserLabel, m_smtpUserField, "smtpUserField");
    // The SMTP fields have no change handlers; accept reads all of them.
    row(m_smtpPasswordLabel, m_smtpPasswordField, "smtpPasswordField");
    m_smtpPasswordField->setEchoMode(QLineEdit::Password);
    row(m_safeAddressLabel, m_safeAddressField, "safeAddressField");
    row(m_mailFromLabel, m_mailFromField, "mailFromField");
    finish(p);

    // 14 Stealth.
    p = addPage(P::Stealth);
    m_stealthModeList = named(new QComboBox(p), "stealthModeList");
    // The third entry is a fixed string, kept unchanged by retranslate.
    m_stealthModeList->addItems({QString(), QString(), QStringLiteral("2 - Strict")});
    m_stealthModeLabel = labelFor(m_stealthModeList, p);
    form(p)->addRow(m_stealthModeLabel, m_stealthModeList);
    addLink(p, P::Keyboard, "keyboardLink");
    finish(p);
    connect(m_stealthModeList, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_loading && i >= 0) m_pending.stealthMode = i;
    });

    // 15 Keyboard.
    p = addPage(P::Keyboard);
    m_keyboardSizeGroup = named(new QGroupBox(p), "keyboardSizeGroup");
    m_keyboardSizes = new QButtonGroup(this);
    auto *sizes = new QGridLayout(m_keyboardSizeGroup);
    // Two rows of three radio buttons, with button id equal to size index: i = 4 lands in row 1,
    // column 1.
    for (int i = 0; i < 6; ++i) {
        auto *b = new QRadioButton(q(KeyboardSizeTexts[static_cast<size_t>(i)]), m_keyboardSizeGroup);
        b->setObjectName(QStringLiteral("keyboardSize%1").arg(i));
        m_keyboardSizes->addButton(b, i);
        sizes->addWidget(b, i / 3, i % 3);
    }
    p->layout()->addWidget(m_keyboardSizeGroup);
    m_keyboardAnimationGroup = named(new QGroupBox(p), "keyboardAnimationGroup");
    auto *animation = new QVBoxLayout(m_keyboardAnimationGroup);
    m_enlargeKeysBox = named(new QCheckBox(m_keyboardAnimationGroup), "enlargeKeysBox");
    m_boldKeysBox = named(new QCheckBox(m_keyboardAnimationGroup), "boldKeysBox");
    m_lastVisibleBox = named(new QCheckBox(m_keyboardAnimationGroup), "lastVisibleBox");
    animation->addWidget(m_enlargeKeysBox);
    animation->addWidget(m_boldKeysBox);
    animation->addWidget(m_lastVisibleBox);
    p->layout()->addWidget(m_keyboardAnimationGroup);
    m_animationTimeList = named(new QComboBox(p), "animationTimeList");
    m_animationTimeLabel = labelFor(m_animationTimeList, p);
    m_secondsLabel = named(new QLabel(p), "secondsLabel");
    auto *time = new QHBoxLayout;
    time->addWidget(m_animationTimeLabel);
    time->addWidget(m_animationTimeList);
    time->addWidget(m_secondsLabel);
    time->addStretch(1);
    static_cast<QVBoxLayout *>(p->layout())->addLayout(time);
    addLink(p, P::Shortcuts, "programKeysLink");
    finish(p);
    // idClicked comes only from a user click, not from setChecked in load, so no m_loading check
    // is needed here.
    connect(m_keyboardSizes, &QButtonGroup::idClicked, this, [this](int id) { m_pending.keyboardSize = id; });
    connect(m_enlargeKeysBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) m_pending.keyboardEnlarge = on;
    });
    connect(m_boldKeysBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) m_pending.keyboardBold = on;
    });
    connect(m_lastVisibleBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) m_pending.keyboardLastVisible = on;
    });
    // The entries come from keyboardTimeTexts in load and must run parallel to
    // KeyboardTimeChoices.
    connect(m_animationTimeList, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_loading && i >= 0) m_pending.keyboardTime = KeyboardTimeChoices[static_cast<size_t>(i)];
    });

    // 16 Pwned: the check on leaving the user name, and the service with its key.
    p = addPage(P::Pwned);
    m_checkPwnedBox = named(new QCheckBox(p), "checkPwnedBox");
    p->layout()->addWidget(m_checkPwnedBox);
    f = form(p);
    row(m_pwnedHostLabel, m_pwnedHostField, "pwnedHostField");
    row(m_pwnedApiKeyLabel, m_pwnedApiKeyField, "pwnedApiKeyField");
    m_pwnedApiKeyField->setEchoMode(QLineEdit::Password);
    finish(p);

    // 17 Logging in: the browser that opens an item's address.
    p = addPage(P::Login);
    f = form(p);
    row(m_loginBrowserLabel, m_loginBrowserField, "loginBrowserField");
    finish(p);

    // 18 Online: the maker's site and the certificates trusted for HTTPS and SMTP.
    p = addPage(P::Online);
    f = form(p);
    row(m_onlineHostLabel, m_onlineHostField, "onlineHostField");
    row(m_caBundleLabel, m_caBundleField, "caBundleField");
    finish(p);
}

// Expands the parent so the node is visible; the page is also set directly because setCurrentItem
// sends no change signal when the node is already current.
void SettingsDialog::showPage(SettingsPage page) {
    QTreeWidgetItem *node = m_nodes[static_cast<size_t>(page)];
    if (QTreeWidgetItem *parent = node->parent()) parent->setExpanded(true);
    m_tree->setCurrentItem(node);
    m_pages->setCurrentIndex(static_cast<int>(page));
}

// Valid only because stacked indices equal enum values.
SettingsPage SettingsDialog::currentPage() const {
    return static_cast<SettingsPage>(m_pages->currentIndex());
}

// Work happens on a copy: Cancel leaves current untouched, and only an accepted dialog makes
// m_pending worth using.
bool SettingsDialog::edit(const Settings &current, const std::string &configFolder) {
    m_pending = current;
    m_configFolder = configFolder;
    load();
    return exec() == QDialog::Accepted;
}

void SettingsDialog::load() {
    // While set, every change handler ignores the widget updates below; without it, setting the
    // interval list would recompute nextUpdateCheck and an unticked brute-force box would untick
    // mail.
    m_loading = true;
    const Settings &l = m_pending;
    // An empty optional selects -1, so the list shows no entry and the stored value is kept.
    const auto choose = [](QComboBox *list, std::optional<int> index) { list->setCurrentIndex(index.value_or(-1)); };
    // The animation times follow the language in force at this opening.
    {
        QStringList times;
        for (const std::string &t : keyboardTimeTexts(l.language))
            times << q(t);
        // Rebuilt on each opening because the texts depend on the language; the clear happens
        // under m_loading, so the index reset is ignored.
        m_animationTimeList->clear();
        m_animationTimeList->addItems(times);
    }
    m_workFolderField->setText(q(l.workFolder));
    // A level outside 0 to 2 shows no entry; accept then keeps the stored level.
    choose(m_messageLevelList,
           l.messageLevel >= 0 && l.messageLevel <= 2 ? std::optional<int>(l.messageLevel) : std::nullopt);
    m_automaticLockBox->setChecked(l.pinProtect);
    m_lockOnMinimizeBox->setChecked(l.pinMinimize);
    m_lockMinutesBox->setValue(l.protectMinutes);
    m_defaultPinField->setText(q(l.defaultPin));
    for (size_t i = 0; i < 6; ++i) {
        m_urlKeyFields[i]->setText(q(l.urlKeys[i]));
        m_userKeyFields[i]->setText(q(l.userKeys[i]));
    }
    choose(m_languageList, l.language == C_UK ? 1 : 0);
    choose(m_pauseList, choiceIndex(PauseChoices, l.defaultPause));
    m_autoUpdateBox->setChecked(l.autoUpdateOn);
    m_groupsSortedBox->setChecked(l.groupsSorted);
    m_itemsSortedBox->setChecked(l.itemsSorted);
    m_expiryMessagesBox->setChecked(l.expiryMessages);
    // With automatic updates off the interval list shows no entry, although the stored interval is
    // unchanged.
    choose(m_updateIntervalList, l.autoUpdateOn ? std::optional<int>(l.updateInterval) : std::nullopt);
    choose(m_stealthModeList,
           l.stealthMode >= 0 && l.stealthMode <= 2 ? std::optional<int>(l.stealthMode) : std::nullopt);
    // A size outside the six shows no choice and stays as it is until one is clicked.
    m_keyboardSizes->setExclusive(false);
    for (QAbstractButton *b : m_keyboardSizes->buttons())
        b->setChecked(m_keyboardSizes->id(b) == l.keyboardSize);
    m_keyboardSizes->setExclusive(true);
    choose(m_animationTimeList, choiceIndex(KeyboardTimeChoices, l.keyboardTime));
    m_enlargeKeysBox->setChecked(l.keyboardEnlarge);
    m_boldKeysBox->setChecked(l.keyboardBold);
    m_lastVisibleBox->setChecked(l.keyboardLastVisible);
    m_bruteForceBox->setChecked(l.bruteForceProtection);
    m_attemptsBox->setValue(l.attemptLimit);
    // The mail box shows ticked only when brute-force protection is on, matching the rule its
    // toggled handler enforces.
    m_mailBox->setChecked(l.bruteForceProtection && l.mailEnabled);
    m_smtpHostField->setText(q(l.smtpHost));
    m_smtpPortField->setText(q(l.smtpPort));
    m_smtpUserField->setText(q(l.smtpUser));
    m_smtpPasswordField->setText(q(l.smtpPassword.reveal()));
    m_safeAddressField->setText(q(l.safeAddress));
    m_mailFromField->setText(q(l.mailFrom));
    m_checkPwnedBox->setChecked(l.checkPwned);
    m_autoBackupBox->setChecked(l.makeBackups);
    m_pwnedHostField->setText(q(l.pwnedHost));
    m_pwnedApiKeyField->setText(q(l.pwnedApiKey.reveal()));
    m_loginBrowserField->setText(q(l.loginBrowser));
    m_onlineHostField->setText(q(l.onlineHost));
    m_caBundleField->setText(q(l.caBundle));
    // Needed here because the toggled handlers that usually call it return early during loading.
    enableDependents();
    m_loading = false;
}

// Works from the boxes' checked states rather than m_pending, so it gives the same result during
// load and during edits.
void SettingsDialog::enableDependents() {
    const bool lock = m_automaticLockBox->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(m_lockAfterLabel), static_cast<QWidget *>(m_lockMinutesBox),
                       static_cast<QWidget *>(m_lockMinutesLabel)})
        w->setEnabled(lock);
    m_updateIntervalLabel->setEnabled(m_autoUpdateBox->isChecked());
    m_updateIntervalList->setEnabled(m_autoUpdateBox->isChecked());
    const bool bfp = m_bruteForceBox->isChecked();
    m_attemptsLabel->setEnabled(bfp);
    m_attemptsBox->setEnabled(bfp);
    m_mailBox->setEnabled(bfp);
}

void SettingsDialog::chooseWorkFolder() {
    // Starts the chooser in the current work folder, or in the configuration folder when none is
    // set.
    const std::string start = m_pending.workFolder.empty() ? m_configFolder : m_pending.workFolder;
    const auto folder = m_prompter.chooseFolder(utf8(uiText(m_language, Text::WorkFolder)), start);
    // A cancelled chooser returns no folder and leaves the field unchanged.
    if (!folder) return;
    m_workFolderField->setText(q(*folder)); // the field tells the pending copy
}

// Copies the fields that have no change handlers into m_pending; several addresses and hosts are
// trimmed, while the SMTP host, port, user and password and the default PIN are taken as typed.
void SettingsDialog::accept() {
    Settings &l = m_pending;
    for (size_t i = 0; i < 6; ++i) {
        l.urlKeys[i] = utf8(m_urlKeyFields[i]->text());
        l.userKeys[i] = utf8(m_userKeyFields[i]->text());
    }
    // An index of -1 means nothing was chosen, and the loaded level stays.
    if (m_messageLevelList->currentIndex() >= 0) l.messageLevel = m_messageLevelList->currentIndex();
    l.attemptLimit = m_attemptsBox->value();
    l.mailEnabled = m_mailBox->isChecked();
    l.smtpHost = utf8(m_smtpHostField->text());
    l.smtpPort = utf8(m_smtpPortField->text());
    l.smtpUser = utf8(m_smtpUserField->text());
    l.smtpPassword = Secret(utf8(m_smtpPasswordField->text()));
    l.safeAddress = utf8(m_safeAddressField->text().trimmed());
    l.mailFrom = utf8(m_mailFromField->text().trimmed());
    l.checkPwned = m_checkPwnedBox->isChecked();
    l.makeBackups = m_autoBackupBox->isChecked();
    l.pwnedHost = utf8(m_pwnedHostField->text().trimmed());
    l.pwnedApiKey = Secret(utf8(m_pwnedApiKeyField->text().trimmed()));
    l.loginBrowser = utf8(m_loginBrowserField->text().trimmed());
    l.onlineHost = utf8(m_onlineHostField->text().trimmed());
    l.caBundle = utf8(m_caBundleField->text().trimmed());
    l.defaultPin = utf8(m_defaultPinField->text());
    // On a problem the message is shown, the page named by the problem is opened and the dialog
    // stays open; QDialog::accept is reached only when the check finds none.
    if (const auto problem = pendingSettingsProblem(l)) {
        m_prompter.tell(std::string(text(m_language, problem->text)));
        showPage(problem->page);
        m_defaultPinField->setFocus();
        m_defaultPinField->selectAll();
        return;
    }
    QDialog::accept();
}

// Also stores the language, which chooseWorkFolder and accept use for their messages.
void SettingsDialog::retranslate(int language) {
    m_language = language;
    const auto t = [language](Text id) { return uiText(language, id); };
    setWindowTitle(t(Text::SettingsCaption));
    m_tree->setAccessibleName(t(Text::SettingsTree));
    // Tree node k and heading k receive the same text, again relying on tree order matching page
    // order.
    for (size_t k = 0; k < SettingsTree.size(); ++k) {
        const QString node = q(nodeText(language, SettingsTree[k].page));
        m_nodes[k]->setText(0, node);
        m_headings[k]->setText(node);
    }
    for (const auto &[link, target] : m_links) {
        // The link to the shortcuts page has its own text instead of that page's node name.
        const QString name =
            target == SettingsPage::Shortcuts ? t(Text::ProgramFunctionKeys) : q(nodeText(language, target));
        link->setText(name);
    }
    setLabel(m_pauseLabel, t(Text::DefaultPause));
    m_groupsSortedBox->setText(t(Text::GroupsSorted));
    m_itemsSortedBox->setText(t(Text::ItemsSorted));
    m_automaticLockBox->setText(t(Text::Automatic));
    m_lockAfterLabel->setText(t(Text::After));
    m_lockMinutesLabel->setText(t(Text::Minutes));
    // The minutes label is set with plain setText, so the spin box's accessible name is built here
    // from both surrounding labels.
    m_lockMinutesBox->setAccessibleName(t(Text::After) + QLatin1Char(' ') + t(Text::Minutes));
    m_lockOnMinimizeBox->setText(t(Text::OnMinimize));
    setLabel(m_defaultPinLabel, t(Text::DefaultPinLabel));
    setLabel(m_messageLevelLabel, t(Text::MessageLevelLabel));
    // setEntries keeps the chosen level while its texts change language.
    setEntries(m_messageLevelList, {t(Text::LevelLow), t(Text::LevelMiddle), t(Text::LevelHigh)});
    m_expiryMessagesBox->setText(t(Text::MessageOnDate) + QLatin1Char(' ') + t(Text::Expiring));
    m_languageList->setAccessibleName(t(Text::Language));
    m_autoUpdateBox->setText(t(Text::AutoUpdateSearch));
    setLabel(m_updateIntervalLabel, t(Text::UpdateInterval));
    m_autoBackupBox->setText(t(Text::AutomaticBackup));
    m_workFolderField->setAccessibleName(t(Text::WorkFolder));
    m_workFolderButton->setText(t(Text::BrowseButton));
    m_workFolderButton->setAccessibleName(t(Text::WorkFolder) + QStringLiteral(" ..."));
    m_bruteForceBox->setText(t(Text::BruteForceHeading));
    setLabel(m_attemptsLabel, t(Text::AttemptsAllowed));
    m_mailBox->setText(t(Text::MailLastFile));
    setLabel(m_smtpHostLabel, t(Text::SmtpHostLabel));
    setLabel(m_smtpPortLabel, t(Text::Port));
    setLabel(m_smtpUserLabel, t(Text::SmtpUserLabel));
    setLabel(m_smtpPasswordLabel, t(Text::SmtpPasswordLabel));
    setLabel(m_safeAddressLabel, t(Text::SafeAddressLabel));
    setLabel(m_mailFromLabel, t(Text::MailFromLabel));
    setLabel(m_stealthModeLabel, t(Text::StealthModeLabel));
    // The third entry is restored with the same fixed text given at creation.
    setEntries(m_stealthModeList, {t(Text::OptionOff), t(Text::OptionOn), QStringLiteral("2 - Strict")});
    m_keyboardSizeGroup->setTitle(t(Text::KeyboardSize));
    m_keyboardAnimationGroup->setTitle(t(Text::KeyboardAnimation));
    m_enlargeKeysBox->setText(t(Text::EnlargeKeys));
    m_boldKeysBox->setText(t(Text::BoldKeys));
    m_lastVisibleBox->setText(t(Text::LastCharacterVisible));
    setLabel(m_animationTimeLabel, t(Text::AnimationTime));
    m_secondsLabel->setText(t(Text::SecondsLabel));
    m_checkPwnedBox->setText(t(Text::CheckPwnedOnUserName));
    setLabel(m_pwnedHostLabel, t(Text::PwnedHostLabel));
    setLabel(m_pwnedApiKeyLabel, t(Text::PwnedApiKeyLabel));
    setLabel(m_loginBrowserLabel, t(Text::LoginBrowserLabel));
    setLabel(m_onlineHostLabel, t(Text::OnlineHostLabel));
    setLabel(m_caBundleLabel, t(Text::CaBundleLabel));
    m_okButton->setText(t(Text::EditorOk));
    m_cancelButton->setText(t(Text::EditorCancel));
    // The reset button is hidden, but it is still given its text.
    m_resetButton->setText(t(Text::Reset));
}

} // namespace rv
