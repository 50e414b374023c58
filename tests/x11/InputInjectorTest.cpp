#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "platform/x11/XTestInputInjector.h"
#include "x11/X11TestSupport.h"

#include <memory>

using namespace rvtest;

namespace {

std::unique_ptr<rv::XTestInputInjector> openInjector() {
    auto injector = rv::XTestInputInjector::open();
    EXPECT_TRUE(injector.ok()) << (injector.ok() ? "" : injector.error().detail);
    return injector.ok() ? std::move(injector).value() : nullptr;
}

bool type(rv::InputInjector &injector, const QString &text) {
    for (char32_t c : text.toUcs4())
        if (!injector.typeCharacter(c)) return false;
    return true;
}

QString printableAscii() {
    QString s;
    for (char c = 0x20; c < 0x7f; ++c)
        s += QLatin1Char(c);
    return s;
}

// Every printable ASCII character and some that few layouts have, in the order a password would hold them.
const QString kAll = printableAscii() + QStringLiteral("| ~ @ \" { } < > é ß € ü");

class TypeCharacterOnLayout : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override { ASSERT_TRUE(setLayout(GetParam())); }
    void TearDown() override { setLayout("us"); }
};

} // namespace

// Whatever the layout, the field receives exactly the characters: through their own keys and shift levels, dead keys
// and missing characters through a remapped spare key.
TEST_P(TypeCharacterOnLayout, DeliversEveryCharacterExactly) {
    QLineEdit field;
    ASSERT_TRUE(showActive(field));
    auto injector = openInjector();
    ASSERT_TRUE(injector);
    ASSERT_TRUE(type(*injector, kAll));
    EXPECT_TRUE(waitFor([&] { return field.text() == kAll; }));
    EXPECT_EQ(field.text().toStdString(), kAll.toStdString());
}

// The user holding Shift and Control, with Caps Lock on, changes nothing typed; all three are as before afterwards.
TEST_P(TypeCharacterOnLayout, NeutralisesHeldModifiersAndCapsLock) {
    QLineEdit field;
    ASSERT_TRUE(showActive(field));
    auto injector = openInjector();
    ASSERT_TRUE(injector);
    TestDisplay x;
    x.press(XK_Shift_L, true);
    x.press(XK_Control_L, true);
    x.lockCaps(true);
    const QString text = QStringLiteral("aB1!|@é");
    const bool typed = type(*injector, text);
    EXPECT_TRUE(x.isDown(XK_Shift_L));
    EXPECT_TRUE(x.isDown(XK_Control_L));
    EXPECT_TRUE(x.lockedModifiers() & LockMask);
    x.press(XK_Control_L, false);
    x.press(XK_Shift_L, false);
    x.lockCaps(false);
    ASSERT_TRUE(typed);
    EXPECT_TRUE(waitFor([&] { return field.text() == text; }));
    EXPECT_EQ(field.text().toStdString(), text.toStdString());
}

INSTANTIATE_TEST_SUITE_P(UsAndGerman, TypeCharacterOnLayout, ::testing::Values("us", "de"));

// The keys pressed are the ones a user of the layout would press: no spare keys, no keypad, the usual shift level.
TEST(TypeCharacter, PressesTheKeysAUserWould) {
    struct Case {
        const char *layout;
        char32_t character;
        unsigned keycode; // evdev key codes, as Xvfb's keyboard has them
        bool shift;
    };
    const Case cases[] = {
        {"us", U'a', 38, false}, {"us", U'A', 38, true},  {"us", U'<', 59, true},  {"us", U'|', 51, true},
        {"us", U'~', 49, true},  {"us", U'@', 11, true},  {"us", U'"', 48, true},  {"us", U'{', 34, true},
        {"us", U'*', 17, true},  {"us", U'1', 10, false}, {"us", U' ', 65, false}, {"de", U'z', 29, false},
        {"de", U'@', 24, false}, {"de", U'|', 94, false}, {"de", U'<', 94, false}, {"de", U'>', 94, true},
        {"de", U'€', 26, false}, {"de", U'ß', 20, false}, {"de", U'"', 11, true},  {"de", U'{', 16, false},
    };
    KeyLog log;
    ASSERT_TRUE(showActive(log));
    auto injector = openInjector();
    ASSERT_TRUE(injector);
    for (const char *layout : {"us", "de"}) {
        ASSERT_TRUE(setLayout(layout));
        for (const Case &c : cases) {
            if (std::string(c.layout) != layout) continue;
            log.presses.clear();
            ASSERT_TRUE(injector->typeCharacter(c.character));
            ASSERT_TRUE(waitFor([&] { return !log.presses.empty(); }))
                << layout << " U+" << std::hex << unsigned(c.character);
            EXPECT_EQ(log.presses.back().keycode, c.keycode) << layout << " U+" << std::hex << unsigned(c.character);
            EXPECT_EQ(bool(log.presses.back().modifiers & Qt::ShiftModifier), c.shift)
                << layout << " U+" << std::hex << unsigned(c.character);
        }
    }
    setLayout("us");
}

// Characters the layout lacks go through spare keys; the keyboard map is as before once the injector is gone, also
// when more such characters are typed than there are spare keys (they are reused, each after its last press).
TEST(TypeCharacter, GivesSpareKeysBackAndReusesThem) {
    TestDisplay x;
    const std::vector<KeySym> before = x.keyboardMapping();
    QLineEdit field;
    ASSERT_TRUE(showActive(field));
    QString text;
    for (char32_t c = 0x3b1; c <= 0x3c9; ++c) // Greek small letters
        text += QString::fromUcs4(&c, 1);
    for (char32_t c = 0x430; c <= 0x44f; ++c) // Cyrillic small letters
        text += QString::fromUcs4(&c, 1);
    text += text; // the same again, now through keys remapped before
    {
        auto injector = openInjector();
        ASSERT_TRUE(injector);
        for (char32_t c : text.toUcs4()) {
            ASSERT_TRUE(injector->typeCharacter(c));
            QCoreApplication::processEvents(); // a live client reads each mapping as it comes
        }
        EXPECT_NE(x.keyboardMapping(), before);
    }
    EXPECT_TRUE(waitFor([&] { return field.text() == text; }));
    EXPECT_EQ(field.text().toStdString(), text.toStdString());
    EXPECT_EQ(x.keyboardMapping(), before);
}

TEST(TypeCharacter, RefusesControlCharacters) {
    auto injector = openInjector();
    ASSERT_TRUE(injector);
    for (char32_t c : {U'\0', U'\x01', U'\x1b', U'\x7f', U'\x85', char32_t(0xd800), char32_t(0x110000)})
        EXPECT_FALSE(injector->typeCharacter(c)) << std::hex << unsigned(c);
}

// A key press has exactly the wanted modifiers, whatever the user holds; what the user holds is down again after it.
TEST(PressKey, HasExactlyTheWantedModifiers) {
    struct Case {
        const char *name;
        std::vector<KeySym> held;
        rv::VirtualKey key;
        rv::Modifiers wanted;
        int qtKey;
        Qt::KeyboardModifiers qtModifiers;
    };
    const Case cases[] = {
        {"Tab with Shift held", {XK_Shift_L}, 9, {}, Qt::Key_Tab, Qt::NoModifier},
        {"Ctrl+A with Shift held", {XK_Shift_L}, 65, {.control = true}, Qt::Key_A, Qt::ControlModifier},
        {"Shift+Tab", {}, 9, {.shift = true}, Qt::Key_Backtab, Qt::ShiftModifier},
        {"Shift+Home with Ctrl held", {XK_Control_L}, 36, {.shift = true}, Qt::Key_Home, Qt::ShiftModifier},
        {"Enter with right Shift and Alt held", {XK_Shift_R, XK_Alt_L}, 13, {}, Qt::Key_Return, Qt::NoModifier},
        {"Ctrl+Alt+Delete",
         {},
         46,
         {.control = true, .alt = true},
         Qt::Key_Delete,
         Qt::ControlModifier | Qt::AltModifier},
        {"digit 7", {}, 55, {}, Qt::Key_7, Qt::NoModifier},
        {"arrow left", {}, 37, {}, Qt::Key_Left, Qt::NoModifier},
        {"Escape, high bits ignored", {}, 0x100 + 27, {}, Qt::Key_Escape, Qt::NoModifier},
    };
    KeyLog log;
    ASSERT_TRUE(showActive(log));
    auto injector = openInjector();
    ASSERT_TRUE(injector);
    TestDisplay x;
    const KeySym all[] = {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L};
    for (const Case &c : cases) {
        for (KeySym k : c.held)
            x.press(k, true);
        log.presses.clear();
        const bool pressed = injector->pressKey(c.key, c.wanted).ok();
        std::vector<KeySym> down;
        for (KeySym k : all)
            if (x.isDown(k)) down.push_back(k);
        for (KeySym k : c.held)
            x.press(k, false);
        ASSERT_TRUE(pressed) << c.name;
        EXPECT_EQ(down, c.held) << c.name << ": the physical state is not as before";
        ASSERT_TRUE(waitFor([&] { return !log.presses.empty(); })) << c.name;
        const auto &p = log.presses.back();
        EXPECT_EQ(p.key, c.qtKey) << c.name;
        EXPECT_EQ(p.modifiers & ~Qt::KeypadModifier, c.qtModifiers) << c.name;
    }
}

TEST(PressKey, RefusesAVirtualKeyWithoutKey) {
    auto injector = openInjector();
    ASSERT_TRUE(injector);
    EXPECT_FALSE(injector->pressKey(0, {}));
    EXPECT_FALSE(injector->pressKey(255, {})); // no key has it: nothing is typed, and the caller hears so
}

// A click at a screen point presses the button found there, with the wanted modifiers and only for the click.
TEST(LeftClick, ClicksAtTheScreenPointWithTheWantedModifiers) {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *top = new QPushButton(QStringLiteral("top"));
    auto *bottom = new QPushButton(QStringLiteral("bottom"));
    layout->addWidget(top);
    layout->addWidget(bottom);
    window.resize(200, 120);
    ASSERT_TRUE(showActive(window));
    Qt::KeyboardModifiers modifiersSeen;
    QObject::connect(bottom, &QPushButton::clicked, [&] { modifiersSeen = QGuiApplication::keyboardModifiers(); });
    QSignalSpy topClicks(top, &QPushButton::clicked), bottomClicks(bottom, &QPushButton::clicked);
    auto injector = openInjector();
    ASSERT_TRUE(injector);
    TestDisplay x;
    x.press(XK_Shift_L, true);
    const QPoint at = bottom->mapToGlobal(bottom->rect().center());
    const bool clicked = injector->leftClick({at.x(), at.y()}, {.control = true}, std::chrono::milliseconds(25)).ok();
    const bool shiftDown = x.isDown(XK_Shift_L), controlDown = x.isDown(XK_Control_L);
    x.press(XK_Shift_L, false);
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(waitFor([&] { return bottomClicks.count() == 1; }));
    EXPECT_EQ(topClicks.count(), 0);
    EXPECT_EQ(modifiersSeen, Qt::ControlModifier);
    EXPECT_TRUE(shiftDown);
    EXPECT_FALSE(controlDown);
}
