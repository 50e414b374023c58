#pragma once

#include <QObject>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace rv {

class Application;
struct Item;

// The password tools of the item editor: the generator button, the button of the excluded-characters dialog, the
// strength label under the password and the breach button beside the user name with its three states (a click
// checks, tells or shows the report; a right click resets). The editor places the controls and hands over its
// password, user-name and excluded-characters fields; the tools tell it through signals when they changed a field,
// and write the breach state into the item themselves.
class PasswordTools : public QObject {
    Q_OBJECT
public:
    // The controls are made on page, the editor's page that holds the fields.
    PasswordTools(Application &app, QWidget *page, QLineEdit *userNameField, QLineEdit *passwordField,
                  QLineEdit *excludedCharactersField, QObject *parent = nullptr);

    // How the tools find the item shown: the item chosen in the lists at the moment of use.
    void setItemLookup(std::function<Item *()> lookup) { m_currentItem = std::move(lookup); }

    QToolButton *generateButton() const { return m_generateButton; }
    QToolButton *excludedCharactersButton() const { return m_excludedCharactersButton; }
    QLabel *strengthLabel() const { return m_strengthLabel; }
    QToolButton *breachButton() const { return m_breachButton; }

    // The breach state of the item shown; "not tested" with none.
    void showItem(const Item *item);

    // The breach check of the user name shown (the button's click in state "not tested", and the check on leaving
    // a changed user name): asks the service and keeps the state in the item; an answer that is no verdict tells
    // the user why and leaves "not tested".
    void checkBreach(bool automatic);

    void retranslate(int language);

signals:
    // A new password stands in the password field.
    void passwordGenerated();
    // The excluded-characters field holds a new choice.
    void excludedCharactersChosen();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    Item *currentItem() const { return m_currentItem ? m_currentItem() : nullptr; }
    void generatePassword();
    void chooseExcludedCharacters();
    void showStrength();
    // The breach button: shows state (its glyph and hint).
    void showBreachState(int state);
    void breachButtonClicked();
    void resetBreachState();

    Application &m_app;
    std::function<Item *()> m_currentItem;
    QWidget *m_page;
    QLineEdit *m_userNameField;
    QLineEdit *m_passwordField;
    QLineEdit *m_excludedCharactersField;
    QToolButton *m_generateButton;
    QToolButton *m_excludedCharactersButton;
    QLabel *m_strengthLabel;
    QToolButton *m_breachButton;
    int m_breachState = 2; // 0 not found, 1 found, 2 not tested
};

} // namespace rv
