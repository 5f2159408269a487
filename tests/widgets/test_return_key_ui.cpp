// Return and Enter on a focused push button, in a plain window and in a dialog with a default
// button: tool buttons, push buttons and toggles are pressed as by Space, a push button's menu
// opens, check boxes are left alone, and a dialog's default button still takes Return from a
// field (and from a check box, which does not take it).
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/focused_keys.h"
#include "support/test_main.h"
#include "widgets/desktop/return_key.h"

namespace {

// One of each control, counting the presses; in a dialog also a default button.
struct Fixture {
    explicit Fixture(bool dialog) {
        window.reset(dialog ? new QDialog : new QWidget);
        auto *layout = new QVBoxLayout(window.get());
        const auto add = [&](QAbstractButton *b, const char *name) {
            b->setObjectName(QString::fromLatin1(name));
            b->setText(QString::fromLatin1(name));
            b->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(b);
            QObject::connect(b, &QAbstractButton::clicked, window.get(), [this, name] { pressed << QString::fromLatin1(name); });
        };
        auto *push = new QPushButton;
        push->setAutoDefault(false);  // as the program's dialog buttons are
        add(push, "push");
        add(new QToolButton, "tool");
        auto *toggle = new QPushButton;
        toggle->setAutoDefault(false);
        toggle->setCheckable(true);
        add(toggle, "toggle");
        add(new QCheckBox, "check");
        auto *withMenu = new QPushButton;
        withMenu->setAutoDefault(false);
        menu = new QMenu(withMenu);
        menu->addAction(QStringLiteral("Row"));
        withMenu->setMenu(menu);
        add(withMenu, "menu");
        auto *field = new QLineEdit;
        field->setObjectName(QStringLiteral("field"));
        layout->addWidget(field);
        if (dialog) {
            auto *ok = new QPushButton;
            ok->setDefault(true);
            add(ok, "default");
        }
    }

    std::unique_ptr<QWidget> window;
    QMenu *menu = nullptr;
    QStringList pressed;
};

}  // namespace

class ReturnKeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ReturnKey::install(); }

    void returnPressesTheFocusedButton_data() {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("pressed");
        for (bool dialog : {false, true}) {
            const char *where = dialog ? "dialog" : "window";
            const QStringList byDefault = dialog ? QStringList{"default"} : QStringList{};
            for (const char *key : {"Return", "Enter"}) {
                for (const char *button : {"push", "tool", "toggle"})
                    QTest::addRow("%s, %s on %s", where, key, button) << dialog << button << key << QStringList{button};
            }
            QTest::addRow("%s, Return on a check box", where) << dialog << "check" << "Return" << byDefault;
            QTest::addRow("%s, Return in a field", where) << dialog << "field" << "Return" << byDefault;
        }
        QTest::addRow("dialog, Return on the default button") << true << "default" << "Return" << QStringList{"default"};
    }
    void returnPressesTheFocusedButton() {
        QFETCH(bool, dialog);
        QFETCH(QString, focus);
        QFETCH(QString, key);
        QFETCH(QStringList, pressed);
        Fixture f(dialog);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        auto *target = f.window->findChild<QWidget *>(focus);
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        auto *toggle = f.window->findChild<QPushButton *>(QStringLiteral("toggle"));
        auto *check = f.window->findChild<QCheckBox *>(QStringLiteral("check"));
        press(keyNamed(key));
        QTest::qWait(20);
        QCOMPARE(f.pressed, pressed);
        QCOMPARE(toggle->isChecked(), focus == QLatin1String("toggle"));
        QVERIFY(!check->isChecked());
    }

    // A held Return presses once; a push button with a menu opens it, as for Space.
    void menuAndHeldKey() {
        Fixture f(false);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        auto *push = f.window->findChild<QPushButton *>(QStringLiteral("push"));
        push->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), push);
        QTest::keyPress(push, Qt::Key_Return);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QApplication::sendEvent(push, &repeat);
        }
        QTest::keyRelease(push, Qt::Key_Return);
        QCOMPARE(f.pressed, QStringList{"push"});

        auto *withMenu = f.window->findChild<QPushButton *>(QStringLiteral("menu"));
        withMenu->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), withMenu);
        QTimer::singleShot(0, f.menu, [&f] {
            QVERIFY(f.menu->isVisible());
            f.menu->close();
        });
        press(Qt::Key_Return);
        QTRY_VERIFY(!f.menu->isVisible());
        QCOMPARE(f.pressed, QStringList{"push"});  // a menu button only opens its menu
    }
};

KELMORA_TEST_MAIN_WIDGETS(ReturnKeyTest)
#include "test_return_key_ui.moc"
