#include "app/widgets/MainWindow.h"

namespace rv {

TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Rudavadu [new file]"));
    resize(800, 560);
}

} // namespace rv
