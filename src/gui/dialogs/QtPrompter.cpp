#include "gui/dialogs/QtPrompter.h"

#include "gui/dialogs/InputDialog.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/dialogs/NewPasswordDialog.h"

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

QtPrompter::QtPrompter(QWidget *venster, const int &VTaal, TfrmWachtwoord &frmWachtwoord, TDiagnostiek &diag)
    : m_venster(venster), m_VTaal(VTaal), m_frmWachtwoord(frmWachtwoord), m_diag(diag) {}

bool QtPrompter::invoer(const std::string &caption, const std::string &prompt, bool masker, QString &S) {
    m_diag.DebugGen("InputForm", "Start");
    m_diag.DebugGen("InputForm", "before ShowModal");
    TInvoerHulp hulp;
    hulp.DebugGen = [this](const char *Pr, const char *Msg) { m_diag.DebugGen(Pr, Msg); };
    const bool ok = InputForm(m_venster, m_VTaal, q(caption), q(prompt), masker, S, hulp);
    m_diag.DebugGen("InputForm", "after ShowModal");
    m_diag.DebugGen("InputForm", "Klaar");
    return ok;
}

void QtPrompter::tell(const std::string &tekst) {
    ToonBericht(m_venster, q(tekst));
}

bool QtPrompter::confirm(const std::string &caption, const std::string &vraag) {
    return VraagBevestiging(m_venster, m_VTaal, q(caption), q(vraag));
}

std::optional<std::string> QtPrompter::askText(const std::string &caption, const std::string &prompt,
                                               const std::string &start) {
    QString S = q(start);
    if (!invoer(caption, prompt, false, S)) return std::nullopt;
    return S.toStdString();
}

Secret QtPrompter::askSecret(const std::string &caption, const std::string &prompt) {
    QString S;
    if (!invoer(caption, prompt, true, S)) return {};
    QByteArray bytes = S.toUtf8();
    Secret uit(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    bytes.fill('\0');
    S.fill(QChar(0));
    return uit;
}

Secret QtPrompter::askNewPassword() {
    return m_frmWachtwoord.Vraag();
}

std::optional<std::string> QtPrompter::kiesBestand(bool bewaren, const std::string &map, const std::string &naam) {
    QFileDialog dlg(m_venster, QString(), q(map));
    dlg.setAcceptMode(bewaren ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(bewaren ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("zvk"));
    dlg.setNameFilters({QStringLiteral("*.zvk (*.zvk)"), QStringLiteral("*.* (*)")});
    if (!naam.empty()) dlg.selectFile(q(naam));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first().toStdString();
}

std::optional<std::string> QtPrompter::chooseSaveFile(const std::string &map, const std::string &naam) {
    return kiesBestand(true, map, naam);
}

std::optional<QDate> QtPrompter::chooseDate(const QDate &start) {
    // The calendar's texts are not translated.
    QDialog dlg(m_venster);
    dlg.setWindowTitle(QStringLiteral("Select a date"));
    auto *kalender = new QCalendarWidget(&dlg);
    kalender->setObjectName(QStringLiteral("kalender"));
    kalender->setSelectedDate(start);
    kalender->setGridVisible(true);
    auto *knoppen = new QDialogButtonBox(&dlg);
    knoppen->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    knoppen->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    QObject::connect(knoppen, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(knoppen, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(kalender, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    auto *vak = new QVBoxLayout(&dlg);
    vak->addWidget(kalender);
    vak->addWidget(knoppen);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return kalender->selectedDate();
}

std::optional<std::string> QtPrompter::chooseOpenFile(const std::string &map, const std::string &naam) {
    return kiesBestand(false, map, naam);
}

} // namespace rv
