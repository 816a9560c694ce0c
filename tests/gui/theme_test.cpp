// Colour schemes, the themed style of combo boxes and scroll bars, and fonts.

#include "ui/ColourScheme.h"
#include "ui/FlatButton.h"
#include "ui/Fonts.h"
#include "ui/Theme.h"
#include "ui/WidgetKit.h"

#include <nlohmann/json.hpp>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStandardItemModel>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>
#include <QTest>

using namespace zarn;

namespace {

nlohmann::ordered_json prefs_from(const char* text)
{
    // With no callback and exceptions turned off, text that is not valid JSON yields nlohmann's
    // discarded value instead of throwing.
    return nlohmann::ordered_json::parse(text, nullptr, false);
}

// "ROLE=#hex ROLE=#hex" -> map
std::map<std::string, QString> parse_overrides(const QString& text)
{
    // An empty string gives an empty map; a role named twice keeps its last colour.
    std::map<std::string, QString> out;
    for (const QString& pair : text.split(u' ', Qt::SkipEmptyParts)) {
        const auto parts = pair.split(u'=');
        out[parts[0].toStdString()] = parts[1];
    }
    return out;
}

QColor pixel(QWidget* w, QPoint at)
{
    // Grabs the whole widget for each pixel read; the widget need not be shown.
    return w->grab().toImage().pixelColor(at);
}

}  // namespace

// Checks that the prefs-chosen scheme ends up in the global colour roles, and that the themed
// style, fonts and popups paint with those roles.
class ThemeTest : public QObject {
    Q_OBJECT
private slots:
    void scheme_choice_data();
    void scheme_choice();
    void scheme_copy_is_independent();
    void combo_and_scroll_bar_take_role_colours();
    void combo_text_stays_readable_data();
    void combo_text_stays_readable();
    void fonts_map_to_installed_stand_ins();
    void emoji_render_in_colour();
    void heading_rows_read_in_the_popup_colours_data();
    void heading_rows_read_in_the_popup_colours();
};

void ThemeTest::scheme_choice_data()
{
    QTest::addColumn<QString>("prefs");
    QTest::addColumn<QString>("base");  // built-in scheme expected underneath
    QTest::addColumn<QString>("overrides");  // roles that differ from it

    // Each row gives prefs JSON, the built-in scheme expected underneath, and the roles whose
    // colours differ from it.
    QTest::newRow("empty prefs") << "{}"
                                 << "Dark Navy"
                                 << "NAV_ACT=#e94560 NAV_INACT=#2a3f5f";
    QTest::newRow("not an object") << "[1,2]"
                                   << "Dark Navy"
                                   << "";
    QTest::newRow("ZARN Light") << R"({"scheme": "ZARN Light"})"
                                << "ZARN Light"
                                << "CARD=#344060 ACCENT3=#344060 NAV_INACT=#dddddd";
    QTest::newRow("High Contrast") << R"({"scheme": "High Contrast"})"
                                   << "High Contrast"
                                   << "NAV_ACT=#ff40c0";
    QTest::newRow("lower-case name") << R"({"scheme": "dark navy"})"
                                     << "Dark Navy"
                                     << "";
    QTest::newRow("unknown name") << R"({"scheme": "Solarized"})"
                                  << "Dark Navy"
                                  << "";
    QTest::newRow("custom, no colours") << R"({"scheme": "Custom"})"
                                        << "Dark Navy"
                                        << "";
    // NAV_ACT is listed too because it follows ACCENT when not set on its own.
    QTest::newRow("custom accent") << R"({"scheme": "Custom", "custom_colours": {"ACCENT": "#00ff00"}})"
                                   << "Dark Navy"
                                   << "ACCENT=#00ff00 NAV_ACT=#00ff00";
    // A key that is no role is dropped and leaves no trace in the result.
    QTest::newRow("custom radio fill")
        << R"({"scheme": "Custom", "custom_colours": {"RADIO_SEL": "#123456", "NOT_A_ROLE": "#ffffff"}})"
        << "Dark Navy"
        << "RADIO_SEL=#123456";
    QTest::newRow("custom colours ignored without Custom")
        << R"({"scheme": "ZARN Light", "custom_colours": {"RADIO_SEL": "#123456"}})"
        << "ZARN Light"
        << "";
    // A bad hex digit and a non-string are dropped, while the short form "#ABC" is stored expanded
    // and in lower case as "#aabbcc".
    QTest::newRow("custom value no colour")
        << R"({"scheme": "Custom", "custom_colours": {"BG": "#12345z", "TEXT": 7, "PANEL": "#ABC"}})"
        << "Dark Navy"
        << "PANEL=#aabbcc";
}

void ThemeTest::scheme_choice()
{
    QFETCH(QString, prefs);
    QFETCH(QString, base);
    QFETCH(QString, overrides);

    // Parse, pick the scheme and apply it globally; colours() then returns what was applied.
    _apply_scheme_dict(_scheme_colours(prefs_from(prefs.toUtf8().constData())));

    const Scheme* expected_base = builtin_scheme(base.toStdString());
    QVERIFY(expected_base);
    auto expected = parse_overrides(overrides);
    // Every stored role not overridden takes the base scheme's value; NAV_ACT and NAV_INACT, if
    // still unset, then default to ACCENT and BORDER.
    for (const char* role : STORED_ROLES)
        if (!expected.count(role))
            expected[role] = QString::fromStdString(*expected_base->find(role));
    if (!expected.count("NAV_ACT"))
        expected["NAV_ACT"] = expected["ACCENT"];
    if (!expected.count("NAV_INACT"))
        expected["NAV_INACT"] = expected["BORDER"];
    for (const auto& [role, colour] : expected)
        QCOMPARE(*colours().find(role), colour);
}

void ThemeTest::scheme_copy_is_independent()
{
    // Changing the returned copy must leave the built-in scheme untouched.
    Scheme s = _scheme_colours(prefs_from(R"({"scheme": "ZARN Light"})"));
    s.set("BG", "#010203");
    QCOMPARE(*builtin_scheme("ZARN Light")->find("BG"), std::string("#ffffff"));
}

void ThemeTest::combo_and_scroll_bar_take_role_colours()
{
    _apply_scheme_dict(*builtin_scheme("Dark Navy"));
    // The style is applied after the scheme, so the pixels below compare against Dark Navy roles.
    apply_themed_style();
    const ColourRoles& c = colours();

    QComboBox combo;
    combo.addItems({"Default", "Heroic"});
    combo.resize(160, 26);
    // Inside the field, left of the text, and inside the arrow area, off the arrow.
    QCOMPARE(pixel(&combo, {3, 13}), QColor(c.ENTRY_BG));
    QCOMPARE(pixel(&combo, {combo.width() - 3, 4}), QColor(c.CARD));

    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.setPageStep(10);
    bar.setValue(0);
    // With range 0–100, page step 10 and value 0 the slider sits at the top, so y=250 hits the
    // trough, y=4 the up arrow area and y=30 the slider.
    bar.resize(14, 300);
    const QImage img = bar.grab().toImage();
    QCOMPARE(img.pixelColor(7, 250), QColor(c.BG));  // trough
    QCOMPARE(img.pixelColor(7, 4), QColor(c.PANEL));  // up arrow area, off the arrow
    QCOMPARE(img.pixelColor(4, 30), QColor(c.PANEL));  // slider at the top
}

void ThemeTest::combo_text_stays_readable_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("text");
    QTest::newRow("light field: black") << "ZARN Light"
                                        << "#000000";
    QTest::newRow("dark field: TEXT") << "Dark Navy"
                                      << "#eaeaea";
}

void ThemeTest::combo_text_stays_readable()
{
    QFETCH(QString, scheme);
    QFETCH(QString, text);
    _apply_scheme_dict(*builtin_scheme(scheme.toStdString()));
    // Built directly from the current roles; no application style is involved.
    ThemeStyle style(colours());
    QCOMPARE(style.combo_text(), QColor(text));
}

void ThemeTest::fonts_map_to_installed_stand_ins()
{
    // The substitutions must be installed before any font is resolved; QFontInfo reports the
    // family actually matched, and either of two families is accepted.
    install_font_substitutions();
    // Family names may carry the foundry: "C059 [UKWN]".
    const QString serif = QFontInfo(kit_font("Georgia", 10)).family();
    QVERIFY2(serif.startsWith("C059") || serif.startsWith("DejaVu Serif"), qPrintable(serif));
    const QString mono = QFontInfo(kit_font("Courier", 10)).family();
    QVERIFY2(mono.startsWith("Nimbus Mono PS") || mono.startsWith("Liberation Mono"), qPrintable(mono));
    QVERIFY(QFontInfo(kit_font("Courier", 10)).fixedPitch());
}

void ThemeTest::emoji_render_in_colour()
{
    // A missing glyph would be drawn as a box in the (white) text colour on black:
    // only greys. The colour emoji font gives coloured pixels.
    install_font_substitutions();
    // Each emoji goes on a black-and-white button; any pixel with saturation above 80 and value
    // above 60 proves colour, and the scan stops at the first.
    for (const QString& text : {QStringLiteral("💾"), QStringLiteral("📂"), QStringLiteral("📄")}) {
        FlatButton button(nullptr, text, {Qt::black, Qt::white, Qt::black, Qt::white},
            kit_font("Georgia", 10, true), QMargins(8, 3, 8, 3));
        button.resize(button.sizeHint());
        const QImage img = button.grab().toImage();
        bool coloured = false;
        for (int y = 0; y < img.height() && !coloured; ++y)
            for (int x = 0; x < img.width() && !coloured; ++x)
                coloured = img.pixelColor(x, y).hsvSaturation() > 80 && img.pixelColor(x, y).value() > 60;
        QVERIFY2(coloured, qPrintable(text));
    }
}

void ThemeTest::heading_rows_read_in_the_popup_colours_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("Dark Navy") << QStringLiteral("Dark Navy");
    QTest::newRow("High Contrast") << QStringLiteral("High Contrast");
    QTest::newRow("ZARN Light") << QStringLiteral("ZARN Light");
}

// The separator row of a chooser cannot be picked, and its popup draws it as a
// heading on the popup's own background, not as a light band in a dark popup.
void ThemeTest::heading_rows_read_in_the_popup_colours()
{
    QFETCH(QString, scheme);
    _apply_scheme_dict(*builtin_scheme(scheme.toStdString()));
    apply_themed_style();

    QComboBox combo;
    combo.addItems({"Tough", "── Mecha Only ──", "Armour Plating"});
    mark_heading_row(&combo, 1);
    auto* model = qobject_cast<QStandardItemModel*>(combo.model());
    // The default combo model is a QStandardItemModel, so the heading's flags can be read
    // directly.
    QVERIFY(!(model->item(1)->flags() & Qt::ItemIsEnabled));
    combo.resize(220, 26);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    // The arrow keys pass over it.
    combo.setCurrentIndex(0);
    QTest::keyClick(&combo, Qt::Key_Down);
    // Down from row 0 lands on row 2, skipping the disabled heading.
    QCOMPARE(combo.currentIndex(), 2);

    combo.showPopup();
    QAbstractItemView* view = combo.view();
    QTRY_VERIFY(view->isVisible());
    const QColor base = view->palette().color(QPalette::Active, QPalette::Base);
    QCOMPARE(base, QColor(colours().ENTRY_BG));
    const QRect row = view->visualRect(model->index(1, 0));
    QVERIFY(row.height() > 4);
    const QImage image = view->viewport()->grab(row).toImage();
    int on_base = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            on_base += image.pixelColor(x, y) == base ? 1 : 0;
    // At least 70% of the heading row must be the popup's base colour; integer arithmetic, e.g. a
    // 200×20 row of 4000 pixels needs 2800.
    QVERIFY2(on_base * 10 >= image.width() * image.height() * 7,
        qPrintable(QStringLiteral("%1 of %2").arg(on_base).arg(image.width() * image.height())));
    combo.hidePopup();
    // The scheme is global state, so Dark Navy is restored for the tests that follow.
    _apply_scheme_dict(*builtin_scheme("Dark Navy"));
}

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
