/*
 * Builds the login-sequence editor once in the constructor; each edit loads the stored sequence
 * into a SequenceDraft, which holds every change, and showDraft redraws the command list and the
 * sequence line from it. The field, pause and key inputs exclude each other: choosing a field or a
 * pause resets the other choice and disables the keys and modifiers. With neither chosen, add
 * builds a key command from the checked key, the modifiers and the count. OK copies the draft's
 * result into m_result, which edit returns; Cancel leaves it reset. The recorder reloads the draft
 * from the stored sequence and the recording.
 */
#include "gui/login/LoginSequenceDialog.h"

#include "gui/dialogs/DialogFrame.h"

#include "app/Application.h"
#include "app/TextTable.h"
#include "gui/UiText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {

namespace {

// The widget is owned by its Qt parent, which deletes it; the object name lets it be found by
// name.
template <typename T> T *make(QWidget *owner, const char *name) {
    auto *w = new T(owner);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The choices are the commands' own words, the same in both languages; the first is no choice.
const char *const FieldChoices[] = {"(none)", "URL", "Username", "Extra", "Password"};
// Each caption goes verbatim between braces, so the choice "0.5 s" becomes the command "{0.5 s}".
const char *const PauseChoices[] = {"(none)", "0.25 s", "0.5 s", "0.75 s", "1 s", "1.5 s",
                                    "2 s",    "2.5 s",  "3 s",   "4 s",    "5 s", "10 s"};
// Each name becomes a checkable button named "key" plus the name; keyChoice sends it in capitals,
// so "Tab" is sent as "TAB".
const char *const KeyNames[] = {"Tab", "Esc",  "Back",  "Enter", "Home", "End",
                                "Up",  "Left", "Right", "Down",  "Ins",  "Del"};

// A checked key or modifier shows its name in capitals, for example "Ctrl" as "CTRL"; the
// accessible name keeps the plain spelling to return to.
QString keyCaption(const QString &name, bool down) {
    return down ? name.toUpper() : name;
}

} // namespace

LoginSequenceDialog::LoginSequenceDialog(Application &app, QWidget *parent) : QDialog(parent), m_app(app) {
    frameDialog(this);
    setObjectName(QStringLiteral("loginSequenceEditor"));

    m_fieldLabel = make<QLabel>(this, "fieldLabel");
    m_fieldChoice = make<QComboBox>(this, "fieldChoice");
    for (const char *c : FieldChoices)
        m_fieldChoice->addItem(QString::fromLatin1(c));
    m_fieldLabel->setBuddy(m_fieldChoice);
    m_pauseLabel = make<QLabel>(this, "pauseLabel");
    m_pauseChoice = make<QComboBox>(this, "pauseChoice");
    for (const char *c : PauseChoices)
        m_pauseChoice->addItem(QString::fromLatin1(c));
    m_pauseLabel->setBuddy(m_pauseChoice);

    m_keysBox = make<QGroupBox>(this, "keysBox");
    auto *keyGrid = new QGridLayout(m_keysBox);
    int k = 0;
    for (const char *name : KeyNames) {
        auto *key = make<QToolButton>(m_keysBox, (std::string("key") + name).c_str());
        key->setText(QString::fromLatin1(name));
        key->setAccessibleName(QString::fromLatin1(name));
        key->setCheckable(true);
        key->setMinimumWidth(52);
        // Four buttons a row: the sixth name, "End" at k = 5, lands in row 1, column 1, and the
        // twelve names fill three rows.
        keyGrid->addWidget(key, k / 4, k % 4);
        connect(key, &QToolButton::toggled, this, [this, key](bool on) { keyToggled(key, on); });
        m_keys.push_back(key);
        ++k;
    }
    // Builds a modifier button; unlike the keys, the three modifiers can be checked together.
    const auto toggle = [this](const char *name, const char *caption) {
        auto *t = make<QToolButton>(this, name);
        t->setText(QString::fromLatin1(caption));
        t->setAccessibleName(QString::fromLatin1(caption));
        t->setCheckable(true);
        t->setMinimumWidth(52);
        connect(t, &QToolButton::toggled, this, [this, t](bool on) { modifierToggled(t, on); });
        return t;
    };
    m_controlToggle = toggle("controlToggle", "Ctrl");
    m_shiftToggle = toggle("shiftToggle", "Shift");
    m_altToggle = toggle("altToggle", "Alt");
    m_countLabel = make<QLabel>(this, "countLabel");
    m_count = make<QSpinBox>(this, "countBox");
    // The count starts at 1, and resetKeys returns it there after every key command.
    m_count->setRange(1, 999);
    m_countLabel->setBuddy(m_count);

    m_addButton = make<QPushButton>(this, "addButton");
    m_addBeforeButton = make<QPushButton>(this, "addBeforeButton");
    m_addAfterButton = make<QPushButton>(this, "addAfterButton");
    m_undoButton = make<QPushButton>(this, "undoButton");
    m_emptyButton = make<QPushButton>(this, "emptyButton");
    m_deleteButton = make<QPushButton>(this, "deleteButton");
    m_recorderButton = make<QPushButton>(this, "recorderButton");
    m_okButton = make<QPushButton>(this, "okButton");
    m_cancelButton = make<QPushButton>(this, "cancelButton");
    // With auto-default off, Enter does not click the focused button, such as Delete or Empty.
    for (QPushButton *b : {m_addButton, m_addBeforeButton, m_addAfterButton, m_undoButton, m_emptyButton,
                           m_deleteButton, m_recorderButton, m_okButton, m_cancelButton})
        b->setAutoDefault(false);

    m_sequenceLabel = make<QLabel>(this, "sequenceLabel");
    m_sequenceText = make<QLineEdit>(this, "sequenceText");
    m_sequenceText->setReadOnly(true);
    m_sequenceLabel->setBuddy(m_sequenceText);
    m_commandsBox = make<QGroupBox>(this, "commandsBox");
    m_commandList = make<QListWidget>(m_commandsBox, "commandList");
    auto *commands = new QVBoxLayout(m_commandsBox);
    commands->addWidget(m_commandList);

    // Left the inputs, in the middle what places a command, right the commands.
    auto *inputs = new QGridLayout;
    inputs->addWidget(m_fieldLabel, 0, 0);
    inputs->addWidget(m_fieldChoice, 0, 1);
    inputs->addWidget(m_pauseLabel, 1, 0);
    inputs->addWidget(m_pauseChoice, 1, 1);
    inputs->addWidget(m_keysBox, 2, 0, 1, 2);
    auto *modifiers = new QHBoxLayout;
    modifiers->addWidget(m_controlToggle);
    modifiers->addWidget(m_shiftToggle);
    modifiers->addWidget(m_altToggle);
    modifiers->addStretch();
    inputs->addLayout(modifiers, 3, 0, 1, 2);
    inputs->addWidget(m_countLabel, 4, 0);
    inputs->addWidget(m_count, 4, 1);
    auto *placing = new QVBoxLayout;
    for (QPushButton *b :
         {m_addButton, m_addBeforeButton, m_addAfterButton, m_undoButton, m_deleteButton, m_emptyButton})
        placing->addWidget(b);
    placing->addStretch();
    placing->addWidget(m_recorderButton);
    auto *middle = new QHBoxLayout;
    middle->addLayout(inputs);
    middle->addLayout(placing);
    middle->addWidget(m_commandsBox, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_okButton);
    bottom->addWidget(m_cancelButton);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(middle, 1);
    outer->addWidget(m_sequenceLabel);
    outer->addWidget(m_sequenceText);
    outer->addLayout(bottom);

    connect(m_fieldChoice, &QComboBox::currentIndexChanged, this, [this] { fieldChosen(); });
    connect(m_pauseChoice, &QComboBox::currentIndexChanged, this, [this] { pauseChosen(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { add(SequenceDraft::Placement::Append); });
    connect(m_addBeforeButton, &QPushButton::clicked, this, [this] { add(SequenceDraft::Placement::Before); });
    connect(m_addAfterButton, &QPushButton::clicked, this, [this] { add(SequenceDraft::Placement::After); });
    connect(m_undoButton, &QPushButton::clicked, this, [this] {
        // The list is redrawn only when the draft reports that something was undone.
        if (m_draft.undo()) showDraft();
    });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] {
        // With nothing selected, selectedLine gives nullopt, and the list is redrawn only when the
        // draft reports a removal.
        if (m_draft.remove(selectedLine())) showDraft();
    });
    connect(m_emptyButton, &QPushButton::clicked, this, [this] {
        m_draft.empty();
        showDraft();
    });
    connect(m_recorderButton, &QPushButton::clicked, this, [this] { openRecorder(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        // The result is taken before accept so that edit can return it after exec.
        m_result = m_draft.result();
        accept();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    retranslate();
}

void LoginSequenceDialog::setRecorder(const RecorderPorts &ports, const RecordedFields &fields) {
    m_ports = ports;
    m_fields = fields;
}

// The language is read from the settings on each call, so every edit shows the current one.
void LoginSequenceDialog::retranslate() {
    const int language = m_app.settings.language;
    const auto t = [language](Text id) { return uiText(language, id); };
    setWindowTitle(t(Text::LoginSequenceEditor));
    m_fieldLabel->setText(t(Text::SequenceField));
    m_pauseLabel->setText(t(Text::SequencePause));
    m_keysBox->setTitle(t(Text::SequenceKeys));
    m_countLabel->setText(t(Text::SequenceCount));
    m_addButton->setText(t(Text::SequenceAdd));
    m_addBeforeButton->setText(t(Text::AddBefore));
    m_addAfterButton->setText(t(Text::AddAfter));
    m_undoButton->setText(t(Text::SequenceUndo));
    m_emptyButton->setText(t(Text::ClearSequence));
    m_deleteButton->setText(t(Text::DeleteCommand));
    m_okButton->setText(t(Text::EditorOk));
    m_cancelButton->setText(t(Text::EditorCancel));
    m_recorderButton->setText(t(Text::RecorderCaption));
    m_sequenceLabel->setText(t(Text::LoginSequence));
    m_commandsBox->setTitle(t(Text::SequenceCommands));
    m_commandList->setAccessibleName(t(Text::SequenceCommands));
}

std::optional<std::string> LoginSequenceDialog::edit(const std::string &sequence, const QString &url) {
    retranslate();
    m_url = url;
    m_stored = sequence;
    // Reset so that a Cancel or a closed window returns nullopt.
    m_result.reset();
    m_draft.load(m_stored);
    // When the stored sequence is the URL command alone, the keys and modifiers are enabled and
    // cleared, so the input starts with a plain key.
    if (m_draft.lines().size() == 1 && m_draft.text() == UrlCommand) {
        setKeyControlsEnabled(true);
        resetKeys();
    }
    showDraft();
    exec();
    return std::move(m_result);
}

void LoginSequenceDialog::showDraft() {
    // The current row is kept when it still exists: with row 3 selected and the last of four lines
    // deleted, only three rows remain and no row is current.
    const int row = m_commandList->currentRow();
    m_commandList->clear();
    for (const auto &line : m_draft.lines())
        m_commandList->addItem(QString::fromStdString(line));
    if (row >= 0 && row < m_commandList->count()) m_commandList->setCurrentRow(row);
    m_sequenceText->setText(QString::fromStdString(m_draft.text()));
}

std::optional<int> LoginSequenceDialog::selectedLine() const {
    const auto selected = m_commandList->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return m_commandList->row(selected.front());
}

// A chosen field wins over a chosen pause. After the command is offered, the input that built it
// is reset, whether or not the draft took it.
void LoginSequenceDialog::add(SequenceDraft::Placement where) {
    const bool field = m_fieldChoice->currentIndex() > 0;
    const bool pause = !field && m_pauseChoice->currentIndex() > 0;
    // In an emptied draft, any input other than the URL field is ignored and left as chosen.
    if (m_draft.emptied()) {
        // An emptied sequence starts anew with the address, and with nothing else.
        if (field && m_fieldChoice->currentIndex() == 1) { // "URL"
            m_draft.add(std::string(UrlCommand), where, selectedLine());
            m_fieldChoice->setCurrentIndex(0);
            setKeyControlsEnabled(true);
            showDraft();
        }
        return;
    }
    std::string command;
    // A field gives its name in angle brackets, for example "<Username>".
    if (field)
        command = "<" + m_fieldChoice->currentText().toStdString() + ">";
    else if (pause)
        command = "{" + m_pauseChoice->currentText().toStdString() + "}";
    else
        command = keyCommand(keyChoice());
    // An empty command is not offered, and the list is redrawn only when the draft accepts the
    // command.
    if (!command.empty() && m_draft.add(command, where, selectedLine())) showDraft();
    if (field) {
        m_fieldChoice->setCurrentIndex(0);
        setKeyControlsEnabled(true);
    } else if (pause) {
        m_pauseChoice->setCurrentIndex(0);
        setKeyControlsEnabled(true);
    } else {
        resetKeys();
    }
}

// Setting the pause to 0 here fires pauseChosen, which does nothing because a field is still
// chosen; pauseChosen is the mirror case.
void LoginSequenceDialog::fieldChosen() {
    if (m_fieldChoice->currentIndex() > 0) {
        setKeyControlsEnabled(false);
        m_pauseChoice->setCurrentIndex(0);
    } else if (m_pauseChoice->currentIndex() == 0) {
        setKeyControlsEnabled(true);
    }
}

void LoginSequenceDialog::pauseChosen() {
    if (m_pauseChoice->currentIndex() > 0) {
        setKeyControlsEnabled(false);
        m_fieldChoice->setCurrentIndex(0);
    } else if (m_fieldChoice->currentIndex() == 0) {
        setKeyControlsEnabled(true);
    }
}

void LoginSequenceDialog::keyToggled(QToolButton *key, bool on) {
    // The keys act as one choice: unchecking the others fires this again with off, which restores
    // their plain captions.
    if (on) {
        for (QToolButton *other : m_keys)
            if (other != key) other->setChecked(false);
    }
    key->setText(keyCaption(key->accessibleName(), on));
}

void LoginSequenceDialog::modifierToggled(QToolButton *toggle, bool on) {
    toggle->setText(keyCaption(toggle->accessibleName(), on));
}

void LoginSequenceDialog::setKeyControlsEnabled(bool on) {
    m_keysBox->setEnabled(on);
    for (QToolButton *t : {m_controlToggle, m_shiftToggle, m_altToggle})
        t->setEnabled(on);
}

void LoginSequenceDialog::resetKeys() {
    for (QToolButton *key : m_keys)
        key->setChecked(false);
    for (QToolButton *t : {m_controlToggle, m_shiftToggle, m_altToggle})
        t->setChecked(false);
    m_count->setValue(1);
}

// With no key checked, c.key keeps its default; if several were checked, the last in KeyNames
// order would win.
KeyChoice LoginSequenceDialog::keyChoice() const {
    KeyChoice c;
    c.control = m_controlToggle->isChecked();
    c.shift = m_shiftToggle->isChecked();
    c.alt = m_altToggle->isChecked();
    for (const QToolButton *key : m_keys)
        if (key->isChecked()) c.key = key->accessibleName().toUpper().toStdString();
    c.count = m_count->value();
    return c;
}

void LoginSequenceDialog::openRecorder() {
    // The recorder runs modally with the ports and fields given to setRecorder; after a cancel the
    // draft stays as it was.
    SequenceRecorderDialog recorder(m_app, m_ports, m_fields);
    if (const auto recorded = recorder.record(m_url)) {
        m_draft.load(m_stored, *recorded);
        showDraft();
    }
}

} // namespace rv
