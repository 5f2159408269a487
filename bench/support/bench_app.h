#pragma once
// What the screen benchmarks share: preferences held in memory (English, light) and the median
// of timed rounds.
#include <QHash>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "providers/preferences_store.h"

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
