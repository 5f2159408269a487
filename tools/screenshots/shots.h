#pragma once
// What the screenshot makers share: the rows they are taken in and where a picture goes. Each
// maker is a QtTest object run by main.cpp: one row per look, QVERIFY when a step of the way
// to a picture fails (the picture would show something else).
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>
#include <memory>

#include "support/test_main.h"

namespace Shots {

// Columns "language" and "theme", every pair of English and Czech with light and dark (the
// rows ScreenHost::addLookRows has, and the other two).
inline void addEveryLookRow() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    for (const char *language : {"en", "cs"})
        for (const char *theme : {"light", "dark"})
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(language), QLatin1String(theme))))
                << QString::fromLatin1(language) << QString::fromLatin1(theme);
}

// The file of a picture: <name>_<row>.png in the output folder.
inline QString file(const QString &name) {
    return TestEnv::artifactPath(name + QLatin1Char('_') + QString::fromLatin1(QTest::currentDataTag()) +
                                 QStringLiteral(".png"));
}

// Saves the widget's picture, after settleMs of animations and pending layouts.
inline void save(QWidget *w, const QString &name, int settleMs = 0) {
    QVERIFY2(w, qPrintable(name));
    if (settleMs > 0)
        QTest::qWait(settleMs);
    QVERIFY2(w->grab().save(file(name)), qPrintable(file(name)));
}

// The makers, one per screen (and the whole window's pages).
std::unique_ptr<QObject> findsList();
std::unique_ptr<QObject> findEditor();
std::unique_ptr<QObject> editorPhotos();
std::unique_ptr<QObject> findDetail();
std::unique_ptr<QObject> gallery();
std::unique_ptr<QObject> map();
std::unique_ptr<QObject> statistics();
std::unique_ptr<QObject> categories();
std::unique_ptr<QObject> appPages();

}  // namespace Shots
