#pragma once
// The interface texts of the message catalogue source, read as the walk needs them: a key's
// text in a language, and the texts English and German share. Header-only, for the e2e tests.
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

class CatalogueTexts {
public:
    // False when the file cannot be read or holds no key.
    bool load(const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QTextStream in(&file);
        QString key;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                key = line.mid(1, line.size() - 2);
                continue;
            }
            const qsizetype eq = line.indexOf(QStringLiteral(" = "));
            if (key.isEmpty() || eq != 2)
                continue;
            texts_[key].insert(line.left(2), line.mid(5).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
        }
        return !texts_.isEmpty();
    }

    QString text(const QString &key, const QString &language) const { return texts_.value(key).value(language); }

    // Texts whose English and German are the same ("Filter", "{n} cm"), as the pieces between
    // their arguments.
    QStringList sharedByEnglishAndGerman() const {
        static const QRegularExpression argument(QStringLiteral("\\{[A-Za-z0-9_]+\\}"));
        QStringList out;
        for (auto it = texts_.begin(); it != texts_.end(); ++it) {
            const QString en = it->value(QStringLiteral("en"));
            if (en.isEmpty() || en != it->value(QStringLiteral("de")))
                continue;
            for (const QString &piece : en.split(argument, Qt::SkipEmptyParts))
                if (!piece.trimmed().isEmpty())
                    out << piece.trimmed();
        }
        return out;
    }

private:
    QHash<QString, QHash<QString, QString>> texts_;
};
