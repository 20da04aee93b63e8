#pragma once

#include <QDialog>
#include <QLatin1String>
#include <QMetaType>
#include <QPushButton>
#include <QtTest>

namespace kivo::test {

/// How a test ends a dialog.
enum class End { OkClick, Return, Escape, CancelClick, Close };

/// The dialog's button with the caption, or null.
inline QPushButton* buttonOf(QDialog& d, const char* text) {
    for (auto* b : d.findChildren<QPushButton*>())
        if (b->text() == QLatin1String(text)) return b;
    return nullptr;
}

/// Ends the dialog: a click on OK or Cancel (the buttons given, else those with these
/// captions), Return or Escape typed into `field`, or closing the window.
inline void finish(QDialog& d, End how, QWidget* field, QPushButton* ok = nullptr,
                   QPushButton* cancel = nullptr) {
    switch (how) {
    case End::OkClick:
        QTest::mouseClick(ok ? ok : buttonOf(d, "OK"), Qt::LeftButton);
        break;
    case End::Return:
        QTest::keyClick(field, Qt::Key_Return);
        break;
    case End::Escape:
        QTest::keyClick(field, Qt::Key_Escape);
        break;
    case End::CancelClick:
        QTest::mouseClick(cancel ? cancel : buttonOf(d, "Cancel"), Qt::LeftButton);
        break;
    case End::Close:
        d.close();
        break;
    }
}

/// Whether ending a dialog this way accepts what it holds.
inline bool confirms(End how) {
    return how == End::OkClick || how == End::Return;
}

} // namespace kivo::test

Q_DECLARE_METATYPE(kivo::test::End)
