/*
 * Installs Qt's Dutch qtbase translator into the application while the program's language is
 * Dutch, and removes it otherwise. The loaded translator is kept for later switches, so it is
 * loaded at most once.
 */
#include "gui/QtTexts.h"

#include "app/TextTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace rv {

QtTexts::QtTexts(QString folder)
    : m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder)) {}

QtTexts::~QtTexts() {
    if (m_installed) QCoreApplication::removeTranslator(m_dutch.get());
}

void QtTexts::follow(int language) {
    const bool dutch = language == C_NL;
    // m_installed mirrors the wanted state, so repeated calls for the same language do nothing.
    if (dutch == m_installed) return;
    if (!dutch) {
        QCoreApplication::removeTranslator(m_dutch.get());
        m_installed = false;
        return;
    }
    // A failed load is not retried, and Dutch then stays without Qt's translations.
    if (m_loadFailed) return;
    if (!m_dutch) {
        auto translator = std::make_unique<QTranslator>();
        // qtbase holds the texts of the widgets and dialogs; a missing file leaves Qt's English texts.
        if (!translator->load(QStringLiteral("qtbase_nl"), m_folder)) {
            m_loadFailed = true;
            return;
        }
        m_dutch = std::move(translator);
    }
    // Only the result of installTranslator counts as installed, so a refused install leaves
    // m_installed false.
    m_installed = QCoreApplication::installTranslator(m_dutch.get());
}

QLocale localeFor(int language) {
    return language == C_NL ? QLocale(QLocale::Dutch, QLocale::Netherlands)
                            : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

} // namespace rv
