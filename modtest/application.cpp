#include "application.h"

#include "message_box.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("modtest"));
}

// A handler that throws (a strict conversion of a field's text) ends there;
// whatever it already changed stays changed, and the user sees the error box.
bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return false;
}

void ShowException(const std::exception& error) {
    QString text = QString::fromUtf8(error.what());
    if (!text.endsWith(u'.')) text += u'.';
    ShowMessage(text);
}
