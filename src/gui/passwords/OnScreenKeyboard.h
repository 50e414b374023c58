#pragma once

#include <QDialog>
#include <QRect>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace rv {

struct Settings;

// A keyboard on screen: text is edited by mouse clicks on its keys, so that no physical keystroke carries it. It
// starts with the text of the field it serves, can mask it like a password box (the last character added readable
// until the key's animation ends, when so set), offers the shortcut texts on its function keys and keeps its key
// size in the settings. OK and the window's close button keep the text; Cancel (and Escape) drop it.
class OnScreenKeyboard : public QDialog {
    Q_OBJECT
public:
    OnScreenKeyboard(Settings &settings, const QString &caption, const QString &text, bool masked,
                     QWidget *parent = nullptr);

    // The text as edited so far.
    QString text() const { return m_input; }
    // The key size D in pixels.
    int keySize() const { return m_keySize; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Shift { Off, OneKey, Caps };

    QToolButton *addKey(int tag, const QString &caption, const char *name = nullptr);
    void keyPressed();
    void characterClicked(QToolButton *key);
    void backspaceClicked();
    void shiftToggled(bool on);
    void capsToggled(bool on);
    void eyeToggled(bool on);
    void finishAnimation();
    // Shows the text, masked as set (the last character readable when lastVisible), with the caret at position,
    // or at the end when position is negative.
    void display(bool lastVisible, int position);
    // Letters in upper case (or lower), and the function keys as F7-F12 with the user-name shortcuts (or F1-F6).
    void setCaptions(bool upper, bool shiftedFunctionKeys);
    void layoutKeys(int D);

    Settings &m_settings;
    QString m_input;
    bool m_masked;
    Shift m_shift = Shift::Off;
    int m_keySize = 30;

    QPlainTextEdit *m_memo;
    std::vector<std::vector<QToolButton *>> m_rows; // rows 1 to 7, keys in order
    std::vector<QToolButton *> m_functionKeys;
    std::vector<QToolButton *> m_letterKeys;
    QToolButton *m_backspaceKey;
    QToolButton *m_enterKey;
    QToolButton *m_capsKey;
    QToolButton *m_shiftLeftKey;
    QToolButton *m_shiftRightKey;
    QToolButton *m_spaceKey;
    QToolButton *m_eyeButton;
    QGroupBox *m_sizeGroup;
    QButtonGroup *m_sizeButtons;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    QTimer *m_timer;
    QToolButton *m_animatedKey = nullptr; // the key whose press is being shown
    QRect m_animatedGeometry;
};

// Opens the keyboard modally for text: true after OK (or the close button) with the edited text in text; false
// after a cancel, text unchanged.
bool showKeyboard(QWidget *parent, Settings &settings, const QString &caption, QString &text, bool masked);

} // namespace rv
