/*
 * Exposes a SummaryRows widget to assistive technology as a client area whose children are its
 * texts. A factory installed once per process answers only for SummaryRows objects. Each child
 * interface is made the first time it is asked for, registered with the toolkit, and its id kept
 * in the widget's _accessible_ids, where 0 means not made yet.
 */
#include "pages/SummaryRowsAccessible.h"

#include "pages/SummaryRows.h"
#include "pages/SummaryTextAccessible.h"

namespace zarn {

namespace {

QAccessibleInterface* make_interface(const QString& class_name, QObject* object)
{
    // The toolkit asks once per class name, so only the exact SummaryRows name is matched; the
    // cast then confirms the object, and every other widget falls through to other factories.
    if (class_name == QLatin1String(SummaryRows::staticMetaObject.className()))
        if (auto* rows = qobject_cast<SummaryRows*>(object))
            return new SummaryRowsAccessible(rows);
    return nullptr;
}

}  // namespace

void install_summary_rows_accessible()
{
    // The static's initialiser runs only once, so repeated calls install the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        return true;
    }();
    (void)installed;
}

SummaryRowsAccessible::SummaryRowsAccessible(SummaryRows* rows) : QAccessibleWidget(rows, QAccessible::Client)
{
}

SummaryRows* SummaryRowsAccessible::rows() const
{
    return static_cast<SummaryRows*>(widget());
}

int SummaryRowsAccessible::childCount() const
{
    return rows()->text_count();
}

QAccessibleInterface* SummaryRowsAccessible::child(int index) const
{
    SummaryRows* shown = rows();
    if (index < 0 || index >= shown->text_count())
        return nullptr;
    // Made when first asked for and kept until the texts change (SummaryRows::finish).
    if (shown->_accessible_ids.size() < static_cast<std::size_t>(shown->text_count()))
        shown->_accessible_ids.resize(static_cast<std::size_t>(shown->text_count()), 0);
    // A reference into the vector, so the id returned by registration is stored in place for later
    // calls.
    unsigned& id = shown->_accessible_ids[static_cast<std::size_t>(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new SummaryTextAccessible(shown, index));
    return QAccessible::accessibleInterface(id);
}

int SummaryRowsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* text = dynamic_cast<const SummaryTextAccessible*>(child);
    return text && text->rows() == rows() ? text->index() : -1;
}

QAccessibleInterface* SummaryRowsAccessible::childAt(int x, int y) const
{
    // x and y arrive in screen coordinates, while text_at works in the widget's own coordinates.
    const int index = rows()->text_at(rows()->mapFromGlobal(QPoint(x, y)));
    return index < 0 ? nullptr : child(index);
}

}  // namespace zarn
