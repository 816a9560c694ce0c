// The Summary page of a character tab: what it lists, that it follows the character
// while shown, and Copy putting the exact text summary on the clipboard.

#include "ShellTestSupport.h"

#include "model/IntOr.h"
#include "model/MechaState.h"
#include "output/TextSummary.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "ui/Look.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

using namespace zarn;
using namespace zarn::shell_test;
using Kind = ScriptedDialogs::Kind;

// Qt Test fixture whose slots each get a fresh sandbox, dialog script and main window from init(),
// torn down again by cleanup(), so no test sees another's character or clipboard dialogs.
class SummaryPageTest : public QObject {
    Q_OBJECT

private:
    // Owned here and reset last in cleanup(), after the window and the dialog hook are gone.
    std::unique_ptr<Sandbox> sandbox;
    // Records the dialogs the app asks for; the copy test reads its last entry to check the
    // confirmation.
    ScriptedDialogs* script = nullptr;
    // A QPointer, so it reads as null if the window is deleted before cleanup() runs.
    QPointer<ZARNApp> app;
    CharacterTab* tab = nullptr;

    // Looked up by object name on every call rather than kept, so it always reflects the tab's
    // current children.
    QWidget* page() { return tab->findChild<QWidget*>(QStringLiteral("page_summary")); }
    // Keeps only the text of each summary entry, in the order summary_texts() returns them;
    // positions are dropped here.
    QStringList shown_texts()
    {
        QStringList texts;
        for (const SummaryText& text : summary_texts(page()))
            texts << text.text;
        return texts;
    }

private slots:
    // The language is set before the window is made, because the tests compare against English
    // labels such as "New Character" and "Core Values".
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script = script_dialogs();
        app = new ZARNApp;
        app->show();
        tab = app->active_tab();
    }

    // Undoes init() in reverse order: window, then dialog hook, then sandbox.
    void cleanup()
    {
        discard_main_window(app);
        set_dialogs(nullptr);
        sandbox.reset();
    }

    void a_new_character_shows_its_name_and_three_sections()
    {
        // page_button_5 opens the Summary page; the next line checks it is actually shown.
        click(tab, QStringLiteral("page_button_5"));
        QVERIFY(page()->isVisible());
        const QStringList texts = shown_texts();
        QVERIFY(texts.contains(QStringLiteral("New Character")));
        // The section name is passed as the failure message, so a failing run says which heading
        // was missing.
        for (const char* section : {"Core Values", "Character Points", "Skill Points"})
            QVERIFY2(texts.contains(QLatin1String(section)), section);
        for (const char* absent : {"Attributes", "Defects", "Weapons", "Combat Skills"})
            QVERIFY2(!texts.contains(QLatin1String(absent)), absent);

        // An empty name shows no name line; the page follows changes while shown.
        tab->state.char_name.set("");
        // The page is already visible here, so this checks that it re-reads the state without
        // another click.
        QVERIFY(!shown_texts().contains(QStringLiteral("New Character")));
        // With no name line, the first text on the page must be the first section heading.
        QCOMPARE(shown_texts().value(0), QStringLiteral("Core Values"));
    }

    void weapons_and_mecha_are_listed_with_their_numbers()
    {
        auto blade = std::make_shared<WeaponEntry>();
        // Two references to the same advantage, at levels 1 and 2; the page is expected to show a
        // line ending in ", Devastating ×2".
        blade->advantages = {WeaponModRef("Devastating", 1), WeaponModRef("Devastating", 2)};
        // This first weapon has no advantages and is expected to appear as "Adv: —".
        tab->state.weapons->push_back(std::make_shared<WeaponEntry>());
        tab->state.weapons->push_back(blade);
        tab->state.mechas.push_back(tab->state.new_mecha());
        // Weapons and the mecha with an empty name are expected under numbered labels such as
        // "Weapon 1" and "⚙  Mecha 1".
        tab->state.mechas.back()->name.set("");
        click(tab, QStringLiteral("page_button_5"));
        const QStringList texts = shown_texts();
        QVERIFY(texts.contains(QStringLiteral("Weapon 1")));
        QVERIFY(texts.contains(QStringLiteral("Weapon 2")));
        QVERIFY(texts.contains(QStringLiteral("Adv: \u2014")));
        QVERIFY(texts.contains(QStringLiteral("\u2699  Mecha 1")));
        // Matched by suffix only, since the text before the advantage is not pinned; on failure
        // every text is printed joined with '|'.
        bool twice = false;
        for (const QString& text : texts)
            twice = twice || text.endsWith(QStringLiteral(", Devastating \u00d72"));
        QVERIFY2(twice, qPrintable(texts.join(QLatin1Char('|'))));
    }

    // Figures beyond 64 bits are read as the totals read them, never as 0, and a
    // skill's level times its cost does not wrap.
    void big_numbers_show_as_the_totals_read_them()
    {
        CharacterState& st = tab->state;
        // 3×10^19 is above both the signed 64-bit maximum of about 9.22×10^18 and the unsigned
        // maximum of about 1.84×10^19.
        st.body.set("30000000000000000000");
        // The largest level there is, plus a modifier of 1: any cost per level takes
        // the total beyond 64 bits.
        const std::string* skill = nullptr;
        std::int64_t per_level = 0;
        // Takes the first skill whose cost per level under the current setting is at least 1;
        // QVERIFY(skill) fails the test if the rules have none.
        for (const auto& [key, costs] : rules().SKILLS)
            if (const std::int64_t* c = costs.per_setting.find(st.skill_setting.get()); c && *c >= 1) {
                skill = &key;
                per_level = *c;
                break;
            }
        QVERIFY(skill);
        (*st.skill_levels.find(*skill))->set_text("9223372036854775807");
        (*st.skill_mods.find(*skill))->set_text("1");
        click(tab, QStringLiteral("page_button_5"));
        const QStringList texts = shown_texts();

        // The expected cost is built with the same stat_cost and figure_text calls the totals use,
        // so the test checks agreement, not particular digits.
        const QString body_cost =
            QString::fromStdString(figure_text(stat_cost(st.stat_formula.get(), number_or(st.body)))) + " CP";
        QVERIFY2(texts.contains(QStringLiteral("30000000000000000000")), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(body_cost), qPrintable(body_cost));
        QVERIFY(body_cost != QStringLiteral("0 CP"));
        // mul and add report overflow through ok(); with a cost per level of 1 the expected text
        // is 9223372036854775808 SP, one past the signed maximum.
        const NumberResult product = mul(Number::integer(9223372036854775807), Number::integer(per_level));
        QVERIFY(product.ok());
        const NumberResult skill_cost = add(*product, Number::integer(1));
        QVERIFY(skill_cost.ok());
        QVERIFY2(texts.contains(QString::fromStdString(figure_text(skill_cost)) + " SP"),
            qPrintable(texts.join('|')));
    }

    // Nothing runs off the page: a weapon's long advantage list and huge figures, and
    // a stat of many digits, wrap inside their rows, overlapping nothing.
    void long_lists_and_figures_wrap_inside_the_page()
    {
        auto blade = std::make_shared<WeaponEntry>();
        // Forty references at levels 2 to 41, making one advantage line far wider than the page.
        for (int i = 0; i < 40; ++i)
            blade->advantages.push_back(WeaponModRef("Devastating", i + 2));
        blade->level.set(std::string(120, '9'));
        tab->state.weapons->push_back(blade);
        tab->state.body.set(std::string(200, '7'));
        click(tab, QStringLiteral("page_button_5"));
        const auto* rows = page()->findChild<QWidget*>(QStringLiteral("summary_body"));
        const std::vector<SummaryText> texts = summary_texts(page());
        // One line of the summary font; each of the three long texts must be at least twice this
        // tall to count as wrapped.
        const int line = QFontMetrics(look::georgia(8)).height();
        int wrapped = 0;
        for (const SummaryText& text : texts) {
            // Each text rectangle must lie within the width of summary_body.
            QVERIFY2(text.rect.left() >= 0 && text.rect.right() < rows->width(), qPrintable(text.text));
            // Pairwise check of every text against every other; a text is skipped against itself
            // by address.
            for (const SummaryText& other : texts)
                QVERIFY2(&other == &text || !other.rect.intersects(text.rect), qPrintable(other.text));
            if (text.text.startsWith(QStringLiteral("Adv: Devastating")) || text.text.startsWith("Lv 999")
                || text.text == QString(200, QLatin1Char('7'))) {
                QVERIFY2(text.rect.height() >= 2 * line, qPrintable(text.text));
                ++wrapped;
            }
        }
        // Exactly three: the advantage line, the 120-digit level and the 200-digit stat must each
        // match once and wrap.
        QCOMPARE(wrapped, 3);
    }

    // Screen readers find every text with its role and place, and a point on a text
    // leads back to it; a refresh hands out new children for the new texts.
    void the_texts_reach_screen_readers_with_their_places()
    {
        click(tab, QStringLiteral("page_button_5"));
        auto* rows = page()->findChild<QWidget*>(QStringLiteral("summary_body"));
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(rows);
        QVERIFY(pane->childCount() > 10);
        // Samples the first, middle and last child rather than all of them.
        for (int i : {0, pane->childCount() / 2, pane->childCount() - 1}) {
            QAccessibleInterface* child = pane->child(i);
            QCOMPARE(child->role(), QAccessible::StaticText);
            QCOMPARE(pane->indexOfChild(child), i);
            QCOMPARE(child->parent(), pane);
            QVERIFY(!child->rect().isEmpty());
            // Hit testing at a child's centre must return the very same interface.
            QCOMPARE(pane->childAt(child->rect().center().x(), child->rect().center().y()), child);
        }
        // The id is kept rather than the pointer; after the rename it must resolve to nothing, as
        // the old children are replaced.
        const QAccessible::Id first = QAccessible::uniqueId(pane->child(0));
        tab->state.char_name.set("Other");
        QVERIFY(!QAccessible::accessibleInterface(first));
        QCOMPARE(pane->child(0)->text(QAccessible::Name), QStringLiteral("Other"));
    }

    void copy_puts_the_exact_summary_on_the_clipboard_and_confirms()
    {
        tab->state.char_name.set("Zoë Straße");
        // A name outside ASCII checks the text survives the round trip, and a non-numeric CP total
        // must not stop the summary being built.
        tab->state.cp_total.set("abc");
        click(tab, QStringLiteral("page_button_5"));
        // Filled beforehand so that text left from earlier cannot make the comparison pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        click(page(), QStringLiteral("summary_copy"));
        const QString expected = QString::fromStdString(_build_text_summary(tab->state));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // The summary text carries the name indented by two spaces.
        QVERIFY(expected.contains(QStringLiteral("  Zoë Straße")));
        QCOMPARE(script->last().kind, Kind::Info);
        QCOMPARE(script->last().title, QStringLiteral("Copied"));
        QCOMPARE(script->last().text, QStringLiteral("Summary copied to clipboard."));
        // Copying must leave the character's name unchanged.
        QCOMPARE(tab->state.char_name.get(), std::string("Zoë Straße"));
    }
};

QTEST_MAIN(SummaryPageTest)
#include "summary_page_test.moc"
