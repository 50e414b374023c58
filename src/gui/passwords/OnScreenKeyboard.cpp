/*
 * A modal dialog that edits a copy of a text only through clicks on its own key buttons and hands
 * the text back on OK. The constructor builds seven rows of keys, each tagged with row times 100
 * plus its position and filed in m_rows by that tag, and layoutKeys places them all from one key
 * size D. A click on a character key inserts into m_input at the caret of the read-only view,
 * starts a timed highlight of the key and redraws the view through display, which masks the text
 * when asked. Shift lasts until that highlight ends or the next key is pressed; Caps lasts until
 * it is toggled off.
 */
#include "gui/passwords/OnScreenKeyboard.h"

#include "gui/dialogs/DialogFrame.h"

#include "app/Settings.h"
#include "gui/UiText.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace rv {

namespace {

// Gap in pixels around the view and keys, and below the bottom row of controls.
constexpr int Margin = 8;
// The six key sizes D offered by the size buttons; the stored setting is an index into this table,
// 0 to 5.
constexpr int KeySizes[] = {25, 30, 35, 40, 45, 50};

// The character rows 2 to 6 (row 2 ends in Backspace, row 5 in Enter, row 6 starts with Caps).
const char *const CharacterRows[] = {"~!@#$%^&*()_+", "`1234567890-={}", "qwertyuiop[]\\|:\"", "asdfghjkl;'<>?",
                                     "zxcvbnm,./"};

QString q(const std::string &s) {
    return QString::fromStdString(s);
}

} // namespace

OnScreenKeyboard::OnScreenKeyboard(Settings &settings, const QString &caption, const QString &text, bool masked,
                                   QWidget *parent)
    : QDialog(parent), m_settings(settings), m_input(text), m_masked(masked) {
    setObjectName(QStringLiteral("onScreenKeyboard"));
    frameDialog(this);
    setWindowTitle(caption);
    const int language = settings.language;
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("keyboardText"));
    // Read-only so that physical keystrokes cannot change the text; selection stays possible
    // because Backspace removes a selected range and clicks insert at the caret.
    m_memo->setReadOnly(true);
    m_memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_memo->setAccessibleName(caption);

    // Slot 0 holds the function keys (tags 100 to 105), slots 1 to 5 the character rows, slot 6
    // Shift, Space and Shift (tags 700 to 702).
    m_rows.resize(7);
    for (int c = 0; c < 6; ++c)
        m_functionKeys.push_back(addKey(100 + c, QStringLiteral("F%1").arg(c + 1)));
    for (int r = 0; r < 5; ++r) {
        const int row = r + 2;
        int position = 0;
        // Caps takes position 0 of row 6, so the characters after it get tags 601 to 610.
        if (row == 6) m_capsKey = addKey(600 + position++, QStringLiteral("Caps"), "capsKey");
        for (const char *c = CharacterRows[r]; *c; ++c) {
            // A button reads "&" as the marker of its shortcut letter; "&&" shows the ampersand itself.
            const QString caption = *c == '&' ? QStringLiteral("&&") : QString(QLatin1Char(*c));
            QToolButton *key = addKey(row * 100 + position++, caption);
            // Only a to z have a case, so setCaptions changes these keys alone.
            if (*c >= 'a' && *c <= 'z') m_letterKeys.push_back(key);
        }
        // Backspace follows the 13 characters of row 2, so its tag is 213.
        if (row == 2) m_backspaceKey = addKey(200 + position, QStringLiteral("Backspace"), "backspaceKey");
        // Enter follows the 14 characters of row 5, so its tag is 514.
        if (row == 5) m_enterKey = addKey(500 + position, QStringLiteral("Enter"), "enterKey");
    }
    m_shiftLeftKey = addKey(700, QStringLiteral("Shift"), "shiftLeftKey");
    m_spaceKey = addKey(701, QStringLiteral(" "), "spaceKey");
    m_shiftRightKey = addKey(702, QStringLiteral("Shift"), "shiftRightKey");
    m_spaceKey->setAccessibleName(QStringLiteral("Space"));
    // Caps and both Shift keys stay down when clicked; their toggled signals change the shift
    // state and insert nothing.
    for (QToolButton *toggle : {m_capsKey, m_shiftLeftKey, m_shiftRightKey})
        toggle->setCheckable(true);

    m_eyeButton = new QToolButton(this);
    m_eyeButton->setObjectName(QStringLiteral("eyeButton"));
    m_eyeButton->setText(QStringLiteral("..."));
    m_eyeButton->setToolTip(uiText(language, Text::ShowPasswordHint));
    m_eyeButton->setAccessibleName(m_eyeButton->toolTip());
    m_eyeButton->setCheckable(true);
    m_eyeButton->setFocusPolicy(Qt::NoFocus);
    // The eye button only appears for masked text; checking it reveals the text.
    m_eyeButton->setVisible(masked);

    m_sizeGroup = new QGroupBox(uiText(language, Text::KeyboardSizeCaption), this);
    m_sizeGroup->setObjectName(QStringLiteral("sizeGroup"));
    m_sizeButtons = new QButtonGroup(this);
    auto *sizes = new QGridLayout(m_sizeGroup);
    for (int i = 0; i < 6; ++i) {
        auto *b = new QRadioButton(QString::number(KeySizes[i]), m_sizeGroup);
        b->setFocusPolicy(Qt::NoFocus);
        m_sizeButtons->addButton(b, i);
        // Two rows of three: indexes 0 to 2 on the first row, 3 to 5 on the second.
        sizes->addWidget(b, i / 3, i % 3);
    }
    // A stored index outside 0 to 5 falls back to 1, the 30-pixel keys.
    const int sizeIndex = settings.keyboardSize >= 0 && settings.keyboardSize < 6 ? settings.keyboardSize : 1;
    m_sizeButtons->button(sizeIndex)->setChecked(true);

    m_okButton = new QPushButton(uiText(language, Text::Ok), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton = new QPushButton(uiText(language, Text::Cancel), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton *b : {m_okButton, m_cancelButton}) {
        // Neither button becomes the default, so a physical Enter presses neither of them.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("keyTimer"));
    m_timer->setSingleShot(true);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_timer, &QTimer::timeout, this, [this] { finishAnimation(); });
    connect(m_backspaceKey, &QToolButton::clicked, this, [this] { backspaceClicked(); });
    connect(m_shiftLeftKey, &QToolButton::toggled, this, [this](bool on) { shiftToggled(on); });
    connect(m_shiftRightKey, &QToolButton::toggled, this, [this](bool on) { shiftToggled(on); });
    connect(m_capsKey, &QToolButton::toggled, this, [this](bool on) { capsToggled(on); });
    connect(m_eyeButton, &QToolButton::toggled, this, [this](bool on) { eyeToggled(on); });
    // The chosen size goes into the settings at once, whether the dialog ends with OK or Cancel,
    // and the caret is put back after the relayout.
    connect(m_sizeButtons, &QButtonGroup::idClicked, this, [this](int index) {
        m_settings.keyboardSize = index;
        const QTextCursor caret = m_memo->textCursor();
        layoutKeys(KeySizes[index]);
        m_memo->setTextCursor(caret);
    });
    // Starts in lower case with F1 to F6 and their tooltips.
    setCaptions(false, false);
    layoutKeys(KeySizes[sizeIndex]);
    // Caret at the end of the initial text, with no character left readable.
    display(false, -1);
}

QToolButton *OnScreenKeyboard::addKey(int tag, const QString &caption, const char *name) {
    auto *key = new QToolButton(this);
    // Unnamed keys are named by tag, such as key404 for 't', position 4 of row 4.
    key->setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("key%1").arg(tag));
    key->setText(caption);
    key->setProperty("tag", tag);
    // No control takes the focus, so the caret and selection stay in the view.
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoRaise(false);
    // The row slot is tag / 100 - 1: 104 goes to slot 0, 514 to slot 4, 702 to slot 6; tags must
    // stay within 100 to 799 for the seven slots.
    m_rows[static_cast<size_t>(tag / 100 - 1)].push_back(key);
    // A press while the last one is still shown ends that one first (so Shift holds for one key only).
    connect(key, &QToolButton::pressed, this, [this] { keyPressed(); });
    // Of the named keys only Enter and Space insert text; Backspace, Caps and Shift are wired in
    // the constructor instead.
    if (!name || key->objectName() == QLatin1String("enterKey") || key->objectName() == QLatin1String("spaceKey"))
        connect(key, &QToolButton::clicked, this, [this, key] { characterClicked(key); });
    return key;
}

void OnScreenKeyboard::keyPressed() {
    if (m_animatedKey) finishAnimation();
}

void OnScreenKeyboard::characterClicked(QToolButton *key) {
    // The view shows one character for each character of m_input, masked or not, so its caret
    // position is also the position in m_input.
    int P = m_memo->textCursor().position();
    // Usually keyPressed has already done this on the press before the click; ending the previous
    // highlight releases a one-key Shift, so Shift applies to one key only.
    if (m_animatedKey) finishAnimation();
    if (m_settings.keyboardEnlarge) {
        // The key grows by 5 pixels on each side and is raised over its neighbours; its old
        // geometry is kept for finishAnimation.
        m_animatedGeometry = key->geometry();
        key->raise();
        key->setGeometry(m_animatedGeometry.adjusted(-5, -5, 5, 5));
    }
    if (m_settings.keyboardBold) {
        QFont f = key->font();
        f.setBold(true);
        key->setFont(f);
    }
    m_animatedKey = key;
    m_timer->start(m_settings.keyboardTime);

    QString insert;
    if (key == m_enterKey) {
        insert = QStringLiteral("\n");
    } else if (const auto it = std::find(m_functionKeys.begin(), m_functionKeys.end(), key);
               it != m_functionKeys.end()) {
        const auto n = static_cast<size_t>(it - m_functionKeys.begin());
        // F1 to F6 insert a whole text: userKeys[n] under one-key Shift, otherwise urlKeys[n],
        // matching the captions and tooltips set by setCaptions.
        insert = q(m_shift == Shift::OneKey ? m_settings.userKeys[n] : m_settings.urlKeys[n]);
    } else {
        // The first character of the caption: a letter in its current case, the space of Space, or
        // '&' out of the ampersand key's "&&".
        insert = key->text().left(1);
    }
    // Clamped in case the caret lies beyond the text; for "ab" with the caret at 1 and key 'x',
    // m_input becomes "axb" and the caret goes to 2.
    P = std::clamp(P, 0, static_cast<int>(m_input.size()));
    m_input.insert(P, insert);
    // With keyboardLastVisible the last character of the text stays readable until finishAnimation
    // redraws the text fully masked.
    display(m_settings.keyboardLastVisible, P + static_cast<int>(insert.size()));
}

void OnScreenKeyboard::finishAnimation() {
    m_timer->stop();
    if (QToolButton *key = m_animatedKey) {
        m_animatedKey = nullptr;
        QFont f = key->font();
        f.setBold(false);
        key->setFont(f);
        if (m_settings.keyboardEnlarge && m_animatedGeometry.isValid()) key->setGeometry(m_animatedGeometry);
        m_animatedGeometry = QRect();
    }
    // Redraws with every character masked and the caret kept, hiding the one left readable by
    // characterClicked.
    display(false, m_memo->textCursor().position());
    // Unchecking the left Shift fires shiftToggled, which also clears the right one and lowers the
    // captions.
    if (m_shift == Shift::OneKey) m_shiftLeftKey->setChecked(false);
}

void OnScreenKeyboard::backspaceClicked() {
    if (m_shift == Shift::OneKey) m_shiftLeftKey->setChecked(false);
    const QTextCursor caret = m_memo->textCursor();
    // A selection is deleted as a whole, leaving the caret at its start.
    if (caret.hasSelection()) {
        const int from = caret.selectionStart();
        m_input.remove(from, caret.selectionEnd() - from);
        display(false, from);
        return;
    }
    const int P = caret.position();
    if (P <= 0) return;
    m_input.remove(P - 1, 1);
    display(false, P - 1);
}

void OnScreenKeyboard::shiftToggled(bool on) {
    // Either Shift key sets the other.
    for (QToolButton *shift : {m_shiftLeftKey, m_shiftRightKey}) {
        // Blocked so that setting the partner key does not call shiftToggled again.
        const QSignalBlocker block(shift);
        shift->setChecked(on);
    }
    // Shift and Caps exclude each other; Caps is cleared with its signals blocked, so capsToggled
    // does not overwrite m_shift.
    if (on && m_capsKey->isChecked()) {
        const QSignalBlocker block(m_capsKey);
        m_capsKey->setChecked(false);
    }
    m_shift = on ? Shift::OneKey : Shift::Off;
    setCaptions(on, on);
    m_memo->setFocus();
}

void OnScreenKeyboard::capsToggled(bool on) {
    for (QToolButton *shift : {m_shiftLeftKey, m_shiftRightKey}) {
        const QSignalBlocker block(shift);
        shift->setChecked(false);
    }
    m_shift = on ? Shift::Caps : Shift::Off;
    // Caps raises the letters only; the function keys keep F1 to F6.
    setCaptions(on, false);
    m_memo->setFocus();
}

void OnScreenKeyboard::eyeToggled(bool on) {
    m_masked = !on;
    display(false, -1);
    m_memo->setFocus();
}

void OnScreenKeyboard::setCaptions(bool upper, bool shiftedFunctionKeys) {
    for (QToolButton *key : m_letterKeys)
        key->setText(upper ? key->text().toUpper() : key->text().toLower());
    for (size_t n = 0; n < m_functionKeys.size(); ++n) {
        // Key n shows F(n+1), or F(n+7) when shifted, with the text it would insert as its
        // tooltip.
        m_functionKeys[n]->setText(QStringLiteral("F%1").arg(n + 1 + (shiftedFunctionKeys ? 6 : 0)));
        m_functionKeys[n]->setToolTip(q(shiftedFunctionKeys ? m_settings.userKeys[n] : m_settings.urlKeys[n]));
        m_functionKeys[n]->setAccessibleName(m_functionKeys[n]->text());
    }
}

void OnScreenKeyboard::display(bool lastVisible, int position) {
    QString shown = m_input;
    if (m_masked && !shown.isEmpty()) {
        // With lastVisible every character but the final one becomes '*': "abc" shows as "**c",
        // otherwise as "***".
        const qsizetype hidden = lastVisible ? shown.size() - 1 : shown.size();
        for (qsizetype i = 0; i < hidden; ++i)
            shown[i] = QLatin1Char('*');
    }
    m_memo->setPlainText(shown);
    QTextCursor caret = m_memo->textCursor();
    // A negative position means the end; a position past the end is cut to the text's length.
    caret.setPosition(position < 0 ? static_cast<int>(m_input.size())
                                   : std::min(position, static_cast<int>(m_input.size())));
    m_memo->setTextCursor(caret);
}

void OnScreenKeyboard::layoutKeys(int D) {
    m_keySize = D;
    // For D = 30 the view is 480 by 60 at (8, 8), and the key rows start at y = 68.
    const int memoHeight = 2 * D;
    m_memo->setGeometry(Margin, Margin, 16 * D, memoHeight);
    const int top = Margin + memoHeight;
    const auto place = [&](QToolButton *key, int row, int x, int width) {
        key->setGeometry(Margin + x, top + D * (row - 1) + 2, width, D);
    };
    for (size_t c = 0; c < m_rows[0].size(); ++c)
        place(m_rows[0][c], 1, 2 * static_cast<int>(c) * D + 2, 2 * D);
    for (int row = 2; row <= 6; ++row) {
        int x = 2;
        for (QToolButton *key : m_rows[static_cast<size_t>(row - 1)]) {
            // Backspace, Enter and Caps take two key widths; row 2 thus ends at 15D + 2.
            const bool wide = key == m_backspaceKey || key == m_enterKey || key == m_capsKey;
            place(key, row, x, wide ? 2 * D : D);
            x += wide ? 2 * D : D;
        }
    }
    place(m_shiftLeftKey, 7, 2, 2 * D);
    place(m_spaceKey, 7, 2 + 2 * D, 7 * D);
    place(m_shiftRightKey, 7, 2 + 9 * D, 2 * D);
    place(m_eyeButton, 1, 12 * D + 2, D);
    QFont small = m_backspaceKey->font();
    // A smaller Backspace caption on small keys: 7 points below D = 30, 8 points from 30 to 39.
    if (D < 40) small.setPointSize(D < 30 ? 7 : 8);
    m_backspaceKey->setFont(small);

    // The size group and the buttons start one key height below row 7; for D = 30 that is y = 68 +
    // 240 = 308.
    const int below = top + 7 * D + D;
    m_sizeGroup->adjustSize();
    m_sizeGroup->move(Margin, below);
    const int width = Margin + 16 * D + Margin;
    const QSize button = m_okButton->sizeHint();
    m_cancelButton->setGeometry(width - Margin - button.width(), below, button.width(), button.height());
    // Cancel is aligned to the right edge of the keyboard, OK 6 pixels to its left, both at OK's
    // size hint.
    m_okButton->setGeometry(m_cancelButton->x() - 6 - button.width(), below, button.width(), button.height());
    // Fixed width of 16D plus both margins, such as 496 for D = 30.
    setFixedSize(width, below + std::max(m_sizeGroup->height(), button.height()) + Margin);
}

void OnScreenKeyboard::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A highlight left over from an earlier showing is ended before use.
    if (m_animatedKey) finishAnimation();
    for (QToolButton *toggle : {m_capsKey, m_shiftLeftKey, m_shiftRightKey})
        toggle->lower();
    m_memo->setFocus();
}

void OnScreenKeyboard::closeEvent(QCloseEvent *event) {
    // The window's close button keeps the text, as OK does.
    event->accept();
    // exec then returns Accepted, so showKeyboard copies the text back.
    accept();
}

bool showKeyboard(QWidget *parent, Settings &settings, const QString &caption, QString &text, bool masked) {
    OnScreenKeyboard keyboard(settings, caption, text, masked, parent);
    // Cancel, Escape and any other rejection leave text unchanged.
    if (keyboard.exec() != QDialog::Accepted) return false;
    text = keyboard.text();
    return true;
}

} // namespace rv
