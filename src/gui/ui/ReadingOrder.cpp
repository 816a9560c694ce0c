#include "ui/ReadingOrder.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace zarn {

namespace {

constexpr const char* ROOT_PROPERTY = "zarn_reading_order_root";

// A Tab stop: a widget that takes the focus by Tab itself, or a compound widget
// whose focus goes to one of its own parts that does. (A scroll area's viewport hands
// its focus up to the area: it is no stop, its content is read.)
bool takes_tab_focus(const QWidget* widget)
{
    if (!widget->isEnabled())
        return false;
    if (widget->focusPolicy() & Qt::TabFocus)
        return true;
    const QWidget* proxy = widget->focusProxy();
    return proxy && widget->isAncestorOf(proxy) && (proxy->focusPolicy() & Qt::TabFocus);
}

class Collector {
public:
    QList<QWidget*> found;

    void widget(QWidget* w)
    {
        if (w->isHidden())
            return;
        if (takes_tab_focus(w)) {
            found << w;
            return;
        }
        contents(w);
    }

    // What a widget holds: its layout's items in order, then any other children.
    void contents(QWidget* w)
    {
        QSet<QWidget*> seen;
        if (QLayout* l = w->layout())
            layout(l, seen);
        for (QObject* child : w->children()) {
            auto* cw = qobject_cast<QWidget*>(child);
            if (cw && !cw->isWindow() && !seen.contains(cw))
                widget(cw);
        }
    }

private:
    void layout(QLayout* l, QSet<QWidget*>& seen)
    {
        std::vector<QLayoutItem*> items;
        for (int i = 0; i < l->count(); ++i)
            items.push_back(l->itemAt(i));
        if (auto* grid = qobject_cast<QGridLayout*>(l)) {
            // Grid items are kept in the order they were added: read them by cell.
            std::vector<std::pair<std::pair<int, int>, QLayoutItem*>> cells;
            for (int i = 0; i < grid->count(); ++i) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(i, &row, &column, &rows, &columns);
                cells.push_back({{row, column}, grid->itemAt(i)});
            }
            std::stable_sort(
                cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            items.clear();
            for (const auto& cell : cells)
                items.push_back(cell.second);
        }
        for (QLayoutItem* item : items) {
            if (QWidget* w = item->widget()) {
                seen.insert(w);
                widget(w);
            } else if (QLayout* inner = item->layout()) {
                layout(inner, seen);
            }
        }
    }
};

// Sets the chain before a Tab or Shift+Tab press reaches the widget with the focus.
class TabWatcher : public QObject {
public:
    static void ensure_installed()
    {
        static TabWatcher* watcher = [] {
            auto* w = new TabWatcher;
            w->setParent(qApp);
            qApp->installEventFilter(w);
            return w;
        }();
        (void)watcher;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
                if (w->property(ROOT_PROPERTY).toBool()) {
                    apply_reading_order(w);
                    break;
                }
                if (w->isWindow())
                    break;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void follow_reading_order(QWidget* root)
{
    root->setProperty(ROOT_PROPERTY, true);
    TabWatcher::ensure_installed();
}

QList<QWidget*> reading_order(QWidget* root)
{
    Collector collector;
    if (!root->isHidden())
        collector.contents(root);
    return collector.found;
}

void apply_reading_order(QWidget* root)
{
    const QList<QWidget*> order = reading_order(root);
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace zarn
