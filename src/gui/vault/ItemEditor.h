#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace rv {

// The detail panel (Panel3) of the main window: the fields of the selected item on two pages. Only controls and
// their placement live here; the main window fills the fields and handles their events.
class TDetailPaneel : public QWidget {
    Q_OBJECT
public:
    explicit TDetailPaneel(QWidget *parent = nullptr);

    // Where the expiry controls and the notes stand for a panel height H: below 458 both on the second page; from
    // 458 the expiry controls on the first page and the notes on the second; from 620 both on the first page and
    // the second tab hidden.
    enum class TPlaatsing { AllesOpPagina2, DatumOpPagina1, AllesOpPagina1 };
    static TPlaatsing PlaatsingVoor(int H);
    void Panel3Resize(int H);
    TPlaatsing plaatsing() const { return m_plaatsing; }

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QLabel *lblURL;
    QLineEdit *edtURL;
    QToolButton *btnURLClipboard;
    QLabel *lblGebruikersnaam;
    QLineEdit *edtGebruikersnaam;
    QToolButton *btnGebruikersnaamClipboard;
    QLabel *lblWachtwoord;
    QLineEdit *edtWachtwoord;
    QToolButton *btnWachtwoordClipboard;
    QToolButton *tbtPasswordChar;
    QLabel *lblUitgezonderdeTekens;
    QLineEdit *edtUitgezonderdeTekens;
    QToolButton *btnTekens;
    QLabel *lblExtra;
    QLineEdit *edtExtra;
    QToolButton *btnExtraClipboard;
    QLabel *lblLoginSequence;
    QPlainTextEdit *memLoginSequence;
    QLabel *lblDatumLabel;
    QLabel *lblDatum;
    QToolButton *btnKiesDatum;
    QToolButton *btnDeleteDate;
    QLabel *lblNotities;
    QPlainTextEdit *memNotities;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_datumBlok;
    QWidget *m_notitieBlok;
    QVBoxLayout *m_pagina1;
    QVBoxLayout *m_pagina2;
    TPlaatsing m_plaatsing = TPlaatsing::AllesOpPagina2;
    bool m_geplaatst = false;
};

} // namespace rv
