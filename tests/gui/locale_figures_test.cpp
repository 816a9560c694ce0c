// The interface shows the same figures whatever locale the program runs under: the
// toolkit takes the locale from the environment at its start, and CTest runs this
// test as it is and again under de_DE, fr_FR and tr_TR (a decimal comma).

#include "ShellTestSupport.h"

#include <clocale>
#include <cstdlib>

using namespace zarn;
using namespace zarn::shell_test;

class LocaleFiguresTest : public QObject {
    Q_OBJECT

private slots:
    void the_shipped_rules_price_fractions_as_under_c()
    {
        // A locale asked for but not installed would leave "C" in force and prove
        // nothing (scripts/setup.sh generates the three).
        const QByteArray wanted = qgetenv("LC_ALL");
        if (!wanted.isEmpty() && wanted != "C")
            QVERIFY2(QByteArray(std::setlocale(LC_NUMERIC, nullptr)) != "C", wanted.constData());

        Sandbox sandbox;
        const QString eng = QStringLiteral("zarn2nd_config_eng.toml");
        const QString installed =
            QString::fromStdString((sandbox.folders.config_dir / eng.toStdString()).string());
        QFile::remove(installed);
        QVERIFY(QFile::copy(QStringLiteral(ZARN_FIXTURES_DIR "/../../language_files/") + eng, installed));
        QVERIFY(use_language("eng"));
        ScriptedDialogs* script = script_dialogs();
        auto* app = new ZARNApp;
        app->show();
        CharacterTab* tab = app->active_tab();

        script->file_answers.push_back(QStringLiteral(ZARN_FIXTURES_DIR "/model/locale_character.json"));
        click(tab, QStringLiteral("btn_load"));
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Info);
        // Half Again (round(v * 1.5)) for the stats, Gentle Slope (a factor 0.75) for
        // the attribute and the weapon: 18 + 6 + 10.
        QCOMPARE(text_of(tab, QStringLiteral("status_line")), QStringLiteral("CP: 34/100 (OK)"));
        QCOMPARE(text_of(tab, QStringLiteral("stat_cost_Body")), QStringLiteral("8"));
        QCOMPARE(text_of(tab, QStringLiteral("stat_cost_Mind")), QStringLiteral("4"));

        discard_main_window(app);
        set_dialogs(nullptr);
    }
};

QTEST_MAIN(LocaleFiguresTest)
#include "locale_figures_test.moc"
