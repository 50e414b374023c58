/*
 * A locked-screen widget showing a logo, a rich-text line linking to a site, a read-only news box
 * and a PIN row. showLocked resets it for a language and address, and showNews fills in news and
 * the link line. A PIN entered with Enter or the button is passed to the m_unlock callback, and
 * the callback's answer only decides whether focus returns to the field. A double click on the PIN
 * field opens the masked on-screen keyboard instead.
 */
#include "gui/protection/LockPanel.h"

#include "app/Settings.h"
#include "gui/UiText.h"
#include "gui/passwords/OnScreenKeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace rv {

LockPanel::LockPanel(Settings &settings, QWidget *parent) : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("lockPanel"));
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("lockLogo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_linkLine = new QLabel(this);
    m_linkLine->setObjectName(QStringLiteral("lockLinkLine"));
    m_linkLine->setTextFormat(Qt::RichText);
    m_linkLine->setOpenExternalLinks(true);
    m_linkLine->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_news = new QPlainTextEdit(this);
    m_news->setObjectName(QStringLiteral("lockNews"));
    m_news->setReadOnly(true);
    m_news->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_news->setMaximumHeight(220);
    m_pinLabel = new QLabel(this);
    m_pinLabel->setObjectName(QStringLiteral("pinLabel"));
    m_pinField = new QLineEdit(this);
    m_pinField->setObjectName(QStringLiteral("pinField"));
    m_pinField->setEchoMode(QLineEdit::Password);
    m_pinField->setMaximumWidth(200);
    m_pinLabel->setBuddy(m_pinField);
    // The filter catches double clicks on the PIN field to offer the on-screen keyboard.
    m_pinField->installEventFilter(this);
    m_unlockButton = new QPushButton(this);
    m_unlockButton->setObjectName(QStringLiteral("unlockButton"));
    m_unlockButton->setDefault(true);
    // Enter in the field and a click on the button both go through unlockClicked.
    connect(m_unlockButton, &QPushButton::clicked, this, &LockPanel::unlockClicked);
    connect(m_pinField, &QLineEdit::returnPressed, this, &LockPanel::unlockClicked);

    auto *pinRow = new QHBoxLayout;
    pinRow->addStretch();
    pinRow->addWidget(m_pinLabel);
    pinRow->addWidget(m_pinField);
    pinRow->addWidget(m_unlockButton);
    pinRow->addStretch();
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(m_logo);
    column->addWidget(m_linkLine);
    column->addWidget(m_news);
    column->addLayout(pinRow);
    column->addStretch();
    setTabOrder(m_pinField, m_unlockButton);
}

void LockPanel::retranslate(int language) {
    m_pinLabel->setText(uiText(language, Text::PinLabel));
    m_unlockButton->setText(uiText(language, Text::UnlockButton));
    m_pinField->setAccessibleName(uiText(language, Text::PinLabel));
    m_news->setAccessibleName(uiText(language, Text::NewsCaption));
    setAccessibleName(uiText(language, Text::LockedPanel));
    // In showLinkLine this caption is followed directly by the link, so it is trimmed when it
    // stands alone.
    m_linkLine->setAccessibleName(uiText(language, Text::MoreInformationAt).trimmed());
}

void LockPanel::showLinkLine(int language, const QString &siteAddress) {
    const QUrl site(siteAddress);
    // Scheme dropped and one trailing slash removed: an address with host h and path /news/ shows
    // as h/news.
    QString shown = site.authority() + site.path();
    if (shown.endsWith(QLatin1Char('/'))) shown.chop(1);
    // Every part is HTML-escaped because the label renders rich text; the href keeps the full
    // address.
    m_linkLine->setText(uiText(language, Text::MoreInformationAt).toHtmlEscaped() + QStringLiteral("<a href=\"") +
                        siteAddress.toHtmlEscaped() + QStringLiteral("\">") + shown.toHtmlEscaped() +
                        QStringLiteral("</a>."));
    m_linkLine->setAccessibleName(uiText(language, Text::MoreInformationAt) + shown + QLatin1Char('.'));
    // The Dutch line stands centred, the English one on the left.
    m_linkLine->setAlignment(language == C_UK ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

void LockPanel::showLocked(int language, const QString &siteAddress) {
    retranslate(language);
    // The maker's logo: the program's own picture, the same for either language.
    const QIcon icon = QApplication::windowIcon();
    // Without a window icon the style's information icon is used, at 64 by 64.
    m_logo->setPixmap(icon.isNull() ? style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64)
                                    : icon.pixmap(64, 64));
    m_logo->setToolTip(siteAddress);
    showLinkLine(language, siteAddress);
    // Each locking clears old news and any typed PIN, and puts the caret in the PIN field.
    m_news->clear();
    m_pinField->clear();
    m_pinField->setFocus(Qt::OtherFocusReason);
}

void LockPanel::showNews(int language, const QString &news, const QString &siteAddress) {
    showLinkLine(language, siteAddress);
    m_news->setPlainText(news);
}

void LockPanel::unlockClicked() {
    QString typed = m_pinField->text();
    // The field is cleared before the check, so a failed PIN must be typed again.
    m_pinField->clear();
    QByteArray bytes = typed.toUtf8();
    // The QString, the byte buffer and the std::string copy are each overwritten with zeros once
    // the PIN has been passed on.
    typed.fill(QChar(0));
    std::string pin(bytes.constData(), static_cast<size_t>(bytes.size()));
    bytes.fill('\0');
    // An empty m_unlock counts as a failure.
    const bool unlocked = m_unlock && m_unlock(pin);
    std::fill(pin.begin(), pin.end(), '\0');
    // Focus returns to the field only after a failure and only while the panel is still shown.
    if (!unlocked && isVisible()) m_pinField->setFocus(Qt::OtherFocusReason);
}

bool LockPanel::eventFilter(QObject *object, QEvent *event) {
    if (object == m_pinField && event->type() == QEvent::MouseButtonDblClick) {
        QString text = m_pinField->text();
        // The keyboard starts with the typed PIN, masked; only OK or the close button replace the
        // field's text, with the caret at the end.
        if (showKeyboard(this, m_settings, uiText(m_settings.language, Text::KeyboardEnterUrl), text, true)) {
            m_pinField->setText(text);
            m_pinField->end(false);
        }
        text.fill(QChar(0));
        // Consumed so that the field does not also handle the double click; other events pass
        // through.
        return true;
    }
    return QWidget::eventFilter(object, event);
}

} // namespace rv
