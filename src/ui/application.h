#pragma once

#include <QApplication>
#include <exception>

// The application object: a failure escaping any command is shown in an
// error box and the program goes on.
class KelvaneApplication : public QApplication {
    Q_OBJECT
public:
    KelvaneApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows an exception the way the general error handler does; for callbacks
// that run outside the event dispatch (browser script results and the like).
void ShowException(const std::exception &error);
void ShowUnknownException();

// The application's name, for the settings and the browser profile. No display
// name: the desktop would add it to every window's caption ("Add Site — Kelvane").
void NameApplication();
