/*
 * A TextCellRef holds nothing, a text cell or an integer cell. Each method visits that variant
 * with one lambda per case. An empty reference reads as empty text, is not an integer, ignores
 * writes and subscribes to nothing.
 */
#include "ui/TextCellRef.h"

#include "model/IntOr.h"

namespace zarn {

namespace {
// Merges the lambdas into one visitor, so every case must be handled for std::visit to compile.
template <class... Fs>
struct Overload : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overload(Fs...) -> Overload<Fs...>;
}  // namespace

bool TextCellRef::valid() const
{
    // Index 0 is the monostate that a default-built reference holds.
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

Subscription TextCellRef::subscribe(std::function<void()> on_write) const
{
    return std::visit(Overload{[](std::monostate) { return Subscription(); },
                          [&](ObservableText* c) { return zarn::subscribe(*c, std::move(on_write)); },
                          [&](ObservableInt* c) { return zarn::subscribe(*c, std::move(on_write)); }},
        _cell);
}

}  // namespace zarn
