/*
 * Drives the settings window through its own controls and checks what reaches the application
 * settings, the configuration file cfg() and the main window. Each test calls the fixture's
 * start() and then inSettings, which triggers the Options action and hands the open dialog to a
 * callback through ModalAnswer. The callback must close the window itself, by OK, Cancel or
 * reject. The helpers find controls by object name, report the shown page and the selected tree
 * node, and click a control after switching to the page that holds it. Once inSettings returns,
 * the tests read window->app().settings, the window's captions and the written file.
 */
#include "gui/MainWindowFixture.h"
#include "gui/ModalAnswer.h"

#include "app/SettingsEditor.h"
#include "gui/settings/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeWidget>

namespace rv {
namespace {

using namespace test;

// Substring search used to look for whole lines, or runs of lines, in the written ini text.
bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Fixture for the settings window tests; its helpers are static so the lambdas passed to
// inSettings can call them with the dialog pointer alone.
class SettingsDialogTest : public MainWindowFixture {
protected:
    // Opens the settings window from the Options menu and acts in it; the window must have come.
    void inSettings(const std::function<void(SettingsDialog *)> &act) {
        // The answer is set up before the action is triggered, so it is ready when the window
        // opens.
        ModalAnswer<SettingsDialog> answer([&](SettingsDialog *d) {
            act(d);
            // A window left open would keep the modal loop running, so it is rejected here after
            // the failure is recorded, letting the test go on.
            if (d->isVisible()) {
                ADD_FAILURE() << "the settings window is still open";
                d->reject();
            }
        });
        child<QAction>("settingsAction")->trigger();
        // Still unanswered after the trigger means the settings window never appeared.
        EXPECT_TRUE(answer.answered());
    }

    // Looks a control up by object name anywhere below the dialog; a missing one records a
    // non-fatal failure and gives nullptr.
    template <typename T> static T *in(SettingsDialog *d, const char *name) {
        T *c = d->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << "no control " << name;
        return c;
    }
    // Index of the page in the stacked widget, which the tests compare with SettingsPage numbers
    // and node positions.
    static int shownPage(SettingsDialog *d) { return in<QStackedWidget>(d, "settingsPages")->currentIndex(); }
    // The absolute position of the selected node among all nodes in display order.
    static int selectedNode(SettingsDialog *d) {
        auto *tree = in<QTreeWidget>(d, "settingsTree");
        int k = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it, ++k)
            if (*it == tree->currentItem()) return k;
        return -1;
    }
    // Presses OK with a real mouse click, so the button's own click path runs rather than a direct
    // accept().
    static void ok(SettingsDialog *d) { QTest::mouseClick(in<QPushButton>(d, "okButton"), Qt::LeftButton); }
    static void click(SettingsDialog *d, const char *name) {
        // Clicking a control on a hidden page would not reach it, so its page is shown first.
        QWidget *w = in<QWidget>(d, name);
        // The page number is read from the parent's object name after its first four characters;
        // for a parent whose name is four letters followed by 12 this shows page 12. A name with
        // no number after those four characters reads as 0, the General page.
        d->showPage(static_cast<SettingsPage>(w->parentWidget()->objectName().mid(4).toInt()));
        // Clicks four pixels in from the left edge at half height, a point inside even narrow
        // controls such as check boxes and links.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    }
    // Collects the item texts of a combo box in list order, for comparing whole lists at once.
    static QStringList entries(QComboBox *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
};

// Leaves the dialog three ways without OK and checks that every change is dropped while the last
// shown page is remembered.
TEST_F(SettingsDialogTest, CancelEscapeAndCloseDropTheChangesAndThePageStays) {
    start();
    // Copy of the settings before any change, used to show that leaving without OK takes nothing
    // over.
    const Settings before = window->app().settings;
    // Each entry pairs a name for the trace with one way of leaving: the Cancel button, Escape
    // pressed in a combo box, or closing the window.
    const std::vector<std::pair<const char *, std::function<void(SettingsDialog *)>>> ways{
        {"Cancel", [](SettingsDialog *d) { QTest::mouseClick(in<QPushButton>(d, "cancelButton"), Qt::LeftButton); }},
        {"Escape", [](SettingsDialog *d) { QTest::keyClick(in<QComboBox>(d, "pauseList"), Qt::Key_Escape); }},
        {"close button", [](SettingsDialog *d) { d->close(); }},
    };
    for (const auto &[way, leave] : ways) {
        SCOPED_TRACE(way);
        inSettings([&](SettingsDialog *d) {
            // The link sits on the General page and jumps to page 1, the page that has to be
            // remembered.
            click(d, "pauseLink");
            EXPECT_EQ(shownPage(d), 1);
            in<QComboBox>(d, "pauseList")->setCurrentIndex(8); // 2 s
            // Index 1 of the language list is English, while the run starts in Dutch.
            in<QComboBox>(d, "languageList")->setCurrentIndex(1);
            in<QCheckBox>(d, "bruteForceBox")->setChecked(true);
            in<QLineEdit>(d, "smtpHostField")->setText("smtp.example.org");
            in<QLineEdit>(d, "urlKey1")->setText(".org");
            leave(d);
        });
        // Nothing typed in the dialog may reach the settings: pause, language, protection, mail
        // host and URL keys all keep their old values.
        EXPECT_EQ(window->app().settings.defaultPause, before.defaultPause);
        EXPECT_EQ(window->app().settings.language, C_NL);
        EXPECT_FALSE(window->app().settings.bruteForceProtection);
        EXPECT_EQ(window->app().settings.smtpHost, "");
        EXPECT_EQ(window->app().settings.urlKeys, before.urlKeys);
        // The File menu still has its Dutch caption, so the language was not applied either.
        EXPECT_EQ(fileMenu()->title(), "&Bestand");
        inSettings([&](SettingsDialog *d) {
            // The second opening starts on the page shown when the first one was left, even though
            // it was left without OK.
            EXPECT_EQ(shownPage(d), 1) << "the page of the last opening";
            EXPECT_EQ(selectedNode(d), 1);
            // The fields show the stored values again, "1 s" being the start value of the pause.
            EXPECT_EQ(in<QComboBox>(d, "pauseList")->currentText(), "1 s");
            EXPECT_EQ(in<QComboBox>(d, "languageList")->currentIndex(), 0);
            EXPECT_FALSE(in<QCheckBox>(d, "bruteForceBox")->isChecked());
            EXPECT_EQ(in<QLineEdit>(d, "smtpHostField")->text(), "");
            EXPECT_EQ(in<QLineEdit>(d, "urlKey1")->text(), ".com");
            // Leaves on the General page, so the next way's first opening starts from page 0 again
            // before its link is clicked.
            d->showPage(SettingsPage::General);
            d->reject();
        });
    }
    // Leaving without OK never creates the configuration file.
    EXPECT_FALSE(fileExists(cfg())) << "nothing written";
}

// Checks that tree nodes and pages line up one to one, and that each link on a page selects both
// its page and its node.
TEST_F(SettingsDialogTest, EveryNodeShowsItsPageAndEveryLinkJumpsToItsPage) {
    start();
    inSettings([&](SettingsDialog *d) {
        auto *tree = in<QTreeWidget>(d, "settingsTree");
        // Node k shows page k, children of collapsed parents too.
        tree->collapseAll();
        int k = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it, ++k) {
            // Making an item current must switch the stacked page, even for a node whose parent is
            // collapsed.
            tree->setCurrentItem(*it);
            EXPECT_EQ(shownPage(d), k);
            // Each page has a heading label named heading plus its index, whose text must equal
            // the node's caption.
            EXPECT_EQ(in<QLabel>(d, QStringLiteral("heading%1").arg(k).toLatin1())->text(), (*it)->text(0));
        }
        // The walk ends after exactly one node per page.
        EXPECT_EQ(k, SettingsPageCount);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "Algemeen");
        EXPECT_EQ(tree->topLevelItem(2)->text(0), "Brute Force Protection");
        // Link object name and the page it should open; the page index doubles as the expected
        // node position, because the two line up.
        const std::vector<std::pair<const char *, int>> links{
            {"pauseLink", 1},      {"sortingLink", 2},   {"protectionLink", 3}, {"notificationsLink", 4},
            {"languageLink", 5},   {"updatesLink", 6},   {"backupLink", 7},     {"workFolderLink", 8},
            {"urlKeysLink", 10},   {"userKeysLink", 11}, {"smtpLink", 13},      {"keyboardLink", 15},
            {"programKeysLink", 9}};
        for (const auto &[link, page] : links) {
            SCOPED_TRACE(link);
            // click first shows the page holding the link, which is not always the General page.
            click(d, link);
            EXPECT_EQ(shownPage(d), page);
            EXPECT_EQ(selectedNode(d), page);
        }
        d->reject();
    });
}

// The next update check is set from the stored last check plus the chosen interval, and switching
// the automatic check off and on again leaves that date.
TEST_F(SettingsDialogTest, AChosenUpdateIntervalSetsTheNextCheckFromTheLastOne) {
    // Starts with the automatic check on (-1 is the file's true), interval 0, a last check date
    // and a next check one day later.
    writeFile(cfg(), "[UPDATE]\nAuto=-1\nInterval=0\nLastDate=01-03-2024\nNextDate=02-03-2024\n");
    start();
    // Each interval index paired with the expected next check: index 3 is the last check plus 28
    // days, 2 plus 14, 1 plus 7 and 0 plus 1.
    const std::vector<std::pair<int, QDate>> cases{
        {3, QDate(2024, 3, 29)}, {2, QDate(2024, 3, 15)}, {1, QDate(2024, 3, 8)}, {0, QDate(2024, 3, 2)}};
    for (const auto &[interval, next] : cases) {
        SCOPED_TRACE(interval);
        inSettings([&](SettingsDialog *d) {
            in<QComboBox>(d, "updateIntervalList")->setCurrentIndex(interval);
            ok(d);
        });
        EXPECT_EQ(window->app().settings.updateInterval, interval);
        EXPECT_EQ(window->app().settings.nextUpdateCheck, next);
        // The last check date is never moved by choosing an interval.
        EXPECT_EQ(window->app().settings.lastUpdateCheck, QDate(2024, 3, 1));
        // The file holds the next check as NextDate in dd-MM-yyyy form.
        EXPECT_TRUE(contains(readFile(cfg()), "NextDate=" + next.toString("dd-MM-yyyy").toStdString()));
    }

    // Switching the automatic check off and on leaves the date; off, the interval shows no entry and is disabled.
    inSettings([&](SettingsDialog *d) {
        // Interval 3 is chosen first, so the next check is last check plus 28 days before the
        // automatic check is switched off.
        in<QComboBox>(d, "updateIntervalList")->setCurrentIndex(3);
        click(d, "autoUpdateBox");
        EXPECT_FALSE(in<QComboBox>(d, "updateIntervalList")->isEnabled());
        ok(d);
    });
    EXPECT_FALSE(window->app().settings.autoUpdateOn);
    EXPECT_EQ(window->app().settings.nextUpdateCheck, QDate(2024, 3, 29));
    inSettings([&](SettingsDialog *d) {
        // While the check is off, the interval list opens with no entry selected (-1).
        EXPECT_EQ(in<QComboBox>(d, "updateIntervalList")->currentIndex(), -1);
        click(d, "autoUpdateBox");
        EXPECT_TRUE(in<QComboBox>(d, "updateIntervalList")->isEnabled());
        ok(d);
    });
    EXPECT_TRUE(window->app().settings.autoUpdateOn);
    EXPECT_EQ(window->app().settings.nextUpdateCheck, QDate(2024, 3, 29));
    // Switching the check on again restores interval 3 and keeps the date reached with it.
    EXPECT_EQ(window->app().settings.updateInterval, 3);
}

// Unticking the protection unticks and disables the mail box and the attempt count; OK then stores
// 0 attempts and an empty count in the file.
TEST_F(SettingsDialogTest, UntickingTheProtectionUnticksTheMailAndOkStoresNoAttempts) {
    // Protection on with 3 attempts and mail on; -1 is the file's true.
    writeFile(cfg(), "[BRUTE FORCE PROTECTION]\nBfp=-1\nBfpAantal=3\nMail=-1\n");
    start();
    // The status bar panel reflects the protection read from the file at start.
    ASSERT_EQ(bruteForceStatus()->text(), "Brute Force Protection = Aan (incl. Kluis)");
    inSettings([&](SettingsDialog *d) {
        EXPECT_TRUE(in<QCheckBox>(d, "mailBox")->isChecked());
        EXPECT_EQ(in<QSpinBox>(d, "attemptsBox")->value(), 3);
        // Unticking clears and disables the mail box and disables the attempt count at once,
        // before OK.
        click(d, "bruteForceBox");
        EXPECT_FALSE(in<QCheckBox>(d, "mailBox")->isChecked());
        EXPECT_FALSE(in<QCheckBox>(d, "mailBox")->isEnabled());
        EXPECT_FALSE(in<QSpinBox>(d, "attemptsBox")->isEnabled());
        ok(d);
    });
    const Settings &s = window->app().settings;
    EXPECT_FALSE(s.bruteForceProtection);
    // With the protection off, the attempt limit is stored as 0 and written as an empty BfpAantal
    // value.
    EXPECT_EQ(s.attemptLimit, 0);
    EXPECT_FALSE(s.mailEnabled);
    EXPECT_EQ(bruteForceStatus()->text(), "Brute Force Protection = Uit");
    // The session switch set for this run is not changed by the settings dialog.
    EXPECT_TRUE(window->app().session.bruteForceSwitch) << "the protection of this run stays";
    const std::string ini = readFile(cfg());
    // Protection, attempt count and mail follow each other on consecutive lines of the written
    // section.
    EXPECT_TRUE(contains(ini, "Bfp=0\nBfpAantal=\nMail=0\n")) << ini;

    // Ticked again with 5 attempts: in force again, since the File menu switch stayed on.
    inSettings([&](SettingsDialog *d) {
        // Ticking again enables the attempt count, which is then set to 5 before OK.
        click(d, "bruteForceBox");
        in<QSpinBox>(d, "attemptsBox")->setValue(5);
        ok(d);
    });
    EXPECT_EQ(s.attemptLimit, 5);
    // The status panel shows the protection on again; the mail box, cleared by the untick, was not
    // ticked again.
    EXPECT_EQ(bruteForceStatus()->text(), "Brute Force Protection = Aan (excl. Kluis)");
}

// OK copies each control into the settings, writes the file even when nothing changed and emits
// settingsCommitted once per OK.
TEST_F(SettingsDialogTest, OkTakesTheValuesWritesTheFileAndTellsTheLockTimers) {
    start();
    ASSERT_FALSE(fileExists(cfg()));
    // Counts the signal that tells listeners, such as the lock timers, that new settings are in
    // force.
    QSignalSpy committed(window.get(), &MainWindow::settingsCommitted);
    inSettings([&](SettingsDialog *d) { ok(d); });
    EXPECT_TRUE(fileExists(cfg())) << "written also when nothing changed";
    EXPECT_EQ(committed.count(), 1);

    inSettings([&](SettingsDialog *d) {
        // With no stored value, keyboard size 1 is the one ticked.
        EXPECT_TRUE(in<QRadioButton>(d, "keyboardSize1")->isChecked()) << "size 1 is 30";
        // The minutes box is only enabled while the automatic lock is ticked.
        EXPECT_FALSE(in<QSpinBox>(d, "lockMinutesBox")->isEnabled());
        click(d, "automaticLockBox");
        EXPECT_TRUE(in<QSpinBox>(d, "lockMinutesBox")->isEnabled());
        in<QSpinBox>(d, "lockMinutesBox")->setValue(10);
        click(d, "lockOnMinimizeBox");
        in<QComboBox>(d, "pauseList")->setCurrentIndex(13); // 7.5 s
        in<QComboBox>(d, "messageLevelList")->setCurrentIndex(0);
        in<QComboBox>(d, "stealthModeList")->setCurrentIndex(2);
        // A radio button's click() changes the choice without needing its page to be shown.
        in<QRadioButton>(d, "keyboardSize4")->click();
        // Index 1 of the animation list is 0.75 s, stored as 750 ms.
        in<QComboBox>(d, "animationTimeList")->setCurrentIndex(1);
        click(d, "groupsSortedBox");
        // userKey6 is the sixth key field; it lands in userKeys[5] and is written as Key[6], so
        // the field names and the file count from 1 while the vector counts from 0.
        in<QLineEdit>(d, "userKey6")->setText("@example.org");
        ok(d);
    });
    EXPECT_EQ(committed.count(), 2);
    const Settings &s = window->app().settings;
    EXPECT_TRUE(s.pinProtect);
    EXPECT_EQ(s.protectMinutes, 10);
    EXPECT_TRUE(s.pinMinimize);
    // Index 13 of the pause list is 7.5 s, stored as 7500 ms.
    EXPECT_EQ(s.defaultPause, 7500);
    EXPECT_EQ(s.messageLevel, 0);
    EXPECT_EQ(s.stealthMode, 2);
    EXPECT_EQ(s.keyboardSize, 4);
    EXPECT_EQ(s.keyboardTime, 750);
    EXPECT_TRUE(s.groupsSorted);
    EXPECT_EQ(s.userKeys[5], "@example.org");
    // The stealth status panel follows the new mode at once.
    EXPECT_EQ(stealthStatus()->text(), "StealthMode = Strict");
    // The Groups menu's sort action keeps its state; only the stored flag changes.
    EXPECT_FALSE(sortGroupsAction()->isChecked()) << "the lists take the sort flags at the next start";
    const std::string ini = readFile(cfg());
    // Each expected text must occur in the file as written, including the line breaks inside a
    // section.
    for (const char *line :
         {"PinProtect=-1\nProtectTime=10\nProtectOnMinimize=-1", "Sleep=7500", "SMode=0", "StealthMode=2",
          "KeyboardSize=4", "KeyboardTime=750", "[GROUPS]\nSorted=-1", "Key[6]=@example.org"})
        EXPECT_TRUE(contains(ini, line)) << line << "\n" << ini;
}

// Values read from the file that match no list entry leave the lists unselected and survive an OK
// that chooses nothing.
TEST_F(SettingsDialogTest, APauseOutsideTheListStaysUnlessOneIsChosen) {
    // A pause of 1100 ms and keyboard size 9 are not among the choices offered.
    writeFile(cfg(), "[TIME]\nSleep=1100\n[STEALTH]\nKeyboardSize=9\n");
    start();
    inSettings([&](SettingsDialog *d) {
        // -1 means no pause entry is selected.
        EXPECT_EQ(in<QComboBox>(d, "pauseList")->currentIndex(), -1);
        // Checks the six size buttons numbered 0 to 5; none fits size 9.
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(in<QRadioButton>(d, QStringLiteral("keyboardSize%1").arg(i).toLatin1())->isChecked());
        ok(d);
    });
    // Since no entry was chosen, OK keeps the value read from the file.
    EXPECT_EQ(window->app().settings.defaultPause, 1100);
    EXPECT_EQ(window->app().settings.keyboardSize, 9);
}

// A new language takes effect only at OK, and then for menus, actions, status panels, the dialog's
// own texts and the time lists' decimal sign.
TEST_F(SettingsDialogTest, TheLanguageIsAppliedAtOnceAndTheTimesFollowIt) {
    start();
    inSettings([&](SettingsDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Instellingen");
        // The Dutch lists use a decimal comma.
        EXPECT_EQ(entries(in<QComboBox>(d, "animationTimeList")),
                  (QStringList{"0,5", "0,75", "1", "1,25", "1,5", "1,75", "2"}));
        // Index 1 is English; choosing it changes nothing until OK.
        in<QComboBox>(d, "languageList")->setCurrentIndex(1);
        EXPECT_EQ(d->windowTitle(), "Instellingen") << "only at OK";
        ok(d);
    });
    EXPECT_EQ(window->app().settings.language, C_UK);
    EXPECT_EQ(fileMenu()->title(), "&File");
    EXPECT_EQ(child<QAction>("settingsAction")->text(), "Settings");
    EXPECT_EQ(stealthStatus()->text(), "StealthMode = Off");
    EXPECT_TRUE(englishAction()->isChecked());
    // The language is written as Taal=UK.
    EXPECT_TRUE(contains(readFile(cfg()), "Taal=UK"));
    inSettings([&](SettingsDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Settings");
        EXPECT_EQ(in<QTreeWidget>(d, "settingsTree")->topLevelItem(0)->text(0), "General");
        EXPECT_EQ(in<QCheckBox>(d, "expiryMessagesBox")->text(), "Message on date expireing");
        // The English lists use a decimal point.
        EXPECT_EQ(entries(in<QComboBox>(d, "animationTimeList")),
                  (QStringList{"0.5", "0.75", "1", "1.25", "1.5", "1.75", "2"}));
        EXPECT_EQ(entries(in<QComboBox>(d, "stealthModeList")), (QStringList{"0 - Off", "1 - On", "2 - Strict"}));
        d->reject();
    });
}

// A double click on a status panel opens the settings window on that panel's page and selects its
// node.
TEST_F(SettingsDialogTest, ADoubleClickOnAStatusPanelOpensItsPage) {
    start();
    // Each status panel with the page it must open.
    const std::vector<std::pair<const char *, int>> panels{{"stealthStatus", 14}, {"bruteForceStatus", 12}};
    for (const auto &[panel, page] : panels) {
        SCOPED_TRACE(panel);
        int shown = -1, node = -1;
        // The dialog is opened by the double click here, not by the menu action, so the
        // ModalAnswer is set up directly instead of through inSettings.
        ModalAnswer<SettingsDialog> answer([&](SettingsDialog *d) {
            shown = shownPage(d);
            node = selectedNode(d);
            d->reject();
        });
        QTest::mouseDClick(child<QLabel>(panel), Qt::LeftButton);
        // qWaitFor keeps processing events for up to 5000 ms, since the dialog may open after
        // mouseDClick has returned.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.answered(); }, 5000));
        EXPECT_EQ(shown, page);
        EXPECT_EQ(node, page);
    }
    // The menu opens it on the page shown last.
    inSettings([&](SettingsDialog *d) {
        // The last panel opened page 12, and the menu reopens on that page.
        EXPECT_EQ(shownPage(d), 12);
        d->reject();
    });
}

// The folder chooser starts in the configuration folder while the field is empty and in the chosen
// folder once one is set.
TEST_F(SettingsDialogTest, TheFolderChooserStartsInTheWorkFolderOrTheConfigurationFolder) {
    start();
    // Three scripted answers to the folder chooser, in order: cancelled, the vault folder,
    // cancelled.
    prompter.folder(std::nullopt).folder(vaults.path()).folder(std::nullopt);
    inSettings([&](SettingsDialog *d) {
        // A cancelled choice leaves the field as it was.
        click(d, "workFolderButton"); // cancelled
        EXPECT_EQ(in<QLineEdit>(d, "workFolderField")->text(), "");
        click(d, "workFolderButton");
        EXPECT_EQ(in<QLineEdit>(d, "workFolderField")->text().toStdString(), vaults.path());
        click(d, "workFolderButton"); // now from the chosen folder, and cancelled
        ok(d);
    });
    // Each chooser opening is recorded as a question whose text holds the folder it started in.
    ASSERT_EQ(prompter.questions.size(), 3u);
    EXPECT_EQ(prompter.questions[0].text, config.path());
    EXPECT_EQ(prompter.questions[2].text, vaults.path());
    // The third, cancelled opening leaves the folder chosen by the second.
    EXPECT_EQ(window->app().settings.workFolder, vaults.path());
}

// The text fields of the login, breach check, mail, online and PIN settings are stored, written
// and read back at the next start; the two secrets never appear in the file.
TEST_F(SettingsDialogTest, TheFieldsOfTheAddedSettingsRoundTripAndSecretsStayProtected) {
    start();
    // Object name of each line edit with the value typed into it and expected back after a
    // restart.
    const std::vector<std::pair<const char *, QString>> fields{
        {"loginBrowserField", "firefox --new-window"},
        {"pwnedHostField", "127.0.0.1:8443"},
        {"pwnedApiKeyField", "api-key-0123456789"},
        {"safeAddressField", "kluis@example.org"},
        {"mailFromField", "rudavadu@example.org"},
        {"smtpPasswordField", "smtp-wachtwoord-42"},
        {"onlineHostField", "127.0.0.1:8080"},
        {"caBundleField", "/etc/ssl/test-ca.pem"},
        {"defaultPinField", "4321"},
    };
    inSettings([&](SettingsDialog *d) {
        // The API key and the SMTP password are masked while typed.
        EXPECT_EQ(in<QLineEdit>(d, "pwnedApiKeyField")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(in<QLineEdit>(d, "smtpPasswordField")->echoMode(), QLineEdit::Password);
        // With no stored value the default PIN field shows 0000.
        EXPECT_EQ(in<QLineEdit>(d, "defaultPinField")->text(), "0000");
        for (const auto &[name, value] : fields)
            in<QLineEdit>(d, name)->setText(value);
        ok(d);
    });
    const Settings &s = window->app().settings;
    EXPECT_EQ(s.loginBrowser, "firefox --new-window");
    // The API key is held as a secret type; reveal() gives the plain text for comparing.
    EXPECT_EQ(s.pwnedApiKey.reveal(), "api-key-0123456789");
    EXPECT_EQ(s.defaultPin, "4321");
    const std::string ini = readFile(cfg());
    // Neither secret may appear in plain text in the written file.
    EXPECT_FALSE(contains(ini, "api-key-0123456789")) << ini;
    EXPECT_FALSE(contains(ini, "smtp-wachtwoord-42")) << ini;
    // Lines expected in the file; CheckPwned stays 0 because only the host field was changed.
    for (const char *line : {"[LOGIN]\nBrowser=firefox --new-window", "SafeAddress=kluis@example.org",
                             "MailFrom=rudavadu@example.org", "[PWNED]\nCheckPwned=0\nHost=127.0.0.1:8443",
                             "[ONLINE]\nHost=127.0.0.1:8080\nCaBundle=/etc/ssl/test-ca.pem", "DefaultPin=4321"})
        EXPECT_TRUE(contains(ini, line)) << line << "\n" << ini;

    // The next start reads them back into the window.
    closing();
    start();
    inSettings([&](SettingsDialog *d) {
        for (const auto &[name, value] : fields)
            EXPECT_EQ(in<QLineEdit>(d, name)->text(), value) << name;
        // Emptied hosts fall back to their defaults.
        in<QLineEdit>(d, "onlineHostField")->clear();
        in<QLineEdit>(d, "pwnedHostField")->clear();
        ok(d);
    });
    // An emptied host field stores the default host, not an empty string.
    EXPECT_EQ(window->app().settings.onlineHost, DefaultOnlineHost);
    EXPECT_EQ(window->app().settings.pwnedHost, DefaultBreachHost);
}

// OK refuses a default PIN that is not four characters long, keeps the window open on the
// protection page and applies none of the other changes until a valid PIN is given.
TEST_F(SettingsDialogTest, ADefaultPinOfOtherThanFourCharactersIsRefusedAndNothingChanges) {
    start();
    inSettings([&](SettingsDialog *d) {
        // Index 2 of the pause list is 500 ms, which must still be taken once OK succeeds.
        in<QComboBox>(d, "pauseList")->setCurrentIndex(2);
        auto *pin = in<QLineEdit>(d, "defaultPinField");
        pin->setText("123");
        ok(d);
        // The refused OK leaves the dialog open and shows the page holding the PIN.
        EXPECT_TRUE(d->isVisible()) << "OK does not close";
        EXPECT_EQ(shownPage(d), static_cast<int>(SettingsPage::Protection));
        // Exactly one message, saying that four characters are needed.
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_TRUE(contains(prompter.messages[0], "vier tekens"));
        // A key event carrying a letter with an accent, sent straight to the field.
        QKeyEvent accent(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
        QApplication::sendEvent(pin, &accent); // a letter with an accent is refused
        EXPECT_EQ(pin->text(), "123");
        QTest::keyClicks(pin, "4321"); // the refused PIN is selected: typing replaces it
        EXPECT_EQ(pin->text(), "4321");
        // The second OK, with a valid PIN, closes the dialog and takes all the changes.
        ok(d);
    });
    EXPECT_EQ(window->app().settings.defaultPin, "4321");
    // The pause changed before the refused OK is applied with the second one.
    EXPECT_EQ(window->app().settings.defaultPause, 500);
}

} // namespace
} // namespace rv
