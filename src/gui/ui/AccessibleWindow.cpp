#include "ui/AccessibleWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace zarn {

namespace {

constexpr const char* WINDOW_ROLE_PROPERTY = "zarn_window_role";

// Asked for each class of an object's hierarchy, most derived first: the first
// answer is taken, so the mark wins over the plain widget's client role.
QAccessibleInterface* marked_window(const QString& class_name, QObject* object)
{
    if (!object || !object->isWidgetType() || !object->property(WINDOW_ROLE_PROPERTY).toBool())
        return nullptr;
    if (class_name != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

void expose_as_window(QWidget* window)
{
    static const bool installed = [] {
        QAccessible::installFactory(marked_window);
        return true;
    }();
    (void)installed;
    window->setProperty(WINDOW_ROLE_PROPERTY, true);
}

}  // namespace zarn
