/*
 * Runs a modal window that records a login in the browser and turns it into a sequence. record()
 * clears earlier state, minimises the program's other top-level windows and runs the dialog's
 * event loop. It then returns whatever finish() left in m_result. Start opens the address, waits
 * for the browser to come to the front and starts the input recorder, whose lines arrive in
 * lineRecorded() and collect in m_lines. stop() trims the keys or clicks that ended the recording
 * and hands the lines to m_recording, whose commands fill the list. The state runs Idle, Starting,
 * Recording, optionally Stopping, then Idle again; OK, Cancel, close and the destructor each stop
 * a running recorder and wipe the recorded lines.
 */
#include "gui/login/SequenceRecorderDialog.h"

#include "gui/dialogs/DialogFrame.h"

#include "app/Application.h"
#include "app/TextTable.h"
#include "gui/UiText.h"
#include "platform/Browser.h"
#include "platform/InputRecorder.h"
#include "platform/Sleeper.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rv {

namespace {

// Parents the widget to owner, so Qt deletes it with the owner, and gives it the object name it
// can be found by.
template <typename T> T *make(QWidget *owner, const char *name) {
    auto *w = new T(owner);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The compare length is clamped to s, so a shorter s compares unequal instead of reading past its
// end.
bool startsWith(const std::string &s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// First wait after asking the browser to open the address, before the front window is looked at.
constexpr std::chrono::milliseconds BrowserWait{2500};
// A browser that starts slowly (a cold start on a busy machine) is not in front after that wait: it gets this much
// longer, looked for in these steps.
constexpr std::chrono::milliseconds BrowserLateWait{10000};
// With the late wait this gives at most 40 more looks: waited runs 0, 250, ... 9750 ms.
constexpr std::chrono::milliseconds BrowserLookStep{250};

// Whether the window is one of this program's own (the recorder, or a window it minimised).
bool ownWindow(WindowId window) {
    // Top-level widgets without a native window report id 0 and are skipped, so a window id of 0
    // never counts as the program's own.
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->internalWinId() && static_cast<WindowId>(w->internalWinId()) == window) return true;
    return false;
}

// The processing of a recording writes its trace to the debug file.
class DebugTrace : public RecordingTrace {
public:
    // Keeps a reference only; stop() holds the trace on its stack for the single call to
    // process().
    explicit DebugTrace(Diagnostics &diagnostics) : m_diagnostics(diagnostics) {}
    // Each trace line becomes one debug entry under its origin.
    void trace(std::string_view origin, std::string_view line) override { m_diagnostics.debugEntry(origin, line); }

private:
    Diagnostics &m_diagnostics;
};

} // namespace

// Builds the widgets, wires them and sets the texts; the dialog stays on top and blocks the whole
// application while shown.
SequenceRecorderDialog::SequenceRecorderDialog(Application &app, const RecorderPorts &ports,
                                               const RecordedFields &fields, QWidget *parent)
    : QDialog(parent), m_app(app), m_ports(ports), m_fields(fields) {
    setObjectName(QStringLiteral("sequenceRecorder"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    frameDialog(this);
    setWindowModality(Qt::ApplicationModal);

    m_modeBox = make<QGroupBox>(this, "recordModeBox");
    m_absoluteButton = make<QRadioButton>(m_modeBox, "absoluteButton");
    m_relativeButton = make<QRadioButton>(m_modeBox, "relativeButton");
    // Relative is the default: start() then passes the browser's window to the recorder, while
    // absolute passes window 0.
    m_relativeButton->setChecked(true);
    auto *mode = new QVBoxLayout(m_modeBox);
    mode->addWidget(m_absoluteButton);
    mode->addWidget(m_relativeButton);

    m_startStopButton = make<QPushButton>(this, "startStopButton");
    // Start/Stop, OK and Cancel never become the auto-default button when they get focus.
    m_startStopButton->setAutoDefault(false);
    m_minimiseBox = make<QCheckBox>(this, "minimiseBox");
    m_statusLabel = make<QLabel>(this, "statusLabel");
    m_recordLabel = make<QLabel>(this, "recordLabel");
    m_commandList = make<QListWidget>(this, "recordedCommandList");
    m_recordLabel->setBuddy(m_commandList);
    // The list asks for a custom menu; the handler below enables each mark by what the recording
    // still allows before showing it.
    m_commandList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_markMenu = make<QMenu>(this, "markMenu");
    // The three mark actions get their texts in retranslate().
    m_markUserName = m_markMenu->addAction(QString());
    m_markPassword = m_markMenu->addAction(QString());
    m_markExtra = m_markMenu->addAction(QString());
    m_markUserName->setObjectName(QStringLiteral("markUserNameAction"));
    m_markPassword->setObjectName(QStringLiteral("markPasswordAction"));
    m_markExtra->setObjectName(QStringLiteral("markExtraAction"));
    m_okButton = make<QPushButton>(this, "okButton");
    m_cancelButton = make<QPushButton>(this, "cancelButton");
    m_okButton->setAutoDefault(false);
    m_cancelButton->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(m_modeBox);
    auto *controls = new QVBoxLayout;
    controls->addWidget(m_startStopButton);
    controls->addWidget(m_minimiseBox);
    controls->addStretch();
    top->addLayout(controls);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(m_statusLabel);
    outer->addWidget(m_recordLabel);
    outer->addWidget(m_commandList, 1);
    outer->addLayout(buttons);
    resize(360, 420);

    connect(m_startStopButton, &QPushButton::clicked, this, [this] {
        // Start acts only from Idle and Stop only while Recording; during Starting (the browser
        // wait) and Stopping (the queued stop) a click does nothing.
        if (m_state == State::Idle)
            start();
        else if (m_state == State::Recording)
            stop(false);
    });
    connect(m_minimiseBox, &QCheckBox::toggled, this, [this](bool on) {
        // The Escape notice is shown only when the box is turned on and the message level is above
        // 0.
        if (on && m_app.settings.messageLevel > 0)
            m_app.prompter().tell(uiText(m_app.settings.language, Text::EscapeStopsRecording).toStdString());
    });
    connect(m_commandList, &QListWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_markUserName->setEnabled(m_recording.markAvailable(Recording::Mark::UserName));
        m_markPassword->setEnabled(m_recording.markAvailable(Recording::Mark::Password));
        m_markExtra->setEnabled(m_recording.markAvailable(Recording::Mark::Extra));
        m_markMenu->popup(m_commandList->viewport()->mapToGlobal(pos));
    });
    connect(m_markUserName, &QAction::triggered, this, [this] { markSelected(Recording::Mark::UserName); });
    connect(m_markPassword, &QAction::triggered, this, [this] { markSelected(Recording::Mark::Password); });
    connect(m_markExtra, &QAction::triggered, this, [this] { markSelected(Recording::Mark::Extra); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    retranslate();
    setStatus(uiText(m_app.settings.language, Text::StatusReady));
}

// Any state but Idle means the recorder may be running, so it is stopped; the lines are wiped
// before their memory goes, and windows minimised by record() come back.
SequenceRecorderDialog::~SequenceRecorderDialog() {
    if (m_state != State::Idle && m_ports.recorder) m_ports.recorder->stop();
    for (auto &line : m_lines)
        wipe(line);
    restoreOthers();
}

// The start/stop caption follows the state, so a call while recording keeps Stop.
void SequenceRecorderDialog::retranslate() {
    const int language = m_app.settings.language;
    const auto t = [language](Text id) { return uiText(language, id); };
    setWindowTitle(t(Text::RecorderCaption));
    m_modeBox->setTitle(t(Text::RecordMode));
    m_absoluteButton->setText(t(Text::Absolute));
    m_relativeButton->setText(t(Text::Relative));
    m_startStopButton->setText(t(m_state == State::Idle ? Text::RecorderStart : Text::RecorderStop));
    m_minimiseBox->setText(t(Text::MinimizeOnRecording));
    m_recordLabel->setText(t(Text::Record));
    m_commandList->setAccessibleName(t(Text::Record));
    m_markUserName->setText(t(Text::TreatAsUserName));
    m_markPassword->setText(t(Text::TreatAsPassword));
    m_markExtra->setText(t(Text::TreatAsExtra));
    m_okButton->setText(t(Text::Ok));
    m_cancelButton->setText(t(Text::Cancel));
}

// Resets result, lines and recording, then picks the status: no recorder gives the X11 notice, no
// address the not-found notice. Start needs both a recorder and an address; OK needs only the
// address.
std::optional<std::string> SequenceRecorderDialog::record(const QString &url) {
    m_url = url;
    m_result.reset();
    m_lines.clear();
    m_recording.clear();
    showCommands();
    retranslate();
    const int language = m_app.settings.language;
    const bool ready = m_ports.recorder && !url.isEmpty();
    if (!m_ports.recorder)
        setStatus(uiText(language, Text::RecorderNeedsX11));
    else
        setStatus(uiText(language, url.isEmpty() ? Text::StatusUrlNotFound : Text::StatusReadyToRecord));
    m_startStopButton->setEnabled(ready);
    m_okButton->setEnabled(!url.isEmpty());
    minimiseOthers();
    // exec() blocks until finish() calls done(); starting, recording and stopping all happen
    // inside it.
    exec();
    // After finish() this second restore does nothing, since finish() already emptied the list.
    restoreOthers();
    return std::move(m_result);
}

void SequenceRecorderDialog::setStatus(const QString &text) {
    m_statusLabel->setText(text);
}

// The guard makes a second click, or a call without recorder or address, do nothing.
void SequenceRecorderDialog::start() {
    if (m_state != State::Idle || !m_ports.recorder || m_url.isEmpty()) return;
    const int language = m_app.settings.language;
    m_state = State::Starting;
    m_startStopButton->setText(uiText(language, Text::RecorderStop));
    m_startStopButton->setEnabled(false); // until the recording runs
    m_escapePressed = false;
    m_lines.clear();
    m_recording.clear();
    showCommands();
    // The recorder minimises itself only when the box is checked; stop() and the failure path
    // below bring it back.
    if (m_minimiseBox->isChecked()) showMinimized();

    // The browser gets its time to come up; the window stays painted meanwhile, and may be closed.
    QPointer<SequenceRecorderDialog> self(this);
    // Without a browser port nothing is opened and opened stays success(), so the recorder still
    // starts.
    Status opened = success();
    if (m_ports.browser) opened = m_ports.browser->open(m_url.toStdString());
    // A failed open skips the wait.
    if (opened && m_ports.sleeper) m_ports.sleeper->sleep(BrowserWait);
    if (!self || m_state != State::Starting) return;
    // Window 0 means no browser window was found.
    WindowId browser = 0;
    if (opened && m_ports.windows) {
        browser = m_ports.windows->activeWindow();
        // Looks again every 250 ms while the front window is missing or is the program's own, for
        // up to 10000 ms more. Without a sleeper the first look is final.
        for (auto waited = std::chrono::milliseconds(0);
             (!browser || ownWindow(browser)) && m_ports.sleeper && waited < BrowserLateWait;
             waited += BrowserLookStep) {
            m_ports.sleeper->sleep(BrowserLookStep);
            if (!self || m_state != State::Starting) return;
            browser = m_ports.windows->activeWindow();
        }
        // Never this program's own window: without the browser in front the clicks are recorded on the screen.
        if (ownWindow(browser)) browser = 0;
        // The status of maximising is dropped: recording starts whether or not it worked.
        if (browser) (void)m_ports.windows->showMaximised(browser);
    }
    // Absolute mode passes window 0, relative mode the browser window found (0 if none). Each
    // recorded line comes back through lineRecorded(). A failed open skips the recorder and passes
    // on its own status as the error.
    const Status started = opened ? m_ports.recorder->start(m_absoluteButton->isChecked() ? 0 : browser,
                                                            [this](const std::string &line) { lineRecorded(line); })
                                  : opened;
    // Enabled again on both outcomes: as Start after a failure, as Stop once recording.
    m_startStopButton->setEnabled(true);
    if (!started) {
        m_state = State::Idle;
        m_startStopButton->setText(uiText(language, Text::RecorderStart));
        setStatus(QString::fromStdString(formatText(language, Text::RecorderNotStarted, {started.error().detail})));
        // Only a dialog that minimised itself above is shown again.
        if (isMinimized()) showNormal();
        return;
    }
    m_state = State::Recording;
    setStatus(uiText(language, Text::StatusRecording));
}

void SequenceRecorderDialog::lineRecorded(const std::string &line) {
    // Lines that arrive while Starting, or after a stop was queued, are dropped.
    if (m_state != State::Recording) return;
    if (const auto key = recordedKey(line)) {
        if (key->down) {
            // Each press records whether it was Escape (code 27), so the flag reflects only the
            // latest press.
            m_escapePressed = key->code == 27;
        } else if (m_escapePressed) {
            // Escape ends the recording when it, or the next key, is released. The recorder is stopped once its
            // call has returned.
            m_state = State::Stopping;
            QMetaObject::invokeMethod(
                this, [this] { stop(true); }, Qt::QueuedConnection);
            return;
        }
    }
    // Every other line is kept, the Escape press included; stop(true) removes trailing Escape
    // presses. Example: a down, a up, Escape down, Escape up keeps the first three, and the
    // release queues the stop.
    m_lines.push_back(line);
}

void SequenceRecorderDialog::stop(bool escape) {
    // Only the Stop button (escape false) and the queued Escape stop (true) get past this guard; a
    // second call finds Idle and returns.
    if (m_state != State::Recording && m_state != State::Stopping) return;
    m_ports.recorder->stop();
    m_state = State::Idle;
    // The way the recording was ended is not part of it: the Escape press, or the click on Stop.
    const auto dropLast = [this](auto &&test) {
        if (!m_lines.empty() && test(m_lines.back())) {
            wipe(m_lines.back());
            m_lines.pop_back();
            return true;
        }
        return false;
    };
    if (escape) {
        // Every trailing Escape press goes, so several presses in a row at the end are all
        // removed; the release was never stored.
        while (dropLast([](const std::string &l) {
            const auto key = recordedKey(l);
            return key && key->down && key->code == 27;
        })) {
        }
    } else {
        // The click on Stop ends the lines with the left button's down then up: the up is dropped
        // first, then the down, each only if it is the last line.
        dropLast([](const std::string &l) { return startsWith(l, "mouse left up "); });
        dropLast([](const std::string &l) { return startsWith(l, "mouse left down "); });
    }
    const int language = m_app.settings.language;
    m_startStopButton->setText(uiText(language, Text::RecorderStart));
    // The trace lives only through process(), and process() gets it only while debugging is on.
    DebugTrace trace(m_app.diagnostics);
    m_recording.process(m_lines, m_app.diagnostics.debugging ? &trace : nullptr);
    showCommands();
    // A minimised recorder comes back to the front to show the commands.
    if (m_minimiseBox->isChecked()) {
        showNormal();
        raise();
        activateWindow();
    }
    setStatus(uiText(language, Text::StatusReadyToRecord));
}

void SequenceRecorderDialog::abandon() {
    // Starting also counts as running, so the recorder is stopped even when the browser wait has
    // not ended.
    if (m_state != State::Idle) {
        m_ports.recorder->stop();
        m_state = State::Idle;
        m_startStopButton->setText(uiText(m_app.settings.language, Text::RecorderStart));
    }
    // Each line is wiped before the vector is cleared.
    for (auto &line : m_lines)
        wipe(line);
    m_lines.clear();
    m_recording.clear();
    showCommands();
}

void SequenceRecorderDialog::confirm() {
    // Any state but Idle takes this branch, so the recording is discarded and the dialog is
    // rejected.
    if (m_state != State::Idle) { // OK while recording discards the recording
        abandon();
        finish(std::nullopt);
        return;
    }
    const int language = m_app.settings.language;
    // Unmarked text lines keep the dialog open with a notice.
    if (m_recording.unmarkedTextLines() > 0) {
        m_app.prompter().tell(std::string(text(language, Text::TextCommandsLeft)));
        return;
    }
    std::optional<std::string> sequence;
    // With no commands the sequence stays empty, and finish() then rejects the dialog.
    if (!m_recording.commands().empty()) sequence = m_recording.sequence();
    const struct {
        Recording::Mark mark;
        Text question;
    } fields[] = {{Recording::Mark::UserName, Text::OverwriteUserName},
                  {Recording::Mark::Password, Text::OverwritePassword},
                  {Recording::Mark::Extra, Text::OverwriteExtra}};
    for (const auto &f : fields) {
        const auto &marked = m_recording.marked(f.mark);
        // Skips marks not made, empty marks, and RecordedFields that lack either callback.
        if (!marked || marked->empty() || !m_fields.value || !m_fields.setValue) continue;
        const QString value = QString::fromStdString(marked->reveal());
        // An empty field takes the marked text without a question.
        if (m_fields.value(f.mark).isEmpty()) {
            m_fields.setValue(f.mark, value);
            continue;
        }
        // The recorded password is never shown.
        const std::string shown = f.mark == Recording::Mark::Password ? std::string("***") : marked->reveal();
        // The question is the field's text, then the value (*** for the password), then a question
        // mark; a no leaves the field as it is.
        if (m_app.prompter().confirm(std::string(text(language, Text::QuestionCaption)),
                                     std::string(text(language, f.question)) + shown + "?"))
            m_fields.setValue(f.mark, value);
    }
    finish(std::move(sequence));
}

void SequenceRecorderDialog::cancel() {
    abandon();
    finish(std::nullopt);
}

// The result is stored before the wipe; done() then ends record()'s exec(), accepted only when a
// sequence exists.
void SequenceRecorderDialog::finish(std::optional<std::string> result) {
    m_result = std::move(result);
    for (auto &line : m_lines)
        wipe(line);
    m_lines.clear();
    m_recording.clear();
    showCommands();
    restoreOthers();
    done(m_result ? Accepted : Rejected);
}

void SequenceRecorderDialog::reject() {
    // QDialog calls reject() for Escape outside recording, so that also stops the recorder and
    // wipes the lines like Cancel.
    cancel();
}

void SequenceRecorderDialog::keyPressEvent(QKeyEvent *event) {
    // While recording, Escape is the recorder's: it ends the recording, not the window.
    if (event->key() == Qt::Key_Escape && m_state != State::Idle) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SequenceRecorderDialog::closeEvent(QCloseEvent *event) {
    // A visible dialog closed from its frame goes through cancel(); a hidden one is only accepted.
    if (isVisible()) cancel();
    event->accept();
}

// Rebuilds the list from the recording, so row i shows command i, which markSelected() relies on.
void SequenceRecorderDialog::showCommands() {
    m_commandList->clear();
    for (const auto &c : m_recording.commands())
        m_commandList->addItem(QString::fromStdString(c));
}

void SequenceRecorderDialog::markSelected(Recording::Mark mark) {
    const auto selected = m_commandList->selectedItems();
    if (selected.isEmpty()) return;
    const int row = m_commandList->row(selected.front());
    // The row is refreshed from the recording only when the mark is taken, since the command's
    // text can change with its mark.
    if (!m_recording.mark(row, mark)) return;
    selected.front()->setText(QString::fromStdString(m_recording.commands()[static_cast<size_t>(row)]));
}

void SequenceRecorderDialog::minimiseOthers() {
    // Restoring first shows the windows of an earlier call, so the list holds only this call's
    // windows.
    restoreOthers();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Skips this dialog and windows that are hidden or already minimised.
        if (w == this || !w->isVisible() || w->isMinimized()) continue;
        // Only plain windows and dialogs are minimised, not tool windows or popups.
        if (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog) continue;
        m_minimised.emplace_back(w, w->windowState());
        w->showMinimized();
    }
}

void SequenceRecorderDialog::restoreOthers() {
    for (auto &[w, state] : m_minimised) {
        // The QPointer skips windows deleted meanwhile.
        if (!w) continue;
        // The minimised flag is cleared from the kept state, so a window that was maximised comes
        // back maximised.
        w->setWindowState(state & ~Qt::WindowMinimized);
        w->show();
    }
    m_minimised.clear();
}

} // namespace rv
