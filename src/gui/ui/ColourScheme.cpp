/*
 * Holds the built-in colour schemes and the process-wide active colour roles, and turns
 * preferences into a scheme. _scheme_colours picks a scheme by name, building a custom one over
 * Dark Navy. _apply_scheme_dict converts a scheme through roles_from and replaces the roles that
 * colours() returns. Every role value comes either through normalised_colour or from Dark Navy,
 * the first built-in scheme.
 */
#include "ui/ColourScheme.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace zarn {

namespace {

// Pairs each value with the stored role at the same position, so a list must give its colours in
// STORED_ROLES order.
Scheme make_scheme(std::initializer_list<const char*> values)
{
    Scheme s;
    std::size_t i = 0;
    for (const char* v : values)
        s.set(STORED_ROLES[i++], v);
    return s;
}

std::vector<std::pair<std::string, Scheme>> build_schemes()
{
    // Order of values follows STORED_ROLES.
    return {
        {"Dark Navy",
            make_scheme({"#1a1a2e", "#16213e", "#0f3460", "#16213e", "#0d2137", "#2a3f5f", "#eaeaea",
                "#8892a4", "#e94560", "#f5a623", "#7b68ee", "#2ecc71", "#e74c3c", "#2a3f5f"})},
        {"ZARN Light",
            make_scheme({"#ffffff", "#f0f0f0", "#344060", "#f0f0f0", "#ffffff", "#dddddd", "#1a1a2e",
                "#555555", "#c0392b", "#b07800", "#344060", "#2d7a2d", "#c0392b", "#ffffff"})},
        {"Deuteranopia Dark",
            make_scheme({"#1a1a2e", "#16213e", "#0f3460", "#16213e", "#0d2137", "#2a3f5f", "#eaeaea",
                "#8892a4", "#d4820a", "#f0c040", "#5b8dd9", "#5b8dd9", "#d4820a", "#2a3f5f"})},
        {"Deuteranopia Light",
            make_scheme({"#ffffff", "#f0f0f0", "#2c4a7c", "#f0f0f0", "#ffffff", "#dddddd", "#1a1a2e",
                "#555555", "#c06000", "#a08000", "#2c4a7c", "#2c4a7c", "#c06000", "#ffffff"})},
        {"High Contrast",
            make_scheme({"#000000", "#111111", "#1e1e1e", "#111111", "#0a0a0a", "#444444", "#ffffff",
                "#aaaaaa", "#ff40c0", "#00d4d4", "#8080ff", "#00d4d4", "#ff40c0", "#444444"})},
    };
}

// ColourRoles::find is const only; removing const here is allowed because r itself is a non-const
// object.
QString* role_slot(ColourRoles& r, std::string_view role)
{
    return const_cast<QString*>(static_cast<const ColourRoles&>(r).find(role));
}

ColourRoles roles_from(const Scheme& scheme)
{
    ColourRoles r;
    const Scheme& base = SCHEMES().front().second;
    for (const char* name : STORED_ROLES) {
        QString value;
        if (const std::string* v = scheme.find(name))
            value = normalised_colour(QString::fromStdString(*v));
        // Dark Navy holds all fourteen stored roles, so this fallback always finds a value.
        if (value.isEmpty())
            value = QString::fromStdString(*base.find(name));
        *role_slot(r, name) = value;
    }
    // The derived roles are never read from the scheme; they copy ACCENT and BORDER once those are
    // set.
    r.NAV_ACT = r.ACCENT;
    r.NAV_INACT = r.BORDER;
    return r;
}

ColourRoles& active_roles()
{
    // Set from Dark Navy on first use, so colours() answers before any scheme is applied;
    // _apply_scheme_dict later overwrites it.
    static ColourRoles roles = roles_from(SCHEMES().front().second);
    return roles;
}

}  // namespace

const std::vector<std::pair<std::string, Scheme>>& SCHEMES()
{
    static const auto schemes = build_schemes();
    return schemes;
}

const Scheme* builtin_scheme(const std::string& name)
{
    for (const auto& [n, s] : SCHEMES())
        if (n == name)
            return &s;
    return nullptr;
}

const QString* ColourRoles::find(std::string_view role) const
{
    // Maps each of the sixteen names to its member; a name that matches none exactly gives
    // nullptr.
    static constexpr std::pair<const char*, QString ColourRoles::*> members[] = {
        {"BG", &ColourRoles::BG},
        {"PANEL", &ColourRoles::PANEL},
        {"CARD", &ColourRoles::CARD},
        {"ROW_ALT", &ColourRoles::ROW_ALT},
        {"ENTRY_BG", &ColourRoles::ENTRY_BG},
        {"BORDER", &ColourRoles::BORDER},
        {"TEXT", &ColourRoles::TEXT},
        {"TEXT_DIM", &ColourRoles::TEXT_DIM},
        {"ACCENT", &ColourRoles::ACCENT},
        {"ACCENT2", &ColourRoles::ACCENT2},
        {"ACCENT3", &ColourRoles::ACCENT3},
        {"GREEN", &ColourRoles::GREEN},
        {"RED_C", &ColourRoles::RED_C},
        {"RADIO_SEL", &ColourRoles::RADIO_SEL},
        {"NAV_ACT", &ColourRoles::NAV_ACT},
        {"NAV_INACT", &ColourRoles::NAV_INACT},
    };
    for (const auto& [name, member] : members)
        if (role == name)
            return &(this->*member);
    return nullptr;
}

const ColourRoles& colours()
{
    return active_roles();
}

QString normalised_colour(const QString& text)
{
    if (!text.startsWith(u'#') || (text.size() != 4 && text.size() != 7))
        return {};
    // Non-ASCII characters are rejected before toLatin1, so only ASCII hexadecimal digits pass.
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i].unicode() > 127 || !std::isxdigit(static_cast<unsigned char>(text[i].toLatin1())))
            return {};
    QString lower = text.toLower();
    // The short form doubles each digit: "#ABC" lowers to "#abc" and becomes "#aabbcc".
    if (lower.size() == 4)
        return QStringLiteral("#") + lower[1] + lower[1] + lower[2] + lower[2] + lower[3] + lower[3];
    return lower;
}

Scheme _scheme_colours(const nlohmann::ordered_json& prefs)
{
    std::string name = DEFAULT_SCHEME;
    if (prefs.is_object()) {
        auto it = prefs.find("scheme");
        if (it != prefs.end() && it->is_string())
            name = it->get<std::string>();
    }
    // A custom scheme starts from a full copy of Dark Navy and overlays only string values that
    // normalise to a colour; keys outside the stored roles are kept as well.
    if (name == CUSTOM_SCHEME) {
        Scheme scheme = SCHEMES().front().second;
        auto custom = prefs.find("custom_colours");
        if (custom != prefs.end() && custom->is_object()) {
            for (const auto& [role, value] : custom->items()) {
                if (!value.is_string())
                    continue;
                QString colour = normalised_colour(QString::fromStdString(value.get<std::string>()));
                if (!colour.isEmpty())
                    scheme.set(role, colour.toStdString());
            }
        }
        return scheme;
    }
    if (const Scheme* s = builtin_scheme(name))
        return *s;
    // Any other unknown name falls back to Dark Navy.
    return SCHEMES().front().second;
}

void _apply_scheme_dict(const Scheme& scheme)
{
    active_roles() = roles_from(scheme);
}

}  // namespace zarn
