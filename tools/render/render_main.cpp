// zarn2nd-render: renders registered pages to PNG files without a display, once per
// colour scheme, so that every page can be looked at in every scheme.

#include "BuildPaths.h"
#include "PageRegistry.h"

#include "rules/RulesConfig.h"
#include "startup/LanguageDiscovery.h"
#include "ui/ColourScheme.h"
#include "ui/Fonts.h"
#include "ui/LanguageDirection.h"
#include "ui/ToolkitTranslation.h"
#include "ui/Theme.h"
#include "ui/WidgetKit.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void usage()
{
    std::puts("usage: zarn2nd-render [--list] [--out DIR] [--scheme NAME]... [--rules FILE] [PAGE]...\n"
              "Renders each PAGE (default: all registered pages) in each colour scheme\n"
              "(default: the five built-in schemes) to DIR/<page>__<scheme>.png (default DIR: render).\n"
              "The rules file (default: the shipped English one) is applied first, so pages show\n"
              "their texts and game data.");
}

std::string slug(const std::string& name)
{
    std::string s;
    for (char c : name)
        s += (c == ' ') ? '_' : c;
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::string out = "render";
    std::string rules_file = std::string(ZARN_SOURCE_DIR) + "/language_files/zarn2nd_config_eng.toml";
    std::vector<std::string> schemes;
    std::vector<std::string> wanted;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list")
            list = true;
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--rules" && i + 1 < argc)
            rules_file = argv[++i];
        else if (arg == "--scheme" && i + 1 < argc)
            schemes.push_back(argv[++i]);
        else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            usage();
            return 2;
        } else
            wanted.push_back(arg);
    }

    QApplication app(argc, argv);
    zarn::install_font_substitutions();

    const auto& pages = zarn::render::registered_pages();
    if (list) {
        for (const auto& p : pages)
            std::printf("%-20s %s\n", p.name.c_str(), p.description.c_str());
        return 0;
    }
    const zarn::Status applied = zarn::apply_rules_file(rules_file, zarn::language_code(rules_file));
    if (!applied) {
        std::fprintf(
            stderr, "zarn2nd-render: cannot apply %s: %s\n", rules_file.c_str(), applied.error().c_str());
        return 1;
    }
    zarn::apply_language_direction();
    zarn::apply_toolkit_translation();
    if (schemes.empty())
        for (const auto& [name, scheme] : zarn::SCHEMES())
            schemes.push_back(name);
    for (const auto& w : wanted) {
        bool known = false;
        for (const auto& p : pages)
            known = known || p.name == w;
        if (!known) {
            std::fprintf(stderr, "zarn2nd-render: no page named '%s' (see --list)\n", w.c_str());
            return 2;
        }
    }

    QDir().mkpath(QString::fromStdString(out));
    int failures = 0;
    for (const auto& scheme_name : schemes) {
        const zarn::Scheme* scheme = zarn::builtin_scheme(scheme_name);
        if (!scheme) {
            std::fprintf(stderr, "zarn2nd-render: no colour scheme named '%s'\n", scheme_name.c_str());
            return 2;
        }
        zarn::_apply_scheme_dict(*scheme);
        zarn::setup_widget_kit();
        zarn::apply_themed_style();
        for (const auto& page : pages) {
            if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), page.name) == wanted.end())
                continue;
            QWidget* w = page.make();
            if (!w) {
                std::fprintf(stderr, "zarn2nd-render: page '%s' could not be made\n", page.name.c_str());
                ++failures;
                continue;
            }
            w->resize(page.size.isValid() ? page.size : w->sizeHint());
            w->show();
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            const QString file = QStringLiteral("%1/%2__%3.png")
                                     .arg(QString::fromStdString(out), QString::fromStdString(page.name),
                                         QString::fromStdString(slug(scheme_name)));
            if (w->grab().save(file))
                std::printf("%s\n", file.toLocal8Bit().constData());
            else {
                std::fprintf(stderr, "zarn2nd-render: cannot write %s\n", file.toLocal8Bit().constData());
                ++failures;
            }
            delete w;
        }
    }
    return failures == 0 ? 0 : 1;
}
