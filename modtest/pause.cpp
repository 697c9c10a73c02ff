/*
 * Lets pending window messages run both before and after a blocking sleep.
 */
#include "pause.h"

#include <QCoreApplication>
#include <QThread>

void PauseWithMessages(int milliseconds) {
    QCoreApplication::processEvents();
    QThread::msleep(milliseconds);
    QCoreApplication::processEvents();
}
