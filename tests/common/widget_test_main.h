// The main() of a widget suite: a QApplication on the display the suite runs under, or on the
// offscreen platform when there is none, and the Qt Test object run with the command line.
//
//     KIVO_WIDGET_TEST_MAIN(MyTest)              // the screen the display has
//     KIVO_WIDGET_TEST_MAIN(MyTest, "1440x900")  // the window laid out for that screen
#pragma once

#include <QApplication>
#include <QtTest/QtTest>

namespace kivo::test {

// Never abort for want of a display; the suite itself runs under xvfb-run.
inline void UseOffscreenWithoutDisplay(const char* screen = nullptr) {
    if (screen) qputenv("KIVO_SCREEN", screen);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

template <typename Test, typename... Args>
int RunWidgetTest(int argc, char** argv, const char* screen, Args&&... args) {
    UseOffscreenWithoutDisplay(screen);
    QApplication app(argc, argv);
    Test test(std::forward<Args>(args)...);
    return QTest::qExec(&test, argc, argv);
}

} // namespace kivo::test

#define KIVO_WIDGET_TEST_MAIN_SCREEN(TestClass, screen)                                            \
    int main(int argc, char** argv) {                                                              \
        return kivo::test::RunWidgetTest<TestClass>(argc, argv, screen);                           \
    }
#define KIVO_WIDGET_TEST_MAIN(TestClass) KIVO_WIDGET_TEST_MAIN_SCREEN(TestClass, nullptr)
