/*
 * Hides completion pop-ups when the dialog finishes, accepted or rejected; completers are looked
 * up at that moment, so later-made ones count too.
 */
#include "widgets/dialog_completion.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>

namespace kivo {

void CloseCompletionWithDialog(QFileDialog* dialog) {
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter* completer : dialog->findChildren<QCompleter*>())
            if (QAbstractItemView* popup = completer->popup()) popup->hide();
    });
}

} // namespace kivo
