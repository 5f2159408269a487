#pragma once
// An in-memory preferences store for UI tests; failWrites makes every write fail as a full or
// read-only store would.
#include <QHash>

#include "providers/preferences_store.h"

class MemoryPreferencesStore : public PreferencesStore {
public:
    QHash<QString, QVariant> values;
    bool failWrites = false;
    int writes = 0;

    QVariant value(const QString &key) const override { return values.value(key); }
    bool setValue(const QString &key, const QString &text) override {
        ++writes;
        if (failWrites)
            return false;
        values.insert(key, text);
        return true;
    }
    QString lastError() const override {
        return failWrites ? QStringLiteral("the preferences could not be written") : QString();
    }
};
