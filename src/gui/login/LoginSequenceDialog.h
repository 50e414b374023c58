#pragma once

#include "gui/login/SequenceRecorderDialog.h"
#include "login/SequenceEditing.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace rv {

class Application;

// Composes an item's login sequence command by command: a field, a pause, or a key with modifiers and a count, added
// at the end or before or after the chosen command; Undo drops the last command, Delete the chosen one, "Empty
// sequence" clears it. The recorder can record a sequence in its place. The window is made once and keeps its field
// and pause choices between openings.
class LoginSequenceDialog : public QDialog {
    Q_OBJECT
public:
    LoginSequenceDialog(Application &app, QWidget *parent = nullptr);

    void setRecorder(const RecorderPorts &ports, const RecordedFields &fields);

    // Shows the editor modally for the item's sequence and address. The sequence to store on OK: nothing when the
    // item keeps its own (Cancel, or a sequence of "<URL>" alone), the empty sequence after "Empty sequence".
    std::optional<std::string> edit(const std::string &sequence, const QString &url);

private:
    void retranslate();
    void showDraft();
    void add(SequenceDraft::Placement where);
    std::optional<int> selectedLine() const;
    void fieldChosen();
    void pauseChosen();
    void keyToggled(QToolButton *key, bool on);
    void modifierToggled(QToolButton *toggle, bool on);
    void setKeyControlsEnabled(bool on);
    void resetKeys();
    KeyChoice keyChoice() const;
    void openRecorder();

    Application &m_app;
    RecorderPorts m_ports;
    RecordedFields m_fields;
    QString m_url;
    std::string m_stored;
    SequenceDraft m_draft;
    std::optional<std::string> m_result;

    QLabel *m_fieldLabel;
    QComboBox *m_fieldChoice;
    QLabel *m_pauseLabel;
    QComboBox *m_pauseChoice;
    QGroupBox *m_keysBox;
    std::vector<QToolButton *> m_keys;
    QToolButton *m_controlToggle;
    QToolButton *m_shiftToggle;
    QToolButton *m_altToggle;
    QLabel *m_countLabel;
    QSpinBox *m_count;
    QPushButton *m_addButton;
    QPushButton *m_addBeforeButton;
    QPushButton *m_addAfterButton;
    QPushButton *m_undoButton;
    QPushButton *m_emptyButton;
    QPushButton *m_deleteButton;
    QPushButton *m_recorderButton;
    QLabel *m_sequenceLabel;
    QLineEdit *m_sequenceText;
    QGroupBox *m_commandsBox;
    QListWidget *m_commandList;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace rv
