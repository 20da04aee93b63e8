#pragma once

class QFileDialog;

namespace kivo {

/// The file name completion of `dialog` closes with the dialog: its pop-up list does not stay
/// over the window below after Return.
void CloseCompletionWithDialog(QFileDialog* dialog);

} // namespace kivo
