#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "support/test_main.h"
#include "utils/app_colors.h"

namespace {

// Reference schemes made with the Material colour library (tools/material-colors/generate.mjs).
QJsonObject referenceSchemes() {
    QFile file(TestEnv::testDataPath("material_schemes.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("schemes").toObject();
}

int channelDistance(const QColor &a, const QColor &b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

}  // namespace

class TestAppColors : public QObject {
    Q_OBJECT
private slots:
    void matchesReference_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("dark");
        for (const QString &theme : AppColors::themeNames()) {
            QTest::newRow(qPrintable(theme + "-light")) << theme << false;
            QTest::newRow(qPrintable(theme + "-dark")) << theme << true;
        }
    }
    // Every role of every scheme within one step of 255 per channel of the reference.
    void matchesReference() {
        QFETCH(QString, theme);
        QFETCH(bool, dark);
        const QJsonObject reference = referenceSchemes().value(theme).toObject();
        QVERIFY2(!reference.isEmpty(), "tests/data/material_schemes.json is missing or lacks the theme");
        QCOMPARE(QColor(reference.value("seed").toString()), AppColors::seedColor(theme));
        const QJsonObject expected = reference.value(dark ? "dark" : "light").toObject();

        const ColorScheme scheme = AppColors::getScheme(theme, dark);
        QCOMPARE(scheme.isDark, dark);
        QSet<QString> seen;
        QStringList mismatches;
        for (const ColorScheme::Role &role : ColorScheme::roles()) {
            const QString name = QString::fromLatin1(role.name);
            seen.insert(name);
            const QColor want(expected.value(name).toString());
            if (!want.isValid()) {
                mismatches << name + ": no reference value";
                continue;
            }
            const QColor got = scheme.*role.member;
            if (got.alpha() != 255 || channelDistance(got, want) > 1)
                mismatches << QString("%1: %2 instead of %3").arg(name, got.name(), want.name());
        }
        for (const QString &name : expected.keys()) {
            if (!seen.contains(name))
                mismatches << name + ": role missing from ColorScheme";
        }
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join("; ")));
    }

    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("seed");
        QTest::newRow("purple-is-deep-purple") << "purple" << "#673ab7";
        QTest::newRow("amber") << "amber" << "#ffc107";
        QTest::newRow("unknown") << "orange" << "#2196f3";
        QTest::newRow("case-sensitive") << "Purple" << "#2196f3";
        QTest::newRow("empty") << "" << "#2196f3";
    }
    void names() {
        QFETCH(QString, name);
        QFETCH(QString, seed);
        QCOMPARE(AppColors::seedColor(name).name(), seed);
        const ColorScheme got = AppColors::getScheme(name, true);
        const ColorScheme want = AppColors::schemeFromSeed(QColor(seed), true);
        for (const ColorScheme::Role &role : ColorScheme::roles())
            QCOMPARE(got.*role.member, want.*role.member);
    }
};

KELMORA_TEST_MAIN_CORE(TestAppColors)
#include "test_app_colors.moc"
