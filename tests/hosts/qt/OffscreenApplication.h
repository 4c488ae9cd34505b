#pragma once
// The QApplication of one Qt test, on the offscreen platform: no display needed.
#include <QApplication>

namespace qttest {

class OffscreenApplication {
public:
    // platform: the offscreen platform with its options ("offscreen:configfile=SCREENS.json").
    explicit OffscreenApplication(const QByteArray& platform = "offscreen")
        : m_application((qputenv("QT_QPA_PLATFORM", platform), m_argc), m_argv) {}

private:
    int m_argc = 1;
    char m_name[14] = "qt_host_tests";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_application;
};

}  // namespace qttest
