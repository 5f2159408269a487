// Headers that nearly every translation unit parses; compiled once per build.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
