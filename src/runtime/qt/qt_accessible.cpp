#include "runtime/qt/qt_accessible.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace vorlo::qt {

namespace {

constexpr const char* kRole = "vorloAccessibleRole";

// Qt asks for each class of an object from the most derived one up: the first class seen is
// the program's own (or a chart view), which Qt's widget factory does not know by name.
QAccessibleInterface* roleFactory(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    const QVariant role = widget->property(kRole);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void installAccessibleRoles() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(roleFactory);
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    installAccessibleRoles();
    widget->setProperty(kRole, static_cast<int>(role));
}

}  // namespace vorlo::qt
