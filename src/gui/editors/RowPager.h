#pragma once
// Pages through a long list of rows: "◀  501–1000 / 2400  ▶". A list editor shows at
// most ROWS_PER_PAGE rows at once, so a character of many thousands of entries costs
// the widgets of one page only; the pager stays hidden while every row fits on one
// page. Its text is figures and arrows only, the same in every language.

#include <QFrame>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace zarn {
class FlatButton;
class ScrollRegion;
}  // namespace zarn

namespace zarn::editors {

inline constexpr std::size_t ROWS_PER_PAGE = 500;

// The first position of the page that shows `first` in a list of `total` rows (the
// last page when `first` lies past the end).
std::size_t page_start(std::size_t first, std::size_t total);

// The page that shows `first`: its first position and how many rows it has.
struct PageSpan {
    std::size_t first;
    std::size_t rows;
};
PageSpan page_span(std::size_t first, std::size_t total);

// The first position of the page one back (-1) or one on (+1) from the page at
// `first`; the same page at either end.
std::size_t turn_page(std::size_t first, int direction, std::size_t total);

// Scrolls `row` into view in `region` once the rows are laid out (on the next turn of
// the event loop, while `context` lives); nothing when either is gone by then.
void reveal_row_later(QObject* context, QWidget* row, ScrollRegion* region);

// What a list editor deleted and from where, so that the rebuild after an undo
// shows the page that holds the entry that came back. Only undo puts a deleted
// entry (the same object) back into a list, at the position it was deleted from.
template <class Entry>
class DeletedEntries {
public:
    void deleted(const std::shared_ptr<Entry>& entry, std::size_t position)
    {
        // The undo history keeps a deleted entry alive; once it lets go, the entry
        // can never come back.
        std::erase_if(_records, [](const Record& r) { return r.entry.expired(); });
        _records.push_back({entry, position});
        if (_records.size() > LIMIT)
            _records.erase(_records.begin());
    }

    // The position of an entry deleted here that stands in `list` again (newest
    // deletion first), forgetting it; nothing when none came back.
    template <class List>
    std::optional<std::size_t> take_restored(const List& list)
    {
        if (list.empty())
            return std::nullopt;
        for (auto it = _records.rbegin(); it != _records.rend(); ++it) {
            const std::shared_ptr<Entry> entry = it->entry.lock();
            const std::size_t at = std::min(it->position, list.size() - 1);
            if (entry && list[at] == entry) {
                _records.erase(std::next(it).base());
                return at;
            }
        }
        return std::nullopt;
    }

private:
    struct Record {
        std::weak_ptr<Entry> entry;
        std::size_t position;
    };
    static constexpr std::size_t LIMIT = 64;
    std::vector<Record> _records;
};

class RowPager : public QFrame {
    Q_OBJECT
public:
    RowPager(QWidget* parent, const QString& background);

    // Shows rows first + 1 to first + shown of total, or hides the pager when the
    // whole list fits on one page.
    void show_range(std::size_t first, std::size_t shown, std::size_t total);

signals:
    // A page button was pressed: -1 back, +1 on.
    void turn(int direction);

private:
    FlatButton* _back = nullptr;
    FlatButton* _next = nullptr;
    QLabel* _range = nullptr;
};

}  // namespace zarn::editors
