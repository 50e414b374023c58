#pragma once

#include "app/Settings.h"
#include "app/SettingsEditor.h"

#include <QDialog>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace rv {

class Prompter;

// The settings window: a tree of topics beside one page per topic. Its controls change a pending copy of the
// settings only; edit() returns true for OK, and the caller takes pending(). Cancel, Escape and the close button
// drop the pending values. The page shown stays from one opening to the next.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(Prompter &prompter, int language, QWidget *parent = nullptr);

    // Shows the window modally with the values of current on the page last shown. configFolder is where the folder
    // chooser starts when no work folder is set.
    bool edit(const Settings &current, const std::string &configFolder);
    const Settings &pending() const { return m_pending; }

    // Selects the page's node and shows the page.
    void showPage(SettingsPage page);
    SettingsPage currentPage() const;

    void retranslate(int language);

    // OK: takes the fields that count only at OK and closes, unless a value cannot be kept (then it says why and
    // shows the field).
    void accept() override;

private:
    void createPages();
    QWidget *addPage(SettingsPage page);
    QPushButton *addLink(QWidget *page, SettingsPage target, const char *name);
    void load();
    void enableDependents();
    void chooseWorkFolder();

    Prompter &m_prompter;
    int m_language;
    Settings m_pending;
    std::string m_configFolder;
    bool m_loading = false;

    QTreeWidget *m_tree;
    std::vector<QTreeWidgetItem *> m_nodes; // node k shows page k
    QStackedWidget *m_pages;
    std::array<QLabel *, SettingsPageCount> m_headings{};
    std::vector<std::pair<QPushButton *, SettingsPage>> m_links;

    QLabel *m_pauseLabel;
    QComboBox *m_pauseList;
    QCheckBox *m_groupsSortedBox;
    QCheckBox *m_itemsSortedBox;
    QCheckBox *m_automaticLockBox;
    QLabel *m_lockAfterLabel;
    QSpinBox *m_lockMinutesBox;
    QLabel *m_lockMinutesLabel;
    QCheckBox *m_lockOnMinimizeBox;
    QLabel *m_defaultPinLabel;
    QLineEdit *m_defaultPinField;
    QLabel *m_messageLevelLabel;
    QComboBox *m_messageLevelList;
    QCheckBox *m_expiryMessagesBox;
    QComboBox *m_languageList;
    QCheckBox *m_autoUpdateBox;
    QLabel *m_updateIntervalLabel;
    QComboBox *m_updateIntervalList;
    QCheckBox *m_autoBackupBox;
    QLineEdit *m_workFolderField;
    QPushButton *m_workFolderButton;
    std::array<QLineEdit *, 6> m_urlKeyFields{};
    std::array<QLineEdit *, 6> m_userKeyFields{};
    QCheckBox *m_bruteForceBox;
    QLabel *m_attemptsLabel;
    QSpinBox *m_attemptsBox;
    QCheckBox *m_mailBox;
    QLabel *m_smtpHostLabel;
    QLineEdit *m_smtpHostField;
    QLabel *m_smtpPortLabel;
    QLineEdit *m_smtpPortField;
    QLabel *m_smtpUserLabel;
    QLineEdit *m_smtpUserField;
    QLabel *m_smtpPasswordLabel;
    QLineEdit *m_smtpPasswordField;
    QLabel *m_safeAddressLabel;
    QLineEdit *m_safeAddressField;
    QLabel *m_mailFromLabel;
    QLineEdit *m_mailFromField;
    QLabel *m_stealthModeLabel;
    QComboBox *m_stealthModeList;
    QGroupBox *m_keyboardSizeGroup;
    QButtonGroup *m_keyboardSizes;
    QGroupBox *m_keyboardAnimationGroup;
    QCheckBox *m_enlargeKeysBox;
    QCheckBox *m_boldKeysBox;
    QCheckBox *m_lastVisibleBox;
    QLabel *m_animationTimeLabel;
    QComboBox *m_animationTimeList;
    QLabel *m_secondsLabel;
    QCheckBox *m_checkPwnedBox;
    QLabel *m_pwnedHostLabel;
    QLineEdit *m_pwnedHostField;
    QLabel *m_pwnedApiKeyLabel;
    QLineEdit *m_pwnedApiKeyField;
    QLabel *m_loginBrowserLabel;
    QLineEdit *m_loginBrowserField;
    QLabel *m_onlineHostLabel;
    QLineEdit *m_onlineHostField;
    QLabel *m_caBundleLabel;
    QLineEdit *m_caBundleField;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    QPushButton *m_resetButton;
};

} // namespace rv
