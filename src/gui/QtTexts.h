#pragma once

#include <QLocale>
#include <QString>

#include <memory>

class QTranslator;

namespace rv {

// Qt's own texts (file dialogs, standard buttons, the context menus of fields) in the program's language: Qt's Dutch
// translations are loaded the first time Dutch is chosen and taken away again for English. English needs nothing:
// Qt's texts are English. Without the translation files Qt's texts stay English.
class QtTexts {
public:
    // folder holds Qt's translation files; by default Qt's own translations folder.
    explicit QtTexts(QString folder = {});
    ~QtTexts();
    QtTexts(const QtTexts &) = delete;
    QtTexts &operator=(const QtTexts &) = delete;

    // Installs or removes the translations for language (C_NL or C_UK); does nothing when they already match.
    void follow(int language);
    // Whether Qt's Dutch texts are in force.
    bool dutchInstalled() const { return m_installed; }

private:
    QString m_folder;
    std::unique_ptr<QTranslator> m_dutch; // loaded at the first switch to Dutch
    bool m_loadFailed = false;
    bool m_installed = false;
};

// The locale of Qt's widgets that name days and months (the calendar) in language.
QLocale localeFor(int language);

} // namespace rv
