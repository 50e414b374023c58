#pragma once

class QDialog;

namespace rv {

// Gives a dialog the frame every dialog of this program has: a title and a close box, no minimise or maximise
// button; when it opens it stands centred on the window it belongs to (unless it was placed on purpose), and a
// message box is at least as wide as its title needs.
void frameDialog(QDialog *dialog);

} // namespace rv
