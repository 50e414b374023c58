#include "gui/passwords/PasswordTools.h"

#include "app/Application.h"
#include "app/Messages.h"
#include "app/TextTable.h"
#include "gui/StateColours.h"
#include "gui/UiText.h"
#include "gui/passwords/ExcludedCharactersDialog.h"
#include "gui/passwords/PwnedReportDialog.h"
#include "passwords/BreachCheck.h"
#include "passwords/PasswordGenerator.h"
#include "passwords/PasswordStrength.h"
#include "vault/VaultEditing.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

namespace rv {

namespace {

QToolButton *button(QWidget *owner, const char *name, const QString &text) {
    auto *b = new QToolButton(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    // Reached with Tab; a click must not take the focus from the field being edited.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// The glyphs of the breach button: a green tick (not found), a red cross (found), a grey question mark (not tested),
// each in a shade that stands out from the window's colours.
QIcon breachIcon(int state, const QColor &window) {
    QPixmap image(24, 24);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor wanted = state == 0 ? QColor(0, 150, 0) : state == 1 ? QColor(200, 0, 0) : QColor(128, 128, 128);
    const QColor colour = readableOnWindow(wanted, window, 3.0);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    if (state == 0) {
        p.drawLine(5, 13, 10, 18);
        p.drawLine(10, 18, 19, 6);
    } else if (state == 1) {
        p.drawLine(6, 6, 18, 18);
        p.drawLine(18, 6, 6, 18);
    } else {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(18);
        p.setFont(f);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
    }
    p.end();
    return QIcon(image);
}

} // namespace

PasswordTools::PasswordTools(Application &app, QWidget *page, QLineEdit *userNameField, QLineEdit *passwordField,
                             QLineEdit *excludedCharactersField, QObject *parent)
    : QObject(parent), m_app(app), m_page(page), m_userNameField(userNameField), m_passwordField(passwordField),
      m_excludedCharactersField(excludedCharactersField) {
    setObjectName(QStringLiteral("passwordTools"));
    m_breachButton = button(page, "pwnedButton", QString());
    m_breachButton->setAutoRaise(true);
    m_breachButton->setIconSize(QSize(24, 24));
    m_generateButton = button(page, "generatePasswordButton", QStringLiteral("Cp"));
    m_strengthLabel = new QLabel(page);
    m_strengthLabel->setObjectName(QStringLiteral("passwordStrengthLabel"));
    m_strengthLabel->setAlignment(Qt::AlignCenter);
    m_strengthLabel->setFixedHeight(16);
    m_strengthLabel->setAutoFillBackground(true);
    m_excludedCharactersButton = button(page, "excludedCharactersButton", QStringLiteral("T"));

    connect(m_generateButton, &QToolButton::clicked, this, [this] { generatePassword(); });
    connect(m_excludedCharactersButton, &QToolButton::clicked, this, [this] { chooseExcludedCharacters(); });
    connect(m_passwordField, &QLineEdit::textChanged, this, [this] { showStrength(); });
    connect(m_breachButton, &QToolButton::clicked, this, [this] { breachButtonClicked(); });
    m_breachButton->installEventFilter(this); // the right click resets
    showStrength();
}

bool PasswordTools::eventFilter(QObject *object, QEvent *event) {
    // A new palette (the desktop turned light or dark): the glyph in a shade for it, once every widget has it.
    if (object == m_breachButton && event->type() == QEvent::PaletteChange)
        QTimer::singleShot(0, this, [this] { showBreachState(m_breachState); });
    if (object == m_breachButton && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton && m_breachButton->isEnabled())
        resetBreachState();
    return QObject::eventFilter(object, event);
}

void PasswordTools::showItem(const Item *item) {
    showBreachState(item ? static_cast<int>(breachStateOfTag(item->Tag)) : 2);
}

void PasswordTools::generatePassword() {
    auto made = createPassword(MinPasswordLength, MaxPasswordLength, m_excludedCharactersField->text().toStdString());
    if (!made) {
        m_app.prompter().tell(std::string(text(m_app.settings.language, Text::PasswordNotMade)));
        return;
    }
    // An existing password is replaced without a question; the strength follows the field.
    m_passwordField->setText(QString::fromStdString(made->password.reveal()));
    emit passwordGenerated();
}

void PasswordTools::chooseExcludedCharacters() {
    const QString before = m_excludedCharactersField->text();
    const QString after = rv::chooseExcludedCharacters(m_page, m_app.settings.language, before);
    if (after == before) return;
    m_excludedCharactersField->setText(after);
    emit excludedCharactersChosen();
}

void PasswordTools::showStrength() {
    const int score = passwordStrength(m_passwordField->text().toStdString());
    // The score's own colour behind black or white text, whichever reads on it: the same in a light and a dark palette.
    const QColor background = QColor(QRgb(strengthColour(score)));
    QPalette palette = m_strengthLabel->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, textColourOn(background));
    m_strengthLabel->setPalette(palette);
    m_strengthLabel->setText(QString::number(score * 5) + QLatin1Char('%'));
}

void PasswordTools::showBreachState(int state) {
    m_breachState = state;
    m_breachButton->setIcon(breachIcon(state, m_breachButton->palette().color(QPalette::Window)));
    const Text hint = state == 0 ? Text::PwnedOkHint : state == 1 ? Text::PwnedFoundHint : Text::PwnedUntestedHint;
    m_breachButton->setToolTip(uiText(m_app.settings.language, hint));
    m_breachButton->setAccessibleName(m_breachButton->toolTip());
}

void PasswordTools::breachButtonClicked() {
    if (m_breachState == 2) {
        checkBreach(false);
    } else if (m_breachState == 0) {
        if (m_app.settings.messageLevel > 1)
            m_app.prompter().tell(std::string(text(m_app.settings.language, Text::Ok)));
    } else if (Item *item = currentItem()) {
        showPwnedReport(m_page, m_app.settings.language, std::string(breachResponseOfTag(item->Tag)));
    }
}

void PasswordTools::checkBreach(bool automatic) {
    Item *item = currentItem();
    if (!item) return;
    const std::string address = m_userNameField->text().toStdString();
    // Leaving a user name that is no e-mail address is no request to check it.
    if (automatic && !isValidEmail(address)) return;
    if (automatic) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    BreachVerdict verdict;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (HttpClient *http = m_app.http())
            verdict = rv::checkBreach(*http, address, m_app.settings.pwnedHost, m_app.settings.pwnedApiKey);
        else
            verdict = judgeBreachAnswer(fail(ErrorCode::NoConnection, "no HTTP client"));
        QApplication::restoreOverrideCursor();
    }
    // The item may have gone while the request ran (it does not: the request blocks), but find it again anyway.
    item = currentItem();
    if (!item) return;
    item->Tag = breachTag(verdict);
    showBreachState(static_cast<int>(verdict.state));
    if (verdict.state == BreachState::NotTested)
        m_app.prompter().tell(breachFailureText(m_app.settings.language, verdict, m_app.settings.pwnedHost));
}

void PasswordTools::resetBreachState() {
    if (Item *item = currentItem()) item->Tag = breachTag(BreachVerdict{});
    showBreachState(2);
}

void PasswordTools::retranslate(int language) {
    m_generateButton->setToolTip(uiText(language, Text::RandomPasswordHint));
    m_excludedCharactersButton->setToolTip(uiText(language, Text::ExcludeCharactersCaption));
    showBreachState(m_breachState);
}

} // namespace rv
