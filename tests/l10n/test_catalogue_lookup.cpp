// Choosing a language, the loader, and how arguments enter the texts.
#include <QFile>

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_cs.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_fr.h"
#include "l10n/app_localizations_pl.h"
#include "l10n/app_localizations_uk.h"
#include "l10n/qt_translations.h"
#include "support/test_main.h"

namespace {

// Builds the exact text the error must carry, with the locale spelled as the unsupported() row
// gives it.
QString unsupportedMessage(const QString &locale)
{
    return QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"") + locale +
           QStringLiteral("\". This is likely an issue with the localizations generation tool. Please file an issue "
                          "with a reproducible sample app and the configuration of the localizations generator "
                          "that was used.");
}

// True when the object behind the pointer has dynamic type T; the unique_ptr is only borrowed, not
// released.
template <typename T>
bool isA(const std::unique_ptr<AppLocalizations> &l10n)
{
    return dynamic_cast<const T *>(l10n.get()) != nullptr;
}

}  // namespace

class TestCatalogueLookup : public QObject {
    Q_OBJECT
private slots:
    void supportedLanguages()
    {
        // Codes in alphabetical order; both the code list and the locale list must match it in
        // that order.
        const QStringList codes = {"cs", "de", "en", "fr", "pl", "uk"};
        QCOMPARE(AppLocalizations::supportedLanguageCodes(), codes);
        QStringList fromLocales;
        for (const QLocale &locale : AppLocalizations::supportedLocales())
            fromLocales << QLocale::languageToCode(locale.language());
        QCOMPARE(fromLocales, codes);
    }

    // Rows cover bare languages, languages with a country and one with a script; each must resolve
    // to its language's texts.
    void lookup_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("finds");  // desktopNavFinds of the expected language
        QTest::newRow("cs") << "cs" << "Nálezy";
        QTest::newRow("de") << "de" << "Funde";
        QTest::newRow("en") << "en" << "Finds";
        QTest::newRow("fr") << "fr" << "Trouvailles";
        QTest::newRow("pl") << "pl" << "Znaleziska";
        QTest::newRow("uk") << "uk" << "Знахідки";
        QTest::newRow("de_AT") << "de_AT" << "Funde";
        QTest::newRow("en_GB") << "en_GB" << "Finds";
        QTest::newRow("cs_CZ") << "cs_CZ" << "Nálezy";
        QTest::newRow("uk_UA") << "uk_UA" << "Знахідки";
        // uk_Cyrl_UA carries a script as well as a country, and still has to resolve by language
        // alone.
        QTest::newRow("with script") << "uk_Cyrl_UA" << "Знахідки";
    }
    void lookup()
    {
        QFETCH(QString, locale);
        QFETCH(QString, finds);
        // isSupported and lookup must agree for every row.
        QVERIFY(AppLocalizations::delegate.isSupported(QLocale(locale)));
        const auto l10n = lookupAppLocalizations(QLocale(locale));
        QVERIFY(l10n);
        QCOMPARE(l10n->desktopNavFinds(), finds);
    }

    void implementationClasses()
    {
        // Country variants such as de_AT or fr_CA must resolve to the plain language class,
        // checked by dynamic type rather than by text.
        QVERIFY(isA<AppLocalizationsCs>(lookupAppLocalizations(QLocale("cs"))));
        QVERIFY(isA<AppLocalizationsDe>(lookupAppLocalizations(QLocale("de_AT"))));
        QVERIFY(isA<AppLocalizationsEn>(lookupAppLocalizations(QLocale("en_US"))));
        QVERIFY(isA<AppLocalizationsFr>(lookupAppLocalizations(QLocale("fr_CA"))));
        QVERIFY(isA<AppLocalizationsPl>(lookupAppLocalizations(QLocale("pl"))));
        QVERIFY(isA<AppLocalizationsUk>(lookupAppLocalizations(QLocale("uk"))));
    }

    void unsupported_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("pt") << QLocale("pt") << "pt";
        QTest::newRow("pt_PT") << QLocale("pt_PT") << "pt_PT";
        // QLocale maps the old code iw to he, so the message names he.
        QTest::newRow("iw counts as he") << QLocale("iw") << "he";
        QTest::newRow("he") << QLocale("he_IL") << "he";
        // Russian in Ukraine is rejected even though the country matches the supported uk; the
        // message names ru_UA.
        QTest::newRow("ru") << QLocale(QLocale::Russian, QLocale::Ukraine) << "ru_UA";
        QTest::newRow("sk") << QLocale("sk") << "sk";
        // The C locale is named C in the message.
        QTest::newRow("c") << QLocale::c() << "C";
    }
    void unsupported()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, shown);
        QVERIFY(!AppLocalizations::delegate.isSupported(locale));
        // Lookup must throw; reaching QFAIL means an implementation was returned.
        try {
            lookupAppLocalizations(locale);
            QFAIL("an unsupported language was loaded");
        } catch (const UnsupportedLocaleError &e) {
            // text() and what() must carry the same message, with what() read as UTF-8.
            QCOMPARE(e.text(), unsupportedMessage(shown));
            QCOMPARE(QString::fromUtf8(e.what()), unsupportedMessage(shown));
        }
    }

    void loader()
    {
        const QFuture<std::shared_ptr<const AppLocalizations>> future =
            AppLocalizations::delegate.load(QLocale("fr_FR"));
        // The future must already be finished on return, so result() here does not wait.
        QVERIFY(future.isFinished());
        QVERIFY(future.result());
        QCOMPARE(future.result()->desktopNavHelp(), QStringLiteral("Aide"));
        // Comparing the delegate with itself must not ask for a reload.
        QVERIFY(!AppLocalizations::delegate.shouldReload(AppLocalizations::delegate));
        // Each load makes a new implementation.
        QVERIFY(AppLocalizations::delegate.load(QLocale("fr")).result() != future.result());
    }

    void switchingLanguageChangesTexts()
    {
        // Reassigning l10n destroys the English object; the Czech text then comes from the new
        // one.
        auto l10n = lookupAppLocalizations(QLocale("en"));
        QCOMPARE(l10n->desktopNavFinds(), QStringLiteral("Finds"));
        l10n = lookupAppLocalizations(QLocale("cs"));
        QCOMPARE(l10n->desktopNavFinds(), QStringLiteral("Nálezy"));
    }

    // Plain decimal digits, no plural forms, no grouping even when the default locale groups.
    void integers_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 finds";
        // '1 finds' shows that no plural form is chosen for the count.
        QTest::newRow("1") << qint64(1) << "1 finds";
        QTest::newRow("100000") << qint64(100000) << "100000 finds";
        QTest::newRow("negative") << qint64(-42) << "-42 finds";
        // 5000000000 lies beyond the 32-bit int range, so the count must stay 64-bit all the way
        // into the text.
        QTest::newRow("beyond int") << qint64(5000000000) << "5000000000 finds";
    }
    void integers()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        // A default-constructed QLocale is a copy of the current default, kept so it can be
        // restored.
        const QLocale saved;
        // de_DE groups thousands, so locale-aware formatting would give '100.000' where the rows
        // expect '100000'.
        QLocale::setDefault(QLocale("de_DE"));
        const auto en = lookupAppLocalizations(QLocale("en"));
        const QString result = en->categoryFindsCount(count);
        // Restored before the compare, since a failing QCOMPARE returns from the function and
        // would otherwise leave de_DE as the default for later tests.
        QLocale::setDefault(saved);
        QCOMPARE(result, text);
    }

    // A name goes in as it is, whatever it contains, in every language.
    void textArgumentsUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quotes") << "The \"Celtic\" coin";
        // %1 and %2 in a name must not be filled in as QString::arg place markers.
        QTest::newRow("place marker") << "Coin %1 %2";
        // Braces look like catalogue placeholders but must stay literal text.
        QTest::newRow("braces") << "{name} {count}";
        QTest::newRow("backslash") << "C:\\finds\\n";
        // An empty name still has to leave the two quotes around it.
        QTest::newRow("empty") << "";
    }
    void textArgumentsUnchanged()
    {
        QFETCH(QString, name);
        for (const QLocale &locale : AppLocalizations::supportedLocales()) {
            const auto l10n = lookupAppLocalizations(locale);
            const QString text = l10n->categoryDeleteMessage(name, 3);
            // Every language must wrap the name in straight double quotes.
            QVERIFY2(text.contains(u'"' + name + u'"'), qPrintable(text));
            // Exactly one 3 comes from the count, and any 3 in the name adds to it; the name 'Coin
            // %1 %2' has none, so the text must hold exactly one.
            QCOMPARE(text.count(QStringLiteral("3")), 1 + name.count(u'3'));
            QVERIFY(l10n->desktopDetailDeleteMessage(name).contains(u'"' + name + u'"'));
            // importGpxInfo only needs to contain the name, quoted or not.
            QVERIFY(l10n->importGpxInfo(name, 10).contains(name));
        }
        const auto en = lookupAppLocalizations(QLocale("en"));
        QCOMPARE(en->categoryDeleteMessage(name, 0),
                 QStringLiteral("Are you sure you want to delete category \"") + name + QStringLiteral("\"? 0 finds will be unassigned."));
        QCOMPARE(en->desktopDetailDeleteMessage(name),
                 QStringLiteral("Are you sure you want to delete \"") + name + QStringLiteral("\"? This action cannot be undone."));
        // The size argument is text, so any string, braces or empty included, passes through
        // between 'Size: ' and ' MB'.
        QCOMPARE(en->desktopImportFileSize(name), QStringLiteral("Size: ") + name + QStringLiteral(" MB"));
    }

    void englishArgumentMessages()
    {
        const auto en = lookupAppLocalizations(QLocale("en"));
        // Compared line by line, including the two empty lines that separate the paragraphs.
        QCOMPARE(en->dbAdminRemoveMessage(2, 0, 5).split(u'\n'),
                 QStringList({"This will remove:", "- 2 duplicate finds", "- 0 duplicate photos",
                              "- 5 orphaned photos", "", "The oldest copy of each item will be kept.", "",
                              "This action cannot be undone."}));
        // '1 warnings' confirms that the count has no plural handling.
        QCOMPARE(en->desktopImportSuccessPartial(12, 1), QStringLiteral("Imported 12 finds with 1 warnings"));
        QCOMPARE(en->desktopImportFileSize(QStringLiteral("3.50")), QStringLiteral("Size: 3.50 MB"));
        QCOMPARE(en->desktopFindsPage(1), QStringLiteral("Page 1"));
        QCOMPARE(en->editFindPhotos(0), QStringLiteral("Photos (0)"));
        QCOMPARE(en->editFindPhotosAdded(1), QStringLiteral("1 photo(s) added"));
        QCOMPARE(en->mapTrackPoints(1), QStringLiteral("1 points"));
        QCOMPARE(en->mapProspectionPoints(1), QStringLiteral("1 points"));
        QCOMPARE(en->categoryDeleteMessage(QStringLiteral("Coins"), 1),
                 QStringLiteral("Are you sure you want to delete category \"Coins\"? 1 finds will be unassigned."));
        const auto cs = lookupAppLocalizations(QLocale("cs"));
        // Czech also has one fixed form, whatever the count.
        QCOMPARE(cs->editFindPhotosAdded(1), QStringLiteral("Přidáno 1 fotografií"));
    }

    void gettingStartedHasTwoParagraphs()
    {
        for (const QLocale &locale : AppLocalizations::supportedLocales()) {
            const QString text = lookupAppLocalizations(locale)->helpGettingStartedContent();
            // Split on an empty line: exactly two non-empty parts, neither holding a further
            // newline.
            const QStringList paragraphs = text.split(QStringLiteral("\n\n"));
            QCOMPARE(paragraphs.size(), 2);
            QVERIFY(!paragraphs[0].isEmpty() && !paragraphs[1].isEmpty());
            QVERIFY(!paragraphs[0].contains(u'\n') && !paragraphs[1].contains(u'\n'));
            // The first paragraph must open with the product's desktop name.
            QVERIFY(paragraphs[0].startsWith(QStringLiteral("Kelmora Desktop")));
        }
    }

    // The search looks at name and notes only, and the hint says so in every language.
    void searchHintIsTruthful_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("hint");
        // Each row fixes the exact hint, so a translation that promises other search fields fails.
        QTest::newRow("cs") << "cs" << "Hledat podle názvu nebo poznámek...";
        QTest::newRow("de") << "de" << "Nach Name oder Notizen suchen...";
        QTest::newRow("en") << "en" << "Search by name or notes...";
        QTest::newRow("fr") << "fr" << "Rechercher par nom ou notes...";
        QTest::newRow("pl") << "pl" << "Szukaj po nazwie lub notatkach...";
        QTest::newRow("uk") << "uk" << "Пошук за назвою або нотатками...";
    }
    void searchHintIsTruthful()
    {
        QFETCH(QString, language);
        QFETCH(QString, hint);
        QCOMPARE(lookupAppLocalizations(QLocale(language))->desktopFindsSearchHint(), hint);
    }

    void qtStandardTexts()
    {
        for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
            // For each supported code, the qtbase translation file path must end in /qtbase_ plus
            // the code plus .qm and must exist.
            const QString path = qtBaseTranslationFile(code);
            QVERIFY2(path.endsWith(QStringLiteral("/qtbase_") + code + QStringLiteral(".qm")), qPrintable(code + QStringLiteral(": ") + path));
            QVERIFY(QFile::exists(path));
        }
        // A code that climbs out of the directory, and an empty code, both give an empty path
        // instead of a file.
        QVERIFY(qtBaseTranslationFile(QStringLiteral("../qtbase_cs")).isEmpty());
        QVERIFY(qtBaseTranslationFile(QString()).isEmpty());
    }
};

KELMORA_TEST_MAIN_CORE(TestCatalogueLookup)
#include "test_catalogue_lookup.moc"
