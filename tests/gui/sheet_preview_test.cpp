// The sheet preview window driven like a player: opened from the tab's button and
// Ctrl+P, following the character's edits (after a pause, never inside the
// keystroke) and the language, zoom and pages by key and wheel, a failed layout
// shown without losing the pages, its size remembered, and printing through
// QPrinter into a PDF file that stands in for a printer.

#include "ShellTestSupport.h"

#include "model/LevelledEntry.h"
#include "output/sheet/SheetPages.h"
#include "startup/Prefs.h"
#include "windows/SheetPageStrip.h"
#include "windows/SheetPreviewWindow.h"

#include <nlohmann/json.hpp>

#include <QLineEdit>
#include <QPageRanges>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QWheelEvent>

using namespace zarn;
using namespace zarn::shell_test;

using Kind = ScriptedDialogs::Kind;

namespace {

// What pdfinfo (poppler) says of a PDF file: its page count and every page's size
// in points.
struct PdfInfo {
    // Stays -1 unless pdfinfo reports a page count, so a failed run fails the page comparison.
    int pages = -1;
    // One "WxH" entry per page, in points rounded to whole numbers.
    QStringList sizes;
};

PdfInfo pdf_info(const QString& path)
{
    PdfInfo info;
    QProcess pdfinfo;
    // The -f 1 -l 999 range makes pdfinfo print one size line for each page, not only for the
    // first.
    pdfinfo.start(QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("999"), path});
    // Waits up to 30 s; on a timeout the empty info is returned.
    if (!pdfinfo.waitForFinished(30000))
        return info;
    const QString out = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    if (const auto m = pages.match(out); m.hasMatch())
        info.pages = m.captured(1).toInt();
    // A4, reported as 595.276 x 841.89 pts, rounds to "595x842", the value the print test expects.
    const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
        QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        info.sizes << QStringLiteral("%1x%2")
                          .arg(std::lround(m.captured(1).toDouble()))
                          .arg(std::lround(m.captured(2).toDouble()));
    }
    return info;
}

}  // namespace

class SheetPreviewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> sandbox;
    ScriptedDialogs* script = nullptr;
    QPointer<ZARNApp> app;
    CharacterTab* tab = nullptr;

    // Attributes enough for a second page.
    void add_attributes(int count)
    {
        // Every row repeats the first attribute of the rules at level 1; the tests expect 40 rows
        // to give a second page.
        const CostedEntry& entry = rules().ATTRIBUTES.front();
        for (int i = 0; i < count; ++i) {
            auto row = std::make_shared<LevelledEntry>(entry.key, Number::integer(1));
            row->level.set("1");
            tab->state.attributes->push_back(row);
        }
    }

    SheetPreviewWindow* open_preview()
    {
        click(tab, QStringLiteral("btn_print"));
        auto* preview = tab->findChild<SheetPreviewWindow*>();
        // Returns null when the window never becomes active, which the tests catch with QVERIFY.
        if (preview && !QTest::qWaitForWindowActive(preview))
            return nullptr;
        return preview;
    }

    int pages_of_the_character()
    {
        // Lays the sheet out directly from the tab's state, giving a count to compare with the
        // preview; -1 when the layout fails.
        const Result<SheetPages> pages = lay_out_sheet(tab->state);
        return pages.ok() ? pages->page_count() : -1;
    }

    QScrollArea* scroll_of(SheetPreviewWindow* preview)
    {
        return preview->findChild<QScrollArea*>(QStringLiteral("preview_scroll"));
    }

private slots:
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script = script_dialogs();
        app = new ZARNApp;
        app->show();
        // The application's active tab is the one the tests edit and print.
        tab = app->active_tab();
    }

    void cleanup()
    {
        discard_main_window(app.data());
        sandbox.reset();
    }

    void opens_on_every_page_at_the_window_width()
    {
        // 40 attributes give 2 pages.
        add_attributes(40);
        SheetPreviewWindow* preview = open_preview();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Sheet Preview — New Character"));
        QTRY_VERIFY(preview->up_to_date());
        QCOMPARE(preview->page_count(), 2);
        QCOMPARE(text_of(preview, QStringLiteral("preview_page")), QStringLiteral("Page 1 / 2"));
        QVERIFY(preview->fits_width());
        const QImage first = preview->page_image(0);
        QVERIFY(!first.isNull());
        // In fit-width mode a page spans the viewport less one GAP on each side; the 1 px
        // tolerance allows for rounding.
        const int room = scroll_of(preview)->viewport()->width() - 2 * SheetPageStrip::GAP;
        QVERIFY2(std::abs(first.width() - room) <= 1, qPrintable(QString::number(first.width())));
        // White paper with the dark header band at its top.
        QCOMPARE(first.pixelColor(first.width() / 2, first.height() - 2), QColor(Qt::white));
        // Near the top right corner lies the dark header band, with a lightness below 60 out of
        // 255.
        QVERIFY(first.pixelColor(first.width() - 3, 3).lightness() < 60);

        // A second press shows the same window; Ctrl+P does too.
        click(tab, QStringLiteral("btn_print"));
        // A second press raises the same window and creates no new one.
        QCOMPARE(tab->findChildren<SheetPreviewWindow*>().size(), 1);
        preview->close();
        QVERIFY(!preview->isVisible());
        // The main window must be active for Ctrl+P to reach its shortcut.
        QApplication::setActiveWindow(app);
        QTRY_VERIFY(app->isActiveWindow());
        QTest::keyClick(app, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(preview->isVisible());
        QCOMPARE(tab->findChildren<SheetPreviewWindow*>().size(), 1);
        // Opening the preview raises no dialog.
        QVERIFY(script->calls.isEmpty());
    }

    void follows_the_character_after_a_pause()
    {
        SheetPreviewWindow* preview = open_preview();
        QVERIFY(preview);
        QTRY_VERIFY(preview->up_to_date());
        const QImage before = preview->page_image(0);
        QCOMPARE(preview->page_count(), 1);

        QApplication::setActiveWindow(app);
        retype(find<QLineEdit>(tab, QStringLiteral("name_entry")), QStringLiteral("Kara"));
        // The keystrokes only start the pause: nothing is laid out inside them.
        QVERIFY(!preview->up_to_date());
        // The old image stays until the pause ends.
        QCOMPARE(preview->page_image(0), before);
        QTRY_VERIFY(preview->up_to_date());
        QVERIFY(preview->page_image(0) != before);
        // The title follows the character's name.
        QCOMPARE(preview->windowTitle(), QStringLiteral("Sheet Preview — Kara"));

        // A list edit too, and a new page appears.
        add_attributes(40);
        // Adding rows to the attribute list also starts a new layout.
        QTRY_COMPARE(preview->page_count(), 2);
        QTRY_VERIFY(preview->up_to_date());

        // A closed preview lays nothing out; shown again, it shows the character as it is.
        preview->close();
        add_attributes(100);
        // While closed the preview keeps 2 pages, though 100 rows were added.
        QCOMPARE(preview->page_count(), 2);
        open_preview();
        QTRY_VERIFY(preview->up_to_date());
        QVERIFY(preview->page_count() > 2);
        // Shown again, it matches a fresh layout of the current state.
        QCOMPARE(preview->page_count(), pages_of_the_character());
    }

    void redraws_in_the_new_language()
    {
        SheetPreviewWindow* preview = open_preview();
        QVERIFY(preview);
        QTRY_VERIFY(preview->up_to_date());
        const QImage english = preview->page_image(0);
        QVERIFY(app->switch_language("fra"));
        // The title and the button text change at once with switch_language; the page image
        // changes only after the pause.
        QCOMPARE(preview->windowTitle(), QStringLiteral("Aperçu de la fiche — New Character"));
        QCOMPARE(text_of(preview, QStringLiteral("preview_fit_width")), QStringLiteral("Pleine largeur"));
        QTRY_VERIFY(preview->up_to_date());
        QVERIFY(preview->page_image(0) != english);  // "Nom du personnage" in the header
    }

    void zooms_and_goes_from_page_to_page()
    {
        // 140 attributes give at least 3 pages to page through.
        add_attributes(140);
        SheetPreviewWindow* preview = open_preview();
        QVERIFY(preview);
        QTRY_VERIFY(preview->up_to_date());
        QCOMPARE(preview->page_count(), pages_of_the_character());
        QVERIFY(preview->page_count() >= 3);
        // The scale that fits the width, the reference for the zoom steps.
        const double fitting = preview->scale();

        QTest::keyClick(preview, Qt::Key_Plus, Qt::ControlModifier);
        // Ctrl++ multiplies by ZOOM_STEP and leaves fit-width mode; the two Ctrl+- that follow
        // divide twice, ending one step below the fitting scale.
        QCOMPARE(preview->scale(), fitting * SheetPreviewWindow::ZOOM_STEP);
        QVERIFY(!preview->fits_width());
        QTest::keyClick(preview, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(preview, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(preview->scale(), fitting / SheetPreviewWindow::ZOOM_STEP);
        QTRY_VERIFY(preview->up_to_date());
        // The page image is the A4 width of 595.2756 points times the scale, rounded, so the scale
        // is in pixels per point.
        QCOMPARE(preview->page_image(0).width(), qRound(595.2756 * preview->scale()));
        // Ctrl+wheel zooms; the wheel alone scrolls.
        QWidget* viewport = scroll_of(preview)->viewport();
        const QPoint at(viewport->width() / 2, viewport->height() / 2);
        // A Ctrl+wheel notch up multiplies by ZOOM_STEP once, from fitting / ZOOM_STEP back to
        // fitting.
        QWheelEvent up(at, viewport->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &up);
        QCOMPARE(preview->scale(), fitting);
        // Ctrl+0 returns to fit-width mode at the fitting scale.
        QTest::keyClick(preview, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(preview->fits_width());
        QCOMPARE(preview->scale(), fitting);
        // In fit mode the page follows the window's width.
        preview->resize(preview->width() + 100, preview->height());
        // Made 100 px wider, fit mode raises the scale.
        QTRY_VERIFY(preview->scale() > fitting);

        QCOMPARE(preview->current_page(), 0);
        QTest::keyClick(preview, Qt::Key_PageDown);
        QCOMPARE(preview->current_page(), 1);
        QCOMPARE(text_of(preview, QStringLiteral("preview_page")),
            QStringLiteral("Page 2 / %1").arg(preview->page_count()));
        // A page may be drawn only after it is reached, hence QTRY_.
        QTRY_VERIFY(preview->page_drawn(1));
        // The next-page button goes forward one page, like PageDown.
        click(preview, QStringLiteral("preview_next_page"));
        QCOMPARE(preview->current_page(), 2);
        QTest::keyClick(preview, Qt::Key_PageUp);
        QCOMPARE(preview->current_page(), 1);
    }

    void a_failed_layout_says_why_and_keeps_the_pages()
    {
        SheetPreviewWindow* preview = open_preview();
        QVERIFY(preview);
        QTRY_VERIFY(preview->up_to_date());
        const QImage good = preview->page_image(0);
        (*tab->state.skill_levels.find(rules().SKILLS.at_index(0).first))->set_text("abc");
        // A skill level that is not a number ("abc") makes the layout fail; the message appears
        // after the pause.
        QTRY_VERIFY(!preview->error_text().isEmpty());
        QVERIFY(preview->error_text().startsWith(QStringLiteral("The sheet could not be drawn:")));
        QCOMPARE(text_of(preview, QStringLiteral("preview_status")), preview->error_text());
        // The last good pages stay shown.
        QCOMPARE(preview->page_image(0), good);
        (*tab->state.skill_levels.find(rules().SKILLS.at_index(0).first))->set(1);
        // A valid level clears the message.
        QTRY_VERIFY(preview->error_text().isEmpty());
    }

    void save_pdf_is_the_pdf_button()
    {
        SheetPreviewWindow* preview = open_preview();
        QVERIFY(preview);
        // The PDF button asks for a file name through the save dialog, which the script records.
        click(preview, QStringLiteral("preview_save_pdf"));
        QCOMPARE(script->last().kind, Kind::SaveFile);
        QCOMPARE(script->last().options.title, QStringLiteral("Export Character Sheet"));
    }

    void remembers_its_size()
    {
        // A preference stored first must survive when the size is saved.
        save_pref("lang", "eng");
        SheetPreviewWindow* preview = open_preview();
        QVERIFY(preview);
        preview->resize(700, 500);
        // QTRY_ because the platform may apply a resize later.
        QTRY_COMPARE(preview->size(), QSize(700, 500));
        preview->close();
        const nlohmann::ordered_json prefs = _load_prefs();
        QCOMPARE(prefs.value("lang", std::string()), std::string("eng"));
        // Closing writes the size under PREF_KEY and keeps the other keys.
        QCOMPARE(prefs[SheetPreviewWindow::PREF_KEY].value("width", 0), 700);
        QCOMPARE(prefs[SheetPreviewWindow::PREF_KEY].value("height", 0), 500);

        app->_new_tab();
        tab = app->active_tab();
        SheetPreviewWindow* second = open_preview();
        // Each tab has its own preview; a new tab's preview opens at the remembered size.
        QVERIFY(second && second != preview);
        QCOMPARE(second->size(), QSize(700, 500));
    }

    void prints_through_qprinter()
    {
        // A missing pdfinfo fails the test instead of skipping it, so the printing checks are
        // never left out unnoticed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QFAIL("pdfinfo (poppler-utils) is needed to read the printed file");
        add_attributes(40);
        SheetPreviewWindow* preview = open_preview();
        QVERIFY(preview);
        QTRY_VERIFY(preview->up_to_date());
        QCOMPARE(preview->page_count(), 2);

        // One printer setup and the page count it should produce from the 2-page sheet.
        struct Run {
            QPrinter::PrintRange range;
            QString pages;
            int copies;
            bool collate;
            int expected;
        };
        // All pages give 2; the range "2" gives 1; 2 copies give 4, collated or not; the current
        // page gives 1.
        const Run runs[] = {
            {QPrinter::AllPages, {}, 1, true, 2},
            {QPrinter::PageRange, QStringLiteral("2"), 1, true, 1},
            {QPrinter::AllPages, {}, 2, true, 4},
            {QPrinter::AllPages, {}, 2, false, 4},
            {QPrinter::CurrentPage, {}, 1, true, 1},
        };
        int n = 0;
        for (const Run& run : runs) {
            // Each run writes its own file in the sandbox.
            const QString path = sandbox->path(QStringLiteral("printed_%1.pdf").arg(++n));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setResolution(150);
            // Letter is requested, yet every page must come out 595x842, which is A4.
            printer.setPageSize(QPageSize(QPageSize::Letter));  // the sheet is A4 whatever was set
            printer.setPrintRange(run.range);
            if (!run.pages.isEmpty())
                printer.setPageRanges(QPageRanges::fromString(run.pages));
            printer.setCopyCount(run.copies);
            printer.setCollateCopies(run.collate);
            const Status printed = preview->print_to(printer);
            QVERIFY2(printed.ok(), printed.ok() ? "" : printed.error().c_str());
            const PdfInfo info = pdf_info(path);
            QCOMPARE(info.pages, run.expected);
            // Every page of each run must be A4 in points.
            QCOMPARE(info.sizes, QStringList(run.expected, QStringLiteral("595x842")));
        }

        // A range without a page of the sheet prints nothing and says so.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(sandbox->path(QStringLiteral("none.pdf")));
        printer.setPrintRange(QPrinter::PageRange);
        // Pages 5 to 9 lie beyond the sheet's 2 pages.
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("5-9")));
        const Status none = preview->print_to(printer);
        QVERIFY(!none.ok());
        // With no page to print, no file is created.
        QVERIFY(!QFile::exists(sandbox->path(QStringLiteral("none.pdf"))));
    }
};

QTEST_MAIN(SheetPreviewTest)
#include "sheet_preview_test.moc"
