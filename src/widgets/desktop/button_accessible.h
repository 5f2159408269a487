#pragma once
// Buttons that tell assistive technology more than QAbstractButton does (checked, expanded):
// their interface keeps the press action a click, and is given by a factory installed once for
// the buttons flagged with the interface's marker.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

class ButtonAccessible : public QAccessibleWidget {
public:
    ButtonAccessible(QAbstractButton *button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override {
        if (action == pressAction()) {
            if (widget()->isEnabled())
                static_cast<QAbstractButton *>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    // Call in the button's constructor, before anything asks for its interface. Accessible has
    // a constructor from the button and a static `kMarker`, the property that flags its buttons.
    template <typename Accessible>
    static void install(QAbstractButton *button) {
        static const bool installed = [] {
            QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
                auto *b = qobject_cast<QAbstractButton *>(object);
                return b && b->property(Accessible::kMarker).toBool() ? new Accessible(b) : nullptr;
            });
            return true;
        }();
        Q_UNUSED(installed);
        button->setProperty(Accessible::kMarker, true);
    }
};
