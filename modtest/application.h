// The application object: the one place where an exception that leaves an
// event handler is caught and shown in the error box.
#pragma once

#include <QApplication>
#include <exception>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The standard error box for an exception: the application's name as caption,
// the exception's text ending with a full stop.
void ShowException(const std::exception& error);
