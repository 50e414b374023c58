#include "gui/vault/ItemEditor.h"

#include "gui/vault/PasswordField.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {

namespace {

template <typename T> T *make(QWidget *owner, const char *name) {
    auto *w = new T(owner);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QToolButton *button(QWidget *owner, const char *name, const QString &text) {
    auto *b = make<QToolButton>(owner, name);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus); // a click must not take the focus from the field being edited
    return b;
}

} // namespace

ItemEditor::ItemEditor(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("itemEditor"));
    pages = make<QTabWidget>(this, "pages");
    firstPage = make<QWidget>(this, "firstPage");
    secondPage = make<QWidget>(this, "secondPage");
    pages->addTab(firstPage, QString());
    pages->addTab(secondPage, QString());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages);

    auto *fields = new QGridLayout;
    int row = 0;
    const auto line = [&](QLabel *label, QWidget *field, std::initializer_list<QWidget *> buttons) {
        fields->addWidget(label, row++, 0, 1, 2);
        fields->addWidget(field, row, 0);
        auto *right = new QHBoxLayout;
        right->setSpacing(2);
        for (QWidget *k : buttons)
            right->addWidget(k);
        right->addStretch();
        fields->addLayout(right, row++, 1);
    };
    urlLabel = make<QLabel>(firstPage, "urlLabel");
    urlField = make<QLineEdit>(firstPage, "urlField");
    copyUrlButton = button(firstPage, "copyUrlButton", QStringLiteral("C"));
    line(urlLabel, urlField, {copyUrlButton});
    userNameLabel = make<QLabel>(firstPage, "userNameLabel");
    userNameField = make<QLineEdit>(firstPage, "userNameField");
    copyUserNameButton = button(firstPage, "copyUserNameButton", QStringLiteral("C"));
    line(userNameLabel, userNameField, {copyUserNameButton});
    passwordLabel = make<QLabel>(firstPage, "passwordLabel");
    passwordField = make<PasswordField>(firstPage, "passwordField");
    copyPasswordButton = button(firstPage, "copyPasswordButton", QStringLiteral("C"));
    showPasswordButton = button(firstPage, "showPasswordButton", QStringLiteral("..."));
    showPasswordButton->setCheckable(true);
    showPasswordButton->setChecked(true);
    line(passwordLabel, passwordField, {copyPasswordButton, showPasswordButton});
    excludedCharactersLabel = make<QLabel>(firstPage, "excludedCharactersLabel");
    excludedCharactersField = make<QLineEdit>(firstPage, "excludedCharactersField");
    excludedCharactersField->setReadOnly(true);
    excludedCharactersButton = button(firstPage, "excludedCharactersButton", QStringLiteral("T"));
    line(excludedCharactersLabel, excludedCharactersField, {excludedCharactersButton});
    extraLabel = make<QLabel>(firstPage, "extraLabel");
    extraLabel->setText(QStringLiteral("Extra"));
    extraField = make<QLineEdit>(firstPage, "extraField");
    copyExtraButton = button(firstPage, "copyExtraButton", QStringLiteral("C"));
    line(extraLabel, extraField, {copyExtraButton});
    loginSequenceLabel = make<QLabel>(firstPage, "loginSequenceLabel");
    loginSequenceLabel->setText(QStringLiteral("Login sequence"));
    loginSequenceEdit = make<QPlainTextEdit>(firstPage, "loginSequenceEdit");
    loginSequenceEdit->setReadOnly(true);
    loginSequenceEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    loginSequenceEdit->setMaximumHeight(90);
    line(loginSequenceLabel, loginSequenceEdit, {});
    fields->setColumnStretch(0, 1);

    m_expiryBlock = new QWidget(this);
    auto *date = new QHBoxLayout(m_expiryBlock);
    date->setContentsMargins(0, 0, 0, 0);
    expiryCaption = make<QLabel>(m_expiryBlock, "expiryCaption");
    expiryDateLabel = make<QLabel>(m_expiryBlock, "expiryDateLabel");
    deleteDateButton = button(m_expiryBlock, "deleteDateButton", QString());
    deleteDateButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    chooseDateButton = button(m_expiryBlock, "chooseDateButton", QString());
    chooseDateButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    date->addWidget(expiryCaption);
    date->addWidget(expiryDateLabel);
    date->addStretch();
    date->addWidget(deleteDateButton);
    date->addWidget(chooseDateButton);

    m_notesBlock = new QWidget(this);
    auto *notes = new QVBoxLayout(m_notesBlock);
    notes->setContentsMargins(0, 0, 0, 0);
    notesLabel = make<QLabel>(m_notesBlock, "notesLabel");
    notesEdit = make<QPlainTextEdit>(m_notesBlock, "notesEdit");
    notesEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    notes->addWidget(notesLabel);
    notes->addWidget(notesEdit, 1);

    m_firstPageLayout = new QVBoxLayout(firstPage);
    m_firstPageLayout->addLayout(fields);
    m_secondPageLayout = new QVBoxLayout(secondPage);
    relayout(height());
}

ItemEditor::Layout ItemEditor::placementFor(int H) {
    if (H >= 620) return Layout::AllOnFirstPage;
    if (H >= 458) return Layout::DateOnFirstPage;
    return Layout::AllOnSecondPage;
}

void ItemEditor::relayout(int H) {
    const Layout p = placementFor(H);
    if (m_placed && p == m_placement) return;
    m_placed = true;
    m_placement = p;
    m_firstPageLayout->removeWidget(m_expiryBlock);
    m_firstPageLayout->removeWidget(m_notesBlock);
    m_secondPageLayout->removeWidget(m_expiryBlock);
    m_secondPageLayout->removeWidget(m_notesBlock);
    while (m_firstPageLayout->count() > 1)
        delete m_firstPageLayout->takeAt(1); // stretches
    while (m_secondPageLayout->count() > 0)
        delete m_secondPageLayout->takeAt(0);

    QVBoxLayout *dateLayout = p == Layout::AllOnSecondPage ? m_secondPageLayout : m_firstPageLayout;
    QVBoxLayout *notesLayout = p == Layout::AllOnFirstPage ? m_firstPageLayout : m_secondPageLayout;
    m_expiryBlock->setParent(dateLayout == m_firstPageLayout ? firstPage : secondPage);
    m_notesBlock->setParent(notesLayout == m_firstPageLayout ? firstPage : secondPage);
    dateLayout->addWidget(m_expiryBlock);
    notesLayout->addWidget(m_notesBlock, 1);
    if (notesLayout != m_firstPageLayout) m_firstPageLayout->addStretch();
    if (m_secondPageLayout->count() > 0 && notesLayout != m_secondPageLayout) m_secondPageLayout->addStretch();
    m_expiryBlock->show();
    m_notesBlock->show();
    pages->setTabVisible(1, p != Layout::AllOnFirstPage);
}

void ItemEditor::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    relayout(event->size().height());
}

} // namespace rv
