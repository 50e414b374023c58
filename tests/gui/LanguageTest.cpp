/*
 * GUI tests that Qt's own texts, such as file dialog captions, standard context menus, standard
 * buttons and calendar month names, follow the application's language. LanguageChanges counts the
 * LanguageChange events the application receives, so a test can tell whether a translation was
 * installed or removed. Each helper builds a fresh Qt widget and reads one standard text from it,
 * so the result reflects whatever Qt translation is installed at that moment.
 */
#include "gui/MainWindowFixture.h"
#include "gui/ModalAnswer.h"

#include "base/FileIO.h"
#include "gui/QtTexts.h"
#include "gui/dialogs/NewPasswordDialog.h"
#include "gui/dialogs/QtPrompter.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

namespace rv {
namespace {

using namespace test;
using LanguageTest = MainWindowFixture;

// Counts the language changes the application is told of: each installed or removed translation is one.
class LanguageChanges : public QObject {
public:
    // Installed on the application itself, so it sees the LanguageChange events sent there.
    LanguageChanges() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        // Returning false lets every event go on to its receiver.
        if (object == qApp && event->type() == QEvent::LanguageChange) ++count;
        return false;
    }
};

// The caption of the folder box of Qt's own file dialog, and the first entry of a line edit's standard menu.
QString lookInCaption(QWidget *parent) {
    // Forces Qt's own dialog, since only that one has the lookInLabel widget; an empty string if
    // the label is not found.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    return label ? label->text() : QString();
}
QString firstMenuEntry(QLineEdit *field) {
    // The standard menu is the caller's to delete, hence the unique_ptr; the shortcut after the
    // tab is cut off, and a menu without actions gives an empty string.
    std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    return menu->actions().value(0) ? menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0) : QString();
}
QString cancelButton() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

TEST_F(LanguageTest, QtsOwnTextsFollowTheLanguageAndAnEnglishStartLoadsNoDutch) {
    writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n");
    // Created before start(), so it counts from the very first translation load.
    LanguageChanges changes;
    start();
    EXPECT_EQ(changes.count, 0)
        << "the Dutch start-up default loaded Qt's Dutch texts before the settings said English";
    EXPECT_EQ(lookInCaption(window.get()), "Look in:");
    EXPECT_EQ(firstMenuEntry(searchField()), "&Undo");

    // A file dialog that stands open follows the switch too.
    QFileDialog open(window.get());
    open.setOption(QFileDialog::DontUseNativeDialog);
    dutchAction()->trigger();
    EXPECT_EQ(lookInCaption(window.get()), "Zoeken in:");
    EXPECT_EQ(firstMenuEntry(searchField()), "&Ongedaan maken");
    EXPECT_EQ(cancelButton(), "Annuleren");
    // The open dialog learns of the switch only through an event, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return open.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text() == "Zoeken in:"; }, 2000));

    englishAction()->trigger();
    EXPECT_EQ(lookInCaption(window.get()), "Look in:");
    EXPECT_EQ(firstMenuEntry(searchField()), "&Undo");
    EXPECT_EQ(cancelButton(), "Cancel");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return open.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text() == "Look in:"; }, 2000));

    // The same language again changes nothing.
    const int before = changes.count;
    englishAction()->trigger();
    EXPECT_EQ(changes.count, before);
}

TEST_F(LanguageTest, TheCalendarNamesMonthsInTheLanguage) {
    start(); // Dutch
    // Builds a prompter bound to the window's settings language, so changing that setting changes
    // the calendar it shows.
    QtPrompter qtPrompter(window.get(), *window->findChild<NewPasswordDialog *>());
    qtPrompter.attach(window->app().settings.language, window->app().diagnostics);
    for (auto [language, month] : {std::pair{C_NL, QStringLiteral("maart")}, {C_UK, QStringLiteral("March")}}) {
        window->app().settings.language = language;
        QString shown;
        ModalAnswer<QDialog> answer([&](QDialog *dialog) {
            auto *calendar = dialog->findChild<QCalendarWidget *>(QStringLiteral("calendar"));
            // Month 3 read from the calendar's locale, expected in Dutch and then in English.
            if (calendar) shown = calendar->locale().standaloneMonthName(3);
            dialog->reject();
        });
        // The handler rejects the chooser, so no date comes back.
        EXPECT_FALSE(qtPrompter.chooseDate(QDate(2026, 3, 1)).has_value());
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(shown, month);
    }
}

TEST(QtTextsTest, WithoutTranslationFilesQtStaysEnglishWithoutAnError) {
    TempDir empty;
    // An empty directory holds no translation files: following Dutch must install nothing, and
    // Qt's button text stays English.
    QtTexts texts(QString::fromStdString(empty.path()));
    texts.follow(C_NL);
    EXPECT_FALSE(texts.dutchInstalled());
    EXPECT_EQ(cancelButton(), "Cancel");
    texts.follow(C_UK);
    EXPECT_FALSE(texts.dutchInstalled());
}

} // namespace
} // namespace rv
