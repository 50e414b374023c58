#include "gui/MainWindowFixture.h"

#include "gui/Icons.h"
#include "gui/StateColours.h"
#include "vault/VaultEditing.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPalette>
#include <QStyle>
#include <QToolBar>

namespace rv {
namespace {

using namespace test;

QPalette lightPalette() {
    return QApplication::style()->standardPalette();
}

// A dark desktop's palette, as a dark theme gives it to Qt.
QPalette darkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), dim(127, 127, 127);
    for (auto [role, colour] :
         std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{{QPalette::Window, window},
                                                                       {QPalette::WindowText, text},
                                                                       {QPalette::Base, base},
                                                                       {QPalette::AlternateBase, window},
                                                                       {QPalette::Text, text},
                                                                       {QPalette::Button, window},
                                                                       {QPalette::ButtonText, text},
                                                                       {QPalette::ToolTipBase, base},
                                                                       {QPalette::ToolTipText, text},
                                                                       {QPalette::PlaceholderText, dim},
                                                                       {QPalette::Highlight, QColor(42, 130, 218)},
                                                                       {QPalette::HighlightedText, Qt::white},
                                                                       {QPalette::Link, QColor(90, 160, 240)},
                                                                       {QPalette::Light, window.lighter(150)},
                                                                       {QPalette::Midlight, window.lighter(125)},
                                                                       {QPalette::Mid, window.darker(120)},
                                                                       {QPalette::Dark, window.darker(150)},
                                                                       {QPalette::Shadow, Qt::black}})
        p.setColor(role, colour);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    return p;
}

// The colour that fills most of a widget's place in the window: its background as it is painted.
QColor paintedBackground(QWidget *w) {
    const QImage shot = w->window()->grab(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size())).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > mostCount) most = it.key(), mostCount = it.value();
    return QColor(most);
}

// The strongest colour of an icon: its opaque pixel farthest from grey.
QColor glyphColour(const QIcon &icon, const QColor &background) {
    const QImage image = icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor best;
    double bestContrast = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 250) continue;
            if (const double r = contrastRatio(c, background); r > bestContrast) best = c, bestContrast = r;
        }
    return best;
}

bool samePixels(const QImage &a, const QImage &b) {
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// The main window as a desktop without an icon theme shows it.
class Look : public MainWindowFixture {
protected:
    QString themeBefore = QIcon::themeName();
    QStringList searchPathsBefore = QIcon::themeSearchPaths();
    QPalette paletteBefore = QApplication::palette();

    void SetUp() override { QIcon::setThemeName(QString()); }
    void TearDown() override {
        QIcon::setThemeName(themeBefore);
        QIcon::setThemeSearchPaths(searchPathsBefore);
        QApplication::setPalette(paletteBefore);
    }

    QToolBar *toolBar() const { return child<QToolBar>("mainToolBar"); }
    std::vector<QAction *> toolActions() const {
        std::vector<QAction *> all;
        for (QAction *a : toolBar()->actions())
            if (!a->isSeparator()) all.push_back(a);
        return all;
    }

    // Takes a new palette as the desktop would hand it over, and lets every window follow it.
    static void usePalette(const QPalette &palette) {
        QApplication::setPalette(palette);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // A group "Proef" with an item "Toets", chosen.
    Item &chooseItem() {
        prompter.text("Proef");
        addGroupAction()->trigger();
        EXPECT_TRUE(selectName(groupList(), "Proef"));
        prompter.text("Toets");
        addItemAction()->trigger();
        EXPECT_TRUE(selectName(itemList(), "Toets"));
        return *findItem(window->app().vault, "Proef", "Toets");
    }
};

TEST_F(Look, ToolBarIconsAreScalableDrawingsOfTheirOwnWithoutAnIconTheme) {
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg")) << "Qt's SVG plugin (libqt6svg6) is missing";
    for (const QString &theme : {QString(), QStringLiteral("no-such-theme")}) {
        SCOPED_TRACE(theme.toStdString());
        QIcon::setThemeName(theme);
        start();
        ASSERT_EQ(toolActions().size(), 14u);
        for (QAction *a : toolActions()) {
            SCOPED_TRACE(a->objectName().toStdString());
            const QIcon icon = a->icon();
            ASSERT_FALSE(icon.isNull());
            // Sharp at every scale: drawn at the size asked for, also far above the tool bar's.
            for (int size : {16, 24, 48, 96}) {
                const QPixmap shown = icon.pixmap(QSize(size, size));
                EXPECT_EQ(std::max(shown.width(), shown.height()), size);
            }
            const QImage big = icon.pixmap(QSize(96, 96)).toImage();
            int drawn = 0;
            for (int y = 0; y < big.height(); ++y)
                for (int x = 0; x < big.width(); ++x)
                    drawn += big.pixelColor(x, y).alpha() > 0;
            EXPECT_GT(drawn, big.width() * big.height() / 5) << "an empty drawing";
            // Disabled looks disabled.
            EXPECT_FALSE(samePixels(icon.pixmap(QSize(24, 24), QIcon::Normal).toImage(),
                                    icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage()));
        }
        // The program's own icon comes with it too.
        EXPECT_EQ(programIcon().pixmap(QSize(64, 64)).width(), 64);
        // The menu items of the same commands show the same icons.
        EXPECT_EQ(newAction()->icon().cacheKey(), newToolAction()->icon().cacheKey());
        EXPECT_EQ(deleteItemAction()->icon().cacheKey(), deleteItemToolAction()->icon().cacheKey());
        closing();
    }
}

// The desktop's theme gives the icons when it has all of them; one missing and the whole set is the program's own,
// so that the tool bar never mixes two styles.
TEST_F(Look, TheDesktopsIconThemeIsUsedOnlyWhenItHasEveryIcon) {
    TempDir themes;
    const auto makeTheme = [&](const QString &name, const QStringList &icons) {
        const QString folder = QString::fromStdString(themes.path()) + "/" + name;
        ASSERT_TRUE(QDir().mkpath(folder + "/scalable/actions"));
        writeFile((folder + "/index.theme").toStdString(),
                  "[Icon Theme]\nName=" + name.toStdString() +
                      "\nDirectories=scalable/actions\n\n[scalable/actions]\nSize=24\nType=Scalable\n"
                      "MinSize=8\nMaxSize=512\n");
        for (const QString &icon : icons)
            ASSERT_TRUE(QFile::copy(":/icons/" + icon + ".svg", folder + "/scalable/actions/" + icon + ".svg"));
    };
    QStringList partial = commandIconNames();
    partial.removeAll(QStringLiteral("edit-rename"));
    makeTheme("Volledig", commandIconNames());
    makeTheme("Half", partial);
    QIcon::setThemeSearchPaths({QString::fromStdString(themes.path())});

    QIcon::setThemeName("Volledig");
    for (const QString &name : commandIconNames())
        EXPECT_EQ(commandIcon(name).name(), name) << "from the theme";
    QIcon::setThemeName("Half");
    for (const QString &name : commandIconNames()) {
        const QIcon icon = commandIcon(name);
        EXPECT_TRUE(icon.name().isEmpty()) << name.toStdString() << " is the program's own";
        EXPECT_FALSE(icon.isNull());
    }
}

TEST_F(Look, ADisabledToolButtonLooksDisabledAndAnEnabledOneDoesNot) {
    start();
    QWidget *button = toolBar()->widgetForAction(deleteGroupToolAction());
    ASSERT_FALSE(deleteGroupToolAction()->isEnabled()) << "no group chosen yet";
    const QImage disabled = button->grab().toImage();
    ASSERT_TRUE(selectName(groupList(), "Netwerk"));
    ASSERT_TRUE(deleteGroupToolAction()->isEnabled());
    const QImage enabled = button->grab().toImage();
    EXPECT_FALSE(samePixels(disabled, enabled));
}

// The flag of the language not in use is the same flag, faded: every pixel in its own colour at reduced opacity.
TEST_F(Look, TheOtherLanguagesFlagIsTheRealFlagFaded) {
    start();
    const auto expectFaded = [](const QIcon &faded, const QIcon &full) {
        const QImage f = faded.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage a = full.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(f.size(), a.size());
        int opaque = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor cf = f.pixelColor(x, y), ca = a.pixelColor(x, y);
                if (ca.alpha() < 255) continue;
                ++opaque;
                ASSERT_NEAR(cf.alpha(), 102, 3) << x << "," << y;
                ASSERT_NEAR(cf.red(), ca.red(), 6) << x << "," << y;
                ASSERT_NEAR(cf.green(), ca.green(), 6) << x << "," << y;
                ASSERT_NEAR(cf.blue(), ca.blue(), 6) << x << "," << y;
            }
        EXPECT_GT(opaque, 48 * 20) << "the flag fills the icon's width";
    };
    ASSERT_EQ(window->app().settings.language, C_NL);
    expectFaded(englishToolAction()->icon(), flagIcon(false, true));
    expectFaded(englishAction()->icon(), flagIcon(false, true));
    EXPECT_EQ(dutchToolAction()->icon().pixmap(QSize(48, 48)).toImage(),
              flagIcon(true, true).pixmap(QSize(48, 48)).toImage());

    // A click on the faded flag still switches the language, and the flags swap.
    englishToolAction()->trigger();
    EXPECT_EQ(window->app().settings.language, C_UK);
    expectFaded(dutchToolAction()->icon(), flagIcon(true, true));
    EXPECT_EQ(englishToolAction()->icon().pixmap(QSize(48, 48)).toImage(),
              flagIcon(false, true).pixmap(QSize(48, 48)).toImage());
}

// The colours that carry a state read on a light and on a dark palette, also after the desktop switched while the
// program ran: text at least 4.5:1 against what it is painted on, the breach glyphs at least 3:1.
TEST_F(Look, StateColoursReadOnLightAndDarkPalettes) {
    start();
    Item &item = chooseItem();
    const double today = QDate(1899, 12, 30).daysTo(clock.fixedNow.date());
    for (auto [name, palette] : {std::pair{"light", lightPalette()}, std::pair{"dark", darkPalette()},
                                 std::pair{"light again", lightPalette()}}) {
        SCOPED_TRACE(name);
        usePalette(palette);
        for (auto [state, date] : {std::pair{"expired", today - 1}, std::pair{"expires soon", today + 3}}) {
            SCOPED_TRACE(state);
            item.expiryDate = date;
            editor()->showItem(&item);
            const QColor text = expiryDateLabel()->palette().color(QPalette::WindowText);
            const QColor background = paintedBackground(expiryDateLabel());
            EXPECT_GE(contrastRatio(text, background), 4.5)
                << text.name().toStdString() << " on " << background.name().toStdString();
            EXPECT_TRUE(expiryDateLabel()->font().bold());
            // Still red for expired and magenta for near, not some other colour.
            const int hue = text.toHsv().hue();
            if (std::string(state) == "expired") {
                EXPECT_TRUE(hue <= 10 || hue >= 350) << hue;
            } else {
                EXPECT_NEAR(hue, 300, 10);
            }
        }
        item.expiryDate = 0;
        editor()->showItem(&item);
        EXPECT_EQ(expiryDateLabel()->palette().color(QPalette::WindowText), palette.color(QPalette::WindowText))
            << "without a date in the palette's own colour";
        EXPECT_FALSE(expiryDateLabel()->font().bold());

        // The strength meter at every score: black or white on the score's colour.
        auto *meter = child<QLabel>("passwordStrengthLabel");
        for (int score = 0; score <= 19; ++score) {
            passwordField()->setText(QString(score * 5, QLatin1Char('a')));
            const QColor text = meter->palette().color(QPalette::WindowText);
            const QColor background = meter->palette().color(QPalette::Window);
            EXPECT_GE(contrastRatio(text, background), 4.5) << "score " << score;
        }

        // The breach button's glyph (not tested: a grey question mark) against the page.
        auto *breach = child<QToolButton>("pwnedButton");
        const QColor page = paintedBackground(breach->parentWidget());
        EXPECT_GE(contrastRatio(glyphColour(breach->icon(), page), page), 3.0);

        // The eye of the password dialogs' fields, drawn in the text colour, on the field.
        auto *eye = window->findChild<QToolButton *>(QStringLiteral("eyeButton"));
        ASSERT_NE(eye, nullptr);
        const QColor field = palette.color(QPalette::Base);
        EXPECT_GE(contrastRatio(glyphColour(eye->icon(), field), field), 3.0);
    }
}

TEST(StateColours, ContrastFollowsTheWcagFormulaAndShadesKeepTheirHue) {
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(contrastRatio(Qt::red, Qt::white), 4.0, 0.01);
    for (const QColor background : {QColor(Qt::white), QColor(0xef, 0xef, 0xef), QColor(53, 53, 53), QColor(Qt::black),
                                    QColor(0x80, 0x80, 0x80)}) {
        for (const QColor wanted : {QColor(Qt::red), QColor(Qt::magenta), QColor(0, 150, 0), QColor(Qt::gray)}) {
            const QColor shade = readableOn(wanted, background, 4.5);
            EXPECT_GE(contrastRatio(shade, background), 4.5)
                << wanted.name().toStdString() << " on " << background.name().toStdString();
            if (wanted.hsvSaturation() > 100) {
                EXPECT_NEAR(shade.toHsv().hue(), wanted.toHsv().hue(), 2);
            }
        }
        EXPECT_GE(contrastRatio(textColourOn(background), background), 4.5);
    }
    EXPECT_EQ(readableOn(Qt::darkRed, Qt::white, 4.5), QColor(Qt::darkRed)) << "a readable colour stays";
    // On a dark window also on the lighter tab page that Fusion paints on it.
    EXPECT_GE(contrastRatio(readableOnWindow(Qt::red, QColor(53, 53, 53), 4.5), QColor(0x43, 0x43, 0x43)), 4.5);
}

} // namespace
} // namespace rv
