#pragma once
// File and error helpers the tests share. Header-only: QVERIFY inside them fails the calling test.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

#include "utils/errors.h"

// The file's bytes; empty when it can't be read.
inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes (replaces) the file, making its folders.
inline void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The display text of the KelmoraError that f throws, or "<no error>".
template <typename F>
QString errorOf(F f) {
    try {
        f();
    } catch (const KelmoraError &e) {
        return e.text();
    }
    return QStringLiteral("<no error>");
}

// count files of bytes each (file i filled with 'a' + i) named big<i>.jpg in folder (made);
// empty when one can't be written.
inline QStringList writeLargeFiles(const QString &folder, int count, qsizetype bytes = 8 * 1024 * 1024) {
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        out << folder + QStringLiteral("/big%1.jpg").arg(i);
        QFile f(out.last());
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(bytes, char('a' + i))) != bytes)
            return {};
    }
    return out;
}
