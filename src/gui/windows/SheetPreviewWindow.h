#pragma once
// The sheet preview: the pages of a character's sheet as the PDF shows them, drawn
// by the same layout onto images, one below the other, in a window of their own.
// It follows the character: each change lays the sheet out again after a short pause
// (REDRAW_DELAY_MS after the last one), and the pages are then drawn one per turn of
// the event loop, those in view first, so that typing goes on meanwhile. Only the
// pages in view and a few around them keep their images. The layout reads the rules
// in force, so a language switch (retext) shows the sheet in the new language.
//
// Zoom: Ctrl+wheel, Ctrl++ and Ctrl+-, Ctrl+0 fits the page to the window's width
// (as it opens); PgUp and PgDown go a page up and down. "Print…" prints through the
// system's print dialog, each page drawn at the printer's resolution onto A4 paper
// with the sheet's own margins; "Save PDF…" asks the owner for the PDF export.
//
// The window's size is kept in the preferences (key "preview_window").
//
// Everything runs on the event loop's thread: the sheet's text engine is that
// thread's, and a layout is a single step between two turns of the loop.

#include "util/Result.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <vector>

class QLabel;
class QPrinter;
class QScrollArea;

namespace zarn {

class CharacterState;
class FlatButton;
class SheetPageStrip;
class SheetPages;

class SheetPreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int REDRAW_DELAY_MS = 250;
    static constexpr const char* PREF_KEY = "preview_window";
    // Zoom steps multiply or divide the scale by this; the scale stays between the
    // two limits (pixels per point: 1.333 is the page's own size on a 96 dpi screen).
    static constexpr double ZOOM_STEP = 1.25;
    static constexpr double MIN_SCALE = 0.2;
    static constexpr double MAX_SCALE = 4.0;

    // The character is read, never changed; it must outlive the window (make the
    // window a child of the character's owner). The logo is looked for in those folders.
    SheetPreviewWindow(
        QWidget* parent, const CharacterState& state, std::vector<std::filesystem::path> logo_folders);
    ~SheetPreviewWindow() override;

    int page_count() const;
    // The page at the top of the view, from 0.
    int current_page() const;
    // The image shown for that page (null while it has none).
    QImage page_image(int index) const;
    // The page is drawn from the character as it is and at the scale shown.
    bool page_drawn(int index) const;
    // No layout waits and every page in view is drawn.
    bool up_to_date() const;
    double scale() const { return _scale; }
    bool fits_width() const { return _fit_width; }
    // The message of the last failed layout; empty after a good one.
    QString error_text() const { return _error; }

    // Prints the pages the printer's settings name (all, a range, the current page)
    // in its number of copies, at its resolution, onto A4 paper.
    Status print_to(QPrinter& printer);

public slots:
    // The character changed: lays the sheet out again after the pause.
    void character_changed();
    // The language changed: the window's texts, and the sheet at once.
    void retext();
    void zoom_in();
    void zoom_out();
    void fit_width();
    void next_page();
    void previous_page();
    void go_to_page(int index);
    // The system's print dialog, then print_to.
    void print();

signals:
    void save_pdf_requested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build();
    void _bind_keys();
    // Lays the sheet out from the character now; on success every page is to be
    // drawn again.
    void _lay_out();
    void _set_scale(double scale, bool fit);
    double _fitting_scale() const;
    // The pages to draw, in order: those in view, then one on each side.
    std::vector<int> _wanted_pages() const;
    void _schedule_drawing(int delay_ms = 0);
    // Draws the next page that wants it; schedules the next turn while any is left.
    void _draw_next();
    QImage _render(int index, double scale) const;
    void _drop_far_images();
    void _update_labels();
    void _remember_size();

    const CharacterState& _state;
    std::vector<std::filesystem::path> _logo_folders;
    std::shared_ptr<const SheetPages> _pages;
    // Per page: its image was drawn from the current layout at the current scale.
    std::vector<bool> _fresh;
    double _scale = 1;
    bool _fit_width = true;
    bool _laid_out_once = false;
    // The character or the language changed while the window was closed.
    bool _stale = false;
    QString _error;

    QTimer _layout_timer;
    QTimer _draw_timer;

    QScrollArea* _scroll = nullptr;
    SheetPageStrip* _strip = nullptr;
    QLabel* _page_label = nullptr;
    QLabel* _zoom_label = nullptr;
    QLabel* _status = nullptr;
    FlatButton* _print_btn = nullptr;
    FlatButton* _pdf_btn = nullptr;
    FlatButton* _zoom_out_btn = nullptr;
    FlatButton* _zoom_in_btn = nullptr;
    FlatButton* _fit_btn = nullptr;
    FlatButton* _previous_btn = nullptr;
    FlatButton* _next_btn = nullptr;
};

}  // namespace zarn
