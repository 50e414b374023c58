/*
 * Drives SequenceRecorderDialog through the fixture's recorder, desktop and prompter, feeding raw
 * key and mouse lines and checking the command list, status texts, window states and the sequence
 * string returned. The Recorder fixture's record creates the dialog, answers its modal run with
 * the test's part through ModalAnswer, and rejects the dialog if the part left it open. The item's
 * three fields are a plain array that RecordedFields reads and writes by Recording::Mark index.
 * The cases cover marking texts, overwrite questions, every way out, Escape, recording modes, slow
 * browsers, Dutch captions and the path through LoginSequenceDialog.
 */
#include "gui/LoginUiFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

namespace rv {
namespace {

using namespace test;

// Expectations take English texts from the text table by id instead of copying them, while the
// Dutch test compares literal strings.
std::string uk(Text id) {
    return std::string(text(C_UK, id));
}

// The recorder on its own, with the item's three fields as plain texts.
class Recorder : public LoginUiFixture {
protected:
    // The index is the Recording::Mark cast to int; the expectations read 0 as user name, 1 as
    // password and 2 as Extra.
    QString fields[3];
    RecordedFields access{[this](Recording::Mark m) { return fields[static_cast<int>(m)]; },
                          [this](Recording::Mark m, const QString &v) { fields[static_cast<int>(m)] = v; }};
    std::unique_ptr<SequenceRecorderDialog> dialog;

    // Opens the recorder for the address and runs the test's part in it. The recorded sequence, if any.
    std::optional<std::string> record(const QString &url, const std::function<void(SequenceRecorderDialog *)> &part,
                                      std::optional<RecorderPorts> with = std::nullopt) {
        // Without its own ports the dialog gets the fixture's ports(); the readiness test passes
        // RecorderPorts with a null first member. The dialog is a member so a desktop callback can
        // reach it and a test can destroy it.
        dialog = std::make_unique<SequenceRecorderDialog>(window->app(), with.value_or(ports()), access);
        bool answered = false;
        // The answer runs once record shows the dialog modally; answered proves it ran, so a
        // dialog that never showed fails the check below.
        ModalAnswer<SequenceRecorderDialog> answer([&](SequenceRecorderDialog *d) {
            answered = true;
            part(d);
            // Rejecting ends the modal run even after an ASSERT failed inside part, so record
            // returns instead of hanging the test.
            if (d->isVisible()) d->reject(); // a failed part leaves the window open
        });
        auto result = dialog->record(url);
        EXPECT_TRUE(answered);
        return result;
    }

    void feed(const std::vector<std::string> &lines) {
        for (const auto &l : lines)
            recorder.feed(l);
    }
    static QString status(QWidget *d) { return in<QLabel>(d, "statusLabel")->text(); }
    static QListWidget *list(QWidget *d) { return in<QListWidget>(d, "recordedCommandList"); }
    // The row is selected first because the mark actions work on the current line of
    // recordedCommandList.
    static void mark(QWidget *d, int row, const char *action) {
        selectLine(list(d), row);
        in<QAction>(d, action)->trigger();
    }
    // A login into the page: click, name, Tab, password, Enter, then the click on Stop.
    void recordLogin(SequenceRecorderDialog *d) {
        button(d, "startStopButton")->click();
        // The resulting rows are 0 the URL line, 1 the click, 2 jan, 3 Tab, 4 geheim and 5 Enter;
        // the marks in the tests use these rows.
        feed(leftClick(120, 340));
        feed(typedText("jan"));
        feed(typed(9, "\t"));
        feed(typedText("geheim"));
        feed(typed(13, "\r"));
        feed(leftClick(10, 10)); // pressing Stop is recorded too
        button(d, "startStopButton")->click();
    }
};

TEST_F(Recorder, RecordsALoginAndFillsEmptyFieldsWithTheMarkedTexts) {
    const auto result = record("https://bank.example/login", [&](SequenceRecorderDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Sequence Recorder");
        EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(window->isMinimized()) << "the rest of the program is minimised";
        EXPECT_EQ(status(d), QString::fromStdString(uk(Text::StatusReadyToRecord)));

        button(d, "startStopButton")->click();
        EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://bank.example/login"});
        // 2500 ms is the first wait for the browser; the slow-browser test shows 250 ms steps
        // after it when the browser is not yet in front.
        EXPECT_EQ(desktop.waits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(2500)});
        EXPECT_EQ(desktop.maximised, std::vector<WindowId>{FakeDesktop::BrowserWindow});
        EXPECT_EQ(recorder.relativeTo(), FakeDesktop::BrowserWindow) << "relative mode at first";
        EXPECT_EQ(status(d), QString::fromStdString(uk(Text::StatusRecording)));
        EXPECT_EQ(button(d, "startStopButton")->text(), "Stop");
        // Stopping at once keeps only the URL line, which each recording starts with.
        button(d, "startStopButton")->click(); // an empty recording
        EXPECT_EQ(lines(list(d)), QStringList{"<URL>"});

        recordLogin(d);
        EXPECT_FALSE(recorder.recording());
        EXPECT_EQ(button(d, "startStopButton")->text(), "Start");
        EXPECT_EQ(status(d), QString::fromStdString(uk(Text::StatusReadyToRecord)));
        EXPECT_EQ(lines(list(d)),
                  (QStringList{"<URL>", "[MOUSE LEFT REL (120, 340)]", "<jan>", "[TAB]", "<geheim>", "[ENTER]"}));

        // Unmarked text blocks OK.
        button(d, "okButton")->click();
        // OK with text lines still unmarked shows one message and keeps the dialog open.
        EXPECT_EQ(prompter.messages, std::vector<std::string>{uk(Text::TextCommandsLeft)});
        EXPECT_TRUE(d->isVisible());

        mark(d, 2, "markUserNameAction");
        // Row 4 keeps its text because row 2 already holds the user name mark.
        mark(d, 4, "markUserNameAction"); // each mark once
        EXPECT_EQ(list(d)->item(4)->text(), "<geheim>");
        mark(d, 0, "markPasswordAction"); // "<URL>" is no text
        EXPECT_EQ(list(d)->item(0)->text(), "<URL>");
        mark(d, 4, "markPasswordAction");
        EXPECT_EQ(lines(list(d)), (QStringList{"<URL>", "[MOUSE LEFT REL (120, 340)]", "<Username>", "[TAB]",
                                               "<Password>", "[ENTER]"}));
        button(d, "okButton")->click();
    });
    EXPECT_EQ(result, "<URL>[MOUSE LEFT REL (120, 340)]<Username>[TAB]<Password>[ENTER]");
    EXPECT_EQ(fields[0], "jan");
    EXPECT_EQ(fields[1], "geheim");
    EXPECT_EQ(fields[2], "") << "nothing marked as Extra";
    EXPECT_TRUE(prompter.questions.empty()) << "empty fields are filled without a question";
    EXPECT_FALSE(window->isMinimized()) << "restored on OK";
    // starts counts both Start presses: the empty recording and the login.
    EXPECT_EQ(recorder.starts, 2);
}

TEST_F(Recorder, FilledFieldsAreOverwrittenOnlyOnYesAndThePasswordIsNeverShown) {
    fields[0] = "oud";
    fields[1] = "oud-wachtwoord";
    // Both fields are filled, so each mark that lands on them asks; the first answer is yes for
    // the user name and the second is no for the password, which is why only fields[0] changes.
    prompter.yes().no();
    const auto result = record("https://x.example", [&](SequenceRecorderDialog *d) {
        button(d, "startStopButton")->click();
        feed(typedText("piet"));
        feed(typed(9, "\t"));
        feed(typedText("nieuw7"));
        feed(typed(9, "\t"));
        feed(typedText("k1"));
        button(d, "startStopButton")->click();
        mark(d, 1, "markUserNameAction");
        mark(d, 3, "markPasswordAction");
        mark(d, 5, "markExtraAction");
        button(d, "okButton")->click();
    });
    EXPECT_EQ(result, "<URL><Username>[TAB]<Password>[TAB]<Extra>");
    ASSERT_EQ(prompter.questions.size(), 2u) << "the empty Extra is filled without a question";
    EXPECT_EQ(prompter.questions[0].caption, "QUESTION");
    EXPECT_EQ(prompter.questions[0].text, "Username already filled. Overwrite with piet?");
    // The password question shows *** instead of the recorded nieuw7.
    EXPECT_EQ(prompter.questions[1].text, "Password already filled. Overwrite with ***?");
    EXPECT_EQ(fields[0], "piet");
    EXPECT_EQ(fields[1], "oud-wachtwoord");
    EXPECT_EQ(fields[2], "k1");
}

// The recorder stops on every way out: OK and Cancel while recording (nothing recorded is kept), closing the
// window, Escape, an end of the dialog past its buttons, and a Cancel during the wait for the browser.
TEST_F(Recorder, EveryWayOutStopsTheRecording) {
    // Each way runs on a reset recorder with one Tab fed, and must end with no recording, no
    // sequence and the main window restored.
    const struct {
        const char *way;
        std::function<void(SequenceRecorderDialog *)> leave;
    } ways[] = {
        {"OK while recording", [](SequenceRecorderDialog *d) { button(d, "okButton")->click(); }},
        {"Cancel", [](SequenceRecorderDialog *d) { button(d, "cancelButton")->click(); }},
        {"closing the window", [](SequenceRecorderDialog *d) { d->close(); }},
        {"done past the buttons", [](SequenceRecorderDialog *d) { d->QDialog::done(QDialog::Accepted); }},
        {"Escape pressed in the window, then Cancel",
         [](SequenceRecorderDialog *d) {
             QTest::keyClick(d, Qt::Key_Escape);
             EXPECT_TRUE(d->isVisible()) << "while recording Escape is the recorder's";
             EXPECT_TRUE(d->isRecording());
             button(d, "cancelButton")->click();
         }},
    };
    for (const auto &w : ways) {
        // Reset so each way starts from a recorder that was never started.
        recorder = {};
        const auto result = record("https://x.example", [&](SequenceRecorderDialog *d) {
            button(d, "startStopButton")->click();
            ASSERT_TRUE(recorder.recording());
            feed(typed(9, "\t"));
            w.leave(d);
        });
        // The dialog is destroyed before the checks, so they also cover what its end leaves
        // behind.
        dialog.reset();
        EXPECT_FALSE(recorder.recording()) << w.way;
        EXPECT_EQ(result, std::nullopt) << w.way;
        EXPECT_FALSE(window->isMinimized()) << w.way;
    }

    // Cancel while the browser comes up: the recording never starts.
    recorder = {};
    // duringWait fires inside the browser wait after Start. The member dialog is read at that
    // point, after record has created it, and Cancel there must keep starts at 0.
    desktop.duringWait = [&] { button(dialog.get(), "cancelButton")->click(); };
    EXPECT_EQ(record("https://x.example", [&](SequenceRecorderDialog *d) { button(d, "startStopButton")->click(); }),
              std::nullopt);
    desktop.duringWait = nullptr;
    EXPECT_EQ(recorder.starts, 0);
    EXPECT_FALSE(recorder.recording());
}

TEST_F(Recorder, EscapeEndsTheRecordingWhenItOrTheNextKeyIsReleased) {
    // Raw lines in the form the recorder feeds them, with keycode 27 for Escape down and up.
    const std::string escDown = "Keydown: Keycode=27; \x1b", escUp = "Keyup: Keycode=27; \x1b";
    const auto result = record("https://x.example", [&](SequenceRecorderDialog *d) {
        button(d, "startStopButton")->click();
        feed(typed(9, "\t"));
        // Pressing and releasing Escape stops the recording; QTRY_VERIFY polls because the stop
        // need not be seen at once.
        feed({escDown, escUp});
        QTRY_VERIFY(!recorder.recording());
        EXPECT_EQ(lines(list(d)), (QStringList{"<URL>", "[TAB]"})) << "the Escape itself is no command";
        EXPECT_EQ(status(d), QString::fromStdString(uk(Text::StatusReadyToRecord)));

        // Escape held while another key is released.
        button(d, "startStopButton")->click();
        // A down, Escape down twice, then A up: releasing another key while Escape is held stops
        // it. The A is not kept, since only the URL line of the new recording remains.
        feed({"Keydown: Keycode=65; a", escDown, escDown, "Keyup: Keycode=65; a"});
        QTRY_VERIFY(!recorder.recording());
        // The Escape release that comes after the stop adds no command and does not close the
        // dialog.
        feed({escUp});
        EXPECT_EQ(lines(list(d)), QStringList{"<URL>"});
        EXPECT_TRUE(d->isVisible());
        button(d, "okButton")->click();
    });
    EXPECT_EQ(result, "<URL>");
}

TEST_F(Recorder, ReadinessModesMinimisingAndAFailedStart) {
    // Without an address, or without anything to record with, it cannot start.
    record("", [&](SequenceRecorderDialog *d) {
        EXPECT_EQ(status(d), QString::fromStdString(uk(Text::StatusUrlNotFound)));
        EXPECT_FALSE(button(d, "startStopButton")->isEnabled());
        EXPECT_FALSE(button(d, "okButton")->isEnabled());
        button(d, "cancelButton")->click();
    });
    record(
        "https://x.example",
        [&](SequenceRecorderDialog *d) {
            EXPECT_EQ(status(d), QString::fromStdString(uk(Text::RecorderNeedsX11)));
            EXPECT_FALSE(button(d, "startStopButton")->isEnabled());
            button(d, "cancelButton")->click();
        },
        RecorderPorts{nullptr, &desktop, &desktop, &desktop});

    // Absolute mode records screen points; "minimise on recording" says how to stop and hides the recorder while
    // it records.
    record("https://x.example", [&](SequenceRecorderDialog *d) {
        in<QRadioButton>(d, "absoluteButton")->setChecked(true);
        // Ticking minimiseBox shows the how-to-stop message at once, before any recording starts.
        in<QCheckBox>(d, "minimiseBox")->setChecked(true);
        EXPECT_EQ(prompter.messages, std::vector<std::string>{uk(Text::EscapeStopsRecording)});
        button(d, "startStopButton")->click();
        // relativeTo of 0 is absolute mode: points are taken on the screen, not relative to the
        // browser window.
        EXPECT_EQ(recorder.relativeTo(), 0u);
        EXPECT_TRUE(d->isMinimized());
        // A down and up at one point make one click command.
        feed({"mouse left down abs (640, 400)", "mouse left up abs (640, 400)"});
        feed({"Keydown: Keycode=27; \x1b", "Keyup: Keycode=27; \x1b"});
        QTRY_VERIFY(!recorder.recording());
        EXPECT_FALSE(d->isMinimized());
        EXPECT_EQ(lines(list(d)), (QStringList{"<URL>", "[MOUSE LEFT ABS (640, 400)]"}));

        // A refused start says why and leaves the recorder ready.
        recorder.refuse = true;
        button(d, "startStopButton")->click();
        EXPECT_EQ(status(d), "Status: recording could not start (RECORD)");
        EXPECT_EQ(button(d, "startStopButton")->text(), "Start");
        EXPECT_FALSE(d->isRecording());
        button(d, "cancelButton")->click();
    });
}

TEST_F(Recorder, ASlowBrowserIsWaitedForAndOurOwnWindowIsNeverTheBrowser) {
    using std::chrono::milliseconds;
    record("https://x.example", [&](SequenceRecorderDialog *d) {
        // Not in front after the usual wait: no window yet, then still the recorder, then the browser.
        desktop.activeWindows = {0, static_cast<WindowId>(d->winId()), FakeDesktop::BrowserWindow};
        button(d, "startStopButton")->click();
        EXPECT_EQ(desktop.waits, (std::vector<milliseconds>{milliseconds(2500), milliseconds(250), milliseconds(250)}));
        EXPECT_EQ(desktop.maximised, std::vector<WindowId>{FakeDesktop::BrowserWindow});
        EXPECT_EQ(recorder.relativeTo(), FakeDesktop::BrowserWindow);
        button(d, "startStopButton")->click();

        // A browser that never comes to the front: the wait ends, nothing of ours is maximised, and the clicks are
        // recorded on the screen.
        desktop.waits.clear();
        desktop.maximised.clear();
        // Only the dialog ever comes to the front, and it must never be taken for the browser.
        desktop.activeWindows = {static_cast<WindowId>(d->winId())};
        button(d, "startStopButton")->click();
        milliseconds waited(0);
        for (const auto w : desktop.waits)
            waited += w;
        // The wait is capped: 2500 ms plus 40 steps of 250 ms make 12500 ms.
        EXPECT_EQ(waited, milliseconds(12500));
        EXPECT_TRUE(desktop.maximised.empty());
        EXPECT_EQ(recorder.relativeTo(), 0u);
        // It still records, falling back to screen points.
        EXPECT_TRUE(d->isRecording());
        button(d, "cancelButton")->click();
    });
}

TEST_F(Recorder, CaptionsInDutch) {
    child<QAction>("dutchAction")->trigger();
    record("", [&](SequenceRecorderDialog *d) {
        EXPECT_EQ(status(d), "Status: URL niet gevonden of niet ingevuld op hoofdscherm");
        EXPECT_EQ(in<QCheckBox>(d, "minimiseBox")->text(), "Minimaliseren bij opname");
        EXPECT_EQ(in<QAction>(d, "markUserNameAction")->text(), "Aanmerken als Username");
        EXPECT_EQ(button(d, "cancelButton")->text(), "Annuleren");
        button(d, "cancelButton")->click();
    });
}

// From the item editor: the recorder's sequence is loaded into the editor, the marked texts go into the item's
// fields, and OK in the editor stores both.
TEST_F(Recorder, ARecordingReachesTheItemThroughTheEditor) {
    urlField()->setText("https://bank.example");
    userNameField()->setText("");
    window->setModified(false);
    // The answers nest: the editor's answer opens the recorder with its button, and the recorder's
    // answer records and marks inside it.
    ModalAnswer<LoginSequenceDialog> editing([&](LoginSequenceDialog *e) {
        ModalAnswer<SequenceRecorderDialog> recording([&](SequenceRecorderDialog *d) {
            recordLogin(d);
            mark(d, 2, "markUserNameAction");
            mark(d, 4, "markPasswordAction");
            // The item already has a password, so marking Password asks, and yes lets geheim
            // replace it. The user name was emptied above, so it is filled without a question.
            prompter.yes(); // the item has a password
            button(d, "okButton")->click();
        });
        button(e, "recorderButton")->click();
        EXPECT_TRUE(recording.answered());
        EXPECT_EQ(
            lines(in<QListWidget>(e, "commandList")),
            (QStringList{"<URL>", "[MOUSE LEFT REL (120, 340)]", "<Username>", "[TAB]", "<Password>", "[ENTER]"}));
        button(e, "okButton")->click();
    });
    child<QToolButton>("sequenceWizardButton")->click();
    ASSERT_TRUE(editing.answered());
    // The editor's OK stores the sequence, and the marked texts reach the item's fields, which
    // also marks the window modified.
    EXPECT_EQ(item().loginSequence, "<URL>[MOUSE LEFT REL (120, 340)]<Username>[TAB]<Password>[ENTER]");
    EXPECT_EQ(item().userName, "jan");
    EXPECT_EQ(item().password, "geheim");
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Password already filled. Overwrite with ***?");
    EXPECT_TRUE(modified());
    EXPECT_FALSE(window->isMinimized());
}

} // namespace
} // namespace rv
