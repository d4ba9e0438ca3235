// The roles assistive tools hear for the program's own widgets where Qt's defaults say nothing
// ("filler"): its top-level windows are windows, its pictures are graphics. A widget asks for a
// role by setAccessibleRole; the factory that answers is installed once.
#pragma once

#include <QAccessible>

class QWidget;

namespace vorlo::qt {

// Installs the factory (again: nothing). Before the first query of a widget it should answer.
void installAccessibleRoles();
// The role the widget is announced with, from now on.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

}  // namespace vorlo::qt
