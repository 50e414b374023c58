/*
 * Builds a modal dialog around a read-only HTML view of the report that pwnedHtml makes from the
 * service's answer, with one OK button, and blocks until the dialog closes.
 */
#include "gui/passwords/PwnedReportDialog.h"

#include "gui/dialogs/DialogFrame.h"

#include "gui/UiText.h"
#include "passwords/PwnedReport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace rv {

void showPwnedReport(QWidget *parent, int language, const std::string &response) {
    QDialog dialog(parent);
    frameDialog(&dialog);
    dialog.setObjectName(QStringLiteral("pwnedReport"));
    dialog.setWindowTitle(uiText(language, Text::PwnedReportCaption));
    auto *view = new QTextBrowser(&dialog);
    view->setObjectName(QStringLiteral("pwnedReportView"));
    view->setAccessibleName(dialog.windowTitle());
    // Clicks on links neither navigate inside the view nor open anything outside it.
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    view->setHtml(QString::fromStdString(pwnedHtml(response, true)));
    auto *box = new QDialogButtonBox(&dialog);
    box->addButton(uiText(language, Text::Ok), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("okButton"));
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(view);
    layout->addWidget(box);
    dialog.resize(640, 480);
    // Runs modally; the view, button box and layout belong to the dialog on the stack and are
    // destroyed with it on return.
    dialog.exec();
}

} // namespace rv
