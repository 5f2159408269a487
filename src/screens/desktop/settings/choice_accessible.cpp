#include "screens/desktop/settings/choice_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {

const char *const kMarker = "kelmoraChoice";
const char *const kChecked = "kelmoraChoiceChecked";

class ChoiceButtonAccessible : public QAccessibleWidget {
public:
    explicit ChoiceButtonAccessible(QAbstractButton *button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = widget()->property(kChecked).toBool();
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override {
        if (action == pressAction()) {
            if (widget()->isEnabled())
                static_cast<QAbstractButton *>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *choiceFactory(const QString &, QObject *object) {
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (!button || !button->property(kMarker).toBool())
        return nullptr;
    return new ChoiceButtonAccessible(button);
}

}  // namespace

namespace ChoiceAccessible {

void install(QAbstractButton *button) {
    static const bool installed = [] {
        QAccessible::installFactory(choiceFactory);
        return true;
    }();
    Q_UNUSED(installed);
    button->setProperty(kMarker, true);
}

void setChecked(QAbstractButton *button, bool checked) {
    if (button->property(kChecked).toBool() == checked)
        return;
    button->setProperty(kChecked, checked);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace ChoiceAccessible
