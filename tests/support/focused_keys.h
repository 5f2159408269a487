#pragma once
// Keys for UI tests, sent where a person's arrive: at the focused widget. Tables of cases name
// their keys ("Down Down Return"); keyNamed() turns a name into the key.
// Header-only, so the support library needs no Qt Widgets of its own.
#include <QApplication>
#include <QHash>
#include <QString>
#include <QTest>
#include <QWidget>

// The key of that name, or Qt::Key_unknown.
inline Qt::Key keyNamed(const QString &name) {
    static const QHash<QString, Qt::Key> keys = {
        {QStringLiteral("Down"), Qt::Key_Down},         {QStringLiteral("Up"), Qt::Key_Up},
        {QStringLiteral("Left"), Qt::Key_Left},         {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Home"), Qt::Key_Home},         {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("PageUp"), Qt::Key_PageUp},     {QStringLiteral("PageDown"), Qt::Key_PageDown},
        {QStringLiteral("Tab"), Qt::Key_Tab},           {QStringLiteral("Backtab"), Qt::Key_Backtab},
        {QStringLiteral("Return"), Qt::Key_Return},     {QStringLiteral("Enter"), Qt::Key_Enter},
        {QStringLiteral("Space"), Qt::Key_Space},       {QStringLiteral("Escape"), Qt::Key_Escape},
    };
    return keys.value(name, Qt::Key_unknown);
}

// The key goes to the focused widget; fails the test when nothing has the focus.
inline void press(Qt::Key key) {
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, key);
}
