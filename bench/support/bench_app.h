#pragma once
// What the screen benchmarks share: the process set-up, preferences held in memory (English,
// light) and the median of timed rounds.
#include <QApplication>
#include <QHash>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <ctime>
#include <vector>

#include "providers/preferences_store.h"
#include "utils/icon_font.h"

// Before the QApplication: the local zone pinned as the program's main() pins it, offscreen
// drawing unless asked otherwise, and a private HOME (screens read the catalogue under it).
inline void prepareBenchEnvironment(const QString &home) {
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.toUtf8());
}

// After it: the names the data and cache folders follow, and the fonts.
inline void setUpBenchApp(QApplication &app) {
    app.setOrganizationName(QStringLiteral("Kelmora"));
    app.setApplicationName(QStringLiteral("Kelmora Desktop"));
    registerAppFonts();
}

class BenchPrefs : public PreferencesStore {
public:
    QHash<QString, QVariant> values{{QStringLiteral("language"), QStringLiteral("en")},
                                    {QStringLiteral("theme"), QStringLiteral("light")}};
    QVariant value(const QString &key) const override { return values.value(key); }
    bool setValue(const QString &key, const QString &text) override {
        values.insert(key, text);
        return true;
    }
    QString lastError() const override { return QString(); }
};

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
