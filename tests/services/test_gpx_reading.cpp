// GPX reading: element, name and number rules, and the real-world files of tests/data/gpx-real.
#include "services/gpx_service.h"
#include "support/gpx_builder.h"
#include "support/test_main.h"
#include "support/test_files.h"
#include "utils/errors.h"

#include <QTemporaryDir>

// Most slots build GPX text with GpxBuilder or by hand and check the service's readers against it.
// getGpxInfo and parseGpxFile take a path and throw on failure. parseGpxContent takes text or a
// ByteSource and returns an empty optional when no track qualifies, but throws on broken XML.
// parseAllGpxTracks returns every track that has at least one readable point.
class TestGpxReading : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // A single service object serves every slot and every data row.
    GpxService m_gpx;

    // Writes the text as UTF-8 under the given name in the temporary directory and returns the
    // full path for the path-based readers. The QFile closes when it leaves scope, so the bytes
    // are on disk before the caller uses the path.
    QString file(const QString &name, const QString &text) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }

private slots:
    // getGpxInfo describes only the first track ("One", 3 points), while parseAllGpxTracks returns
    // both tracks. points() starts its run at the given latitude and longitude, which is why the
    // second track's first point is {50, 17}.
    void firstTrackOfTwo() {
        const QString text = GpxBuilder().track(QStringLiteral("One")).points(3, 49.0, 16.0)
                                 .track(QStringLiteral("Two")).points(5, 50.0, 17.0).text();
        const QString path = file(QStringLiteral("two.gpx"), text);
        const QVariantMap info = m_gpx.getGpxInfo(path);
        // QVariantMap keys come back sorted, so this compares the whole key set: exactly "name"
        // and "pointCount", with nothing else reported.
        QCOMPARE(info.keys(), (QStringList{QStringLiteral("name"), QStringLiteral("pointCount")}));
        QCOMPARE(info.value(QStringLiteral("name")).toString(), QStringLiteral("One"));
        QCOMPARE(info.value(QStringLiteral("pointCount")).toInt(), 3);
        const auto all = m_gpx.parseAllGpxTracks(text);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[1].name, QStringLiteral("Two"));
        QCOMPARE(all[1].points.size(), 5);
        QCOMPARE(all[1].points[0], (GeoPoint{50.0, 17.0}));
    }

    // Converters write an empty <trk> first: the first track with a readable point is the one.
    void firstTrackWithPoints_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");  // or the error text
        QTest::addColumn<int>("points");    // -1: no track
        // "Empty" has no points and is passed over. "Real" is the first track with points and
        // wins, even though "Third" also has points.
        QTest::newRow("empty first, named second")
            << GpxBuilder().track(QStringLiteral("Empty")).track(QStringLiteral("Real")).points(4, 49, 16)
                   .track(QStringLiteral("Third")).points(2, 50, 17).text()
            << "Real" << 4;
        // The first track holds only an unreadable point. The second track has no name, so the
        // name falls back to the file name: "empty_first.gpx" loses ".gpx" and its underscore
        // becomes a blank, giving "empty first".
        QTest::newRow("unreadable points first, unnamed second")
            << GpxBuilder().track(QStringLiteral("Bad")).rawPoint(QStringLiteral("x"), QStringLiteral("y"))
                   .track().points(3, 49, 16).text()
            << "empty first" << 3;
        // B's only point has a lat but no lon, so neither track has a readable point and every
        // reader fails with the same text.
        QTest::newRow("no track has a point")
            << GpxBuilder().track(QStringLiteral("A")).track(QStringLiteral("B")).rawPoint(QStringLiteral("1"), std::nullopt).text()
            << "FormatException: GPX file does not contain any track points" << -1;
    }
    void firstTrackWithPoints() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(int, points);
        // One text goes through both routes: the file route through the path, and the text route
        // through parseGpxContent given the same file name, so any name fallback agrees between
        // them.
        const QString path = file(QStringLiteral("empty_first.gpx"), text);
        const auto fromText = m_gpx.parseGpxContent(text, QStringLiteral("empty_first.gpx"));
        // For failing rows the name column holds the expected error text. The path readers throw
        // it, while parseGpxContent just returns an empty optional.
        if (points < 0) {
            QCOMPARE(errorOf([&] { m_gpx.getGpxInfo(path); }), name);
            QCOMPARE(errorOf([&] { m_gpx.parseGpxFile(path); }), name);
            QVERIFY(!fromText);
            return;
        }
        const GpxTrackData t = m_gpx.parseGpxFile(path);
        QCOMPARE(t.name, name);
        QCOMPARE(t.points.size(), points);
        // In each passing row the chosen track starts at 49/16, so this also shows the points come
        // from the chosen track and not from a later one such as "Third", which starts at 50/17.
        QCOMPARE(t.points[0], (GeoPoint{49.0, 16.0}));
        QCOMPARE(m_gpx.getGpxInfo(path).value(QStringLiteral("pointCount")).toInt(), points);
        QVERIFY(fromText);
        QCOMPARE(fromText->name, name);
        QCOMPARE(fromText->points, t.points);
    }

    // Segments of one track are appended in order into a single point list: 3 × 10 = 30 points.
    void segmentsFormOneList() {
        GpxBuilder b;
        b.track(QStringLiteral("Segs"));
        for (int s = 0; s < 3; ++s)
            b.segment().points(10, 49.0 + s, 16.0);
        const auto t = m_gpx.parseGpxContent(b.text(), QStringLiteral("x.gpx"));
        QVERIFY(t);
        QCOMPARE(t->points.size(), 30);
        // Index 10 is the first point of the second segment, which starts at 49.0 + 1 = 50.0.
        QCOMPARE(t->points[10].lat, 50.0);
    }

    void failures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // Waypoints and a route alone are no track. This error differs from the one for a <trk>
        // that has no usable points.
        QTest::newRow("waypoints and route only")
            << GpxBuilder().waypoint(49, 16).route(3).text()
            << "FormatException: GPX file does not contain a <trk> element";
        GpxBuilder noLon;
        noLon.track(QStringLiteral("T"));
        // Five points with a latitude but no longitude leave a <trk> with nothing readable.
        for (int i = 0; i < 5; ++i)
            noLon.rawPoint(QStringLiteral("49.1"), std::nullopt);
        QTest::newRow("no lon anywhere") << noLon.text() << "FormatException: GPX file does not contain any track points";
        GpxBuilder nanInf;
        // Each text here is either not a finite number or overflows the double range (1e999), so
        // every point is dropped and the track counts as having no points.
        nanInf.track(QStringLiteral("T")).rawPoint(QStringLiteral("nan"), QStringLiteral("16"))
            .rawPoint(QStringLiteral("49"), QStringLiteral("inf")).rawPoint(QStringLiteral("Infinity"), QStringLiteral("16"))
            .rawPoint(QStringLiteral("1e999"), QStringLiteral("16")).rawPoint(QStringLiteral("NaN"), QStringLiteral("-NaN"));
        QTest::newRow("nan and inf are no coordinates") << nanInf.text()
                                                        << "FormatException: GPX file does not contain any track points";
        // The element name is matched as written, so "g:trk" is not taken for a <trk> even though
        // a namespace is declared for the prefix.
        QTest::newRow("prefixed trk is not found")
            << QStringLiteral("<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\"><g:trk><g:trkseg>"
                              "<g:trkpt lat=\"1\" lon=\"2\"/></g:trkseg></g:trk></g:gpx>")
            << "FormatException: GPX file does not contain a <trk> element";
    }
    void failures() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const QString path = file(QStringLiteral("f.gpx"), text);
        // Both routes agree on every row: the path reader throws the expected text and the content
        // reader yields no track.
        QCOMPARE(errorOf([&] { m_gpx.parseGpxFile(path); }), error);
        QVERIFY(!m_gpx.parseGpxContent(text, QStringLiteral("f.gpx")));
    }

    void malformedXmlFailsEverywhere() {
        // The "<oops" after the root breaks the XML itself. Unlike a file without tracks, this
        // makes both text readers throw rather than return an empty result.
        const QString text = GpxBuilder().track(QStringLiteral("T")).points(2, 49, 16).text() + QStringLiteral("<oops");
        QVERIFY(errorOf([&] { m_gpx.parseGpxContent(text, QStringLiteral("a.gpx")); }).startsWith("FormatException: XML"));
        QVERIFY(errorOf([&] { m_gpx.parseAllGpxTracks(text); }).startsWith("FormatException: XML"));
        QFile bad(m_dir.filePath(QStringLiteral("bad.gpx")));
        bad.open(QIODevice::WriteOnly);
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte, so decoding the
        // file fails. Only the FormatException prefix is fixed.
        bad.write("<gpx><trk><name>\xC3\x28</name></trk></gpx>");
        bad.close();
        QVERIFY(errorOf([&] { m_gpx.parseGpxFile(bad.fileName()); }).startsWith("FormatException: "));
        // A file that cannot be opened gives a plain Exception rather than a FormatException, so
        // the two kinds of failure differ by their prefix.
        QVERIFY(errorOf([&] { m_gpx.parseGpxFile(m_dir.filePath("missing.gpx")); }).startsWith("Exception: Cannot open file"));
    }

    void coordinates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("bound");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        // The bounds are taken from the service, so these rows follow any change to kLatBound or
        // kLonBound.
        const double lat = GpxService::kLatBound, lon = GpxService::kLonBound;
        QTest::newRow("plain") << "49.5" << lat << true << 49.5;
        // Blanks around the number are accepted, and the minus sign is kept.
        QTest::newRow("sign and blanks") << "  -16.25 " << lon << true << -16.25;
        // 4.95e1 = 49.5, so exponent notation is read.
        QTest::newRow("exponent") << "4.95e1" << lat << true << 49.5;
        QTest::newRow("leading point") << ".5" << lat << true << 0.5;
        QTest::newRow("plus") << "+7" << lat << true << 7.0;
        QTest::newRow("empty") << "" << lat << false << 0.0;
        QTest::newRow("text") << "abc" << lat << false << 0.0;
        // Only a point serves as the decimal separator. "49,5" is refused as a whole, not read as
        // 49.
        QTest::newRow("comma") << "49,5" << lat << false << 0.0;
        QTest::newRow("nan") << "nan" << lat << false << 0.0;
        QTest::newRow("inf") << "-inf" << lon << false << 0.0;
        // 1e400 lies beyond the double range and is refused, like the infinities.
        QTest::newRow("overflow") << "1e400" << lat << false << 0.0;
        // Hex notation is refused.
        QTest::newRow("hex") << "0x10" << lat << false << 0.0;
        // The bound is inclusive: -90 passes, while 90.000001 in the next row fails.
        QTest::newRow("latitude at the pole") << "-90" << lat << true << -90.0;
        QTest::newRow("latitude past the pole") << "90.000001" << lat << false << 0.0;
        QTest::newRow("latitude 91") << "91" << lat << false << 0.0;
        // The same text "91" that fails as a latitude passes as a longitude, whose bound is wider.
        QTest::newRow("longitude 91") << "91" << lon << true << 91.0;
        QTest::newRow("longitude at the antimeridian") << "180" << lon << true << 180.0;
        QTest::newRow("longitude 180.5") << "180.5" << lon << false << 0.0;
        QTest::newRow("longitude -180.5") << "-180.5" << lon << false << 0.0;
        // 1e300 is a finite double but lies far past the longitude bound.
        QTest::newRow("huge finite") << "1e300" << lon << false << 0.0;
    }
    void coordinates() {
        QFETCH(QString, text);
        QFETCH(double, bound);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // parseCoordinate is static and returns an empty optional for any refused text, so only
        // the accepted rows compare the value.
        const auto v = GpxService::parseCoordinate(text, bound);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    void badPointsArePassedOver() {
        GpxBuilder b;
        // The middle point's "x"/"y" cannot be read. It is dropped without failing the track,
        // leaving the two good points.
        b.track(QStringLiteral("T")).point(49, 16).rawPoint(QStringLiteral("x"), QStringLiteral("y")).point(49.1, 16.1);
        const auto t = m_gpx.parseGpxContent(b.text(), QStringLiteral("t.gpx"));
        QVERIFY(t);
        QCOMPARE(t->points.size(), 2);
    }

    void names_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("name");
        // The folder part is removed, underscores become blanks and ".gpx" is removed.
        QTest::newRow("underscores") << "/tmp/Morning_walk_2024.gpx" << "Morning walk 2024";
        // Only the lower-case ".gpx" is stripped, so ".GPX" stays part of the name.
        QTest::newRow("upper-case extension stays") << "/tmp/Walk.GPX" << "Walk.GPX";
        // Every ".gpx" goes, not just the last one: "a.gpx.gpx" becomes "a".
        QTest::newRow("every .gpx removed") << "a.gpx.gpx" << "a";
    }
    void names() {
        QFETCH(QString, fileName);
        QFETCH(QString, name);
        QCOMPARE(GpxService::nameFromFilename(fileName), name);
        // The track has no <name>, so parseGpxContent must fall back to exactly the rule of
        // nameFromFilename.
        const auto t = m_gpx.parseGpxContent(GpxBuilder().track().points(1, 49, 16).text(), fileName);
        QVERIFY(t);
        QCOMPARE(t->name, name);
    }

    void nameRules() {
        const QString text = GpxBuilder().track(QStringLiteral("  Spaced  ")).points(1, 49, 16)
                                 .track().points(2, 49, 16).track(QStringLiteral("Empty")).text();
        const QString path = file(QStringLiteral("n.gpx"), text);
        // The single-track readers keep the name as written, blanks included.
        QCOMPARE(m_gpx.parseGpxFile(path).name, QStringLiteral("  Spaced  "));
        QCOMPARE(m_gpx.parseGpxContent(text, QStringLiteral("n.gpx"))->name, QStringLiteral("  Spaced  "));
        // parseAllGpxTracks trims names, gives an unnamed track an empty name rather than a file
        // name, and leaves out "Empty" because it has no points.
        const auto all = m_gpx.parseAllGpxTracks(text);
        QCOMPARE(all.size(), 2);  // the track without points is left out
        QCOMPARE(all[0].name, QStringLiteral("Spaced"));
        QCOMPARE(all[1].name, QString());
        // Only the first direct child <name> counts; text of nested elements is joined.
        const QString nested = QStringLiteral(
            "<gpx><trk><trkseg><name>Deep</name><trkpt lat=\"1\" lon=\"2\"/></trkseg>"
            "<name>A<b>B</b><![CDATA[C]]></name><name>Second</name></trk></gpx>");
        // "Deep" lies inside <trkseg> and "Second" follows the first direct <name>, so only "A",
        // the nested "B" and the CDATA "C" make up the name.
        QCOMPARE(m_gpx.parseGpxContent(nested, QStringLiteral("x.gpx"))->name, QStringLiteral("ABC"));
    }


    // Bytes handed over in pieces of any size read as the whole text does, also when a piece
    // ends inside a multi-byte character; malformed UTF-8 fails in any piece.
    void readInPieces_data() {
        QTest::addColumn<int>("pieceBytes");
        // Sizes 1, 2, 3 and 5 cut the two-byte letters such as š and the four-byte emoji at many
        // offsets. 1 << 20 hands over the whole document in one piece.
        for (int n : {1, 2, 3, 5, 64, 1 << 20})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void readInPieces() {
        QFETCH(int, pieceBytes);
        // The document starts with a UTF-8 byte order mark and holds two tracks. Only the first
        // track's points carry times, and its middle point has none.
        const QByteArray bytes = QByteArray("\xEF\xBB\xBF") +
            QStringLiteral("<gpx><trk><name>šđčćž 🌍</name><trkseg>"
                           "<trkpt lat=\"1.5\" lon=\"2.5\"><ele>3</ele><time>2024-05-01T08:00:00Z</time></trkpt>"
                           "<trkpt lat=\"1.6\" lon=\"2.6\"/>"
                           "<trkpt lat=\"1.7\" lon=\"2.7\"><time>2024-05-01T09:00:00Z</time></trkpt>"
                           "</trkseg></trk><trk><trkseg><trkpt lat=\"5\" lon=\"6\"/></trkseg></trk></gpx>").toUtf8();
        // Each call builds a fresh reader that starts at byte 0. The lambda is not mutable, so its
        // position lives behind a shared pointer that the const call can still advance. Once the
        // position reaches the end, mid() yields an empty array.
        auto source = [&](const QByteArray &all) {
            auto pos = std::make_shared<qsizetype>(0);
            return GpxService::ByteSource([all, pos, pieceBytes] {
                const QByteArray piece = all.mid(*pos, pieceBytes);
                *pos += piece.size();
                return piece;
            });
        };
        // The same ByteSource type feeds parseGpxContent here and parseAllGpxTracks below. Each
        // gets its own source, because a used source is already at its end.
        const auto first = m_gpx.parseGpxContent(source(bytes), QStringLiteral("x.gpx"));
        QVERIFY(first);
        QCOMPARE(first->name, QStringLiteral("šđčćž 🌍"));
        QCOMPARE(first->points.size(), 3);
        QCOMPARE(first->points.last().lat, 1.7);
        // The middle point has no time, so firstTime comes from the first point and lastTime from
        // the third: 1714554000 − 1714550400 = 3600 s, the hour between 08:00 and 09:00.
        QCOMPARE(first->firstTime, std::optional<qint64>(1714550400));
        QCOMPARE(first->lastTime, std::optional<qint64>(1714554000));
        const auto all = m_gpx.parseAllGpxTracks(source(bytes));
        QCOMPARE(all.size(), 2);
        // The second track has neither a name nor any times. Its name stays empty and its times
        // stay unset.
        QCOMPARE(all[1].name, QString());
        QCOMPARE(all[1].firstTime, std::nullopt);
        // Dropping the last 10 bytes leaves the closing tags unfinished. This must fail as XML
        // wherever the pieces fall.
        QVERIFY(errorOf([&] { m_gpx.parseAllGpxTracks(source(bytes.left(bytes.size() - 10))); }).startsWith("FormatException: XML"));
        QByteArray bad = bytes;
        bad[bad.indexOf("\xC5\xA1") + 1] = 'x';  // š loses its second byte
        QVERIFY(errorOf([&] { m_gpx.parseAllGpxTracks(source(bad)); }).startsWith("FormatException: Missing extension byte"));
        // F0 9F opens a four-byte sequence that the input ends before completing. The decoder must
        // report it at the end of input, not pass it over because no further piece arrives.
        QVERIFY(errorOf([&] { m_gpx.parseAllGpxTracks(source(bytes + "\xF0\x9F")); }).startsWith("FormatException: Missing extension byte"));
    }

    // A U+FEFF reads as text wherever a piece begins; only the document's start drops one (as
    // decoding does) and one more (as the text reader does).
    void markInPieces_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        const QByteArray mark("\xEF\xBB\xBF");
        const QByteArray rest = "</name><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>";
        // A mark in the middle of text is an ordinary character and stays in the name.
        QTest::newRow("inside a name") << "<gpx><trk><name>ab" + mark + "cd" + rest << QStringLiteral("ab\uFEFFcd");
        // Marks right after the start tag are text too, so the name consists of two U+FEFF
        // characters.
        QTest::newRow("a name of marks") << "<gpx><trk><name>" + mark + mark + rest << QStringLiteral("\uFEFF\uFEFF");
        QTest::newRow("one at the start") << mark + "<gpx><trk><name>x" + rest << QStringLiteral("x");
        // Both marks at the very start are dropped, so the name is just "x" in the whole-text
        // route as in every pieced one.
        QTest::newRow("two at the start") << mark + mark + "<gpx><trk><name>x" + rest << QStringLiteral("x");
    }
    void markInPieces() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        // The whole-text result is the reference that every piece size below must equal.
        const auto whole = m_gpx.parseAllGpxTracks(QString::fromUtf8(bytes));
        QCOMPARE(whole.size(), 1);
        QCOMPARE(whole[0].name, name);
        // Piece sizes run from 1 up to the whole length. Every mark is therefore cut at each
        // possible offset, and the leading marks may fill, start or straddle a piece.
        for (qsizetype pieceBytes = 1; pieceBytes <= bytes.size(); ++pieceBytes) {
            qsizetype pos = 0;
            // Here the position is captured by reference and declared inside the loop, so each
            // piece size starts again at byte 0.
            const GpxService::ByteSource source = [&] {
                const QByteArray piece = bytes.mid(pos, pieceBytes);
                pos += piece.size();
                return piece;
            };
            const auto pieced = m_gpx.parseAllGpxTracks(source);
            QVERIFY2(pieced.size() == 1 && pieced[0].name == name, qPrintable(QStringLiteral("pieces of %1").arg(pieceBytes)));
        }
        // file() only creates the path. The raw bytes are then written directly, so the marks
        // reach the file byte for byte instead of through a text conversion.
        const QString path = file(QStringLiteral("mark.gpx"), QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The file route must drop the leading marks just as the other routes do.
        QCOMPARE(m_gpx.parseGpxFile(path).name, name);
    }

    // What follows the root reads alike whether the root's end tag ends a piece or not: blanks,
    // comments and processing instructions pass, anything else fails.
    void afterTheRootInPieces_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("readable");
        QTest::newRow("nothing") << QByteArray() << true;
        QTest::newRow("blanks, comment, instruction") << QByteArray("\n<!-- c --> <?p x?>\n") << true;
        QTest::newRow("another track") << QByteArray("<trk><trkseg><trkpt lat=\"3\" lon=\"4\"/></trkseg></trk>") << false;
        QTest::newRow("text") << QByteArray(" x") << false;
        QTest::newRow("open comment") << QByteArray("<!-- c") << false;
    }
    void afterTheRootInPieces() {
        QFETCH(QByteArray, tail);
        QFETCH(bool, readable);
        // The tail follows the root's end tag directly. With piece sizes from 1 upward, that end
        // tag ends a piece for some sizes and not for others.
        const QByteArray bytes = "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>" + tail;
        for (qsizetype pieceBytes = 1; pieceBytes <= bytes.size(); ++pieceBytes) {
            qsizetype pos = 0;
            const GpxService::ByteSource source = [&] {
                const QByteArray piece = bytes.mid(pos, pieceBytes);
                pos += piece.size();
                return piece;
            };
            // errorOf turns anything parseAllGpxTracks throws into its text. The QCOMPARE inside
            // the lambda adds that a readable tail must also give exactly one track.
            const QString error = errorOf([&] { QCOMPARE(m_gpx.parseAllGpxTracks(source).size(), 1); });
            // Readable tails must not throw at any piece size. All other tails must fail with an
            // XML format error at every piece size.
            QVERIFY2(readable ? error == QLatin1String("<no error>") : error.startsWith(QLatin1String("FormatException: XML")),
                     qPrintable(QStringLiteral("pieces of %1: %2").arg(pieceBytes).arg(error)));
        }
        // The whole-text route must agree with the pieced one.
        QCOMPARE(errorOf([&] { m_gpx.parseAllGpxTracks(QString::fromUtf8(bytes)); }) == QLatin1String("<no error>"), readable);
    }

    void realWorldFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");   // or the error text
        QTest::addColumn<int>("points");     // -1: fails
        // Counts only tracks that have points, as parseAllGpxTracks does. Files that fail for
        // getGpxInfo list 0 here.
        QTest::addColumn<int>("allTracks");  // tracks with points in the whole file
        const QString noTrk = QStringLiteral("FormatException: GPX file does not contain a <trk> element");
        const QString noPts = QStringLiteral("FormatException: GPX file does not contain any track points");
        QTest::newRow("Mojstrovka") << "Mojstrovka.gpx" << "Mojstrovka" << 184 << 1;
        QTest::newRow("visnjan") << "around-visnjan-with-car.gpx" << "2020-12-18 07:24:29" << 104 << 1;
        // The first track in these files has no points, so getGpxInfo reports a later one. The
        // whole file holds seven tracks with points.
        QTest::newRow("cerknicko first track empty") << "cerknicko-jezero.gpx" << "ACTIVE LOG #2" << 173 << 7;
        QTest::newRow("cerknicko no creator") << "cerknicko-jezero-no-creator.gpx" << "ACTIVE LOG #2" << 173 << 7;
        QTest::newRow("cerknicko zero ele") << "cerknicko-jezero-with-elevations-zero.gpx" << "ACTIVE LOG #2" << 173 << 7;
        QTest::newRow("cerknicko no ele") << "cerknicko-jezero-without-elevations.gpx" << "ACTIVE LOG #2" << 173 << 7;
        QTest::newRow("cerknicko no times") << "cerknicko-without-times.gpx" << "ACTIVE LOG #2" << 173 << 7;
        // Files with only waypoints, routes or extensions fail for lack of a <trk>.
        QTest::newRow("custom schema") << "custom_schema_locations.gpx" << noTrk << -1 << 0;
        QTest::newRow("default schema") << "default_schema_locations.gpx" << noTrk << -1 << 0;
        // An empty <name> element gives an empty name, not the file-name fallback.
        QTest::newRow("empty name element") << "first_and_last_elevation.gpx" << "" << 10 << 1;
        QTest::newRow("comments") << "gpx-with-node-with-comments.gpx" << "2014-05-06_132925" << 1 << 1;
        QTest::newRow("gpx 1.0 all fields") << "gpx1.0_with_all_fields.gpx" << "example name t" << 1 << 1;
        QTest::newRow("gpx 1.1 all fields") << "gpx1.1_with_all_fields.gpx" << "example name t" << 1 << 1;
        QTest::newRow("extensions") << "gpx1.1_with_extensions.gpx" << noTrk << -1 << 0;
        QTest::newRow("extensions no ns") << "gpx1.1_with_extensions_without_namespaces.gpx" << noTrk << -1 << 0;
        QTest::newRow("garmin extension") << "gpx_with_garmin_extension.gpx" << noTrk << -1 << 0;
        QTest::newRow("korita first track empty") << "korita-zbevnica.gpx" << "03-OCT-10 #2" << 358 << 3;
        QTest::newRow("route only") << "route.gpx" << noTrk << -1 << 0;
        QTest::newRow("empty segment") << "track-with-empty-segment.gpx" << "2013-07-06T14:59:00Z" << 9 << 1;
        QTest::newRow("extremes") << "track-with-extremes.gpx" << "Untitled Path" << 25 << 1;
        // With no <name> at all, the file name without ".gpx" becomes the name.
        QTest::newRow("no name, file name") << "track-with-less-sec-time.gpx" << "track-with-less-sec-time" << 2 << 1;
        QTest::newRow("small floats") << "track-with-small-floats.gpx" << "Untitled Path" << 3 << 1;
        QTest::newRow("dilution errors") << "track_with_dilution_errors.gpx" << "" << 1 << 1;
        // The fallback also turns underscores into blanks: "track_with_speed.gpx" becomes "track
        // with speed".
        QTest::newRow("speed, underscores") << "track_with_speed.gpx" << "track with speed" << 3 << 1;
        QTest::newRow("unicode waypoints") << "unicode.gpx" << noTrk << -1 << 0;
        // This file has a <trk> with a name but no points, so it fails on points rather than on
        // the missing element.
        QTest::newRow("unicode CDATA name, no points") << "unicode2.gpx" << noPts << -1 << 0;
        QTest::newRow("BOM") << "unicode_with_bom.gpx" << noTrk << -1 << 0;
        QTest::newRow("BOM no encoding") << "unicode_with_bom_noencoding.gpx" << noTrk << -1 << 0;
    }
    void realWorldFiles() {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(int, points);
        QFETCH(int, allTracks);
        const QString path = TestEnv::testDataPath(QStringLiteral("gpx-real/") + file);
        QVERIFY(QFile::exists(path));
        // For failing rows the name column holds the text getGpxInfo throws.
        if (points < 0) {
            QCOMPARE(errorOf([&] { m_gpx.getGpxInfo(path); }), name);
        } else {
            const QVariantMap info = m_gpx.getGpxInfo(path);
            QCOMPARE(info.value(QStringLiteral("name")).toString(), name);
            QCOMPARE(info.value(QStringLiteral("pointCount")).toInt(), points);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The whole file is decoded and read again to count tracks with points. For the failing
        // rows this returns an empty list instead of throwing, or the comparison with 0 could not
        // pass.
        QCOMPARE(m_gpx.parseAllGpxTracks(QString::fromUtf8(f.readAll())).size(), allTracks);
    }
};

KELMORA_TEST_MAIN_CORE(TestGpxReading)
#include "test_gpx_reading.moc"
