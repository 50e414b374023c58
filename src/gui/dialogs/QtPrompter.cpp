/*
 * Implements the Prompter interface with Qt dialogs: each question turns its std::string arguments
 * into QString, shows a modal dialog and turns the answer back, with nullopt or an empty Secret
 * after a cancel. attach must be called before any question that reads the language or writes a
 * debug entry, because m_language and m_diag start null and are dereferenced as they stand.
 * Messages, confirmations and line input are parented through owner(), which prefers a shown,
 * restored modal window over the main window. The file and date dialogs sit on the main window,
 * and the folder dialog sits on any active modal window. The masked paths overwrite their
 * temporary QString and UTF-8 buffers once the Secret holds its copy.
 */
#include "gui/dialogs/QtPrompter.h"

#include "gui/QtTexts.h"
#include "gui/UiText.h"
#include "gui/dialogs/DialogFrame.h"

#include "gui/dialogs/InputDialog.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/dialogs/NewPasswordDialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

namespace {

QString q(const std::string &s) {
    return QString::fromStdString(s);
}

} // namespace

QtPrompter::QtPrompter(QWidget *window, NewPasswordDialog &newPasswordDialog)
    : m_window(window), m_newPasswordDialog(newPasswordDialog) {}

QWidget *QtPrompter::owner() const {
    // Under the main window a question could end up hidden: it is minimised while the recorder is open.
    QWidget *modal = QApplication::activeModalWidget();
    // A hidden or minimised modal would keep the question out of sight, so only a shown, restored
    // one becomes the parent.
    if (modal && modal->isVisible() && !modal->isMinimized()) return modal;
    return m_window;
}

// Only addresses are kept, so the language and the Diagnostics must outlive this prompter, and a
// language change shows in the next question because the pointer is read each time.
void QtPrompter::attach(const int &language, Diagnostics &diag) {
    m_language = &language;
    m_diag = &diag;
}

// S is in and out: it holds the starting text and, after OK, the typed text; the result tells
// whether the dialog was accepted. The hooks are copied so that the dialog's own debug entries
// reach the same Diagnostics without changing m_inputHooks.
bool QtPrompter::askLine(const std::string &caption, const std::string &prompt, bool isMasked, QString &S) {
    m_diag->debugEntry("InputForm", "Start");
    m_diag->debugEntry("InputForm", "before ShowModal");
    InputHooks hooks = m_inputHooks;
    hooks.debugEntry = [this](const char *origin, const char *message) { m_diag->debugEntry(origin, message); };
    const bool ok = askInput(owner(), *m_language, q(caption), q(prompt), isMasked, S, hooks);
    m_diag->debugEntry("InputForm", "after ShowModal");
    m_diag->debugEntry("InputForm", "Klaar");
    return ok;
}

void QtPrompter::tell(const std::string &text) {
    showMessage(owner(), q(text));
}

bool QtPrompter::confirm(const std::string &caption, const std::string &question) {
    return askConfirmation(owner(), *m_language, q(caption), q(question));
}

std::optional<std::string> QtPrompter::askText(const std::string &caption, const std::string &prompt,
                                               const std::string &start) {
    QString S = q(start);
    // A cancel gives nullopt, so the caller can tell it from an accepted empty line.
    if (!askLine(caption, prompt, false, S)) return std::nullopt;
    return S.toStdString();
}

Secret QtPrompter::askSecret(const std::string &caption, const std::string &prompt) {
    QString S;
    // A cancel returns a default-constructed Secret; a caller that must tell a cancel from an
    // accepted entry uses askMaskedLine.
    if (!askLine(caption, prompt, true, S)) return {};
    QByteArray bytes = S.toUtf8();
    Secret out(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    bytes.fill('\0');
    S.fill(QChar(0));
    return out;
}

std::optional<Secret> QtPrompter::askMaskedLine(const std::string &caption, const std::string &prompt,
                                                const Secret &start) {
    // The start secret is revealed into S so the masked field opens filled; the buffers are wiped
    // whether or not the dialog was accepted.
    QString S = q(start.reveal());
    const bool ok = askLine(caption, prompt, true, S);
    QByteArray bytes = S.toUtf8();
    std::optional<Secret> out;
    if (ok) out = Secret(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    bytes.fill('\0');
    S.fill(QChar(0));
    return out;
}

NewPassword QtPrompter::askNewPassword(bool sealedProposed) {
    return m_newPasswordDialog.ask(sealedProposed);
}

// One dialog serves both directions: saving accepts any name, opening only an existing file. The
// suffix zvk is added to a typed name without one, and a non-empty name is preselected. Only the
// first selected file is returned, and nullopt after a cancel or an empty selection.
std::optional<std::string> QtPrompter::chooseFile(bool saving, const std::string &folder, const std::string &name) {
    QFileDialog dlg(m_window, QString(), q(folder));
    frameDialog(&dlg);
    dlg.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("zvk"));
    dlg.setNameFilters({QStringLiteral("*.zvk (*.zvk)"), QStringLiteral("*.* (*)")});
    if (!name.empty()) dlg.selectFile(q(name));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first().toStdString();
}

std::optional<std::string> QtPrompter::chooseSaveFile(const std::string &folder, const std::string &name) {
    return chooseFile(true, folder, name);
}

std::optional<QDate> QtPrompter::chooseDate(const QDate &start) {
    // The caption and the buttons keep their fixed wording; the calendar names days and months in the language.
    QDialog dlg(m_window);
    frameDialog(&dlg);
    dlg.setWindowTitle(uiText(*m_language, Text::SelectDateCaption));
    auto *calendar = new QCalendarWidget(&dlg);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(localeFor(*m_language));
    calendar->setSelectedDate(start);
    calendar->setGridVisible(true);
    auto *buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(uiText(*m_language, Text::DateCancel), QDialogButtonBox::RejectRole);
    buttons->addButton(uiText(*m_language, Text::DateOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Activating a day (a double-click or Enter on the calendar) accepts the dialog as OK would.
    QObject::connect(calendar, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    auto *vbox = new QVBoxLayout(&dlg);
    vbox->addWidget(calendar);
    vbox->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return calendar->selectedDate();
}

std::optional<std::string> QtPrompter::chooseFolder(const std::string &caption, const std::string &start) {
    QWidget *over = QApplication::activeModalWidget();
    // An empty path from the folder dialog means it was cancelled.
    const QString folder = QFileDialog::getExistingDirectory(over ? over : m_window.data(), q(caption), q(start));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

std::optional<std::string> QtPrompter::chooseOpenFile(const std::string &folder, const std::string &name) {
    return chooseFile(false, folder, name);
}

} // namespace rv
