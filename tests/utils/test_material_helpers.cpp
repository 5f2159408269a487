/*
 * Pins the material table. A description is lower-cased with full Unicode rules and matched by
 * substring against keyword rows in order, and the first matching row gives both the colour and
 * the icon. Anything unmatched, the empty string included, gets blue and "category". Every colour
 * must be fully opaque.
 */
#include "support/test_main.h"
#include "utils/material_helpers.h"

class TestMaterialHelpers : public QObject {
    Q_OBJECT
private slots:
    void table_data() {
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("icon");
        // These six values are the colours the rows below expect.
        const QString amber = "#ffc107", deepOrange = "#ff5722", cyan = "#00bcd4",
                      brown = "#795548", grey = "#9e9e9e", blue = "#2196f3";
        QTest::newRow("metal") << "Metal" << amber << "currency_bitcoin";
        QTest::newRow("upper-case") << "METAL" << amber << "currency_bitcoin";
        QTest::newRow("czech-kov") << "kov" << amber << "currency_bitcoin";
        QTest::newRow("keramika") << "Keramika" << deepOrange << "local_fire_department";
        QTest::newRow("ceramic") << "CERAMIC shard" << deepOrange << "local_fire_department";
        QTest::newRow("sklo") << "Sklo" << cyan << "wine_bar";
        QTest::newRow("glass") << "glass bead" << cyan << "wine_bar";
        QTest::newRow("stone-axe") << "Stone axe" << brown << "landscape";
        QTest::newRow("kamen-accented") << "Kámen" << brown << "landscape";
        // Full Unicode lower-casing maps the capital Á as well.
        QTest::newRow("kamen-capitals") << "KÁMEN" << brown << "landscape";
        // The unaccented form does not contain the accented keyword, so it falls through to the
        // default.
        QTest::newRow("kamen-unaccented") << "kamen" << blue << "category";
        QTest::newRow("kost") << "Kost" << grey << "pets";
        QTest::newRow("bone") << "bone needle" << grey << "pets";
        // Substrings, not whole words.
        QTest::newRow("kostel") << "kostel" << grey << "pets";
        QTest::newRow("kovadlina") << "kovadlina" << amber << "currency_bitcoin";
        // The first row that matches wins.
        QTest::newRow("first-row-wins") << "kovová keramika" << amber << "currency_bitcoin";
        QTest::newRow("first-row-wins-capitals") << "Kovová keramika" << amber << "currency_bitcoin";
        QTest::newRow("glass-before-bone") << "bone and glass" << cyan << "wine_bar";
        QTest::newRow("empty") << "" << blue << "category";
        QTest::newRow("wood") << "Wood" << blue << "category";
    }
    void table() {
        QFETCH(QString, material);
        QFETCH(QString, colour);
        QFETCH(QString, icon);
        const QColor c = MaterialHelpers::getMaterialColor(material);
        QCOMPARE(c.name(), colour);
        // The colour must be fully opaque as well as equal in name.
        QCOMPARE(c.alpha(), 255);
        QCOMPARE(MaterialHelpers::getMaterialIcon(material), icon);
    }
};

KELMORA_TEST_MAIN_CORE(TestMaterialHelpers)
#include "test_material_helpers.moc"
