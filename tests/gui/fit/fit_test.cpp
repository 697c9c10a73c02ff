// SPDX-License-Identifier: GPL-3.0-or-later
// No caption is cut: on every page and window, at its default size, in
// Russian and in English, each label's, button's and group box's text is no
// wider (and no taller) than the room its widget gives it. Run at the scale
// factors of CTest's environment (QT_SCALE_FACTOR 1, 1.25, 2).
#include "gui_bench.h"
#include "language.h"
#include "monitor/bus_monitor.h"
#include "ports/port_setup.h"
#include "ports/ports_dialog.h"
#include "settings/settings_list.h"
#include "windows/about_window.h"
#include "windows/statistics_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QToolButton>

using namespace guitest;

namespace {

// The text's room inside `widget` and the size the text needs, or nothing
// for a widget without a caption (pictures, empty texts).
struct Fit {
    QSize room;
    QSize need;
};

// Measures with Qt::TextShowMnemonic, so a shortcut marker '&' takes no width and "&&" counts as
// one ampersand, as the widget draws it; a text with line breaks gets the height of all its lines.
QSize TextSize(const QWidget* widget, const QString& text) {
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text);
}

// Picks one of three measures. A word-wrapped label is checked on height alone, by what it needs
// at its current width. Rich text is laid out in a QTextDocument with the label's font. Plain text
// uses the font metrics. A label with no text gives nothing, so pictures are skipped.
std::optional<Fit> LabelFit(const QLabel* label) {
    if (label->text().isEmpty()) return std::nullopt;
    // The margin lies on both sides, while the indent is counted once and a negative indent is
    // taken as 0. For example, margin 3 and indent -1 give an inset of 6, so a 100x20 contents
    // rect leaves 94x14.
    const int inset = 2 * label->margin() + std::max(label->indent(), 0);
    const QSize room = label->contentsRect().size() - QSize(inset, inset);
    // The need's width is 0, so the width test in Cut always passes and only the wrapped height is
    // compared with the room's height.
    if (label->wordWrap()) return Fit{room, QSize(0, label->heightForWidth(label->width()))};
    if (Qt::mightBeRichText(label->text())) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        // The document margin is set to 0 so the size is the text's own, with no extra space
        // around it.
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        return Fit{room, document.size().toSize()};
    }
    return Fit{room, TextSize(label, label->text())};
}

// The room is the style's contents rectangle, which is the part beside a check or radio indicator,
// or the push button's inner area. Tool buttons that show text and no icon use their contents rect
// less 4 pixels. Every other button, icon-only and iconed tool buttons included, gives nothing and
// is not checked.
std::optional<Fit> ButtonFit(const QAbstractButton* button) {
    if (button->text().isEmpty()) return std::nullopt;
    QSize need = TextSize(button, button->text());
    QStyle* style = button->style();
    if (auto* push = qobject_cast<const QPushButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        // An icon widens the need by its width plus a 4-pixel gap: a 16-pixel icon beside text 60
        // wide needs 80.
        if (!push->icon().isNull()) need.rwidth() += push->iconSize().width() + 4;
        return Fit{style->subElementRect(QStyle::SE_PushButtonContents, &option, push).size(),
                   need};
    }
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The contents element differs between the two kinds, so the cast chooses which rectangle
        // the style returns.
        const auto element = qobject_cast<const QCheckBox*>(button)
                                 ? QStyle::SE_CheckBoxContents
                                 : QStyle::SE_RadioButtonContents;
        return Fit{style->subElementRect(element, &option, button).size(), need};
    }
    if (auto* tool = qobject_cast<const QToolButton*>(button);
        tool && tool->toolButtonStyle() != Qt::ToolButtonIconOnly && tool->icon().isNull())
        return Fit{tool->contentsRect().size() - QSize(4, 4), need};
    return std::nullopt;
}

// The room runs from where the style places the title's left edge to the box's right edge, at the
// box's full height. A 200-wide box whose label starts at 8 gives a width of 192, so only a title
// taller than the whole box fails on height.
std::optional<Fit> GroupTitleFit(const QGroupBox* group) {
    if (group->title().isEmpty()) return std::nullopt;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    return Fit{QSize(group->width() - label.left(), group->height()),
               TextSize(group, group->title())};
}

// "path: needs WxH, has WxH" of every shown caption below `root` that does not fit.
QStringList Cut(QWidget* root) {
    // Lines collect in widget order; an empty list means every caption fits.
    QStringList cut;
    QList<QWidget*> widgets{root};
    // findChildren searches all descendants, not only direct children, and the root is checked
    // too.
    widgets += root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // isVisible is false for a hidden widget and for any widget under a hidden ancestor, so
        // pages and panels not on screen are skipped.
        if (!widget->isVisible()) continue;
        std::optional<Fit> fit;
        QString text;
        // QLabel is tried first, then any QAbstractButton, then QGroupBox; all other widgets leave
        // `fit` empty and are passed over.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            fit = LabelFit(label);
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            fit = ButtonFit(button);
            text = button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            fit = GroupTitleFit(group);
            text = group->title();
        }
        if (!fit) continue;
        // A caption is reported when it is too wide or too tall; each axis is tested on its own.
        if (fit->need.width() <= fit->room.width() && fit->need.height() <= fit->room.height())
            continue;
        // Names the widget by its object name, or by its class name when it has none, followed by
        // the caption, for example: okButton "Ок": needs 40x16, has 32x16.
        cut << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                   .arg(widget->objectName().isEmpty()
                            ? QString::fromLatin1(widget->metaObject()->className())
                            : widget->objectName(),
                        text)
                   .arg(fit->need.width())
                   .arg(fit->need.height())
                   .arg(fit->room.width())
                   .arg(fit->room.height());
    }
    return cut;
}

// Runs pending events twice without waiting; events posted while the first round is handled wait
// for the second.
void Settle() {
    QCoreApplication::processEvents(); // LanguageChange, then the layouts it asks for
    QCoreApplication::processEvents();
}

} // namespace

// Starts the program once for all rows. Each row switches the language, then shows one window,
// page or dialog, checks it and hides it again.
class FitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyCaptionFits_data();
    void everyCaptionFits();

private:
    std::unique_ptr<GuiBench> bench_;
    FmainPtr fmain_;
    std::unique_ptr<StatisticsWindow> statistics_;
    std::unique_ptr<AboutWindow> about_;
    // The main window's size once it was first shown and laid out; each page row must find the
    // window at this size.
    QSize defaultSize_;
};

void FitTest::initTestCase() {
    bench_ = std::make_unique<GuiBench>();
    bench_->WriteSettings(SettingsLines({"Port=1", "Speed=5", "PortI702x=1", "SpeedI702x=1",
                                         "PortTimeout=20", "PortTimeoutI702x=20"}));
    // The settings are written before Start so the program reads them when it starts.
    fmain_ = bench_->Start();
    statistics_ = std::make_unique<StatisticsWindow>();
    about_ = std::make_unique<AboutWindow>(fmain_->libraryVersion().toInt(),
                                           fmain_->programVersion(), 0);
    // The statistics and about windows are handed to the main window before it is shown.
    fmain_->setOtherWindows(statistics_.get(), about_.get());
    fmain_->show();
    Settle();
    // Taken after Settle, so it is the size after the first layout and not before.
    defaultSize_ = fmain_->size();
}

void FitTest::cleanupTestCase() {
    // Russian is applied again before teardown. The windows given to fmain_ are destroyed before
    // it, and bench_ is destroyed last, which is the reverse of creation.
    Language::apply(Language::kRussian);
    about_.reset();
    statistics_.reset();
    fmain_.reset();
    bench_.reset();
}

// Makes one row per main-window page, found by object name, plus the four other windows, in each
// language. With N pages that is 2 x (N + 4) rows, and every Russian row runs before any English
// one.
void FitTest::everyCaptionFits_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("window");
    QStringList windows;
    for (const Page* page : fmain_->pages())
        windows << page->objectName();
    windows << QStringLiteral("statisticsWindow") << QStringLiteral("aboutWindow")
            << QStringLiteral("busMonitor") << QStringLiteral("portsDialog");
    for (const QString& language : {Language::kRussian, Language::kEnglish})
        for (const QString& window : windows)
            QTest::addRow("%s %s", qPrintable(window), qPrintable(language)) << language << window;
}

void FitTest::everyCaptionFits() {
    QFETCH(QString, language);
    QFETCH(QString, window);
    // The language is applied before the window is shown, so its captions are measured already
    // translated and laid out.
    Language::apply(language);
    Settle();
    QStringList cut;
    if (window == QStringLiteral("statisticsWindow")) {
        statistics_->show();
        Settle();
        cut = Cut(statistics_.get());
        statistics_->hide();
    } else if (window == QStringLiteral("aboutWindow")) {
        about_->open(fmain_.get());
        Settle();
        cut = Cut(about_.get());
        about_->hide();
    } else if (window == QStringLiteral("busMonitor")) {
        fmain_->busMonitor()->showWindow();
        Settle();
        cut = Cut(fmain_->busMonitor());
        fmain_->busMonitor()->hide();
    } else if (window == QStringLiteral("portsDialog")) {
        // The ports as a fresh settings file has them.
        PortsDialog dialog(loadPortSetups(SettingsList()), fmain_.get());
        dialog.show();
        Settle();
        cut = Cut(&dialog);
    } else {
        Page* page = fmain_->findChild<Page*>(window);
        // QVERIFY returns from the row on failure, so a page name with no matching child stops
        // here.
        QVERIFY(page);
        // Activating the page makes it the visible one; Cut skips hidden widgets, so an inactive
        // page would report nothing.
        fmain_->activatePage(page);
        Settle();
        cut = Cut(page);
        // The window's own row above the pages.
        cut += Cut(Control<QPushButton>(*fmain_, "protocolSwitchButton"));
        // At the size it opens at in Russian: English fits without the window growing.
        QCOMPARE(fmain_->size(), defaultSize_);
    }
    // The failure message lists every cut caption, one per line.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

MODTEST_GUI_MAIN(FitTest)
#include "fit_test.moc"
