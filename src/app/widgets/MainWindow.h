#pragma once

#include <QMainWindow>

namespace rv {

// The main window. Its title is the one record of unsaved changes: "Rudavadu [file]" with "*" before the "]".
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
};

} // namespace rv
