// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology and UI automation see of the program: every
// control a user can operate on every page has a role and a name, the
// program's own controls included (number fields, arrows, lamps, success
// marks), and those say their value or lit state. In either language.
#include "controls/updown.h"
#include "gui_bench.h"
#include "language.h"
#include "panels/hmi/number_field.h"
#include "panels/page.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleValueInterface>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace guitest;

namespace {

bool Interactive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// The title of the group box around `object`, if any: what Qt names a control
// after when it has no name of its own.
QString EnclosingGroupTitle(const QObject* object) {
    for (const QObject* o = object ? object->parent() : nullptr; o; o = o->parent())
        if (const auto* group = qobject_cast<const QGroupBox*>(o)) return group->title();
    return QString();
}

bool HasOwnName(QAccessibleInterface* node) {
    const QString name = node->text(QAccessible::Name).trimmed();
    return !name.isEmpty() && name != EnclosingGroupTitle(node->object()).trimmed();
}

// "objectName (role)" of every interactive control below `root` that has no
// accessible name of its own. Hidden controls count too: a page shows them later.
void CollectUnnamed(QAccessibleInterface* node, QStringList& unnamed, int depth = 0) {
    if (!node || depth > 40) return;
    if (Interactive(node->role()) && !HasOwnName(node)) {
        const QObject* object = node->object();
        QString path;
        for (const QObject* o = object; o; o = o->parent())
            if (!o->objectName().isEmpty()) path.prepend(u'/' + o->objectName());
        unnamed << QStringLiteral("%1 (role %2, named \"%3\")")
                       .arg(path)
                       .arg(int(node->role()))
                       .arg(node->text(QAccessible::Name));
    }
    for (int i = 0; i < node->childCount(); ++i)
        CollectUnnamed(node->child(i), unnamed, depth + 1);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyInteractiveControlHasAName_data();
    void everyInteractiveControlHasAName();
    void numberFieldIsASpinBoxWithItsHint();
    void lampsSayWhichLineAndWhetherLit();

private:
    std::unique_ptr<GuiBench> bench_;
    FmainPtr fmain_;
};

void AccessibilityTest::initTestCase() {
    bench_ = std::make_unique<GuiBench>();
    bench_->WriteSettings(SettingsLines({"Port=1", "Speed=5", "PortI702x=1", "SpeedI702x=1",
                                         "PortTimeout=20", "PortTimeoutI702x=20"}));
    fmain_ = bench_->Start();
    fmain_->show(); // the accessibility tree follows the widgets that exist
}

void AccessibilityTest::cleanupTestCase() {
    Language::apply(Language::kRussian);
    fmain_.reset();
    bench_.reset();
}

void AccessibilityTest::everyInteractiveControlHasAName_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("language");
    for (const QString& language : {Language::kRussian, Language::kEnglish})
        for (int i = 0; i < fmain_->pages().size(); ++i)
            QTest::addRow("%s %s", qPrintable(fmain_->pages()[i]->objectName()),
                          qPrintable(language))
                << i << language;
}

// Every page in turn, its tab made current so its widgets are laid out.
void AccessibilityTest::everyInteractiveControlHasAName() {
    QFETCH(int, index);
    QFETCH(QString, language);
    Language::apply(language);
    QCoreApplication::processEvents(); // the LanguageChange events
    Page* page = fmain_->pages()[index];
    fmain_->activatePage(page);
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(page), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
}

// The column field of the display box: a spin box, named and described by its
// hint, its value the number shown, its arrows named; a field without a hint
// takes its label's name.
void AccessibilityTest::numberFieldIsASpinBoxWithItsHint() {
    Language::apply(Language::kRussian);
    QCoreApplication::processEvents();
    auto* field = Control<NumberField>(*fmain_, "lcdColumnField0");
    QVERIFY(!field->toolTip().isEmpty());
    QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(field);
    QVERIFY(spin);
    QCOMPARE(spin->role(), QAccessible::SpinBox);
    QCOMPARE(spin->text(QAccessible::Description), field->toolTip());
    QCOMPARE(field->edit()->toolTip(), field->toolTip());
    QCOMPARE(spin->text(QAccessible::Name), field->toolTip());
    field->edit()->setText(QStringLiteral("7"));
    QAccessibleValueInterface* value = spin->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 7);
    QCOMPARE(value->maximumValue().toInt(), field->arrows()->maximum());
    QStringList arrowNames;
    for (QToolButton* arrow : field->arrows()->findChildren<QToolButton*>())
        arrowNames << QAccessible::queryAccessibleInterface(arrow)->text(QAccessible::Name);
    QCOMPARE(arrowNames, (QStringList{QStringLiteral("Увеличить"), QStringLiteral("Уменьшить")}));

    auto* column = Control<NumberField>(*fmain_, "cursorColumnField");
    QCOMPARE(QAccessible::queryAccessibleInterface(column)->text(QAccessible::Name),
             QStringLiteral("X"));
}

// The panel page's discrete lines: "Вход n" and "Выход n", check boxes in all
// but look, whose checked state is the lit state.
void AccessibilityTest::lampsSayWhichLineAndWhetherLit() {
    auto* output = Control<QToolButton>(*fmain_, "outputSwitch5");
    QAccessibleInterface* lamp = QAccessible::queryAccessibleInterface(output);
    QCOMPARE(lamp->text(QAccessible::Name), QStringLiteral("Выход 5"));
    QVERIFY(lamp->state().checkable);
    output->setChecked(true);
    QVERIFY(lamp->state().checked);
    output->setChecked(false);
    QVERIFY(!lamp->state().checked);
    QCOMPARE(QAccessible::queryAccessibleInterface(Control<QToolButton>(*fmain_, "inputLamp3"))
                 ->text(QAccessible::Name),
             QStringLiteral("Вход 3"));
}

MODTEST_GUI_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
