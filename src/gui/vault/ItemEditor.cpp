/*
 * Edits the item that the lookup set by setItemLookup returns, in two tab pages. showItem fills
 * the fields from an item, and commitFields writes edits back to the looked-up item and emits
 * modified(). The event filter records the field entered and the text it held; leaving it commits
 * only a changed text, and the notes always. relayout moves the expiry-date and notes blocks
 * between the pages by the panel's height. Copies run through a ClipboardNotice, which removes a
 * copied password after its time, and Ctrl keys in the URL and user-name fields append texts from
 * the settings.
 */
#include "gui/vault/ItemEditor.h"

#include "app/Application.h"
#include "app/Messages.h"
#include "app/TextTable.h"
#include "base/Dates.h"
#include "gui/StateColours.h"
#include "gui/UiText.h"
#include "gui/dialogs/InputFields.h"
#include "gui/login/LoginSequenceDialog.h"
#include "gui/passwords/PasswordTools.h"
#include "gui/vault/ClipboardNotice.h"
#include "gui/vault/PasswordField.h"
#include "vault/RecordText.h"
#include "vault/VaultEditing.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {

namespace {

// Creates a widget with owner as its Qt parent, so it is deleted with owner, and gives it the
// object name.
template <typename T> T *make(QWidget *owner, const char *name) {
    auto *w = new T(owner);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QToolButton *button(QWidget *owner, const char *name, const QString &text) {
    auto *b = make<QToolButton>(owner, name);
    b->setText(text);
    // Reached with Tab; a click must not take the focus from the field being edited.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QString q(const std::string &s) {
    return QString::fromStdString(s);
}

// The lines of the notes: a line ends at CR, LF or CR LF, as in the record text that stores them.
QStringList noteLines(const QString &text) {
    // An empty text has no lines; splitting it would give one empty line.
    if (text.isEmpty()) return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // A text ending in a line break gets no empty last line: "a\nb\n" splits into "a", "b" and "",
    // and the "" is dropped; only one piece goes, so "a\n\n" still gives "a" and one empty line.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.pop_back();
    return lines;
}

// The date label of an item without an expiry date.
QString noDate() {
    // The text of day number 0, which chooseExpiryDate and checkExpiry treat as no date, as
    // checkExpiry also treats an empty label.
    return q(dateText(0));
}

} // namespace

// Builds both pages and every control, places the expiry and notes blocks once through relayout,
// then wires the signals and starts with empty, disabled fields. The order counts: m_tools must
// exist before the rows that hold its buttons, and connectFields creates the clipboard notice the
// copy handlers use.
ItemEditor::ItemEditor(Application &app, QWidget *parent) : QWidget(parent), m_app(app) {
    setObjectName(QStringLiteral("itemEditor"));
    m_pages = make<QTabWidget>(this, "pages");
    m_firstPage = make<QWidget>(this, "firstPage");
    m_secondPage = make<QWidget>(this, "secondPage");
    m_pages->addTab(m_firstPage, QString());
    m_pages->addTab(m_secondPage, QString());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);

    auto *fields = new QGridLayout;
    int row = 0;
    // Each field takes two grid rows: its label across both columns, then the field in column 0
    // and its buttons, packed to the left, in column 1. From row 0 the label lands in row 0 and
    // the field in row 1, and row ends at 2 for the next call.
    const auto line = [&](QLabel *label, QWidget *field, std::initializer_list<QWidget *> buttons) {
        // The label's mnemonic key moves the focus to the field.
        label->setBuddy(field);
        fields->addWidget(label, row++, 0, 1, 2);
        fields->addWidget(field, row, 0);
        auto *right = new QHBoxLayout;
        right->setSpacing(2);
        for (QWidget *k : buttons)
            right->addWidget(k);
        right->addStretch();
        fields->addLayout(right, row++, 1);
    };
    m_urlLabel = make<QLabel>(m_firstPage, "urlLabel");
    m_urlField = make<QLineEdit>(m_firstPage, "urlField");
    m_copyUrlButton = button(m_firstPage, "copyUrlButton", QStringLiteral("C"));
    m_userNameLabel = make<QLabel>(m_firstPage, "userNameLabel");
    m_userNameField = make<QLineEdit>(m_firstPage, "userNameField");
    m_copyUserNameButton = button(m_firstPage, "copyUserNameButton", QStringLiteral("C"));
    m_passwordLabel = make<QLabel>(m_firstPage, "passwordLabel");
    m_passwordField = make<PasswordField>(m_firstPage, "passwordField");
    m_copyPasswordButton = button(m_firstPage, "copyPasswordButton", QStringLiteral("C"));
    m_showPasswordButton = button(m_firstPage, "showPasswordButton", QStringLiteral("..."));
    // Checked means masked: togglePasswordShown maps checked to the Password echo mode. It is
    // checked before connectFields makes the toggled connection, so this does not call
    // togglePasswordShown.
    m_showPasswordButton->setCheckable(true);
    m_showPasswordButton->setChecked(true);
    m_excludedCharactersLabel = make<QLabel>(m_firstPage, "excludedCharactersLabel");
    m_excludedCharactersField = make<QLineEdit>(m_firstPage, "excludedCharactersField");
    m_excludedCharactersField->setReadOnly(true);
    // The tools share the user-name, password and excluded-characters fields and supply the
    // breach, generate, strength and excluded-characters controls laid out below.
    m_tools = new PasswordTools(m_app, m_firstPage, m_userNameField, m_passwordField, m_excludedCharactersField, this);
    line(m_urlLabel, m_urlField, {m_copyUrlButton});
    line(m_userNameLabel, m_userNameField, {m_copyUserNameButton, m_tools->breachButton()});
    line(m_passwordLabel, m_passwordField, {m_copyPasswordButton, m_showPasswordButton, m_tools->generateButton()});
    // The strength label takes one row of its own under the password, with no caption.
    fields->addWidget(m_tools->strengthLabel(), row++, 0);
    line(m_excludedCharactersLabel, m_excludedCharactersField, {m_tools->excludedCharactersButton()});
    m_extraLabel = make<QLabel>(m_firstPage, "extraLabel");
    m_extraField = make<QLineEdit>(m_firstPage, "extraField");
    m_copyExtraButton = button(m_firstPage, "copyExtraButton", QStringLiteral("C"));
    line(m_extraLabel, m_extraField, {m_copyExtraButton});
    m_loginSequenceLabel = make<QLabel>(m_firstPage, "loginSequenceLabel");
    m_loginSequenceEdit = make<QPlainTextEdit>(m_firstPage, "loginSequenceEdit");
    // Read-only here: the sequence text is set only by showItem and by the wizard in
    // editLoginSequence.
    m_loginSequenceEdit->setReadOnly(true);
    m_loginSequenceEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_loginSequenceEdit->setMaximumHeight(90);
    m_sequenceWizardButton = button(m_firstPage, "sequenceWizardButton", QStringLiteral("Wz"));
    m_loginButton = button(m_firstPage, "loginButton", QString());
    // The click goes straight out as loginRequested; the editor does nothing more with it.
    connect(m_loginButton, &QToolButton::clicked, this, &ItemEditor::loginRequested);
    line(m_loginSequenceLabel, m_loginSequenceEdit, {m_sequenceWizardButton, m_loginButton});
    // Where the expiry date went when the panel is too low for it on this page.
    m_expiryElsewhereNote = make<QLabel>(m_firstPage, "expiryElsewhereNote");
    m_expiryElsewhereNote->setWordWrap(true);
    fields->addWidget(m_expiryElsewhereNote, row++, 0, 1, 2);
    fields->setColumnStretch(0, 1);

    // Built with the editor as parent; relayout gives it, like the notes block, the page it goes
    // to as parent.
    m_expiryBlock = new QWidget(this);
    auto *date = new QHBoxLayout(m_expiryBlock);
    date->setContentsMargins(0, 0, 0, 0);
    m_expiryCaption = make<QLabel>(m_expiryBlock, "expiryCaption");
    m_expiryDateLabel = make<QLabel>(m_expiryBlock, "expiryDateLabel");
    m_deleteDateButton = button(m_expiryBlock, "deleteDateButton", QString());
    m_deleteDateButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_chooseDateButton = button(m_expiryBlock, "chooseDateButton", QString());
    m_chooseDateButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    date->addWidget(m_expiryCaption);
    date->addWidget(m_expiryDateLabel);
    date->addStretch();
    date->addWidget(m_deleteDateButton);
    date->addWidget(m_chooseDateButton);

    m_notesBlock = new QWidget(this);
    auto *notes = new QVBoxLayout(m_notesBlock);
    notes->setContentsMargins(0, 0, 0, 0);
    m_notesLabel = make<QLabel>(m_notesBlock, "notesLabel");
    m_notesEdit = make<QPlainTextEdit>(m_notesBlock, "notesEdit");
    m_notesEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_notesLabel->setBuddy(m_notesEdit);
    // Tab goes on to the next control, in the notes as in every field.
    m_notesEdit->setTabChangesFocus(true);
    m_loginSequenceEdit->setTabChangesFocus(true);
    notes->addWidget(m_notesLabel);
    notes->addWidget(m_notesEdit, 1);

    m_firstPageLayout = new QVBoxLayout(m_firstPage);
    m_firstPageLayout->addLayout(fields);
    m_secondPageLayout = new QVBoxLayout(m_secondPage);
    // The first call always places the blocks, as m_placed is still false; resizeEvent repeats it
    // with each new height.
    relayout(height());
    setMinimumWidth(150);
    // Tab runs through the panel in reading order, each field followed by its buttons; controls on the hidden page
    // are passed over.
    QWidget *chain[] = {m_pages->tabBar(),
                        m_urlField,
                        m_copyUrlButton,
                        m_userNameField,
                        m_copyUserNameButton,
                        m_tools->breachButton(),
                        m_passwordField,
                        m_copyPasswordButton,
                        m_showPasswordButton,
                        m_tools->generateButton(),
                        m_excludedCharactersField,
                        m_tools->excludedCharactersButton(),
                        m_extraField,
                        m_copyExtraButton,
                        m_loginSequenceEdit,
                        m_sequenceWizardButton,
                        m_loginButton,
                        m_deleteDateButton,
                        m_chooseDateButton,
                        m_notesEdit};
    // Pairs each control with the next: the 20 entries make 19 setTabOrder calls, from the tab bar
    // to the notes.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    connectFields();
    // Starts with no item: fields empty, expiry cleared, panel disabled until showItem gets an
    // item.
    clearFields(false);
}

// Picks by the panel height: 620 or more keeps everything on the first page, 458 to 619 keeps the
// date there and moves the notes to the second page, and less moves both. A height of 500 gives
// DateOnFirstPage.
ItemEditor::Layout ItemEditor::placementFor(int H) {
    if (H >= 620) return Layout::AllOnFirstPage;
    if (H >= 458) return Layout::DateOnFirstPage;
    return Layout::AllOnSecondPage;
}

void ItemEditor::relayout(int H) {
    const Layout p = placementFor(H);
    // Does nothing while the placement stays the same, so most resizes change nothing; m_placed
    // forces the first placement.
    if (m_placed && p == m_placement) return;
    m_placed = true;
    m_placement = p;
    // Takes both blocks out of whichever layout holds them now, before placing them afresh.
    m_firstPageLayout->removeWidget(m_expiryBlock);
    m_firstPageLayout->removeWidget(m_notesBlock);
    m_secondPageLayout->removeWidget(m_expiryBlock);
    m_secondPageLayout->removeWidget(m_notesBlock);
    // Item 0 of the first page is the fields grid and stays; everything after it is deleted, as
    // takeAt hands the item to the caller.
    while (m_firstPageLayout->count() > 1)
        delete m_firstPageLayout->takeAt(1); // stretches
    // The second page is emptied completely.
    while (m_secondPageLayout->count() > 0)
        delete m_secondPageLayout->takeAt(0);

    // The date goes to the second page only when both blocks go; the notes stay on the first page
    // only when everything does.
    QVBoxLayout *dateLayout = p == Layout::AllOnSecondPage ? m_secondPageLayout : m_firstPageLayout;
    QVBoxLayout *notesLayout = p == Layout::AllOnFirstPage ? m_firstPageLayout : m_secondPageLayout;
    // A block moving to another page needs that page as parent before the page's layout takes it.
    m_expiryBlock->setParent(dateLayout == m_firstPageLayout ? m_firstPage : m_secondPage);
    m_notesBlock->setParent(notesLayout == m_firstPageLayout ? m_firstPage : m_secondPage);
    dateLayout->addWidget(m_expiryBlock);
    notesLayout->addWidget(m_notesBlock, 1);
    // Without the notes, which stretch, the first page needs a stretch to keep its fields at the
    // top.
    if (notesLayout != m_firstPageLayout) m_firstPageLayout->addStretch();
    if (m_secondPageLayout->count() > 0 && notesLayout != m_secondPageLayout) m_secondPageLayout->addStretch();
    // setParent hides a widget, so both blocks are shown again.
    m_expiryBlock->show();
    m_notesBlock->show();
    // The second tab is hidden only when everything fits on the first page.
    m_pages->setTabVisible(1, p != Layout::AllOnFirstPage);
    // The note shows only when the date has left the first page.
    m_expiryElsewhereNote->setVisible(p == Layout::AllOnSecondPage);
}

void ItemEditor::focusFirstField() {
    // The URL field is on the first page, which may not be the tab shown.
    m_pages->setCurrentIndex(0);
    m_urlField->setFocus(Qt::OtherFocusReason);
}

void ItemEditor::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Only the height decides the placement.
    relayout(event->size().height());
}

void ItemEditor::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Once every widget has taken the new palette.
    if (event->type() == QEvent::PaletteChange) QTimer::singleShot(0, this, [this] { showExpiryState(m_expiryShown); });
}

void ItemEditor::showExpiryState(ExpiryState state) {
    // Kept so a palette change can apply the same state again with the new window colour.
    m_expiryShown = state;
    if (state == ExpiryState::NoDate || state == ExpiryState::NotDue) {
        // Plain text in the palette's own colour.
        m_expiryDateLabel->setPalette(QPalette());
        m_expiryDateLabel->setFont(QFont());
        return;
    }
    // Red when past, magenta when near, bold; darker on a light window and lighter on a dark one.
    const QColor wanted = state == ExpiryState::Expired ? QColor(0xff, 0x00, 0x00) : QColor(0xff, 0x00, 0xff);
    QPalette palette;
    // readableOnWindow adjusts the wanted colour to the window background of the current palette,
    // which is why changeEvent repeats this after a palette change.
    palette.setColor(QPalette::WindowText, readableOnWindow(wanted, this->palette().color(QPalette::Window), 4.5));
    m_expiryDateLabel->setPalette(palette);
    QFont bold;
    bold.setBold(true);
    m_expiryDateLabel->setFont(bold);
}

// Looks up the language at each call, so texts follow a language change in the settings.
std::string ItemEditor::text(Text id) const {
    return std::string(rv::text(m_app.settings.language, id));
}

// Installs the focus and key filter and wires every button, the password tools and the field
// context menu; it also creates the clipboard notice the copy handlers use, and is called from the
// constructor.
void ItemEditor::connectFields() {
    // These fields report focus and key events to eventFilter; the login-sequence edit is not
    // among them, so entering or leaving it records and commits nothing.
    for (QWidget *field : std::initializer_list<QWidget *>{m_urlField, m_userNameField, m_passwordField,
                                                           m_excludedCharactersField, m_extraField, m_notesEdit})
        field->installEventFilter(this);
    // Mouse events of a plain-text edit arrive at its viewport, so the double click on the notes
    // is caught there.
    m_notesEdit->viewport()->installEventFilter(this);

    connect(m_copyUrlButton, &QToolButton::clicked, this, [this] { copyField(m_urlField); });
    connect(m_copyUserNameButton, &QToolButton::clicked, this, [this] { copyField(m_userNameField); });
    connect(m_copyPasswordButton, &QToolButton::clicked, this, [this] { copyField(m_passwordField); });
    connect(m_copyExtraButton, &QToolButton::clicked, this, [this] { copyField(m_extraField); });
    connect(m_showPasswordButton, &QToolButton::toggled, this, [this] { togglePasswordShown(); });
    connect(m_chooseDateButton, &QToolButton::clicked, this, [this] { chooseExpiryDate(); });
    connect(m_deleteDateButton, &QToolButton::clicked, this, [this] { deleteExpiryDate(); });
    connect(m_sequenceWizardButton, &QToolButton::clicked, this, [this] { editLoginSequence(); });
    // What the password tools change in a field is an edit of the item; a generated password counts as the text
    // the password field was entered with.
    connect(m_tools, &PasswordTools::passwordGenerated, this, [this] {
        commitFields();
        // Moving the entered text on keeps the later focus-out from committing the same password a
        // second time.
        if (m_focusField == m_passwordField) m_enteredText = m_passwordField->text();
    });
    // A chosen set of excluded characters is committed at once, whatever field has the focus.
    connect(m_tools, &PasswordTools::excludedCharactersChosen, this, [this] { commitFields(); });

    // One menu serves every field with a custom menu; m_popupField tells its actions which field
    // it was opened for.
    m_fieldContextMenu = new QMenu(this);
    m_fieldContextMenu->setObjectName(QStringLiteral("fieldContextMenu"));
    m_copyAction = m_fieldContextMenu->addAction(QString());
    m_pasteAction = m_fieldContextMenu->addAction(QString());
    m_fieldContextMenu->addSeparator();
    m_selectAllAction = m_fieldContextMenu->addAction(QString());
    m_copyAction->setObjectName(QStringLiteral("copyAction"));
    m_pasteAction->setObjectName(QStringLiteral("pasteAction"));
    m_selectAllAction->setObjectName(QStringLiteral("selectAllAction"));
    // The field the menu opened for, as a line edit, with the focus given back to it; null for the
    // login-sequence edit, which is not a line edit.
    const auto editedField = [this]() -> QLineEdit * {
        auto *field = qobject_cast<QLineEdit *>(m_popupField);
        if (field) field->setFocus(Qt::OtherFocusReason);
        return field;
    };
    connect(m_copyAction, &QAction::triggered, this, [this, editedField] {
        QLineEdit *field = editedField();
        if (!field) return;
        // Only the selection is copied, not the whole field.
        const std::string selection = field->selectedText().toStdString();
        // Copying from the other fields through the menu leaves a pending removal running: it will find other
        // content and leave it.
        if (field == m_passwordField)
            m_clipboardNotice->copyPassword(selection);
        else
            m_app.clipboard().setText(selection, false);
    });
    connect(m_pasteAction, &QAction::triggered, this, [this, editedField] {
        // insert replaces any selection with the clipboard text.
        if (QLineEdit *field = editedField()) field->insert(q(m_app.clipboard().text()));
    });
    connect(m_selectAllAction, &QAction::triggered, this, [editedField] {
        if (QLineEdit *field = editedField()) field->selectAll();
    });
    // The excluded-characters field and the notes keep their standard context menu.
    for (QWidget *field : std::initializer_list<QWidget *>{m_urlField, m_userNameField, m_passwordField, m_extraField,
                                                           m_loginSequenceEdit}) {
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(field, &QWidget::customContextMenuRequested, this,
                [this, field](const QPoint &pos) { showContextMenu(field, pos); });
    }

    // The clipboard notices stand in the status bar, where they never take the focus from what the user is typing.
    m_clipboardNotice = new ClipboardNotice(m_app, this);
}

// Takes the values from the fields, not from the item, so text typed but not yet committed counts;
// the password is wrapped as a Secret.
LoginValues ItemEditor::loginValues() const {
    return {m_urlField->text().toStdString(), m_userNameField->text().toStdString(), m_extraField->text().toStdString(),
            Secret(m_passwordField->text().toStdString()), m_loginSequenceEdit->toPlainText().toStdString()};
}

void ItemEditor::showContextMenu(QWidget *field, const QPoint &pos) {
    m_popupField = field;
    // The login-sequence edit is read-only, so its menu opens with all three actions disabled.
    const bool editable = field != m_loginSequenceEdit;
    for (QAction *a : {m_copyAction, m_pasteAction, m_selectAllAction})
        a->setEnabled(editable);
    // popup returns at once; the actions read m_popupField when one is chosen.
    m_fieldContextMenu->popup(field->mapToGlobal(pos));
}

void ItemEditor::clearFields(bool enabled) {
    m_focusField = nullptr; // emptying the fields is no edit
    for (QLineEdit *e : {m_urlField, m_userNameField, m_passwordField, m_excludedCharactersField, m_extraField})
        e->clear();
    m_loginSequenceEdit->clear();
    m_notesEdit->clear();
    m_tools->showItem(nullptr);
    // When enabled, showItem sets the date label next; only the empty panel drops the date and its
    // colour.
    if (!enabled) {
        m_expiryDateLabel->clear();
        showExpiryState(ExpiryState::NoDate);
    }
    // A disabled panel takes no input at all.
    setEnabled(enabled);
}

void ItemEditor::showItem(const Item *item) {
    // The editor follows the choice: with no item chosen there is nothing to show or to edit. A pending edit was
    // committed when the field lost the focus to the list.
    clearFields(item != nullptr);
    if (!item) return;
    m_urlField->setText(q(item->URL));
    m_userNameField->setText(q(item->userName));
    m_passwordField->setText(q(item->password));
    m_excludedCharactersField->setText(q(item->excludedCharacters));
    m_extraField->setText(q(item->Extra));
    m_loginSequenceEdit->setPlainText(q(item->loginSequence));
    m_expiryDateLabel->setText(q(dateText(item->expiryDate)));
    // Stored notes are a list of lines, joined with LF for the edit; noteLines splits them again
    // at commit. With no stored list the edit stays empty.
    QStringList notes;
    if (item->notes)
        for (const auto &line : *item->notes)
            notes << q(line);
    m_notesEdit->setPlainText(notes.join(QLatin1Char('\n')));
    m_tools->showItem(item);
    // Colours the date and may tell an expiry notice for the item.
    checkExpiry();
}

// Writes every field into the item the lookup returns now, not necessarily the one last shown, and
// emits modified(); with no lookup or no current item it does nothing.
void ItemEditor::commitFields() {
    Item *item = m_currentItem ? m_currentItem() : nullptr;
    if (!item) return;
    // A field that still holds a line break (committed by the date buttons while it had the focus) gets the item's
    // value back.
    for (auto [field, value] : std::initializer_list<std::pair<QLineEdit *, const std::string *>>{
             {m_urlField, &item->URL},
             {m_userNameField, &item->userName},
             {m_passwordField, &item->password},
             {m_excludedCharactersField, &item->excludedCharacters},
             {m_extraField, &item->Extra}})
        keepSingleLine(field, q(*value));
    item->URL = m_urlField->text().toStdString();
    item->userName = m_userNameField->text().toStdString();
    item->password = m_passwordField->text().toStdString();
    item->excludedCharacters = m_excludedCharactersField->text().toStdString();
    item->Extra = m_extraField->text().toStdString();
    item->loginSequence = m_loginSequenceEdit->toPlainText().toStdString();
    // A label that does not parse stores day number 0.
    item->expiryDate = parseDate(m_expiryDateLabel->text().toStdString()).value_or(0);
    // Runs after the date is stored, so any notice is about the new date.
    checkExpiry();
    std::vector<std::string> notes;
    // noteLines splits at CR, LF or CR LF, so a pasted CR LF text gives the same lines as an LF
    // one.
    for (const QString &line : noteLines(m_notesEdit->toPlainText()))
        notes.push_back(line.toStdString());
    item->notes = std::move(notes);
    emit modified();
    // m_userNameExit is true only while commitPendingEdit commits the user-name field, so the
    // breach check runs when that field is left with a changed text and the settings ask for it.
    if (m_userNameExit && m_app.settings.checkPwned) m_tools->checkBreach(true);
}

// Commits the field recorded as entered: the notes always, a line edit only when keepSingleLine
// accepts its text and it differs from the text held on entry. Entered with "bob" and left with
// "bobby", the item takes "bobby", which becomes the entered text; left unchanged, there is no
// commit and no modified().
void ItemEditor::commitPendingEdit() {
    QWidget *field = m_focusField;
    if (!field) return;
    if (field == m_notesEdit) {
        commitFields();
    } else if (auto *edit = qobject_cast<QLineEdit *>(field);
               edit && keepSingleLine(edit, m_enteredText) && edit->text() != m_enteredText) {
        m_userNameExit = edit == m_userNameField;
        commitFields();
        m_userNameExit = false;
        // The committed text is the new starting point, so the next commit of this field needs a
        // new change.
        m_enteredText = edit->text();
    }
}

// True when the field holds no CR or LF, or when singleLine gives a one-line form, which then
// replaces the text. Otherwise it restores previous, tells the user why and returns false.
bool ItemEditor::keepSingleLine(QLineEdit *field, const QString &previous) {
    const QString text = field->text();
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) return true;
    if (const auto line = singleLine(text.toStdString())) {
        field->setText(q(*line));
        return true;
    }
    field->setText(previous);
    m_app.prompter().tell(lineBreakInFieldText(m_app.settings.language));
    return false;
}

// Handles the notes double click, focus in and out of the filtered fields, and the keys of the
// URL, user-name and password fields; everything else goes on to QWidget.
bool ItemEditor::eventFilter(QObject *object, QEvent *event) {
    auto *field = qobject_cast<QWidget *>(object);
    // With a keyboard hook, a double click in the notes opens the hook on the notes text; the
    // click is taken either way, so the edit does not select a word.
    if (object == m_notesEdit->viewport() && event->type() == QEvent::MouseButtonDblClick && m_inputHooks.Keyboard) {
        QString notes = m_notesEdit->toPlainText();
        if (m_inputHooks.Keyboard(uiText(m_app.settings.language, Text::KeyboardEnterNotes), notes, false)) {
            m_notesEdit->setPlainText(notes);
            m_notesEdit->moveCursor(QTextCursor::End);
        }
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Coming back from another window or a menu is no entering of the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Entering a field records it and, for a line edit, the text it holds;
            // commitPendingEdit compares against that text.
            m_focusField = field;
            if (auto *edit = qobject_cast<QLineEdit *>(field)) m_enteredText = edit->text();
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only the field that was entered commits, and only when the focus goes to another control
        // in this window, not to a menu or another window.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && field == m_focusField) {
            commitPendingEdit();
            m_focusField = nullptr;
        }
    } else if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress ||
                event->type() == QEvent::KeyRelease) &&
               (field == m_urlField || field == m_userNameField)) {
        // The URL and user-name fields get their Ctrl keys from fieldShortcut; ShortcutOverride
        // goes there too, so a menu shortcut cannot take the key first.
        if (fieldShortcut(static_cast<QLineEdit *>(field), static_cast<QKeyEvent *>(event))) return true;
    } else if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
               field == m_passwordField &&
               (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy) ||
                static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cut))) {
        // Copying or cutting the password (Ctrl+C, Ctrl+X, Shift+Del, ...) goes the way of the copy command, marked
        // as secret and removed in time, and never the field's own way.
        if (event->type() == QEvent::KeyPress) {
            // The copy action reads m_popupField, so it is pointed at the password field first.
            m_popupField = m_passwordField;
            m_copyAction->trigger();
            // Cut deletes the selection after copying it; with nothing selected, nothing is
            // deleted.
            if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cut) && m_passwordField->hasSelectedText())
                m_passwordField->del();
        }
        // ShortcutOverride is accepted too, so the key reaches the field as a key press and fires
        // no menu shortcut.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(object, event);
}

// Without Ctrl no key is taken. In the URL field, Ctrl with D, E, H, N, S or W appends urlKeys 0
// to 5. In the user-name field, D, E and N append userKeys 0, 1 and 2, and Ctrl+Shift with G, H or
// K appends 3, 4 and 5. Ctrl+A selects all and Ctrl+C copies in both fields; Ctrl+V pastes only in
// the user-name field.
bool ItemEditor::fieldShortcut(QLineEdit *field, QKeyEvent *event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return false;
    const bool url = field == m_urlField;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // The action of a key: an appended text (its index in the settings' list), select all, copy or paste.
    enum Action { None, Append, SelectAll, Copy, Paste };
    Action action = None;
    int index = -1;
    switch (event->key()) {
    case Qt::Key_A:
        action = SelectAll;
        break;
    case Qt::Key_C:
        action = Copy;
        break;
    case Qt::Key_D:
        action = Append, index = 0;
        break;
    case Qt::Key_E:
        action = Append, index = 1;
        break;
    case Qt::Key_H:
        // Ctrl+H without Shift in the user-name field stays the field's own key.
        if (url || shift) action = Append, index = url ? 2 : 4;
        break;
    case Qt::Key_N:
        action = Append, index = url ? 3 : 2;
        break;
    case Qt::Key_S:
        if (url) action = Append, index = 4;
        break;
    case Qt::Key_W:
        if (url) action = Append, index = 5;
        break;
    case Qt::Key_G:
        if (!url && shift) action = Append, index = 3;
        break;
    case Qt::Key_K:
        if (!url && shift) action = Append, index = 5;
        break;
    case Qt::Key_V:
        if (!url) action = Paste; // the URL field pastes its own way
        break;
    default:
        break;
    }
    if (action == None) return false;
    // The key is the field's alone: no menu shortcut takes it, and the field's own handling of it (a second paste,
    // a backspace for Ctrl+H) does not run.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // The URL field acts when the key is released, with the modifiers held then; the user-name field when it is
    // pressed.
    const bool now =
        url ? event->type() == QEvent::KeyRelease && !event->isAutoRepeat() : event->type() == QEvent::KeyPress;
    // When this event is not the one that acts, a press is still swallowed. In the URL field,
    // pressing Ctrl+D returns true and does nothing; the release appends urlKeys[0]. An
    // auto-repeated release does not act, so holding the key appends once, and letting Ctrl go
    // before the letter appends nothing. A release in the user-name field is left to the field.
    if (!now) return event->type() == QEvent::KeyPress;
    switch (action) {
    case Append: {
        const auto &texts = url ? m_app.settings.urlKeys : m_app.settings.userKeys;
        // index is 0 to 5 here, set by the key table above.
        appendToField(field, texts[static_cast<size_t>(index)]);
        break;
    }
    case SelectAll:
        field->selectAll();
        break;
    case Copy:
        // Ctrl+C copies the selection as plain text, without the timed removal a password gets.
        m_clipboardNotice->copyText(field->selectedText().toStdString());
        break;
    case Paste:
        field->insert(q(m_app.clipboard().text()));
        break;
    case None:
        break;
    }
    return true;
}

// Drops the selection and moves the cursor to the end first, so the insert appends instead of
// replacing selected text.
void ItemEditor::appendToField(QLineEdit *field, const std::string &text) {
    field->deselect();
    field->end(false);
    field->insert(q(text)); // an edit the field can undo
}

// Opens the login-sequence dialog, created on first use with the window as parent and then reused.
// The dialog reads and writes the user-name, password and extra fields through their marks, and a
// value it sets is committed at once. A returned sequence replaces the shown one and is committed;
// without one, nothing more changes here.
void ItemEditor::editLoginSequence() {
    if (!m_sequenceEditor) m_sequenceEditor = new LoginSequenceDialog(m_app, window());
    const auto fieldOf = [this](Recording::Mark mark) -> QLineEdit * {
        switch (mark) {
        case Recording::Mark::UserName:
            return m_userNameField;
        case Recording::Mark::Password:
            return m_passwordField;
        case Recording::Mark::Extra:
            return m_extraField;
        }
        // Reached only for a mark outside the three cases.
        return m_extraField;
    };
    RecordedFields fields;
    fields.value = [fieldOf](Recording::Mark mark) { return fieldOf(mark)->text(); };
    fields.setValue = [this, fieldOf](Recording::Mark mark, const QString &value) {
        fieldOf(mark)->setText(value);
        commitFields();
    };
    m_sequenceEditor->setRecorder(m_recorderPorts, fields);
    const auto sequence = m_sequenceEditor->edit(m_loginSequenceEdit->toPlainText().toStdString(), m_urlField->text());
    if (!sequence) return;
    m_loginSequenceEdit->setPlainText(q(*sequence));
    commitFields();
    // The field being edited has been stored with the sequence.
    if (auto *edit = qobject_cast<QLineEdit *>(m_focusField)) m_enteredText = edit->text();
}

void ItemEditor::checkExpiry() {
    const QString label = m_expiryDateLabel->text();
    if (label == noDate() || label.isEmpty()) {
        showExpiryState(ExpiryState::NoDate);
        return;
    }
    const QDate today = m_app.clock().now().date();
    // A label that does not parse counts as day 0.
    const double D = parseDate(label.toStdString()).value_or(0);
    const ExpiryState state = expiryState(D, today);
    showExpiryState(state);
    // Only a date that is due or past can bring a notice; dueExpiryNotice decides from the item,
    // today and the notice setting whether one is told.
    if (state == ExpiryState::NoDate || state == ExpiryState::NotDue) return;
    // The label shows the item's own date: both callers have just filled it from the item or written it back.
    if (Item *item = m_currentItem ? m_currentItem() : nullptr)
        if (const auto due = dueExpiryNotice(*item, today, m_app.settings.expiryMessages))
            m_app.prompter().tell(text(expiryNoticeText(*due)));
}

// Copies the whole field; the password goes through copyPassword, so it leaves the clipboard after
// its time, and other fields go through copyText without that timer.
void ItemEditor::copyField(QLineEdit *field) {
    const std::string t = field->text().toStdString();
    if (field == m_passwordField) {
        m_clipboardNotice->copyPassword(t);
    } else {
        m_clipboardNotice->copyText(t);
    }
}

void ItemEditor::togglePasswordShown() {
    // Checked means masked.
    m_passwordField->setEchoMode(m_showPasswordButton->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
    // The button takes no focus on a click; giving the focus to the password field commits a
    // changed field that had it, through the usual focus-out.
    m_passwordField->setFocus(Qt::OtherFocusReason);
}

// Starts the chooser at the shown date when the label parses to a nonzero day, otherwise at today.
// A chosen date is written as label text and committed; cancelling changes nothing.
void ItemEditor::chooseExpiryDate() {
    const auto current = parseDate(m_expiryDateLabel->text().toStdString());
    const QDate start = m_expiryDateLabel->text() != noDate() && current && *current != 0
                            ? dateOfDayNumber(static_cast<int64_t>(*current))
                            : m_app.clock().now().date();
    const auto chosen = m_app.prompter().chooseDate(start);
    if (!chosen) return;
    m_expiryDateLabel->setText(q(dateText(static_cast<double>(dayNumber(*chosen)))));
    commitFields();
}

void ItemEditor::deleteExpiryDate() {
    // There is nothing to delete when the label already shows no date; otherwise the user confirms
    // first.
    if (m_expiryDateLabel->text() == noDate()) return;
    if (!m_app.prompter().confirm(text(Text::ConfirmationCaption), text(Text::DeleteDateQuestion))) return;
    // commitFields stores whatever parseDate makes of this label, 0 when it does not parse.
    m_expiryDateLabel->setText(noDate());
    commitFields();
}

// The editor and the password tools both ask this lookup for the item to change; the editor keeps
// a copy and the tools take the original.
void ItemEditor::setItemLookup(std::function<Item *()> lookup) {
    m_currentItem = lookup;
    m_tools->setItemLookup(std::move(lookup));
}

// Hooks can be set again: the input-field watcher is made on the first call only, and later calls
// just pass it the new hooks.
void ItemEditor::setInputHooks(const InputHooks &hooks) {
    m_inputHooks = hooks;
    if (!m_inputFields) {
        m_inputFields = new InputFields(this);
        // The caption is looked up when the watcher asks for it, in the language the settings hold
        // at that time.
        const auto caption = [this](Text id) { return [this, id] { return uiText(m_app.settings.language, id); }; };
        // Only the password field is marked as masked.
        const auto masked = [](bool value) { return [value] { return value; }; };
        m_inputFields->watch(m_urlField, caption(Text::KeyboardEnterUrl), masked(false), false);
        m_inputFields->watch(m_userNameField, caption(Text::KeyboardEnterUserName), masked(false), false);
        m_inputFields->watch(m_passwordField, caption(Text::KeyboardEnterPassword), masked(true), false);
        m_inputFields->watch(m_extraField, caption(Text::KeyboardEnterExtra), masked(false), false);
    }
    m_inputFields->setHooks(hooks);
}

// Sets every visible text in the given language, then the accessible names built from those texts.
void ItemEditor::retranslate(int language) {
    const auto t = [language](Text id) { return uiText(language, id); };
    m_copyAction->setText(t(Text::CopyShortcut));
    m_pasteAction->setText(t(Text::PasteShortcut));
    m_selectAllAction->setText(t(Text::SelectAllShortcut));
    m_pages->setTabText(0, t(Text::StandardPage));
    m_pages->setTabText(1, t(Text::OtherPage));
    m_extraLabel->setText(t(Text::ExtraCaption));
    m_loginSequenceLabel->setText(t(Text::LoginSequenceCaption));
    m_notesLabel->setText(t(Text::Notes));
    m_urlLabel->setText(t(Text::Url));
    m_userNameLabel->setText(t(Text::UserName));
    m_passwordLabel->setText(t(Text::Password));
    m_excludedCharactersLabel->setText(t(Text::ExcludedCharacters));
    m_copyUrlButton->setToolTip(t(Text::CopyUrlHint));
    m_copyUserNameButton->setToolTip(t(Text::CopyUserNameHint));
    m_copyPasswordButton->setToolTip(t(Text::CopyPasswordHint));
    m_copyExtraButton->setToolTip(t(Text::CopyUrlHint));
    m_showPasswordButton->setToolTip(t(Text::ShowPasswordHint));
    m_expiryCaption->setText(t(Text::ExpiryDate));
    // The note names the second tab with the same text the tab shows.
    m_expiryElsewhereNote->setText(
        QString::fromStdString(formatText(language, Text::ExpiryOnOtherPage, {rv::text(language, Text::OtherPage)})));
    m_chooseDateButton->setText(t(Text::ChooseDate));
    m_chooseDateButton->setToolTip(t(Text::ChooseExpiryDateHint));
    m_deleteDateButton->setToolTip(t(Text::DeleteExpiryDateHint));
    m_loginButton->setText(t(Text::Login));
    m_loginButton->setToolTip(t(Text::LoginHint));
    m_sequenceWizardButton->setToolTip(t(Text::LoginWizardHint));
    m_tools->retranslate(language);

    // The names a screen reader announces: a field by its caption, a button by its hint and the field it serves.
    const auto caption = [](const QLabel *label) { return label->text().remove(QLatin1Char('&')); };
    for (auto [field, label] :
         std::initializer_list<std::pair<QWidget *, QLabel *>>{{m_urlField, m_urlLabel},
                                                               {m_userNameField, m_userNameLabel},
                                                               {m_passwordField, m_passwordLabel},
                                                               {m_excludedCharactersField, m_excludedCharactersLabel},
                                                               {m_extraField, m_extraLabel},
                                                               {m_loginSequenceEdit, m_loginSequenceLabel},
                                                               {m_notesEdit, m_notesLabel}})
        field->setAccessibleName(caption(label));
    // These names read the tooltips as they stand, so the loop stays after every setToolTip call
    // and after m_tools->retranslate.
    for (auto [button, label] : std::initializer_list<std::pair<QToolButton *, QLabel *>>{
             {m_copyUrlButton, m_urlLabel},
             {m_copyUserNameButton, m_userNameLabel},
             {m_copyPasswordButton, m_passwordLabel},
             {m_copyExtraButton, m_extraLabel},
             {m_showPasswordButton, m_passwordLabel},
             {m_sequenceWizardButton, m_loginSequenceLabel},
             {m_tools->generateButton(), m_passwordLabel},
             {m_tools->excludedCharactersButton(), m_excludedCharactersLabel},
             {m_loginButton, m_loginSequenceLabel}})
        button->setAccessibleName(caption(label) + QStringLiteral(": ") + button->toolTip());
    // The delete button has no caption of its own, only its hint.
    m_deleteDateButton->setAccessibleName(m_deleteDateButton->toolTip());
}

} // namespace rv
