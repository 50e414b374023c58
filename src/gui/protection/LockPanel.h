#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rv {

struct Settings;

// The lock panel that takes the place of the vault while the window is locked: the maker's logo, a line with a link
// to the maker's site, the site's news and the PIN field with its Unlock button (Enter in the field presses it). A
// double-click on the PIN field opens the on-screen keyboard.
class LockPanel : public QWidget {
    Q_OBJECT
public:
    LockPanel(Settings &settings, QWidget *parent = nullptr);

    // Called with the typed PIN on Unlock; true when it unlocked. The field is emptied either way.
    void setUnlock(std::function<bool(const std::string &pin)> unlock) { m_unlock = std::move(unlock); }

    // A lock (or a refresh of one): the logo and link line of the language, the news emptied, the PIN field emptied
    // and focused.
    void showLocked(int language, const QString &siteAddress);
    // The news as fetched (or the fallback sentence), with the link line pointing to siteAddress.
    void showNews(int language, const QString &news, const QString &siteAddress);
    void retranslate(int language);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void unlockClicked();
    void showLinkLine(int language, const QString &siteAddress);

    Settings &m_settings;
    std::function<bool(const std::string &)> m_unlock;
    QLabel *m_logo;
    QLabel *m_linkLine;
    QPlainTextEdit *m_news;
    QLabel *m_pinLabel;
    QLineEdit *m_pinField;
    QPushButton *m_unlockButton;
};

} // namespace rv
