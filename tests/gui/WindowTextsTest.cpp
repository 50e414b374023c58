// Every window walked in both languages: each text the user sees (captions, hints, titles, placeholders, menu and
// list entries, accessible names) changes with the language unless it is a wording fixed in one language, and each
// control a screen reader reaches has a name to say.
#include "gui/LoginUiFixture.h"

#include "app/TextTable.h"
#include "gui/UiText.h"
#include "gui/dialogs/InputDialog.h"
#include "gui/dialogs/NewPasswordDialog.h"
#include "gui/login/LoginSequenceDialog.h"
#include "gui/login/SequenceRecorderDialog.h"
#include "gui/passwords/ExcludedCharactersDialog.h"
#include "gui/passwords/OnScreenKeyboard.h"
#include "gui/passwords/PwnedReportDialog.h"
#include "gui/settings/SettingsDialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <map>
#include <set>

namespace rv {
namespace {

using namespace test;

// What a walk of a window found: its texts by place, and the controls without a name to announce.
struct Walk {
    std::map<QString, QString> texts;
    QStringList unnamed;
    QStringList withoutLabel; // fields that are no label's buddy
};

// A place that stays the same between the languages: the chain of object names (or class and index) from the root.
QString placeOf(const QObject *o, const QObject *root) {
    QStringList parts;
    for (; o && o != root; o = o->parent()) {
        QString part = o->objectName();
        if (part.isEmpty() && o->parent()) {
            const auto siblings = o->parent()->children();
            part = QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('#') +
                   QString::number(siblings.indexOf(const_cast<QObject *>(o)));
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

// Qt's own parts inside a control (the line edit of a spin box, the scroll buttons of a tab bar) are announced with
// the control.
bool partOfAControl(const QWidget *w) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QTabBar *>(p))
            return true;
    return false;
}

void note(Walk &walk, const QString &place, const char *what, const QString &text) {
    if (!text.isEmpty()) walk.texts[place + QLatin1Char(':') + QLatin1String(what)] = text;
}

void noteActions(Walk &walk, const QString &place, const QList<QAction *> &actions) {
    for (int i = 0; i < actions.size(); ++i) {
        const QAction *a = actions[i];
        if (a->isSeparator()) continue;
        const QString at =
            place + QStringLiteral("/action") + (a->objectName().isEmpty() ? QString::number(i) : a->objectName());
        note(walk, at, "text", a->text());
        if (a->toolTip() != QString(a->text()).remove(QLatin1Char('&'))) note(walk, at, "tip", a->toolTip());
    }
}

Walk walk(QWidget *root) {
    Walk walk;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        // Qt's own dialogs (the file dialog) and the controls inside controls are not ours to caption.
        if (partOfAControl(w)) continue;
        const QString place = placeOf(w, root);
        if (w->isWindow()) note(walk, place, "title", w->windowTitle());
        note(walk, place, "tip", w->toolTip());
        note(walk, place, "name", w->accessibleName());
        if (auto *l = qobject_cast<QLabel *>(w)) note(walk, place, "text", l->text());
        if (auto *b = qobject_cast<QAbstractButton *>(w)) note(walk, place, "text", b->text());
        if (auto *g = qobject_cast<QGroupBox *>(w)) note(walk, place, "title", g->title());
        if (auto *e = qobject_cast<QLineEdit *>(w)) note(walk, place, "placeholder", e->placeholderText());
        if (auto *e = qobject_cast<QPlainTextEdit *>(w)) note(walk, place, "placeholder", e->placeholderText());
        if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                note(walk, place + QStringLiteral("/tab") + QString::number(i), "text", t->tabText(i));
        if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                note(walk, place + QStringLiteral("/entry") + QString::number(i), "text", c->itemText(i));
        if (auto *t = qobject_cast<QTreeWidget *>(w)) {
            int i = 0;
            for (QTreeWidgetItemIterator it(t); *it; ++it, ++i)
                note(walk, place + QStringLiteral("/node") + QString::number(i), "text", (*it)->text(0));
        }
        if (auto *m = qobject_cast<QMenu *>(w)) note(walk, place, "title", m->title());
        noteActions(walk, place, w->actions());

        // A control the keyboard reaches, and every button, needs a name to announce.
        const bool reachable = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(w);
        // A field that has a caption on screen is that caption's buddy. Fields without one are named otherwise: a
        // search field by its hint, the news of the lock panel and the text of the on-screen keyboard by their
        // window.
        const bool field = qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
                           qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
        const auto *line = qobject_cast<QLineEdit *>(w);
        const bool uncaptioned = w->objectName() == QLatin1String("lockNews") ||
                                 w->objectName() == QLatin1String("keyboardText") ||
                                 (line && !line->placeholderText().isEmpty());
        if (field && !uncaptioned) {
            bool labelled = false;
            for (QLabel *l : root->findChildren<QLabel *>())
                labelled = labelled || l->buddy() == w;
            if (!labelled) walk.withoutLabel << place;
        }
        // A tab widget is announced by its tab bar, whose tabs carry the names.
        if (reachable && !w->isWindow() && !qobject_cast<QMenu *>(w) && !qobject_cast<QTabWidget *>(w)) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
                walk.unnamed << place + QStringLiteral(" (") + QLatin1String(w->metaObject()->className()) +
                                    QLatin1Char(')');
        }
    }
    return walk;
}

// The texts the same in both languages on purpose: the table's rows worded alike in Dutch and English (names like
// "URL", "&Items", "OK", and the wordings fixed in one language), and what is no word at all (the button glyphs,
// numbers, dates, the user's own data, the program's name).
bool sameOnPurpose(const QString &shown) {
    static const std::set<QString> alike = [] {
        std::set<QString> s;
        for (Text id : AllTexts) {
            const auto nl = rv::text(C_NL, id), en = rv::text(C_UK, id);
            if (nl == en && !nl.empty()) {
                QString q = QString::fromUtf8(nl.data(), static_cast<qsizetype>(nl.size()));
                s.insert(q);
                s.insert(QString(q).remove(QLatin1Char('&')));
                s.insert(q.trimmed());
            }
        }
        return s;
    }();
    // Glyphs, numbers and durations, key combinations, the typing keys of the on-screen keyboard.
    static const QRegularExpression noWord(
        QStringLiteral("^[^A-Za-z]*$|^[A-Za-z]{1,2}$|^[\\d.]+ s$|^F\\d+$|^Ctrl\\+|^https?://$|^www\\.$|^\\.[a-z]+$"));
    // The wordings fixed in one language: the program's name, key names (the login sequence editor, the on-screen
    // keyboard), the field and pause choices of the login sequence editor (they are also its commands), the language
    // and update interval lists and the strict stealth mode of the settings window.
    static const std::set<QString> fixed{
        "Rudavadu",      "Wz",        "Cp",         "Tab",    "Esc",       "Back",         "Enter",
        "Home",          "End",       "Up",         "Left",   "Right",     "Down",         "Ins",
        "Del",           "Alt",       "Ctrl",       "Shift",  "Backspace", "Caps",         "Space",
        "(none)",        "Username",  "Nederlands", "Engels", "elke dag",  "1 x per week", "1 x per 2 weken",
        "1 x per maand", "2 - Strict"};
    return alike.count(shown) || noWord.match(shown).hasMatch() || fixed.count(shown);
}

// The texts of a window that stay the same between a walk in Dutch and one in English, less those on purpose.
QStringList untranslated(const Walk &dutch, const Walk &english, const QStringList &userData) {
    QStringList faults;
    for (const auto &[place, text] : dutch.texts) {
        const auto other = english.texts.find(place);
        if (other == english.texts.end() || other->second != text) continue;
        if (sameOnPurpose(text) || userData.contains(text)) continue;
        bool fromData = false;
        for (const QString &d : userData)
            fromData = fromData || text.contains(d);
        if (!fromData) faults << place + QStringLiteral(" = \"") + text + QLatin1Char('"');
    }
    return faults;
}

class WindowTextsTest : public LoginUiFixture {
protected:
    // The user's own data on screen: the vault's names and fields, the file name.
    QStringList userData() const {
        return {QStringLiteral("Bank"), QStringLiteral("Spaarrekening"), QStringLiteral("login.zvk"),
                QStringLiteral("Zeer-Geheim-42"), QStringLiteral("https://x.example")};
    }
    void inLanguage(int language) { (language == C_NL ? dutchAction() : englishAction())->trigger(); }

    // Walks a modal window of type W that open() shows, in the language, and closes it.
    template <typename W> Walk whileShown(int language, const std::function<void()> &open) {
        inLanguage(language);
        Walk found;
        ModalAnswer<W> answer([&](W *w) {
            found = walk(w);
            w->reject();
        });
        open();
        EXPECT_TRUE(answer.answered()) << W::staticMetaObject.className();
        return found;
    }

    void check(const char *window, const Walk &dutch, const Walk &english) {
        EXPECT_GT(dutch.texts.size(), 0u) << window;
        const auto none = [window](const QStringList &faults, const char *what) {
            EXPECT_TRUE(faults.isEmpty())
                << window << ": " << what << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        };
        none(untranslated(dutch, english, userData()), "the same in both languages");
        none(dutch.unnamed, "without an accessible name in Dutch");
        none(english.unnamed, "without an accessible name in English");
        none(dutch.withoutLabel, "fields that are no caption's buddy");
    }
};

TEST_F(WindowTextsTest, TheMainWindowAndItsDialogsSpeakOneLanguageAndNameEveryControl) {
    // The settings window stays made after its first opening: the walk of the main window takes it in.
    whileShown<SettingsDialog>(C_NL, [&] { window->openSettings(); });
    inLanguage(C_NL);
    const Walk dutch = walk(window.get());
    inLanguage(C_UK);
    check("main window", dutch, walk(window.get()));
}

TEST_F(WindowTextsTest, TheOtherWindowsSpeakOneLanguageAndNameEveryControl) {
    const auto both = [&](const char *name, auto open, auto type) {
        using W = typename decltype(type)::type;
        const Walk dutch = whileShown<W>(C_NL, open);
        check(name, dutch, whileShown<W>(C_UK, open));
    };
    const auto wizard = [&] { child<QToolButton>("sequenceWizardButton")->click(); };
    both("login sequence editor", wizard, std::type_identity<LoginSequenceDialog>());
    const RecordedFields fields{[](Recording::Mark) { return QString(); }, [](Recording::Mark, const QString &) {}};
    const auto recorder = [&] {
        SequenceRecorderDialog d(window->app(), ports(), fields, window.get());
        d.record(QStringLiteral("https://x.example"));
    };
    both("sequence recorder", recorder, std::type_identity<SequenceRecorderDialog>());
    const auto input = [&] {
        InputDialog d(window.get());
        QString s;
        const int l = window->app().settings.language;
        d.ask(l, uiText(l, Text::InputCaption), uiText(l, Text::EnterPassword), true, s, {});
    };
    both("input dialog", input, std::type_identity<InputDialog>());
    const auto report = [&] { showPwnedReport(window.get(), window->app().settings.language, "[]"); };
    both("breach report", report, std::type_identity<QDialog>());

    // Windows that take the language when they are made.
    for (auto [name, make] : std::initializer_list<std::pair<const char *, std::function<QDialog *(int)>>>{
             {"excluded characters", [&](int l) { return new ExcludedCharactersDialog(l, QString(), window.get()); }},
             {"on-screen keyboard", [&](int l) {
                  window->app().settings.language = l;
                  return new OnScreenKeyboard(window->app().settings, uiText(l, Text::KeyboardEnterPassword), QString(),
                                              true, window.get());
              }}}) {
        std::unique_ptr<QDialog> nl(make(C_NL)), en(make(C_UK));
        check(name, walk(nl.get()), walk(en.get()));
    }
}

} // namespace
} // namespace rv
