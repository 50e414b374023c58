#pragma once

#include "app/LoginCommand.h"
#include "gui/dialogs/InputHooks.h"
#include "gui/login/SequenceRecorderDialog.h"
#include "gui/vault/ClipboardNotice.h"
#include "vault/VaultEditing.h"

#include <QWidget>

#include <functional>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace rv {

class Application;
class InputFields;
class LoginSequenceDialog;
class PasswordTools;
enum class Text;
struct Item;

// The fields of the chosen item on two pages: URL, user name, password, excluded characters, extra, login
// sequence, expiry date and notes. A field is stored in the item when the user leaves it (or before any command,
// through commitPendingEdit); the "C" buttons copy a field, a copied password leaving the clipboard again after 30
// seconds with a countdown in the clipboard notice. The password tools stand beside the user name, the password and
// the excluded characters; what they change is committed like an edit.
class ItemEditor : public QWidget, public LoginForm {
    Q_OBJECT
public:
    ItemEditor(Application &app, QWidget *parent = nullptr);

    // Where the expiry controls and the notes stand for a panel height H: below 458 both on the second page; from
    // 458 the expiry controls on the first page and the notes on the second; from 620 both on the first page and
    // the second tab hidden.
    enum class Layout { AllOnSecondPage, DateOnFirstPage, AllOnFirstPage };
    static Layout placementFor(int H);
    void relayout(int H);
    Layout placement() const { return m_placement; }

    // The first page, with the cursor in its first field (the URL).
    void focusFirstField();

    // How the editor finds the item it edits: the item chosen in the lists at the moment of the commit.
    void setItemLookup(std::function<Item *()> lookup);

    // Shows an item's fields and enables them (with an expiry message when its date is near or past); with none,
    // empties and disables them.
    void showItem(const Item *item);
    // A field being edited commits now if its text changed (before a save, a new vault or closing).
    void commitPendingEdit();
    // Writes every field into the current item.
    void commitFields();

    // The clipboard notice, for the status bar.
    ClipboardNotice *clipboardNotice() const { return m_clipboardNotice; }
    void clipboardTimerFired() { m_clipboardNotice->timerFired(); }
    void showClipboardState() { m_clipboardNotice->showState(); }
    void stopClipboardTimers() { m_clipboardNotice->stopTimers(); }

    void retranslate(int language);

    // The stealth mode and the on-screen keyboard: a double-click on a field opens the keyboard for it, and so does
    // entering the URL, user name, password or extra field in strict stealth mode.
    void setInputHooks(const InputHooks &hooks);

    // The texts of the fields as they stand, edited or not.
    LoginValues loginValues() const override;
    // What the sequence recorder records with; without a recorder it cannot record.
    void setRecorderPorts(const RecorderPorts &ports) { m_recorderPorts = ports; }

signals:
    // An item's field changed.
    void modified();
    // The Login button beside the login sequence was clicked.
    void loginRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A new palette (the desktop turned light or dark) gives the expiry date a colour that reads on it.
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void buildLayout();
    void connectFields();
    void clearFields(bool enabled);
    void checkExpiry();
    // Colours the expiry date for its state, readable on the palette in use.
    void showExpiryState(ExpiryState state);
    void chooseExpiryDate();
    void deleteExpiryDate();
    void togglePasswordShown();
    void copyField(QLineEdit *field);
    void showContextMenu(QWidget *field, const QPoint &pos);
    // A one-line field holding a line break: trailing ones are dropped; one inside gives the field the text previous
    // back and tells the user (false then).
    bool keepSingleLine(QLineEdit *field, const QString &previous);
    std::string text(Text id) const;
    // The login sequence editor ("Wz"): its result goes into the item like an edit.
    void editLoginSequence();
    // The shortcut keys of the URL and user-name fields (Ctrl+letter appends a configured text, Ctrl+A selects
    // all, Ctrl+C copies the selection, Ctrl+V pastes once in the user name); true when the event was theirs.
    bool fieldShortcut(QLineEdit *field, QKeyEvent *event);
    void appendToField(QLineEdit *field, const std::string &text);

    Application &m_app;
    std::function<Item *()> m_currentItem;
    QWidget *m_focusField = nullptr; // the field that has the focus, and its text on entering
    QString m_enteredText;
    bool m_userNameExit = false;
    QWidget *m_popupField = nullptr; // the field the context menu was opened on

    QTabWidget *m_pages;
    QWidget *m_firstPage;
    QWidget *m_secondPage;
    QLabel *m_urlLabel;
    QLineEdit *m_urlField;
    QToolButton *m_copyUrlButton;
    QLabel *m_userNameLabel;
    QLineEdit *m_userNameField;
    QToolButton *m_copyUserNameButton;
    QLabel *m_passwordLabel;
    QLineEdit *m_passwordField;
    QToolButton *m_copyPasswordButton;
    QToolButton *m_showPasswordButton;
    InputFields *m_inputFields = nullptr;
    InputHooks m_inputHooks;
    QLabel *m_excludedCharactersLabel;
    QLineEdit *m_excludedCharactersField;
    PasswordTools *m_tools;
    QLabel *m_extraLabel;
    QLineEdit *m_extraField;
    QToolButton *m_copyExtraButton;
    QLabel *m_loginSequenceLabel;
    QPlainTextEdit *m_loginSequenceEdit;
    QToolButton *m_loginButton;
    QToolButton *m_sequenceWizardButton;
    LoginSequenceDialog *m_sequenceEditor = nullptr; // made at the first use
    RecorderPorts m_recorderPorts;
    QLabel *m_expiryElsewhereNote; // on the first page while the expiry date stands on the second
    QLabel *m_expiryCaption;
    QLabel *m_expiryDateLabel;
    ExpiryState m_expiryShown = ExpiryState::NoDate;
    QToolButton *m_chooseDateButton;
    QToolButton *m_deleteDateButton;
    QLabel *m_notesLabel;
    QPlainTextEdit *m_notesEdit;
    QMenu *m_fieldContextMenu;
    QAction *m_copyAction;
    QAction *m_pasteAction;
    QAction *m_selectAllAction;
    ClipboardNotice *m_clipboardNotice;

    QWidget *m_expiryBlock;
    QWidget *m_notesBlock;
    QVBoxLayout *m_firstPageLayout;
    QVBoxLayout *m_secondPageLayout;
    Layout m_placement = Layout::AllOnSecondPage;
    bool m_placed = false;
};

} // namespace rv
