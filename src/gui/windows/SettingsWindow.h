#pragma once
// The settings window: the interface language, the colour scheme with a preview, and
// the thirteen editable colours of the "Custom" scheme. It is modal and stays above
// the main window. Save stores both choices in the preferences, switches the
// language at once, and, when the scheme choice changed (which takes effect only at
// the next start), offers to restart the program. Cancel stores nothing. When the
// preferences cannot be written, Save says so with the system's reason, applies
// nothing and leaves the window open.
//
// The custom colours' rows stand in a scroll area that is exactly as high as the
// rows unless the window would not fit its screen; then it is made lower (the rows
// scroll) so that the Save row stays on the screen.

#include "model/Subscription.h"
#include "ui/ColourScheme.h"

#include <nlohmann/json.hpp>

#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace zarn {

class KitEntry;
class SchemePreview;
class MainWindowLink;

// The editable roles of the custom scheme with their fixed labels, in window order.
struct CustomKey {
    const char* role;
    const char* label;
};
extern const std::array<CustomKey, 13> _CUSTOM_KEYS;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(MainWindowLink& main_window);
    ~SettingsWindow() override;

    MainWindowLink& app;

    bool _scheme_changed() const;
    void _on_scheme_change();
    void _pick_colour(const std::string& role);
    void _on_hex_edit(const std::string& role);
    void _refresh_preview();
    void _save();

    // The preferences as read when the window opened, changed by its saves.
    const nlohmann::ordered_json& prefs() const { return _prefs; }
    // The scheme chosen now (its English name) and the custom colours as edited.
    const std::string& scheme() const { return _scheme; }
    const Scheme& custom() const { return _custom; }
    SchemePreview* preview() const { return _preview; }
    QLabel* restart_note() const { return _restart_note; }
    QGroupBox* custom_section() const { return _custom_section; }
    QScrollArea* custom_rows() const { return _custom_scroll; }

private:
    struct ColourRow {
        std::string role;
        std::unique_ptr<ObservableText> hex;
        Subscription watch;
        QPushButton* swatch = nullptr;
        KitEntry* entry = nullptr;
    };

    void _build();
    // The window grows with the custom colours section; it stays on its screen.
    void _keep_on_screen();
    // The custom rows at their full height, or lower when the window would otherwise
    // be taller than its screen.
    void _fit_custom_rows();
    QGroupBox* _section(const char* key, const char* fallback);
    void _build_language_section(QGroupBox* section);
    void _build_scheme_section(QGroupBox* section);
    void _build_custom_section(QGroupBox* section);
    void _paint_swatch(const ColourRow& row);
    ColourRow* _row(const std::string& role);
    // The colour of a role in _custom, Dark Navy's when _custom lacks it.
    std::string _custom_colour(const std::string& role) const;

    nlohmann::ordered_json _prefs;
    Scheme _custom;
    std::string _orig_scheme;
    Scheme _orig_custom;
    QComboBox* _lang_combo = nullptr;
    QButtonGroup* _scheme_group = nullptr;
    QGroupBox* _custom_section = nullptr;
    QWidget* _custom_holder = nullptr;
    QScrollArea* _custom_scroll = nullptr;
    QWidget* _custom_rows = nullptr;
    SchemePreview* _preview = nullptr;
    QLabel* _restart_note = nullptr;
    std::string _scheme;
    // The label of the language chosen now.
    std::string _language;
    std::vector<ColourRow> _rows;
};

}  // namespace zarn
