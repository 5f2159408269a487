/*
 * Drives the help page inside a shown host window. It checks the starting state, that the
 * expandable sections open and close independently, the keys and actions of the shortcut table,
 * and that the two contact links hand their URLs to the context's URL opener. init builds a fresh
 * host and screen for every slot and cleanup drops them, so no open or closed section carries over
 * from one test to the next.
 */
#include <QApplication>
#include <QLabel>

#include "l10n/app_localizations_en.h"
#include "screens/desktop/help/help_desktop_screen.h"
#include "screens/desktop/help/contact_link.h"
#include "screens/desktop/help/expandable_text.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "utils/implementation_settings.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/paragraph_label.h"

// The host owns the window, and the screen is parented to that window, so resetting host_ in
// cleanup also deletes the screen and leaves context_ and screen_ dangling until the next init.
class HelpDesktopScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> host_;
    AppContext *context_ = nullptr;
    HelpDesktopScreen *screen_ = nullptr;

private slots:
    void init() {
        // A fixed window size keeps the page's layout the same on every run, so visibility checks
        // do not depend on the display.
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1000, 800}});
        context_ = host_->context();
        screen_ = new HelpDesktopScreen(context_, host_->window());
        host_->layout()->addWidget(screen_);
        // show reports success; if it fails, init stops here and the slot does not run on a
        // half-shown page.
        QVERIFY(host_->show());
    }
    void cleanup() { host_.reset(); }

    void onlyGettingStartedIsOpenAtFirst() {
        // Thirteen sections are expected. Index 11 is the shortcut table, which has no
        // ExpandableText, so expandable returns null there and the loop skips it.
        QCOMPARE(screen_->sectionCount(), 13);
        for (int i = 0; i < 13; ++i) {
            ExpandableText *text = screen_->expandable(i);
            if (i == 11) {
                QVERIFY(!text);  // the shortcut table is not expandable
                continue;
            }
            QVERIFY(text);
            // Only section 0 starts open, and each body's visibility must follow its open flag.
            QCOMPARE(text->isOpen(), i == 0);
            QCOMPARE(text->body()->isVisible(), i == 0);
        }
        // The expected texts come from the English localization class, which matches the language
        // the freshly built context shows.
        AppLocalizationsEn en;
        QCOMPARE(screen_->expandable(0)->heading()->text(), en.helpGettingStarted());
        QCOMPARE(screen_->expandable(0)->body()->text(), en.helpGettingStartedContent());
        // The shortcut table cannot be folded away, so it is visible from the start.
        QVERIFY(screen_->findChild<QWidget *>(QStringLiteral("shortcutTable"))->isVisible());
    }

    void severalSectionsCanBeOpen() {
        // Opening section 4 leaves section 0 open, so the page does not close one section when
        // another opens; closing 0 afterwards leaves 4 open.
        QTest::mouseClick(screen_->expandable(4)->heading(), Qt::LeftButton);
        QVERIFY(screen_->expandable(4)->isOpen());
        QVERIFY(screen_->expandable(0)->isOpen());
        QCOMPARE(screen_->expandable(4)->body()->text(), AppLocalizationsEn().helpMapContent());
        QTest::mouseClick(screen_->expandable(0)->heading(), Qt::LeftButton);
        QVERIFY(!screen_->expandable(0)->isOpen());
        QVERIFY(screen_->expandable(4)->isOpen());
    }

    void shortcutTable() {
        // The key labels use Unicode arrows and a true minus sign, so the compared strings must
        // hold exactly those code points.
        const QStringList keys = {QStringLiteral("ESC"), QStringLiteral("\u2190 \u2192"),
                                  QStringLiteral("Shift+\u2190 \u2192"), QStringLiteral("+ / \u2212")};
        AppLocalizationsEn en;
        const QStringList actions = {en.helpShortcutEscape(), en.helpShortcutArrows(), en.helpShortcutShiftArrows(),
                                     en.helpShortcutPlusMinus()};
        for (int i = 0; i < 4; ++i) {
            // Rows are found by numbered object names, and row i pairs key i with action i.
            QCOMPARE(screen_->findChild<QLabel *>(QStringLiteral("shortcutKey%1").arg(i))->text(), keys[i]);
            QCOMPARE(screen_->findChild<QLabel *>(QStringLiteral("shortcutAction%1").arg(i))->text(), actions[i]);
        }
    }

    void contactLinksOpenWebAndMail() {
        QList<QUrl> opened;
        // The opener records each URL instead of launching a browser or mail client; the lambda
        // captures opened by reference, which lives until the slot returns.
        context_->setUrlOpener([&](const QUrl &url) { opened.append(url); });
        auto *web = screen_->findChild<ContactLink *>(QStringLiteral("helpContactWeb"));
        auto *mail = screen_->findChild<ContactLink *>(QStringLiteral("helpContactEmail"));
        // Each link shows only the host or the bare address, while its click opens the full site
        // URL or the address with mailto: in front.
        QCOMPARE(web->shownText(), QString::fromLatin1(ImplementationSettings::kWebSiteHost));
        QCOMPARE(mail->shownText(), QString::fromLatin1(ImplementationSettings::kSupportEmail));
        QTest::mouseClick(web, Qt::LeftButton);
        QTest::mouseClick(mail, Qt::LeftButton);
        QCOMPARE(opened, (QList<QUrl>{QUrl(QString::fromLatin1(ImplementationSettings::kWebSiteUrl)),
                                      QUrl(QStringLiteral("mailto:") + QString::fromLatin1(ImplementationSettings::kSupportEmail))}));
        QVERIFY(screen_->expandable(0)->isOpen());  // the page stays as it was
    }
};

KELMORA_TEST_MAIN_WIDGETS(HelpDesktopScreenTest)
#include "test_help_desktop_screen_ui.moc"
