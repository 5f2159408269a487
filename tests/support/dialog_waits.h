#pragma once
// Finding a screen's QDialog by objectName, for UI tests that answer dialogs as a person would.
// Header-only, so the support library needs no Qt Widgets of its own.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>

// The visible dialog of that name, or null.
inline QDialog *findDialog(const QString &name) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
            return d;
    return nullptr;
}

// The dialog once it shows (workers answer from other threads), or null after timeoutMs.
inline QDialog *waitDialog(const QString &name, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (QDialog *d = findDialog(name))
            return d;
        QTest::qWait(10);
    }
    return nullptr;
}
