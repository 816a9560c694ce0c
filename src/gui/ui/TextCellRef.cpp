#include "ui/TextCellRef.h"

#include "model/IntOr.h"

namespace zarn {

namespace {
template <class... Fs>
struct Overload : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overload(Fs...) -> Overload<Fs...>;
}  // namespace

bool TextCellRef::valid() const
{
    return _cell.index() != 0;
}

std::string TextCellRef::text() const
{
    return std::visit(
        Overload{[](std::monostate) { return std::string(); }, [](ObservableText* c) { return c->get(); },
            [](ObservableInt* c) { return c->text(); }},
        _cell);
}

void TextCellRef::set_text(std::string text) const
{
    std::visit(Overload{[](std::monostate) {}, [&](ObservableText* c) { c->set(std::move(text)); },
                   [&](ObservableInt* c) { c->set_text(std::move(text)); }},
        _cell);
}

bool TextCellRef::reads_as_integer() const
{
    return std::visit(Overload{[](std::monostate) { return false; },
                          [](ObservableText* c) { return parse_whole_number(c->get()).has_value(); },
                          [](ObservableInt* c) { return c->get().has_value(); }},
        _cell);
}

WatchHandle TextCellRef::add_watcher(std::function<void()> fn) const
{
    return std::visit(Overload{[](std::monostate) { return WatchHandle{0}; },
                          [&](ObservableText* c) { return c->add_watcher(std::move(fn)); },
                          [&](ObservableInt* c) { return c->add_watcher(std::move(fn)); }},
        _cell);
}

void TextCellRef::remove_watcher(WatchHandle handle) const
{
    std::visit(Overload{[](std::monostate) {}, [&](ObservableText* c) { c->remove_watcher(handle); },
                   [&](ObservableInt* c) { c->remove_watcher(handle); }},
        _cell);
}

}  // namespace zarn
