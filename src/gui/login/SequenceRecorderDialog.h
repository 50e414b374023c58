#pragma once

#include "login/Recording.h"
#include "platform/WindowSystem.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

namespace rv {

class Application;
class Browser;
class InputRecorder;
class Sleeper;

// What the recorder needs of the desktop. A missing recorder means there is nothing to record with (no X11): the
// recorder says so and cannot start.
struct RecorderPorts {
    InputRecorder *recorder = nullptr;
    WindowSystem *windows = nullptr;
    Browser *browser = nullptr;
    Sleeper *sleeper = nullptr; // the wait for the browser
};

// The item's fields that marked texts go to: their text, and setting one (an edit of the item).
struct RecordedFields {
    std::function<QString(Recording::Mark)> value;
    std::function<void(Recording::Mark, const QString &)> setValue;
};

// Records a login: opens the item's address in the browser, records the user's keys and clicks there until Stop (or
// Escape) and shows them as commands. Typed text is shown as text lines that must be marked as the user name, the
// password or the Extra (context menu) before OK; OK also offers the marked texts to the item's fields. The rest of
// the program is minimised while the recorder is open. Recording ends on every way out of the window.
class SequenceRecorderDialog : public QDialog {
    Q_OBJECT
public:
    SequenceRecorderDialog(Application &app, const RecorderPorts &ports, const RecordedFields &fields,
                           QWidget *parent = nullptr);
    ~SequenceRecorderDialog() override;

    // Shows the recorder modally for the address; the recorded sequence on OK, nothing otherwise.
    std::optional<std::string> record(const QString &url);

    bool isRecording() const { return m_state != State::Idle; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class State { Idle, Starting, Recording, Stopping };

    void retranslate();
    void start();
    // Ends a recording and shows its commands; escape: ended by the Escape key, else by the Stop button.
    void stop(bool escape);
    // Ends a recording and forgets it.
    void abandon();
    void lineRecorded(const std::string &line);
    void confirm();
    void cancel();
    void finish(std::optional<std::string> result);
    void showCommands();
    void markSelected(Recording::Mark mark);
    void setStatus(const QString &text);
    void minimiseOthers();
    void restoreOthers();

    Application &m_app;
    RecorderPorts m_ports;
    RecordedFields m_fields;
    QString m_url;
    State m_state = State::Idle;
    bool m_escapePressed = false;
    std::vector<std::string> m_lines;
    Recording m_recording;
    std::optional<std::string> m_result;
    std::vector<std::pair<QPointer<QWidget>, Qt::WindowStates>> m_minimised;

    QGroupBox *m_modeBox;
    QRadioButton *m_absoluteButton;
    QRadioButton *m_relativeButton;
    QPushButton *m_startStopButton;
    QCheckBox *m_minimiseBox;
    QLabel *m_statusLabel;
    QLabel *m_recordLabel;
    QListWidget *m_commandList;
    QMenu *m_markMenu;
    QAction *m_markUserName;
    QAction *m_markPassword;
    QAction *m_markExtra;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace rv
