// The six languages agree with each other: every key says something, uses its arguments in the
// key's order, breaks lines where English does, keeps the product name, and keys that must read
// the same do so in every language.
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_index.h"
#include "support/test_main.h"

namespace {

// Marker values that cannot occur in any text: a text argument becomes ⟦name⟧, an integer one
// a number no message contains.
QVariantList markerArguments(const AppLocalizationsMessage &m, QStringList *markers)
{
    QVariantList values;
    // Starts at a nine-digit value that no catalogue text contains, and counts up from there, so
    // successive integer arguments get 987650001, 987650002 and so on and every marker stays
    // distinct.
    qint64 next = 987650001;
    for (const AppLocalizationsArgument &a : m.arguments) {
        if (a.isInteger) {
            // The marker string is recorded before the value is incremented, so markers and values
            // stay paired index by index.
            markers->append(QString::number(next));
            values << next++;
        } else {
            // A text argument named name becomes ⟦name⟧; markers are appended in the key's
            // declared argument order, which the order check in languagesAgree relies on.
            markers->append(QStringLiteral("⟦") + a.name + QStringLiteral("⟧"));
            // The value is the marker string itself, so it shows up verbatim in the rendered text
            // and can be found by search.
            values << markers->last();
        }
    }
    return values;
}

// Gives one implementation per supported locale, in the order supportedLocales returns, each held
// by a shared_ptr that takes over the unique_ptr returned by lookupAppLocalizations.
QList<std::shared_ptr<AppLocalizations>> allLanguages()
{
    QList<std::shared_ptr<AppLocalizations>> list;
    for (const QLocale &locale : AppLocalizations::supportedLocales())
        list << std::shared_ptr<AppLocalizations>(lookupAppLocalizations(locale));
    return list;
}

}  // namespace

class TestCatalogueConsistency : public QObject {
    Q_OBJECT
private slots:
    void shape()
    {
        const auto &messages = appLocalizationsMessages();
        // Pins the number of keys and, below, the number of keys with arguments, so that adding or
        // removing a key or an argument list makes this test fail until the counts are updated on
        // purpose.
        QCOMPARE(messages.size(), 419);
        const auto withArguments =
            std::count_if(messages.begin(), messages.end(), [](const auto &m) { return !m.arguments.isEmpty(); });
        QCOMPARE(withArguments, 50);
    }

    void languagesAgree_data()
    {
        // One data row per catalogue key, named after the key, so a failure names the offending
        // key.
        QTest::addColumn<QString>("key");
        for (const AppLocalizationsMessage &m : appLocalizationsMessages())
            QTest::newRow(qPrintable(m.key)) << m.key;
    }
    void languagesAgree()
    {
        QFETCH(QString, key);
        const auto &messages = appLocalizationsMessages();
        // Linear search back to this row's entry, which supplies both the argument list and the
        // text accessor used for every language.
        const auto it = std::find_if(messages.begin(), messages.end(), [&](const auto &m) { return m.key == key; });
        QVERIFY(it != messages.end());
        QStringList markers;
        const QVariantList values = markerArguments(*it, &markers);
        // English is the reference for the counts of line breaks, empty lines and the product name
        // compared below.
        const auto english = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        const QString englishText = it->text(*english, values);
        // The list includes English itself, so the English text also faces the empty, argument and
        // blank checks.
        for (const auto &l10n : allLanguages()) {
            const QString text = it->text(*l10n, values);
            // Failure label made of the key and the rendered text.
            const QString where = key + QStringLiteral(" in ") + text;
            // No text is empty or consists of its arguments alone.
            QString rest = text;
            // Strips every marker so a text made only of arguments, for example just the count
            // marker, leaves an empty rest and fails.
            for (const QString &marker : markers)
                rest.remove(marker);
            QVERIFY2(!rest.trimmed().isEmpty(), qPrintable(where));
            // Each argument exactly once, in the key's order.
            qsizetype from = 0;
            for (const QString &marker : markers) {
                // Exactly one occurrence rules out both a dropped and a repeated argument, and
                // lets indexOf find that single place.
                QCOMPARE(text.count(marker), 1);
                const qsizetype at = text.indexOf(marker);
                QVERIFY2(at >= from, qPrintable(QStringLiteral("argument order of ") + where));
                from = at + marker.size();
            }
            // Single newlines and double ones are counted separately, so a language cannot turn a
            // paragraph break into a plain line break while keeping the total the same.
            QVERIFY2(text.count(u'\n') == englishText.count(u'\n'), qPrintable(QStringLiteral("line breaks of ") + where));
            QVERIFY2(text.count(QStringLiteral("\n\n")) == englishText.count(QStringLiteral("\n\n")), qPrintable(QStringLiteral("empty lines of ") + where));
            // The product name must appear exactly as often as in English.
            QVERIFY2(text.count(QStringLiteral("Kelmora")) == englishText.count(QStringLiteral("Kelmora")), qPrintable(QStringLiteral("Kelmora in ") + where));
            // No whitespace, newlines included, at either end of any language's text.
            QVERIFY2(text == text.trimmed(), qPrintable(QStringLiteral("blank at an end of ") + where));
        }
    }

    // Keys that show the same thing in different places read the same in every language.
    void sameTexts_data()
    {
        QTest::addColumn<QStringList>("keys");
        // Each row is a group of keys that must render identically; the row name only labels
        // failures.
        auto group = [](const char *name, QStringList keys) { QTest::newRow(name) << keys; };
        group("map", {"desktopNavMap", "helpMap"});
        group("gallery", {"desktopNavGallery", "helpGallery"});
        group("import", {"desktopNavImport", "helpImport"});
        group("settings", {"desktopNavSettings", "helpSettings", "settingsTitle"});
        group("categories", {"desktopNavCategories", "helpCategories"});
        group("statistics", {"desktopNavStats", "helpStatistics", "statsTitle"});
        group("close", {"helpContextClose", "desktopDetailPhotoClose", "desktopGalleryClose", "desktopMapClose"});
        group("cancel", {"importCancel", "categoryCancel", "desktopDetailCancel", "mapProspectionDeleteCancel",
                         "mapTrackDeleteCancel"});
        group("delete", {"desktopDetailDeleteConfirm", "categoryDeleteConfirm", "mapProspectionDeleteConfirm",
                         "mapTrackDeleteConfirm"});
        group("category", {"desktopFindsFilterCategory", "desktopDetailCategory", "editFindCategory"});
        group("material", {"desktopFindsFilterMaterial", "desktopDetailMaterial", "desktopFindsSortByMaterial",
                           "desktopMapMaterial", "editFindMaterial"});
        group("latest", {"desktopFindsLatest", "statsLatestFind"});
        group("depth", {"desktopFindsSortByDepth", "desktopDetailDepth", "desktopMapDepth", "editFindDepth"});
        group("name", {"desktopFindsSortByName", "editFindName"});
        group("total", {"desktopFindsTotal", "statsTotalFinds"});
        group("condition", {"desktopDetailCondition", "desktopMapCondition", "editFindCondition"});
        group("date", {"desktopDetailDate", "editFindDiscoveryDate"});
        group("locality", {"desktopDetailLocality", "desktopMapLocality", "editFindLocalityType"});
        group("notes", {"desktopDetailNotes", "editFindNotes"});
        group("next-photo", {"desktopDetailPhotoNext", "desktopGalleryNext"});
        group("previous-photo", {"desktopDetailPhotoPrevious", "desktopGalleryPrevious"});
        // The points keys take an integer argument, so the shared value list below lets them be
        // compared as rendered strings.
        group("points", {"mapProspectionPoints", "mapTrackPoints"});
    }
    void sameTexts()
    {
        QFETCH(QStringList, keys);
        // Collects the catalogue entries of the row's keys; a missing key fails with its name
        // before any text is compared.
        QList<const AppLocalizationsMessage *> members;
        for (const QString &key : keys) {
            const auto &messages = appLocalizationsMessages();
            const auto it =
                std::find_if(messages.begin(), messages.end(), [&](const auto &m) { return m.key == key; });
            QVERIFY2(it != messages.end(), qPrintable(key));
            members << &*it;
        }
        // One value list serves every member, so integer-bearing keys such as the points pair
        // render with 7 and compare as whole strings.
        const QVariantList values = {qint64(7)};
        for (const auto &l10n : allLanguages()) {
            // The first key of the group is the reference for each language; comparing it with
            // itself is harmless.
            const QString first = members.first()->text(*l10n, values);
            for (const AppLocalizationsMessage *m : members)
                QCOMPARE(m->text(*l10n, values), first);
        }
    }
};

KELMORA_TEST_MAIN_CORE(TestCatalogueConsistency)
#include "test_catalogue_consistency.moc"
