/*
 * Builds an application-modal settings window over the main window: a language combo, a radio
 * group of colour schemes, editable custom colours shown only for the custom scheme, a preview
 * strip, and Save and Cancel. The constructor reads the stored preferences once and keeps the
 * scheme and custom colours as they were opened, so that _scheme_changed can compare the edits
 * against them and drive the restart note. A scheme choice, a colour pick or a valid hex edit
 * updates _scheme or _custom and then the preview. Nothing is applied until _save writes the
 * preferences, switches the language through MainWindowLink and, when the colours changed, offers
 * a restart.
 */
#include "windows/SettingsWindow.h"

#include "ui/AccessibleWindow.h"
#include "ui/AppIcon.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "windows/MainWindowLink.h"
#include "model/CharacterState.h"
#include "rules/RuleTables.h"
#include "windows/ProgramRestart.h"
#include "windows/SchemePreview.h"
#include "startup/LanguageList.h"
#include "startup/Folders.h"
#include "startup/Prefs.h"
#include "ui/WidgetKit.h"
#include "util/FileIo.h"
#include "util/JsonWriter.h"
#include "util/QtText.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace zarn {

// Gives the order of the Custom Colours rows. The second string is the English fallback for each
// role's label.
const std::array<CustomKey, 13> _CUSTOM_KEYS{{
    {"BG", "Background"},
    {"PANEL", "Panel"},
    {"CARD", "Card / Header"},
    {"ROW_ALT", "Alternating row"},
    {"ENTRY_BG", "Input background"},
    {"BORDER", "Border"},
    {"TEXT", "Text"},
    {"TEXT_DIM", "Dim text"},
    {"ACCENT", "Accent 1  (headers / danger)"},
    {"ACCENT2", "Accent 2  (costs)"},
    {"ACCENT3", "Accent 3  (buttons)"},
    {"GREEN", "Positive value"},
    {"RED_C", "Delete / warning"},
}};

namespace {

// The interface text of a scheme name: key "scheme_" and the name in lower case with
// underscores ("scheme_dark_navy"), the name itself as the fallback.
QString scheme_label(const QString& name)
{
    const std::string key =
        "scheme_" + name.toLower().replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    return qs(t(key, name.toStdString()));
}

// The interface text of an editable role's label: key "colour_" and the role in
// lower case ("colour_accent2").
QString colour_label(const CustomKey& key)
{
    return qs(t("colour_" + QString::fromLatin1(key.role).toLower().toStdString(), key.label));
}

const Scheme& dark_navy()
{
    // Serves as the base for custom roles that have no value and as the preview for an unknown
    // scheme name.
    return SCHEMES().front().second;
}

// The stored custom colours as a scheme; nothing when none are stored.
std::optional<Scheme> stored_custom(const nlohmann::ordered_json& prefs)
{
    const auto it = prefs.find("custom_colours");
    // A missing or non-object entry means no custom colours. Non-string values inside it are
    // skipped, so a partly broken entry gives a partial scheme, and _custom_colour fills the gaps
    // from dark navy.
    if (it == prefs.end() || !it->is_object())
        return std::nullopt;
    Scheme custom;
    for (const auto& [role, value] : it->items())
        if (value.is_string())
            custom.set(role, value.get<std::string>());
    return custom;
}

// Equal only when both hold the same roles with identical strings. The comparison is textual, so
// "#FFFFFF" and "#ffffff" count as different.
bool same_colours(const Scheme& a, const Scheme& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [role, colour] : a) {
        const std::string* other = b.find(role);
        if (!other || *other != colour)
            return false;
    }
    return true;
}

QStringList scheme_names()
{
    QStringList names;
    for (const auto& [name, scheme] : SCHEMES())
        names << qs(name);
    // The custom entry always comes last, so its radio id equals the number of built-in schemes.
    names << QString::fromLatin1(CUSTOM_SCHEME);
    return names;
}

// Text on BG, the indicator filled with RADIO_SEL; a style sheet reaches the round
// indicator, which the palette alone does not.
void style_radio(QRadioButton* radio)
{
    radio->setStyleSheet(
        QStringLiteral("QRadioButton{color:%1;background:%2;spacing:6px;}"
                       "QRadioButton::indicator{width:12px;height:12px;border-radius:7px;"
                       "border:1px solid %3;background:%4;}"
                       "QRadioButton::indicator:checked{background:qradialgradient(cx:0.5,cy:0.5,"
                       "radius:0.5,fx:0.5,fy:0.5,stop:0 %1,stop:0.45 %1,stop:0.55 %4,stop:1 %4);}")
            .arg(look::colour(look::Role::TEXT), look::colour(look::Role::BG),
                look::colour(look::Role::TEXT_DIM), look::colour(look::Role::RADIO_SEL)));
    radio->setFont(look::georgia(10));
    // Indicator 14, spacing 6, the text's width and 12 more. A 70-pixel label, for example, gives
    // a minimum width of 102.
    radio->setMinimumWidth(14 + 6 + radio->fontMetrics().horizontalAdvance(radio->text()) + 12);
}

}  // namespace

// The main window is the parent, but Qt::Window makes this a separate top-level window. With
// application modality it blocks the other windows while it is open.
SettingsWindow::SettingsWindow(MainWindowLink& main_window)
    : QWidget(main_window.main_widget(), Qt::Window | Qt::Dialog), app(main_window)
{
    setObjectName(QStringLiteral("settings_window"));
    setWindowIcon(app_icon());
    expose_as_window(this);
    // Save, Cancel and Escape all go through close, so each of them ends with the window
    // destroyed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(look::tq("settings_title", "Settings"));
    look::paint_background(this, look::Role::BG);

    _prefs = _load_prefs();
    const auto stored_scheme = _prefs.find("scheme");
    // A missing or non-string scheme falls back to DEFAULT_SCHEME. A stored name is kept even if
    // no such scheme exists; _refresh_preview then shows dark navy and no radio starts checked.
    _orig_scheme = stored_scheme != _prefs.end() && stored_scheme->is_string()
        ? stored_scheme->get<std::string>()
        : std::string(DEFAULT_SCHEME);
    _scheme = _orig_scheme;
    // Without stored custom colours the editor starts from dark navy's. _orig_custom and _custom
    // then match, so only real edits count as changes.
    _orig_custom = stored_custom(_prefs).value_or(dark_navy());
    _custom = _orig_custom;
    // When no language matches the code in force, _language stays empty unless the user picks one,
    // and _save then leaves the stored language alone.
    for (const Language& lang : LANGS())
        if (lang.code == rules().LANG) {
            _language = lang.label;
            break;
        }

    _build();
    // Sets the custom section's visibility, the preview and the restart note for the scheme as it
    // was opened.
    _on_scheme_change();
}

SettingsWindow::~SettingsWindow()
{
    // The entries are bound to cells that this window owns: they go first.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

QGroupBox* SettingsWindow::_section(const char* key, const char* fallback)
{
    auto* box = new QGroupBox(look::tq(key, fallback), this);
    box->setObjectName(QString::fromLatin1(key));
    box->setFont(look::georgia(10, true));
    box->setStyleSheet(
        QStringLiteral("QGroupBox{color:%1;background:%2;border:1px solid %3;margin-top:9px;}"
                       "QGroupBox::title{subcontrol-origin:margin;subcontrol-position:top left;"
                       "left:8px;padding:0 3px;color:%1;background:%2;}")
            .arg(look::colour(look::Role::TEXT), look::colour(look::Role::BG),
                look::colour(look::Role::BORDER)));
    auto* inner = new QVBoxLayout(box);
    // The extra 8 at the top clears the title, which the style sheet draws in the group's 9-pixel
    // top margin.
    inner->setContentsMargins(10, 6 + 8, 10, 6);
    inner->setSpacing(0);
    return box;
}

void SettingsWindow::_build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The user cannot resize the window; it follows its content.
    column->setSizeConstraint(QLayout::SetFixedSize);
    // Each section sits in a holder that carries the space around it, so that a
    // hidden section takes its space along.
    auto place = [this, column](QWidget* section) {
        auto* holder = new QWidget(this);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(16, 6, 16, 6);
        row->addWidget(section);
        column->addWidget(holder);
        return holder;
    };

    QGroupBox* language = _section("settings_language", "Language");
    _build_language_section(language);
    place(language);

    QGroupBox* scheme = _section("settings_scheme", "Colour Scheme");
    _build_scheme_section(scheme);
    place(scheme);

    _custom_section = _section("settings_custom_colours", "Custom Colours");
    _build_custom_section(_custom_section);
    // _custom_holder is what _on_scheme_change shows or hides, and what _fit_custom_rows checks
    // before sizing against the screen.
    _custom_holder = place(_custom_section);

    QGroupBox* preview = _section("settings_preview", "Preview");
    _preview = new SchemePreview(preview);
    preview->layout()->addWidget(_preview);
    place(preview);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 6, 0, 14);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    FlatButton* save =
        mk_btn(this, look::tq("settings_btn_save", "Save"), [this] { _save(); }, {.bg = colours().ACCENT3});
    save->setObjectName(QStringLiteral("settings_save"));
    FlatButton* cancel =
        mk_btn(this, look::tq("btn_cancel", "Cancel"), [this] { close(); }, {.bg = colours().RED_C});
    cancel->setObjectName(QStringLiteral("settings_cancel"));
    // Escape is Cancel, as in any dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    for (FlatButton* button : {save, cancel}) {
        buttons->addSpacing(8);
        buttons->addWidget(button);
        buttons->addSpacing(8);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    _restart_note =
        new QLabel(look::tq("settings_restart_note", "⚠  A restart is required to apply changes."), this);
    _restart_note->setObjectName(QStringLiteral("settings_restart_note"));
    look::style_label(_restart_note, look::Role::ACCENT2, look::Role::BG,
        kit_font(QStringLiteral("Georgia"), 9, false, true));
    _restart_note->setAlignment(Qt::AlignCenter);
    _restart_note->setContentsMargins(0, 4, 0, 0);
    // Stays hidden until _refresh_preview or _on_scheme_change finds a change from the scheme as
    // opened.
    _restart_note->hide();
    column->addWidget(_restart_note);
}

void SettingsWindow::_build_language_section(QGroupBox* section)
{
    _lang_combo = new QComboBox(section);
    _lang_combo->setObjectName(QStringLiteral("settings_language_combo"));
    _lang_combo->setFont(look::georgia(10));
    _lang_combo->setEditable(false);
    // The combo's width follows a minimum of 18 characters rather than its longest label.
    _lang_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _lang_combo->setMinimumContentsLength(18);
    for (const Language& lang : LANGS())
        _lang_combo->addItem(qs(lang.label));
    // Selects the language in force. The connection below is made afterwards, so this first
    // selection does not pass through the handler.
    _lang_combo->setCurrentIndex(_lang_combo->findText(qs(_language)));
    // The combo holds labels, not codes; _save maps the chosen label back to its code.
    connect(_lang_combo, &QComboBox::currentTextChanged, this,
        [this](const QString& label) { _language = label.toStdString(); });
    section->layout()->addWidget(_lang_combo);
    section->layout()->setAlignment(_lang_combo, Qt::AlignLeft);
}

void SettingsWindow::_build_scheme_section(QGroupBox* section)
{
    _scheme_group = new QButtonGroup(this);
    _scheme_group->setExclusive(true);
    const QStringList names = scheme_names();
    for (int i = 0; i < names.size(); ++i) {
        // The stored name stays the English one; the button shows its translation.
        auto* radio = new QRadioButton(scheme_label(names[i]), section);
        // Ids and object names follow the index in scheme_names, so id 0 is the first built-in
        // scheme and the last id is the custom one.
        radio->setObjectName(QStringLiteral("scheme_%1").arg(i));
        style_radio(radio);
        // Matched by the English name. A stored name that matches no button leaves every button
        // unchecked.
        radio->setChecked(names[i] == qs(_scheme));
        _scheme_group->addButton(radio, i);
        section->layout()->addWidget(radio);
        section->layout()->setAlignment(radio, Qt::AlignLeft);
    }
    // idToggled fires both for the button turned off and for the one turned on; only the second
    // changes _scheme. names is captured by value, so each id maps back to its English name.
    connect(_scheme_group, &QButtonGroup::idToggled, this, [this, names](int id, bool checked) {
        if (!checked)
            return;
        _scheme = names[id].toStdString();
        _on_scheme_change();
    });
}

void SettingsWindow::_build_custom_section(QGroupBox* section)
{
    _custom_rows = new QWidget(section);
    _custom_rows->setObjectName(QStringLiteral("custom_rows"));
    look::paint_background(_custom_rows, look::Role::BG);
    auto* rows_column = new QVBoxLayout(_custom_rows);
    rows_column->setContentsMargins(0, 0, 0, 0);
    rows_column->setSpacing(0);
    // Reserved up front so that no push_back reallocates the vector. _row hands out pointers into
    // it.
    _rows.reserve(_CUSTOM_KEYS.size());
    for (const CustomKey& key : _CUSTOM_KEYS) {
        ColourRow row;
        row.role = key.role;
        // Each entry starts from the custom colour, or dark navy's for that role, so every row
        // shows a value even when the custom colours are partial.
        row.hex = std::make_unique<ObservableText>(_custom_colour(key.role));

        auto* line = new QWidget(_custom_rows);
        look::paint_background(line, look::Role::BG);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(0);

        row.swatch = new QPushButton(line);
        row.swatch->setObjectName(QStringLiteral("swatch_%1").arg(QLatin1String(key.role)));
        row.swatch->setCursor(Qt::PointingHandCursor);
        // Three character widths plus 10 pixels.
        row.swatch->setFixedWidth(char_width_px(row.swatch->font(), 3) + 10);
        const std::string role = key.role;
        // The lambda captures the role, not the row, so it stays valid after the local row is
        // moved into the vector.
        connect(row.swatch, &QPushButton::clicked, this, [this, role] { _pick_colour(role); });
        layout->addWidget(row.swatch);
        layout->addSpacing(6);

        row.entry = mk_entry(line, *row.hex, 9, kit_font(QStringLiteral("Courier"), 9));
        row.entry->setObjectName(QStringLiteral("hex_%1").arg(QLatin1String(key.role)));
        // The swatch shows only a colour and the label stands apart: both controls are
        // named after the role's label (their roles tell them apart).
        row.entry->setAccessibleName(colour_label(key));
        row.swatch->setAccessibleName(colour_label(key));
        // Under the section's style sheet the entry's palette alone is not drawn.
        row.entry->setStyleSheet(
            QStringLiteral("QLineEdit{background:%1;color:%2;border:none;}")
                .arg(look::colour(look::Role::ENTRY_BG), look::colour(look::Role::TEXT)));
        layout->addWidget(row.entry);
        layout->addSpacing(8);

        auto* label = new QLabel(colour_label(key), line);
        look::style_label(label, look::Role::TEXT_DIM, look::Role::BG, look::georgia(9));
        layout->addWidget(label, 1);

        // A change to the text calls _on_hex_edit for this role. row.watch holds the subscription.
        row.watch = subscribe(*row.hex, [this, role] { _on_hex_edit(role); });
        _rows.push_back(std::move(row));
        // Painted from the row now in the vector, after the local was moved from.
        _paint_swatch(_rows.back());
        rows_column->addWidget(line);
    }
    _custom_scroll = new QScrollArea(section);
    _custom_scroll->setObjectName(QStringLiteral("custom_scroll"));
    _custom_scroll->setFrameShape(QFrame::NoFrame);
    _custom_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _custom_scroll->setFocusPolicy(Qt::NoFocus);
    _custom_scroll->setWidgetResizable(true);
    _custom_scroll->setWidget(_custom_rows);
    look::paint_background(_custom_scroll->viewport(), look::Role::BG);
    section->layout()->addWidget(_custom_scroll);
    // The first fit sizes the scroll area to the rows at full height. Its screen check waits until
    // the window is on a screen and the section is shown.
    _fit_custom_rows();
}

void SettingsWindow::_fit_custom_rows()
{
    // Room for the window's title bar and frame, which the layout does not count.
    constexpr int FRAME_ALLOWANCE = 48;
    // The rows never shrink below 120 pixels, even if the window then overflows the screen.
    constexpr int MIN_ROWS_HEIGHT = 120;
    const QSize rows = _custom_rows->sizeHint();
    _custom_scroll->setMinimumWidth(rows.width());
    // By default every row is shown and no scrollbar is needed.
    _custom_scroll->setFixedHeight(rows.height());
    const QScreen* shown_on = screen();
    // Before the window has a screen, or while the custom section is hidden, the full height
    // stays.
    if (!shown_on || !layout() || !_custom_holder || _custom_holder->isHidden())
        return;
    // The window's size hint must count the rows at their full height: the cached
    // hints between the scroll area and the window are dropped first.
    for (QWidget* w = _custom_scroll; w && w != this; w = w->parentWidget()) {
        w->updateGeometry();
        if (w->layout())
            w->layout()->invalidate();
    }
    layout()->invalidate();
    const int room = shown_on->availableGeometry().height() - FRAME_ALLOWANCE;
    // For example, a screen 900 high gives room of 852. A window hint of 1000 then leaves an
    // excess of 148, so rows 500 high shrink to 352.
    const int excess = layout()->sizeHint().height() - room;
    if (excess <= 0)
        return;
    // A vertical scrollbar will now appear, and horizontal scrolling is off, so the bar's width is
    // added to keep the rows from being squeezed sideways.
    _custom_scroll->setMinimumWidth(rows.width() + _custom_scroll->verticalScrollBar()->sizeHint().width());
    // With an excess of 450 and rows 500 high, the result of 50 is raised to 120.
    _custom_scroll->setFixedHeight(std::max(rows.height() - excess, MIN_ROWS_HEIGHT));
}

std::string SettingsWindow::_custom_colour(const std::string& role) const
{
    // A role found in neither scheme gets white.
    if (const std::string* colour = _custom.find(role))
        return *colour;
    const std::string* fallback = dark_navy().find(role);
    return fallback ? *fallback : std::string("#ffffff");
}

SettingsWindow::ColourRow* SettingsWindow::_row(const std::string& role)
{
    // Linear search over the 13 rows. It returns nullptr for a role that is not in _CUSTOM_KEYS.
    for (ColourRow& row : _rows)
        if (row.role == role)
            return &row;
    return nullptr;
}

void SettingsWindow::_paint_swatch(const ColourRow& row)
{
    // The swatch shows the effective colour, including dark navy's when the role has no custom
    // value.
    row.swatch->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:2px outset %2;}")
                                  .arg(qs(_custom_colour(row.role)), look::colour(look::Role::BORDER)));
}

bool SettingsWindow::_scheme_changed() const
{
    // A different scheme name always counts as a change. Colours matter only when custom is the
    // scheme both as opened and now, so going from custom to a built-in scheme and back with no
    // edits is no change.
    if (_scheme != _orig_scheme)
        return true;
    return _scheme == CUSTOM_SCHEME && !same_colours(_custom, _orig_custom);
}

void SettingsWindow::_on_scheme_change()
{
    // Visibility is set first, because _fit_custom_rows skips its screen fitting while the holder
    // is hidden.
    _custom_holder->setVisible(_scheme == CUSTOM_SCHEME);
    _refresh_preview();
    _restart_note->setVisible(_scheme_changed());
    _fit_custom_rows();
    _keep_on_screen();
    // Once the layout has taken the shown or hidden section in, once more with the
    // window's settled size hints.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _fit_custom_rows();
            _keep_on_screen();
        },
        Qt::QueuedConnection);
}

void SettingsWindow::_keep_on_screen()
{
    // Does nothing before the window is shown, as during the constructor's call.
    if (!isVisible() || !screen())
        return;
    // adjustSize settles the fixed-size layout first, so that frameGeometry reflects the new
    // content.
    adjustSize();
    const QRect room = screen()->availableGeometry();
    QRect frame = frameGeometry();
    // The bottom is corrected before the top, so a window taller than the screen ends up with its
    // top edge visible.
    if (frame.bottom() > room.bottom())
        frame.moveBottom(room.bottom());
    if (frame.top() < room.top())
        frame.moveTop(room.top());
    move(frame.topLeft());
}

void SettingsWindow::_pick_colour(const std::string& role)
{
    // The picker starts from the stored custom value, or from white when the role has none.
    const std::string* current = _custom.find(role);
    const auto picked = dialogs().pick_colour(this, QStringLiteral("Pick colour — %1").arg(qs(role)),
        current ? qs(*current) : QStringLiteral("#ffffff"));
    // Cancelling the picker changes nothing.
    if (!picked)
        return;
    // Normalised to lower-case #rrggbb, a form the hex check in _on_hex_edit accepts.
    const QString colour = QColor(*picked).name(QColor::HexRgb);
    _custom.set(role, colour.toStdString());
    if (ColourRow* row = _row(role)) {
        row->hex->set(colour.toStdString());
        _paint_swatch(*row);
    }
    _refresh_preview();
}

void SettingsWindow::_on_hex_edit(const std::string& role)
{
    ColourRow* row = _row(role);
    if (!row)
        return;
    QString text = qs(row->hex->get()).trimmed();
    // "ff8800" becomes "#ff8800"; " #FF8800 " is trimmed and kept in upper case.
    if (!text.startsWith(QLatin1Char('#')))
        text.prepend(QLatin1Char('#'));
    static const QRegularExpression colour(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    // Text such as "#ff88" or "#ff880g" fails the match, so the last valid colour stays in
    // _custom, on the swatch and in the preview while the user types.
    if (!colour.match(text).hasMatch())
        return;
    _custom.set(role, text.toStdString());
    _paint_swatch(*row);
    _refresh_preview();
}

void SettingsWindow::_refresh_preview()
{
    Scheme previewed;
    // Custom colours are laid over dark navy, so roles missing from _custom still show in the
    // preview.
    if (_scheme == CUSTOM_SCHEME) {
        previewed = dark_navy();
        for (const auto& [role, colour] : _custom)
            previewed.set(role, colour);
    } else if (const Scheme* builtin = builtin_scheme(_scheme)) {
        previewed = *builtin;
    } else {
        previewed = dark_navy();
    }
    // Guarded because the note is created last in _build.
    if (_restart_note)
        _restart_note->setVisible(_scheme_changed());
    _preview->show_scheme(previewed);
}

void SettingsWindow::_save()
{
    // A copy to restore if the save fails, so that a failed save leaves _prefs as it was loaded.
    nlohmann::ordered_json as_opened = _prefs;
    _prefs["scheme"] = _scheme;
    // custom_colours is written only for the custom scheme. With a built-in scheme, any custom
    // colours already stored stay as they were.
    if (_scheme == CUSTOM_SCHEME) {
        nlohmann::ordered_json custom = nlohmann::ordered_json::object();
        for (const auto& [role, colour] : _custom)
            custom[role] = colour;
        _prefs["custom_colours"] = std::move(custom);
    }
    std::string chosen_code;
    // The combo's label maps back to its code. An unmatched label leaves chosen_code empty, and
    // "lang" is then not written.
    for (const Language& lang : LANGS())
        if (lang.label == _language) {
            chosen_code = lang.code;
            break;
        }
    // Read before anything switches, so that a failed switch can store it back.
    const std::string code_in_force = rules().LANG;
    if (!chosen_code.empty())
        _prefs["lang"] = chosen_code;
    if (const Status saved = safe_save(PREFS_FILE(), to_file_form(_prefs)); !saved) {
        // Nothing is applied and the window stays with the choices as made, so that
        // the user can make the place writable and save again, or cancel.
        dialogs().error(this, look::tq("settings_not_saved_title", "Settings not saved"),
            look::tq("settings_not_saved_body", "The settings could not be saved to\n{path}:\n\n{reason}")
                .replace(QStringLiteral("{path}"), QString::fromStdU16String(PREFS_FILE().u16string()))
                .replace(QStringLiteral("{reason}"), qs(saved.error())));
        _prefs = std::move(as_opened);
        return;
    }
    // Taken while the members still hold the edited choices. Like the main-window reference, it is
    // a local, because after close only locals are used.
    const bool scheme_changed = _scheme_changed();

    // The window goes once control is back in the event loop; what follows uses only
    // the main window.
    MainWindowLink& main_window = app;
    close();

    // The switch is tried only for a real change of language; the preferences were already saved
    // with the new code.
    if (!chosen_code.empty() && chosen_code != code_in_force && !main_window.switch_language(chosen_code)) {
        // The next start should not load a language that failed to apply.
        save_pref("lang", code_in_force);
    }
    if (!scheme_changed)
        return;

    QStringList names;
    for (const std::string& name : main_window.unsaved_character_names())
        names << QStringLiteral("'%1'").arg(name.empty() ? look::tq("unnamed", "Unnamed") : qs(name));
    QString text;
    if (names.isEmpty()) {
        text = look::tq("settings_restart_body", "Settings saved.\nRestart now to apply changes?");
    } else {
        text = qs(t("settings_restart_unsaved",
            "Settings saved.\n\n{n} character(s) have unsaved changes:\n{names}\n\n"
            "Restart now? Unsaved changes will be lost."));
        text.replace(QStringLiteral("{n}"), QString::number(names.size()));
        text.replace(QStringLiteral("{names}"), names.join(QStringLiteral(", ")));
    }
    // Declining keeps the program running with the old colours; the saved scheme takes effect at
    // the next start.
    if (dialogs().ask_yes_no(
            main_window.main_widget(), look::tq("settings_restart_title", "Restart Required"), text))
        restart_program(*main_window.main_widget());
}

}  // namespace zarn
