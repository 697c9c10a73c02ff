// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the user interface: Russian without a choice, English by
// the settings key, the run's choice or the menu; switching at run time
// retranslates every window, texts set from code included, and switching
// back gives the very Russian texts of before; the files the program writes
// are the same bytes in either language.
#include "files/step_list_file.h"
#include "gui_bench.h"
#include "language.h"
#include "monitor/bus_monitor.h"
#include "monitor/traffic_export.h"
#include "panels/search_box.h"
#include "windows/about_window.h"
#include "windows/statistics_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>

using namespace guitest;

namespace {

// The settings every test starts from, with no Language key. Tests append a key line and compare
// the file against this plus the expected line, so the unknown key and the user's own comment line
// show that every other line is kept byte for byte.
const QByteArray kBaseSettings = SettingsLines(
    {"Port=1", "Speed=5", "AutoOpen=0", "PortI702x=1", "SpeedI702x=1", "PortTimeout=20",
     "PortTimeoutI702x=20", "Protocol=DCON", "COM1=/dev/ttyUSB7", "; a line of the user's own"});

// Returns the whole file, or an empty array when it cannot be opened. The final check in the files
// test fails on an empty result, so a file that was never written cannot pass as equal in both
// languages.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True when any character belongs to the Unicode Cyrillic script. The pattern is built once and
// reused, since it runs on every entry of every snapshot.
bool HasCyrillic(const QString& text) {
    static const QRegularExpression kCyrillic(QStringLiteral("\\p{Cyrillic}"));
    return text.contains(kCyrillic);
}

// Where an object sits: the names (or class names) of its ancestors and itself.
QString PathOf(const QObject* object) {
    // Walks up the parent chain from the object and prepends each part, so the result reads from
    // the top window down: "statisticsWindow" holding "stepListBox" holding "stepGrid" gives
    // "statisticsWindow/stepListBox/stepGrid". An unnamed object falls back to its class name, so
    // unnamed siblings of one class share a path.
    QStringList parts;
    for (const QObject* o = object; o; o = o->parent())
        parts.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName());
    return parts.join(u'/');
}

// Every text a user reads or hears of `window`: captions, titles, hints,
// accessible names, tab texts, list items and table headers, menu entries;
// as "path.what=text", in a fixed order.
QStringList TextsOf(QWidget* window) {
    QStringList texts;
    // Empty texts are skipped. An entry that is blank in one language and filled in the other
    // therefore changes the list's length, which the switching test checks by comparing sizes.
    auto add = [&texts](const QObject* object, const QString& what, const QString& text) {
        if (!text.isEmpty()) texts << PathOf(object) + u'.' + what + u'=' + text;
    };
    // The window comes first, then its children in the order findChildren returns them. The
    // before-and-after Russian comparison matches entries by position, so this order must not
    // change between snapshots.
    QList<QWidget*> widgets{window};
    widgets += window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        add(w, QStringLiteral("toolTip"), w->toolTip());
        add(w, QStringLiteral("accessibleName"), w->accessibleName());
        // Only top-level widgets contribute a window title; a child's windowTitle is never read.
        if (w->isWindow()) add(w, QStringLiteral("windowTitle"), w->windowTitle());
        if (auto* label = qobject_cast<QLabel*>(w)) add(w, QStringLiteral("text"), label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, QStringLiteral("text"), button->text());
        if (auto* group = qobject_cast<QGroupBox*>(w))
            add(w, QStringLiteral("title"), group->title());
        if (auto* menu = qobject_cast<QMenu*>(w)) add(w, QStringLiteral("title"), menu->title());
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, QStringLiteral("tab%1").arg(i), tabs->tabText(i));
        // Only non-editable combo boxes contribute their items; editable ones are left out of the
        // snapshot.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                add(w, QStringLiteral("item%1").arg(i), combo->itemText(i));
        // Header texts come from the model, so both plain item views and table widgets are covered
        // here; a view without a model contributes nothing.
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                add(w, QStringLiteral("header%1").arg(c),
                    view->model()->headerData(c, Qt::Horizontal).toString());
        // Table widgets also give each non-empty cell, keyed by row and column such as "cell1,1".
        // This is where texts set from code, such as the statistics rows, appear.
        if (auto* table = qobject_cast<QTableWidget*>(w))
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c))
                        add(w, QStringLiteral("cell%1,%2").arg(r).arg(c), item->text());
    }
    // Actions are collected after all widgets, because menu entries and the checkable language
    // choices are QAction objects rather than widgets.
    for (const QAction* action : window->findChildren<QAction*>())
        add(action, QStringLiteral("text"), action->text());
    return texts;
}

// Texts that are Russian in every language: the language menu names each
// language in its own words; the keypad keys carry the legends printed on
// the panel's keys; the display test writes Russian letters to the panel.
bool RussianByDesign(const QString& entry) {
    // Each piece is matched as a substring of the whole entry, path included. Any text of an
    // object whose path contains one of these pieces is exempt, for example every entry inside the
    // language menu and every child of a keypad key.
    return entry.contains(QStringLiteral("languageMenu")) ||
           entry.contains(QStringLiteral("LanguageAction")) ||
           entry.contains(QStringLiteral("/keypadKey"));
}

} // namespace

class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void chosenByKeyRunOrNeither_data();
    void chosenByKeyRunOrNeither();
    void menuSwitchesAtOnceAndKeepsTheChoice();
    void switchingRetranslatesEveryWindowAndBackRestoresRussian();
    void filesAreTheSameInEitherLanguage();
};

// Runs after every test function and data row. Language is driven through static calls, so the run
// choice is cleared and Russian reapplied to keep one row's language from reaching the next.
void LanguageTest::cleanup() {
    Language::setRunChoice(QString());
    Language::apply(Language::kRussian);
}

// Each row gives the key line appended to the base settings, the run choice set before start, the
// expected language, and the open button's caption. An unknown value falls back to Russian, and a
// run choice wins over the key in either direction.
void LanguageTest::chosenByKeyRunOrNeither_data() {
    QTest::addColumn<QByteArray>("keyLine");
    QTest::addColumn<QString>("runChoice");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("openCaption");
    QTest::newRow("no key") << QByteArray() << QString() << "ru"
                            << "Открыть";
    QTest::newRow("key en") << QByteArray("Language=en\r\n") << QString() << "en"
                            << "Open";
    QTest::newRow("key ru") << QByteArray("Language=ru\r\n") << QString() << "ru"
                            << "Открыть";
    QTest::newRow("unknown value") << QByteArray("Language=de\r\n") << QString() << "ru"
                                   << "Открыть";
    QTest::newRow("run en over no key") << QByteArray() << "en"
                                        << "en"
                                        << "Open";
    QTest::newRow("run ru over key en") << QByteArray("Language=en\r\n") << "ru"
                                        << "ru"
                                        << "Открыть";
}

void LanguageTest::chosenByKeyRunOrNeither() {
    QFETCH(QByteArray, keyLine);
    QFETCH(QString, runChoice);
    QFETCH(QString, language);
    QFETCH(QString, openCaption);
    // The settings file and the run choice are both set before Start, because the checks below
    // expect them to be in effect as soon as the main window exists.
    GuiBench bench;
    bench.WriteSettings(kBaseSettings + keyLine);
    Language::setRunChoice(runChoice);
    FmainPtr fmain = bench.Start();
    // Lets queued events run so that the start-up language is in place before captions are read.
    QCoreApplication::processEvents();
    QCOMPARE(Language::current(), language);
    QCOMPARE(Control<QPushButton>(*fmain, "openButton")->text(), openCaption);
    // Exactly one of the two language actions is checked, and it is the one for the current
    // language.
    QCOMPARE(Control<QAction>(*fmain, "englishLanguageAction")->isChecked(), language == "en");
    QCOMPARE(Control<QAction>(*fmain, "russianLanguageAction")->isChecked(), language == "ru");
    // No message box may appear in any row, including the one with an unknown Language value.
    QVERIFY(bench.Boxes.isEmpty());
}

// The choice is written at once as the last line; every other line stays.
void LanguageTest::menuSwitchesAtOnceAndKeepsTheChoice() {
    GuiBench bench;
    bench.WriteSettings(kBaseSettings);
    FmainPtr fmain = bench.Start();
    // Triggering the action is what the menu does. The settings file must hold the new key right
    // afterwards, with no explicit save.
    Control<QAction>(*fmain, "englishLanguageAction")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(Language::current(), Language::kEnglish);
    QCOMPARE(Control<QGroupBox>(*fmain, "portPanel")->title(), QStringLiteral("Port settings"));
    // The key is appended after the base lines, which stay unchanged, including the user's comment
    // line.
    QCOMPARE(bench.ReadSettings(), kBaseSettings + "Language=en\r\n");

    Control<QAction>(*fmain, "russianLanguageAction")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(Control<QGroupBox>(*fmain, "portPanel")->title(), QStringLiteral("Настр. порта"));
    // Switching back replaces the key's value in place rather than adding a second line, so the
    // file is again the base plus a single Language line.
    QCOMPARE(bench.ReadSettings(), kBaseSettings + "Language=ru\r\n");
    // The save keeps the key where it is.
    QVERIFY(fmain->saveSettings());
    // The explicit save must also end with the Language line, not move it or write it a second
    // time.
    QVERIFY(bench.ReadSettings().endsWith("Language=ru\r\n"));
    QVERIFY(bench.Boxes.isEmpty());
}

// Every window of the program, its pages and states with texts set from code
// among them (a closed port's caption, the search box's first caption, the
// statistics window's rows, the monitor's counts).
void LanguageTest::switchingRetranslatesEveryWindowAndBackRestoresRussian() {
    GuiBench bench;
    bench.WriteSettings(kBaseSettings);
    FmainPtr fmain = bench.Start();
    // These two windows are created by the test and handed over through setOtherWindows. The
    // English snapshot then expects them retranslated along with the main window.
    StatisticsWindow statistics;
    AboutWindow about(fmain->libraryVersion().toInt(), fmain->programVersion(), 0);
    fmain->setOtherWindows(&statistics, &about);
    // Rows are written from Russian source strings marked with QT_TRANSLATE_NOOP in the
    // StatisticsWindow context. The last row passes "3000" for %1, and the English check expects
    // "Not active,3000 ms" at cell1,1.
    statistics.writeStep(
        QString::fromUtf8(QT_TRANSLATE_NOOP("StatisticsWindow", "Чтение имени модуля: ")),
        StatisticsWindow::KindName);
    statistics.writeStep(QStringLiteral("OPXDISP"), StatisticsWindow::KindAnswer);
    statistics.writeStep(QStringLiteral("ok"), StatisticsWindow::KindStatus);
    statistics.writeStep(
        QString::fromUtf8(QT_TRANSLATE_NOOP("StatisticsWindow", "Не активен,%1 ms")),
        StatisticsWindow::KindAnswer, 0, {QStringLiteral("3000")});
    // Four windows are compared: the main window, the two created here, and the bus monitor the
    // main window holds.
    const QList<QWidget*> windows{fmain.get(), &statistics, &about, fmain->busMonitor()};
    // Concatenates each window's texts in the list's fixed order, so two snapshots can be compared
    // entry by entry.
    auto snapshot = [&windows] {
        QStringList texts;
        for (QWidget* window : windows)
            texts += TextsOf(window);
        return texts;
    };
    const QStringList russian = snapshot();
    // A lower bound on the count. A snapshot that collects almost nothing would otherwise let the
    // later checks pass without testing anything.
    QVERIFY(russian.size() > 400);

    Control<QAction>(*fmain, "englishLanguageAction")->trigger();
    QCoreApplication::processEvents();
    const QStringList english = snapshot();
    // Every entry that had a Russian text must still have one in English. A missing translation
    // that left a text empty would drop the entry and change the count.
    QCOMPARE(english.size(), russian.size());
    QStringList untranslated;
    // Any English entry containing a Cyrillic letter that RussianByDesign does not exempt counts
    // as untranslated. The failure message lists them all, one per line.
    for (const QString& entry : english)
        if (HasCyrillic(entry) && !RussianByDesign(entry)) untranslated << entry;
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
    QVERIFY(english.contains(QStringLiteral("statisticsWindow/stepListBox/stepGrid.cell0,0="
                                            "Reading the module name: ")));
    QVERIFY(english.contains(
        QStringLiteral("statisticsWindow/stepListBox/stepGrid.cell1,1=Not active,3000 ms")));

    Control<QAction>(*fmain, "russianLanguageAction")->trigger();
    QCoreApplication::processEvents();
    const QStringList again = snapshot();
    QStringList changed;
    // Compares position by position up to the longer list. value() yields an empty string past the
    // end, so a missing or extra entry is reported as a change rather than read out of range.
    for (qsizetype i = 0; i < std::max(again.size(), russian.size()); ++i)
        if (again.value(i) != russian.value(i))
            changed << russian.value(i) + QStringLiteral(" -> ") + again.value(i);
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u'\n')));
}

// The settings file, the statistics window's step list, the bus monitor's
// export and the found modules' list, written in Russian and in English.
void LanguageTest::filesAreTheSameInEitherLanguage() {
    // One map per language, from a file's name to its bytes. Index 0 is Russian and index 1
    // English, matching the languages array.
    QMap<QString, QByteArray> written[2];
    const QString languages[2] = {Language::kRussian, Language::kEnglish};
    for (int i = 0; i < 2; ++i) {
        GuiBench bench;
        bench.WriteSettings(kBaseSettings);
        // Each pass builds a fresh bench and sets the run choice before Start, so the language is
        // already current when the files are written.
        Language::setRunChoice(languages[i]);
        FmainPtr fmain = bench.Start();
        QCoreApplication::processEvents();
        QCOMPARE(Language::current(), languages[i]);

        QVERIFY(fmain->saveSettings());
        // The saved settings file must be byte-equal across both passes. A run choice must
        // therefore leave the file unchanged, unlike the menu, which writes the Language key.
        written[i][QStringLiteral("settings.ini")] = bench.ReadSettings();

        StatisticsWindow statistics;
        statistics.writeStep(
            QString::fromUtf8(QT_TRANSLATE_NOOP("StatisticsWindow", "Считаем статус модуля: ")),
            StatisticsWindow::KindName);
        statistics.writeStep(
            QString::fromUtf8(QT_TRANSLATE_NOOP("StatisticsWindow", "Статус в норме!")),
            StatisticsWindow::KindAnswer);
        statistics.writeStep(QStringLiteral("ok"), StatisticsWindow::KindStatus);
        statistics.writeStep(
            QString::fromUtf8(QT_TRANSLATE_NOOP("StatisticsWindow", "ТЕСТ ЗАВЕРШЕН! ")),
            StatisticsWindow::KindSummary);
        // The CSV is built from the window's stored rows, not from the grid's cells. It stays
        // identical across languages even though the grid checked below is translated.
        written[i][QStringLiteral("step list")] = stepListCsv(statistics.stepRows());
        // What the window shows does follow the language.
        const QString shownName =
            statistics.findChild<QTableWidget*>(QStringLiteral("stepGrid"))->item(0, 0)->text();
        // Row 0, column 0 holds the first step's name, which contains Cyrillic only in the Russian
        // pass.
        QCOMPARE(HasCyrillic(shownName), languages[i] == Language::kRussian);

        // Both export formats of the bus monitor are written under relative names in the working
        // directory and read back as bytes.
        for (const auto& [name, format] :
             {std::pair{QStringLiteral("bus.txt"), TrafficFormat::Text},
              std::pair{QStringLiteral("bus.csv"), TrafficFormat::Csv}}) {
            QVERIFY(fmain->busMonitor()->save(name, format));
            written[i][name] = FileBytes(name);
        }
        const QString modules = QStringLiteral("modules.csv");
        QVERIFY(Control<SearchBox>(*fmain, "searchBox")->saveFoundModules(modules));
        written[i][modules] = FileBytes(modules);
        QVERIFY(bench.Boxes.isEmpty());
    }
    // Both passes write the same five names. Each file must be non-empty in the Russian pass and
    // byte-equal to the English one.
    for (const QString& file : written[0].keys()) {
        QVERIFY2(!written[0][file].isEmpty(), qPrintable(file));
        QVERIFY2(written[0][file] == written[1][file], qPrintable(file));
    }
    // The CSV header is Russian in both passes. This shows the exports keep the Russian text in
    // the English run too, rather than both simply being English.
    QVERIFY(written[0][QStringLiteral("bus.csv")].contains(QStringLiteral("Время, мс").toUtf8()));
}

MODTEST_GUI_MAIN(LanguageTest)
#include "language_test.moc"
